#pragma once
// The spreadsheet routes through the office suite's converter: a semicolon file in
// UTF-8 (header line of field names; NULL empty; integers and decimals as plain
// numbers with a point; dates "yyyy-mm-dd", times "hh:nn:ss", date-times
// "yyyy-mm-dd hh:nn:ss"; any other value in double quotes, inner quotes doubled),
// written under a name made of the current time in the target folder, converted to
// XLS or XLSX and moved onto the target name. With a template the file begins with
// the range line "A2:" + last column letters + last row.
#include <QString>
#include <QVariant>

#include "core/export/CampoEsportazione.h"
#include "core/export/ConvertitoreLibreOffice.h"

namespace qg {

class Progress;
class SorgenteEsportazione;

class EsportazioneLibreOffice {
public:
    explicit EsportazioneLibreOffice(Progress& progress) : progress_(&progress) {}

    // Column letters: 1 -> "A", 26 -> "Z", 27 -> "AA" (bijective base 26).
    static QString lettereColonna(int numero);
    // One value of the semicolon file, as UTF-8 text.
    static QString valoreCsv(const CampoEsportazione& campo, const QVariant& valore);

    // Writes at most `righeDati` records (-1: all) and converts them with `soffice`
    // into `destinazione`. False when the person stopped it; failures throw fb::Error
    // with the system's messages.
    bool esegui(SorgenteEsportazione& sorgente, const QString& destinazione,
                ConvertitoreLibreOffice::Uscita uscita, const QString& soffice, bool conModello,
                qint64 righeDati = -1);
    qint64 righeScritte() const { return righe_; }

private:
    Progress* progress_;
    qint64 righe_ = 0;
};

}  // namespace qg
