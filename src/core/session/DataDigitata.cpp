/*
 * Reformats the partial text of a date box as it is typed. The action depends only on the current
 * length: 2, 5 and 8 characters trigger day, month and year handling, and any other length leaves
 * the text unchanged. NumeroDaCifre reads the digits that the day and month checks use.
 */
#include "core/session/DataDigitata.h"

namespace qg {

int NumeroDaCifre(const QString& testo) {
    int n = 0;
    for (QChar c : testo) {
        if (c >= u'0' && c <= u'9') {
            // Non-digits are skipped, so "1a2" gives 12.
            n = n * 10 + (c.unicode() - u'0');
            // Stopping past 100000 keeps the accumulator far from int overflow on long input.
            if (n > 100000) break;  // far beyond any day, month or year of two digits
        }
    }
    return n;
}

RiformattazioneData RiformattaDataDigitata(const QString& testo) {
    RiformattazioneData r;
    r.testo = testo;
    auto errore = [&](int inizio, int lunghezza) {
        r.esito = RiformattazioneData::Esito::Errore;
        r.inizioSelezione = inizio;
        r.lunghezzaSelezione = lunghezza;
        return r;
    };
    auto cambiato = [&](const QString& nuovo) {
        r.esito = RiformattazioneData::Esito::Cambiato;
        r.testo = nuovo;
        return r;
    };
    auto dueCifre = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };

    switch (testo.size()) {
        case 2: {
            const int giorno = NumeroDaCifre(testo);
            // A day outside 1 to 31 selects the whole text; "07" becomes "07/".
            if (giorno == 0 || giorno >= 32) return errore(0, int(testo.size()));
            return cambiato(dueCifre(giorno) + u'/');
        }
        case 5: {
            // The month is read from characters 3 and 4; a bad month selects from character 3 for
            // 3 characters.
            const int mese = NumeroDaCifre(testo.mid(3, 2));
            if (mese == 0 || mese > 12) return errore(3, 3);
            return cambiato(testo.left(3) + dueCifre(mese) + u'/');
        }
        case 8: {
            const QString anno = testo.mid(6, 2);
            // "19" or "20" is taken as the start of a four-digit year and left alone.
            if (anno == u"19" || anno == u"20") return r;
            auto cifra = [](QChar c) { return c >= u'0' && c <= u'9'; };
            if (!cifra(anno[0]) || !cifra(anno[1])) return errore(6, 3);
            const int n = anno.toInt();
            // A two-digit year pivots at 50: "01/02/85" becomes "01/02/1985", and "01/02/07"
            // becomes "01/02/2007".
            return cambiato(testo.left(6) + QString::number(n >= 50 ? 1900 + n : 2000 + n));
        }
        default:
            return r;
    }
}

}  // namespace qg
