#pragma once
// The run of the CSV import: every line of the data file by the field plan of a
// regular rules file. A line finds its row by the match fields and updates it, or goes
// in as a new row, or both, as the rules say; before the lines, the rows of a reference
// value may be deleted and the file checked for repeated keys. The deletion and the
// lines are one transaction of the import's own: "Interrompi" undoes all of it.
//
// The log goes to a sink line by line: lines whose text begins with ": " are stamped
// "- hh:nn:ss" in front. Counts are written "###,###,##0".
#include <QString>
#include <QTime>
#include <functional>
#include <map>

#include "core/impexp/ControlloScript.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;
class Progress;
class CaricatoreRighe;
class ControlloDuplicati;
class LettoreRighe;
struct RigaRifiutata;

class ImportazioneCsv {
public:
    enum class Esito {
        NonAvviata,    // no file, or the person said No
        FileVuoto,     // no line to read: the run ends without a closing message
        Fallita,       // the deletion or the duplicate check failed: nothing was kept
        Interrotta,    // stopped: nothing was kept
        Terminata,     // every line was read and the good ones committed
    };
    struct Conteggi {
        qint64 aggiornati = 0;
        qint64 aggiunti = 0;
        qint64 falliti = 0;
        qint64 giaPresenti = 0;  // lines whose key was there while updating is off
        qint64 duplicati = 0;
        qint64 vuote = 0;
        qint64 totali = 0;
    };

    ImportazioneCsv(fb::Database& db, Prompter& prompter, Progress& progress,
                    std::function<void(const QString&)> registro);
    ~ImportazioneCsv();

    void setSaltaPrimaRiga(bool salta) { saltaPrimaRiga_ = salta; }
    // Without the question "Avviare l'elaborazione?" (the command line has answered it).
    void setChiediAvvio(bool chiedi) { chiediAvvio_ = chiedi; }
    // The clock of the log's stamps (tests set a fixed one).
    void setOrologio(std::function<QTime()> orologio) { orologio_ = std::move(orologio); }

    Esito esegui(const QString& fileDati, const PianoImportazione& piano);
    const Conteggi& conteggi() const { return conteggi_; }

private:
    enum class Passo { Avanti, Interrotto, Fallito };

    void log(const QString& testo);
    // A line's log line, kept back until the lines before it have their outcome.
    void logRiga(qint64 riga, const QString& testo);
    void scaricaFinoA(qint64 riga);
    bool apriFile(LettoreRighe& file);
    // The line as the import reads it (the tag turned into line breaks); false for a
    // line with no characters.
    bool prepara(QString& linea) const;
    void percentuale(qint64 lette);

    Passo elimina(fb::Transaction& tr);
    Passo controllaDuplicati(fb::Transaction& tr, ControlloDuplicati& duplicati);
    Passo importa(fb::Transaction& tr, const ControlloDuplicati* duplicati);
    void suRifiuto(const RigaRifiutata& r);
    void interrompi(fb::Transaction& tr);

    fb::Database* db_;
    Prompter* prompter_;
    Progress* progress_;
    std::function<void(const QString&)> registro_;
    std::function<QTime()> orologio_;
    bool saltaPrimaRiga_ = false;
    bool chiediAvvio_ = true;

    const PianoImportazione* piano_ = nullptr;
    QString file_;
    Conteggi conteggi_;
    int percento_ = -1;
    // The lines handed to the loader whose outcome has not come yet hold back the log
    // lines of the lines after them.
    qint64 ultimaInviata_ = 0;
    qint64 ultimaConclusa_ = 0;
    std::map<qint64, QStringList> inAttesa_;
    // Tells apart a refused update from a refused insert, when the row could be either.
    std::function<bool(const RigaRifiutata&)> chiavePresente_;
};

}  // namespace qg
