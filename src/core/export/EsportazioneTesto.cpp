#include "core/export/EsportazioneTesto.h"

#include "core/common/Formats.h"
#include "core/common/Progress.h"
#include "core/common/TextFileWriter.h"
#include "core/export/SorgenteEsportazione.h"
#include "fb/Error.h"

namespace qg {

namespace {

QString senzaACapo(QString s, const QString& sostituto) {
    if (!s.contains(u'\n') && !s.contains(u'\r')) return s;
    s.replace(QStringLiteral("\r\n"), sostituto);
    s.replace(u'\n', sostituto);
    s.replace(u'\r', sostituto);
    return s;
}

QString allaLarghezza(const QString& s, int larghezza) {
    return s.left(larghezza).leftJustified(larghezza, u' ');
}

QString senzaSeparatore(QString s, const QString& separatore) {
    if (separatore.size() == 1)
        s.replace(separatore.at(0), u',');
    else if (!separatore.isEmpty())
        s.replace(separatore, QStringLiteral(","));
    return s;
}

// Kinds whose edit text may hold a separator or a line break.
bool testuale(TipoCampoEsportazione t) {
    return t == TipoCampoEsportazione::Testo || t == TipoCampoEsportazione::Memo ||
           t == TipoCampoEsportazione::Blob || t == TipoCampoEsportazione::Altro;
}

double numero(const QVariant& v) { return v.toDouble(); }

}  // namespace

QString EsportazioneTesto::intestazioneQualificata(const CampoEsportazione& c) {
    using T = TipoCampoEsportazione;
    QString codice;
    switch (c.tipo) {
        case T::Testo:
            codice = QStringLiteral("A%1").arg(c.dimensione);
            break;
        case T::SmallInt:
            codice = QStringLiteral("S");
            break;
        case T::Integer:
        case T::LargeInt:
            codice = QStringLiteral("I");
            break;
        case T::Float:
            codice = QStringLiteral("N");
            break;
        case T::Bcd:
            codice = QStringLiteral("N%1").arg(c.scala);
            break;
        case T::Data:
            codice = QStringLiteral("D");
            break;
        case T::Ora:
            codice = QStringLiteral("T");
            break;
        case T::DataOra:
            codice = QStringLiteral("TS");
            break;
        case T::Memo:
        case T::Blob:
            codice = QStringLiteral("M");
            break;
        default:
            codice = QStringLiteral("X");
            break;
    }
    return (c.obbligatorio ? QStringLiteral("*") : QString()) + codice + u'_' +
           c.etichettaOppureNome();
}

QString EsportazioneTesto::testoModifica(const CampoEsportazione& c, const QVariant& v) {
    using T = TipoCampoEsportazione;
    if (v.isNull()) return {};
    switch (c.tipo) {
        case T::Float:
            return Formats::formatNumber(v.toDouble(), -1);
        case T::Bcd: {
            QString s = v.toString();
            s.replace(u'.', Formats::kDecimalSeparator);
            return s;
        }
        case T::Data:
            return Formats::formatDate(v.toDate());
        case T::Ora:
            return Formats::formatTime(v.toTime());
        case T::DataOra:
            return Formats::formatTimestamp(v.toDateTime());
        case T::Booleano:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case T::Blob:
            return v.typeId() == QMetaType::QByteArray ? QStringLiteral("(BLOB)") : v.toString();
        default:
            return v.toString();
    }
}

QString EsportazioneTesto::cella(const CampoEsportazione& c, const QVariant& v,
                                 const OpzioniEsportazione& o) {
    const int larghezza = c.larghezzaColonna();
    QString s;
    if (c.memo() && o.memoEstesi) {
        // The whole text, over several lines unless a tag stands for the line breaks.
        s = senzaSeparatore(testoModifica(c, v), o.separatore);
        if (!o.tagMemo.isEmpty()) s = senzaACapo(s, o.tagMemo);
        return o.lunghezzaFissa ? s.leftJustified(larghezza, u' ') : s;
    }
    if ((c.tipo == TipoCampoEsportazione::Float || c.tipo == TipoCampoEsportazione::Bcd) &&
        (c.cifre == 1 || c.cifre == 2) && !v.isNull()) {
        // As the grid draws it: thousands separators, 2 or no decimals, zero empty.
        const double x = numero(v);
        s = x == 0 ? QString() : Formats::formatNumber(x, c.cifre == 1 ? 2 : 0, true);
    } else if (testuale(c.tipo)) {
        s = senzaACapo(testoModifica(c, v), QStringLiteral(" "));
    } else {
        s = testoModifica(c, v);
    }
    if (testuale(c.tipo) || o.separatore != QLatin1String(";"))
        s = senzaSeparatore(s, o.separatore);
    return o.lunghezzaFissa ? allaLarghezza(s, larghezza) : s;
}

bool EsportazioneTesto::scrivi(SorgenteEsportazione& sorgente, const OpzioniEsportazione& o,
                               const QString& percorso, qint64 righeDati) {
    righe_ = 0;
    const QList<CampoEsportazione> tutti = sorgente.campi();
    QList<int> indici;
    for (int i = 0; i < tutti.size(); ++i)
        if (tutti[i].visibile) indici << i;

    const qint64 totale = righeDati >= 0 ? std::min(righeDati, sorgente.conta()) : sorgente.conta();
    TextFileWriter w;
    if (!w.open(percorso)) throw fb::Error(w.errorString().toStdString());
    progress_->setPercent(0);

    if (!o.senzaIntestazioni) {
        QString linea;
        for (int k = 0; k < indici.size(); ++k) {
            const CampoEsportazione& c = tutti[indici[k]];
            QString h = o.intestazioniQualificate ? intestazioneQualificata(c) : c.nome;
            if (o.lunghezzaFissa) h = allaLarghezza(h, c.larghezzaColonna());
            if (k > 0) linea += o.separatore;
            linea += h;
        }
        w.writeLine(linea);
    }

    int percento = 0;
    QString linea;
    for (bool c = sorgente.primo(); c && (righeDati < 0 || righe_ < righeDati);
         c = sorgente.prossimo()) {
        if (progress_->stopRequested()) {
            sorgente.chiudi();
            w.close();
            return false;
        }
        linea.clear();
        for (int k = 0; k < indici.size(); ++k) {
            if (k > 0) linea += o.separatore;
            linea += cella(tutti[indici[k]], sorgente.valore(indici[k]), o);
        }
        w.writeLine(linea);
        ++righe_;
        if (totale > 0) {
            const int p = int(righe_ * 100 / totale);
            if (p != percento) progress_->setPercent(percento = p);
        }
    }
    sorgente.chiudi();
    if (!w.close()) throw fb::Error(w.errorString().toStdString());
    progress_->setPercent(100);
    return true;
}

}  // namespace qg
