#include "core/export/EsportazioneXlsx.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <cerrno>
#include <map>

#include "core/common/ErroreFile.h"
#include "core/common/Progress.h"
#include "core/export/FormatoGrezzo.h"
#include "core/export/SorgenteEsportazione.h"
#include "fb/Error.h"

namespace qg {

namespace {

void controlla(lxw_error e) {
    if (e != LXW_NO_ERROR && e != LXW_ERROR_WORKSHEET_MAX_NUMBER_URLS_EXCEEDED)
        throw fb::Error(std::string("Errore nella scrittura del file xlsx: ") + lxw_strerror(e));
}

// Closes the workbook when the writing ends early, so that the library lets go of
// its temporary files.
struct Cartella {
    lxw_workbook* wb = nullptr;
    ~Cartella() {
        if (wb) workbook_close(wb);
    }
    lxw_error chiudi() {
        lxw_error e = workbook_close(wb);
        wb = nullptr;
        return e;
    }
};

lxw_datetime dataOra(const QDate& d, const QTime& t) {
    lxw_datetime x{};
    x.year = d.isValid() ? d.year() : 0;
    x.month = d.isValid() ? d.month() : 0;
    x.day = d.isValid() ? d.day() : 0;
    x.hour = t.isValid() ? t.hour() : 0;
    x.min = t.isValid() ? t.minute() : 0;
    x.sec = t.isValid() ? t.second() + t.msec() / 1000.0 : 0;
    return x;
}

}  // namespace

bool EsportazioneXlsx::scrivi(SorgenteEsportazione& sorgente, const QString& percorso,
                              qint64 righeDati) {
    righe_ = 0;
    troncate_ = 0;
    const QList<CampoEsportazione> tutti = sorgente.campi();
    QList<int> indici;
    for (int i = 0; i < tutti.size(); ++i)
        if (tutti[i].visibile) indici << i;

    const QByteArray nome = QFile::encodeName(percorso);
    const QByteArray cartellaTemp = QFile::encodeName(QFileInfo(percorso).absolutePath());
    lxw_workbook_options opzioni{};
    opzioni.constant_memory = LXW_TRUE;
    opzioni.tmpdir = const_cast<char*>(cartellaTemp.constData());
    Cartella c;
    c.wb = workbook_new_opt(nome.constData(), &opzioni);
    const QString mostrato = nomeMostrato_.isEmpty() ? percorso : nomeMostrato_;
    if (!c.wb) throw fb::Error(ErroreFile::scrittura(mostrato, errno ? errno : EIO).toStdString());
    lxw_worksheet* ws = workbook_add_worksheet(c.wb, nullptr);

    lxw_format* fData = workbook_add_format(c.wb);
    format_set_num_format(fData, "dd/mm/yyyy");
    lxw_format* fOra = workbook_add_format(c.wb);
    format_set_num_format(fOra, "hh:mm:ss");
    lxw_format* fDataOra = workbook_add_format(c.wb);
    format_set_num_format(fDataOra, "dd/mm/yyyy hh:mm:ss");
    // The number format of each column: the digit grouping, else a Bcd's decimals.
    std::map<QString, lxw_format*> formatiNumero;
    std::vector<lxw_format*> formatoColonna(size_t(indici.size()), nullptr);
    for (int k = 0; k < indici.size(); ++k) {
        const CampoEsportazione& f = tutti[indici[k]];
        QString num;
        if (f.cifre == 1 && f.numerico())
            num = QStringLiteral("#,##0.00");
        else if (f.cifre == 2 && f.numerico())
            num = QStringLiteral("#,##0");
        else if (f.tipo == TipoCampoEsportazione::Bcd && f.scala > 0)
            num = QStringLiteral("0.") + QString(f.scala, u'0');
        if (num.isEmpty()) continue;
        auto it = formatiNumero.find(num);
        if (it == formatiNumero.end()) {
            lxw_format* fm = workbook_add_format(c.wb);
            format_set_num_format(fm, num.toUtf8().constData());
            it = formatiNumero.emplace(num, fm).first;
        }
        formatoColonna[size_t(k)] = it->second;
    }

    for (int k = 0; k < indici.size(); ++k)
        controlla(worksheet_write_string(ws, 0, lxw_col_t(k),
                                         tutti[indici[k]].nome.toUtf8().constData(), nullptr));

    const qint64 totale = righeDati >= 0 ? std::min(righeDati, sorgente.conta()) : sorgente.conta();
    progress_->setPercent(0);
    int percento = 0;
    QByteArray testo;
    // A cell from its QVariant: the general path.
    auto scriviGenerale = [&](lxw_row_t r, int k) {
        const CampoEsportazione& f = tutti[indici[k]];
        const QVariant v = sorgente.valore(indici[k]);
        if (v.isNull()) return;
        const lxw_col_t col = lxw_col_t(k);
        switch (f.tipo) {
            case TipoCampoEsportazione::SmallInt:
            case TipoCampoEsportazione::Integer:
            case TipoCampoEsportazione::LargeInt:
            case TipoCampoEsportazione::Float:
            case TipoCampoEsportazione::Bcd:
                controlla(
                    worksheet_write_number(ws, r, col, v.toDouble(), formatoColonna[size_t(k)]));
                return;
            case TipoCampoEsportazione::Data: {
                lxw_datetime d = dataOra(v.toDate(), QTime());
                controlla(worksheet_write_datetime(ws, r, col, &d, fData));
                return;
            }
            case TipoCampoEsportazione::Ora: {
                lxw_datetime d = dataOra(QDate(), v.toTime());
                controlla(worksheet_write_datetime(ws, r, col, &d, fOra));
                return;
            }
            case TipoCampoEsportazione::DataOra: {
                const QDateTime t = v.toDateTime();
                lxw_datetime d = dataOra(t.date(), t.time());
                controlla(worksheet_write_datetime(ws, r, col, &d, fDataOra));
                return;
            }
            case TipoCampoEsportazione::Booleano:
                controlla(worksheet_write_boolean(ws, r, col, v.toBool(), nullptr));
                return;
            default:
                break;
        }
        if (v.typeId() == QMetaType::QByteArray) return;  // binary content
        QString s = v.toString();
        if (s.size() > kMassimoTestoCella) {
            s.truncate(kMassimoTestoCella);
            if (s.back().isHighSurrogate()) s.chop(1);
            ++troncate_;
        }
        testo = s.toUtf8();
        controlla(worksheet_write_string(ws, r, col, testo.constData(), nullptr));
    };
    // A cell from the value as the database gave it, with what the general path would
    // write; false where only that path knows it.
    ValoreGrezzo g;
    auto scriviGrezzo = [&](lxw_row_t r, int k) {
        using T = TipoCampoEsportazione;
        using G = ValoreGrezzo::Tipo;
        const CampoEsportazione& f = tutti[indici[k]];
        sorgente.leggi(indici[k], g);
        if (g.tipo == G::Nullo) return true;
        const lxw_col_t col = lxw_col_t(k);
        switch (f.tipo) {
            case T::SmallInt:
            case T::Integer:
            case T::LargeInt:
            case T::Float:
            case T::Bcd: {
                double x;
                if (g.tipo == G::Intero)
                    x = double(g.intero);
                else if (g.tipo == G::Decimale)
                    x = FormatoGrezzo::decimaleComeReale(g.intero, g.scala);
                else if (g.tipo == G::Reale)
                    x = g.reale;
                else
                    return false;
                controlla(worksheet_write_number(ws, r, col, x, formatoColonna[size_t(k)]));
                return true;
            }
            case T::Data:
            case T::Ora:
            case T::DataOra: {
                const bool conData = f.tipo != T::Ora;
                const bool conOra = f.tipo != T::Data;
                const G atteso = f.tipo == T::Data  ? G::Data
                                 : f.tipo == T::Ora ? G::Ora
                                                    : G::DataOra;
                if (g.tipo != atteso) return false;
                lxw_datetime d{};
                if (conData) {
                    d.year = g.data.year;
                    d.month = g.data.month;
                    d.day = g.data.day;
                }
                if (conOra) {
                    d.hour = g.ora.hour;
                    d.min = g.ora.minute;
                    d.sec = g.ora.second + (g.ora.fraction / 10) / 1000.0;
                }
                controlla(worksheet_write_datetime(ws, r, col, &d,
                                                   f.tipo == T::Data  ? fData
                                                   : f.tipo == T::Ora ? fOra
                                                                      : fDataOra));
                return true;
            }
            case T::Booleano:
                if (g.tipo != G::Booleano) return false;
                controlla(worksheet_write_boolean(ws, r, col, g.booleano, nullptr));
                return true;
            default:
                break;
        }
        if (g.tipo == G::Binario) return f.tipo == T::Blob || f.tipo == T::Memo;
        // Within the cell's length whatever the characters: one byte or more each.
        if (g.tipo != G::Testo || g.testo.size() > size_t(kMassimoTestoCella) ||
            !FormatoGrezzo::utf8Valido(g.testo))
            return false;
        controlla(worksheet_write_string(ws, r, col, g.testo.c_str(), nullptr));
        return true;
    };
    const bool grezzo = sorgente.valoriGrezzi();
    for (bool presente = sorgente.primo(); presente && (righeDati < 0 || righe_ < righeDati);
         presente = sorgente.prossimo()) {
        if (progress_->stopRequested()) {
            sorgente.chiudi();
            return false;
        }
        const lxw_row_t r = lxw_row_t(righe_ + 1);
        for (int k = 0; k < indici.size(); ++k)
            if (!grezzo || !scriviGrezzo(r, k)) scriviGenerale(r, k);
        ++righe_;
        if (totale > 0) {
            const int p = int(std::min<qint64>(100, righe_ * 100 / totale));
            if (p != percento) progress_->setPercent(percento = p);
        }
    }
    sorgente.chiudi();
    if (progress_->stopRequested()) return false;  // the old file stays, as for an earlier stop
    // The library writes the file only now; a full or read-only disk shows here, its
    // reason left in errno.
    errno = 0;
    const lxw_error chiusura = c.chiudi();
    if (chiusura != LXW_NO_ERROR && errno != 0)
        throw fb::Error(ErroreFile::scrittura(mostrato, errno).toStdString());
    controlla(chiusura);
    progress_->setPercent(100);
    return true;
}

}  // namespace qg
