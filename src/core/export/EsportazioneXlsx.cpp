/*
 * Streams a table source into a one-sheet XLSX workbook through FoglioXlsx. The number formats of
 * the columns are registered first, because apri writes the styles part from them. Then come a
 * header row of field names and one row per record. For each cell, scriviGrezzo writes straight
 * from the raw database value; when it declines, scriviGenerale writes from the QVariant, giving
 * the same cell type and style. The counts of rows and of cut cells stay in the object for the
 * caller. A stop request returns false before foglio.chiudi, so the zip is never finished.
 */
#include "core/export/EsportazioneXlsx.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <map>

#include "core/common/Progress.h"
#include "core/export/FoglioXlsx.h"
#include "core/export/FormatoGrezzo.h"
#include "core/export/SorgenteEsportazione.h"
#include "fb/Error.h"

namespace qg {

bool EsportazioneXlsx::scrivi(SorgenteEsportazione& sorgente, const QString& percorso,
                              qint64 righeDati) {
    // Both counters start from zero on each call.
    righe_ = 0;
    troncate_ = 0;
    const QList<CampoEsportazione> tutti = sorgente.campi();
    QList<int> indici;
    for (int i = 0; i < tutti.size(); ++i)
        if (tutti[i].visibile) indici << i;

    FoglioXlsx foglio;
    // The number format of each column: the digit grouping, else a Bcd's decimals.
    std::vector<int> formatoColonna(size_t(indici.size()), FoglioXlsx::kStileGenerale);
    for (int k = 0; k < indici.size(); ++k) {
        const CampoEsportazione& f = tutti[indici[k]];
        std::string num;
        // Digit grouping wins over a Bcd's decimals: a Bcd with cifre 1 gets "#,##0.00" whatever
        // its scale. A plain Bcd of scale 3 gets "0.000".
        if (f.cifre == 1 && f.numerico())
            num = "#,##0.00";
        else if (f.cifre == 2 && f.numerico())
            num = "#,##0";
        else if (f.tipo == TipoCampoEsportazione::Bcd && f.scala > 0)
            num = "0." + std::string(size_t(f.scala), '0');
        // stileNumero returns the existing index for an identical format, so columns with the same
        // format share one style.
        if (!num.empty()) formatoColonna[size_t(k)] = foglio.stileNumero(num);
    }
    // apri comes after every stileNumero call, because the styles part is written here.
    foglio.apri(percorso, nomeMostrato_);

    foglio.riga();
    for (int k = 0; k < indici.size(); ++k)
        foglio.testo(k, tutti[indici[k]].nome.toUtf8().toStdString());

    // The source is always counted here. With a limit, the smaller of the limit and the count is
    // used.
    const qint64 totale = righeDati >= 0 ? std::min(righeDati, sorgente.conta()) : sorgente.conta();
    progress_->setPercent(0);
    int percento = 0;
    QByteArray testo;
    // A cell from its QVariant: the general path.
    auto scriviGenerale = [&](int k) {
        const CampoEsportazione& f = tutti[indici[k]];
        const QVariant v = sorgente.valore(indici[k]);
        // A null writes no cell. The next cell then states its position, which leaves a gap.
        if (v.isNull()) return;
        switch (f.tipo) {
            case TipoCampoEsportazione::SmallInt:
            case TipoCampoEsportazione::Integer:
            case TipoCampoEsportazione::LargeInt:
            case TipoCampoEsportazione::Float:
            case TipoCampoEsportazione::Bcd:
                // Every numeric kind is written as a double with its column's style.
                foglio.numero(k, v.toDouble(), formatoColonna[size_t(k)]);
                return;
            case TipoCampoEsportazione::Data: {
                const QDate d = v.toDate();
                // An invalid date writes no cell.
                if (d.isValid())
                    foglio.dataOra(k, d.year(), d.month(), d.day(), 0, 0, 0,
                                   FoglioXlsx::kStileData);
                return;
            }
            case TipoCampoEsportazione::Ora: {
                const QTime t = v.toTime();
                if (t.isValid())
                    foglio.dataOra(k, 0, 0, 0, t.hour(), t.minute(), t.second() + t.msec() / 1000.0,
                                   FoglioXlsx::kStileOra);
                return;
            }
            case TipoCampoEsportazione::DataOra: {
                const QDateTime x = v.toDateTime();
                const QDate d = x.date();
                const QTime t = x.time();
                // Only the date's validity decides whether a date-time cell is written.
                if (d.isValid())
                    foglio.dataOra(k, d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                   t.second() + t.msec() / 1000.0, FoglioXlsx::kStileDataOra);
                return;
            }
            case TipoCampoEsportazione::Booleano:
                foglio.booleano(k, v.toBool());
                return;
            default:
                break;
        }
        // Bytes that reach this point write no cell.
        if (v.typeId() == QMetaType::QByteArray) return;  // binary content
        QString s = v.toString();
        // The text is cut at 32,767 UTF-16 units, and one unit more if the cut split a surrogate
        // pair. This way no half character is written, and each cut cell adds one to troncate_.
        if (s.size() > kMassimoTestoCella) {
            s.truncate(kMassimoTestoCella);
            if (s.back().isHighSurrogate()) s.chop(1);
            ++troncate_;
        }
        testo = s.toUtf8();
        foglio.testo(k, std::string_view(testo.constData(), size_t(testo.size())));
    };
    // A cell from the value as the database gave it, with what the general path would
    // write; false where only that path knows it.
    ValoreGrezzo g;
    // False means nothing was written, so scriviGenerale can write the cell. True also covers a
    // null, which writes nothing.
    auto scriviGrezzo = [&](int k) {
        using T = TipoCampoEsportazione;
        using G = ValoreGrezzo::Tipo;
        const CampoEsportazione& f = tutti[indici[k]];
        sorgente.leggi(indici[k], g);
        if (g.tipo == G::Nullo) return true;
        switch (f.tipo) {
            case T::SmallInt:
            case T::Integer:
            case T::LargeInt:
            case T::Float:
            case T::Bcd: {
                double x;
                // Every numeric kind accepts an integer, decimal or real raw value.
                if (g.tipo == G::Intero)
                    x = double(g.intero);
                else if (g.tipo == G::Decimale)
                    x = FormatoGrezzo::decimaleComeReale(g.intero, g.scala);
                else if (g.tipo == G::Reale)
                    x = g.reale;
                else
                    return false;
                foglio.numero(k, x, formatoColonna[size_t(k)]);
                return true;
            }
            case T::Data:
            case T::Ora:
            case T::DataOra: {
                const G atteso = f.tipo == T::Data  ? G::Data
                                 : f.tipo == T::Ora ? G::Ora
                                                    : G::DataOra;
                // Each date kind needs its own raw kind. fraction / 10 is used as milliseconds
                // with integer division: a fraction of 2503 gives 250, that is 0.25 s, matching
                // the general path's msec() / 1000.
                if (g.tipo != atteso) return false;
                const double secondi = g.ora.second + (g.ora.fraction / 10) / 1000.0;
                if (f.tipo == T::Data)
                    foglio.dataOra(k, g.data.year, g.data.month, g.data.day, 0, 0, 0,
                                   FoglioXlsx::kStileData);
                else if (f.tipo == T::Ora)
                    foglio.dataOra(k, 0, 0, 0, g.ora.hour, g.ora.minute, secondi,
                                   FoglioXlsx::kStileOra);
                else
                    foglio.dataOra(k, g.data.year, g.data.month, g.data.day, g.ora.hour,
                                   g.ora.minute, secondi, FoglioXlsx::kStileDataOra);
                return true;
            }
            case T::Booleano:
                if (g.tipo != G::Booleano) return false;
                foglio.booleano(k, g.booleano);
                return true;
            default:
                break;
        }
        // For a Blob or Memo, binary writes nothing and true stops the fallback. For other kinds
        // the general path decides.
        if (g.tipo == G::Binario) return f.tipo == T::Blob || f.tipo == T::Memo;
        // Within the cell's length whatever the characters: one byte or more each.
        if (g.tipo != G::Testo || g.testo.size() > size_t(kMassimoTestoCella) ||
            !FormatoGrezzo::utf8Valido(g.testo))
            return false;
        foglio.testo(k, g.testo);
        return true;
    };
    // The choice of path holds for the whole export.
    const bool grezzo = sorgente.valoriGrezzi();
    for (bool presente = sorgente.primo(); presente && (righeDati < 0 || righe_ < righeDati);
         presente = sorgente.prossimo()) {
        if (progress_->stopRequested()) {
            sorgente.chiudi();
            return false;
        }
        foglio.riga();
        for (int k = 0; k < indici.size(); ++k)
            if (!grezzo || !scriviGrezzo(k)) scriviGenerale(k);
        ++righe_;
        if (totale > 0) {
            // The percent is capped at 100 in case the source yields more rows than conta()
            // reported.
            const int p = int(std::min<qint64>(100, righe_ * 100 / totale));
            if (p != percento) progress_->setPercent(percento = p);
        }
    }
    sorgente.chiudi();
    if (progress_->stopRequested()) return false;  // the old file stays, as for an earlier stop
    // A full or read-only disk shows here at the latest, with its reason.
    foglio.chiudi();
    progress_->setPercent(100);
    return true;
}

}  // namespace qg
