/*
 * Builds the intermediate semicolon file from a SorgenteEsportazione and hands it to
 * ConvertitoreLibreOffice. esegui picks the visible fields, then writes the optional range line,
 * the header and the records through TFileCSVWrite, each value formatted by valoreCsv. It then
 * converts the file inside the target's folder and passes the product to FileDestinazione for the
 * target name. The intermediate file belongs to a FileIntermedio, so it is removed on success, on
 * a stop and on a thrown error alike. righe_ counts the records written, for righeScritte.
 */
#include "core/export/EsportazioneLibreOffice.h"

#include <QDateTime>
#include <QFileInfo>

#include "core/common/Progress.h"
#include "core/common/SqlText.h"
#include "core/export/FileDestinazione.h"
#include "core/export/SorgenteEsportazione.h"
#include "core/impexp/TFile.h"
#include "core/impexp/TFileCSVWrite.h"
#include "fb/Error.h"

namespace qg {

namespace {

// Removes the intermediate file however the route ends.
struct FileIntermedio {
    QString percorso;
    // An empty path means there is nothing to remove.
    ~FileIntermedio() {
        if (!percorso.isEmpty()) QFile::remove(percorso);
    }
};

}  // namespace

// Trace for 28: resto is 1, giving "B", and numero becomes 1; then resto is 0, prepending "A", and
// numero becomes 0, so the answer is "AB". Zero or a negative number gives "".
QString EsportazioneLibreOffice::lettereColonna(int numero) {
    QString s;
    while (numero > 0) {
        const int resto = (numero - 1) % 26;
        s.prepend(QChar(u'A' + resto));
        numero = (numero - 1) / 26;
    }
    return s;
}

QString EsportazioneLibreOffice::valoreCsv(const CampoEsportazione& c, const QVariant& v) {
    using T = TipoCampoEsportazione;
    if (v.isNull()) return {};
    switch (c.tipo) {
        case T::SmallInt:
        case T::Integer:
        case T::LargeInt:
            // Integers go unquoted, through toLongLong.
            return QString::number(v.toLongLong());
        case T::Float:
            // 15 significant digits in 'g' form, always with a point; very large or small
            // magnitudes come out with an exponent, such as 1e+20.
            return QString::number(v.toDouble(), 'g', 15);
        case T::Bcd:
            // Bcd values already arrive as text with a point, so they pass through unquoted.
            return v.toString();
        case T::Data:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case T::Ora:
            return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        case T::DataOra:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default:
            break;
    }
    // Every other kind is quoted, boolean, memo and Altro included. A byte array becomes an empty
    // "" rather than its bytes. Example: ab"c becomes "ab""c".
    QString s = v.typeId() == QMetaType::QByteArray ? QString() : v.toString();
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

bool EsportazioneLibreOffice::esegui(SorgenteEsportazione& sorgente, const QString& destinazione,
                                     ConvertitoreLibreOffice::Uscita uscita, const QString& soffice,
                                     bool conModello, qint64 righeDati) {
    // Reset first, so righeScritte reports only this run, also after a stop or a throw.
    righe_ = 0;
    if (destinazione.isEmpty()) throw fb::Error("File Output non specificato");
    if (TFile::IsInUse(destinazione))
        throw fb::Error(
            QStringLiteral("File %1 aperto in un'altra sessione").arg(destinazione).toStdString());
    const QList<CampoEsportazione> tutti = sorgente.campi();
    QList<int> indici;
    // indici keeps the visible fields in source order; column k of the file is always
    // tutti[indici[k]].
    for (int i = 0; i < tutti.size(); ++i)
        if (tutti[i].visibile) indici << i;

    const QString cartella = QFileInfo(destinazione).absolutePath();
    FileIntermedio csv;
    // The name is the current time to the millisecond, placed in the target's folder, which is
    // also the folder converti writes its product into.
    csv.percorso = cartella + u'/' +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")) +
                   QStringLiteral(".csv");
    // totale is the number of records that will be written: with a limit, the smaller of the limit
    // and the source's count.
    const qint64 totale = righeDati >= 0 ? std::min(righeDati, sorgente.conta()) : sorgente.conta();
    {
        TFileCSVWrite w;
        w.FileName = csv.percorso;
        w.Open(true);
        if (conModello) {
            w.ClearValues();
            // The range spans the header and every data row. Row 1 holds this line, row 2 the
            // header, and rows 3 to totale+2 the data. Example: 3 visible fields and 100 records
            // give "A2:C102".
            w.SetValueBytes(0, QStringLiteral("A2:%1%2")
                                   .arg(lettereColonna(int(indici.size())))
                                   .arg(totale + 2)
                                   .toUtf8());
            w.WriteLine();
        }
        w.ClearValues();
        for (int k = 0; k < indici.size(); ++k) w.SetValueBytes(k, tutti[indici[k]].nome.toUtf8());
        w.WriteLine();
        progress_->setPercent(0);
        int percento = 0;
        // The loop ends at the source's end, or once righeDati records are written; -1 means no
        // limit.
        for (bool c = sorgente.primo(); c && (righeDati < 0 || righe_ < righeDati);
             c = sorgente.prossimo()) {
            // A stop closes the source and answers false; the intermediate file goes with the
            // FileIntermedio.
            if (progress_->stopRequested()) {
                sorgente.chiudi();
                return false;
            }
            w.ClearValues();
            for (int k = 0; k < indici.size(); ++k)
                w.SetValueBytes(k,
                                valoreCsv(tutti[indici[k]], sorgente.valore(indici[k])).toUtf8());
            w.WriteLine();
            ++righe_;
            if (totale > 0) {
                // Capped at 99, so that 100 is set only after the conversion and the move.
                // setPercent is called only when the whole percent changes.
                const int p = int(std::min<qint64>(99, righe_ * 100 / totale));
                if (p != percento) progress_->setPercent(percento = p);
            }
        }
        sorgente.chiudi();
        w.Close();
    }
    // Decimal points and ISO dates are read the same whatever the suite's language:
    // the filter names English (1033) rather than the machine's language.
    const QString filtro = ConvertitoreLibreOffice::filtroCsv(59, 34, 76, QString(), 1033);
    ConvertitoreLibreOffice conv(*progress_);
    const QString prodotto = conv.converti(soffice, csv.percorso, cartella, uscita, filtro);
    // An empty product means the converter was stopped, and the target is not touched.
    if (prodotto.isEmpty()) return false;
    FileDestinazione(destinazione).confermaDa(prodotto);
    progress_->setPercent(100);
    return true;
}

}  // namespace qg
