#pragma once
// The "Excel X" route: an XLSX workbook written directly, one header row with the
// field names and one row per record of the visible fields, in typed cells: numbers
// as numbers (a Bcd with its decimals, the grid's digit grouping as the number
// format), dates, times and date-times as dates, text as text. Rows are streamed
// (deflated into the file as they come). A text longer than a cell holds (32,767
// characters) is cut, and the cut cells are counted.
#include <QString>

namespace qg {

class Progress;
class SorgenteEsportazione;

class EsportazioneXlsx {
public:
    static constexpr int kMassimoTestoCella = 32767;

    explicit EsportazioneXlsx(Progress& progress) : progress_(&progress) {}

    // Writes at most `righeDati` records (-1: all). False when the person stopped it;
    // the writer's errors throw fb::Error.
    bool scrivi(SorgenteEsportazione& sorgente, const QString& percorso, qint64 righeDati = -1);
    // The name the messages give the file (the target of a temporary file).
    void setNomeMostrato(const QString& nome) { nomeMostrato_ = nome; }
    qint64 righeScritte() const { return righe_; }
    int celleTroncate() const { return troncate_; }

private:
    Progress* progress_;
    QString nomeMostrato_;
    qint64 righe_ = 0;
    int troncate_ = 0;
};

}  // namespace qg
