#pragma once
// "Import / Export", export: the chosen tables of a database written into one SQL
// dump, a header, then per table a section and one INSERT line per row, in CP1252
// with CR LF (see TestoDump).
//
// Each table is counted with COUNT(*) and read by a forward-only cursor in one
// read-only snapshot, so that the counts and the rows agree. Its stored fields are
// written in their order (computed fields are left out, as an INSERT without a field
// list expects); values come as the client reads them: NUMERIC exact, BIGINT whole,
// doubles in the shortest text that reads back equal, times with their fraction,
// dates by the chosen format, binary BLOBs and OCTETS text as x'...'. A character
// that CP1252 cannot hold stops the export, naming table and field. The file is
// written under a temporary name and put in place only when complete.
#include <QString>
#include <QStringList>

#include "core/impexp/TestoDump.h"

namespace fb {
class Database;
}

namespace qg {

class Progress;
class Prompter;

class EsportazioneDump {
public:
    static const QString kFileMancante;     // "E' necessario scegliere il percorso ..."
    static const QString kNessunaTabella;   // "Non è stata selezionata nessuna tabella"
    static const QString kProcedere;        // "Procedere con l'esportazione?"
    static const QString kCompletata;       // "Elaborazione completata"

    EsportazioneDump(fb::Database& db, Prompter& prompter) : db_(&db), prompter_(&prompter) {}

    // `dati` follows the rows of the table being written and is asked whether to
    // stop; `tabelle` advances after each table.
    void setProgress(Progress* dati, Progress* tabelle = nullptr) {
        dati_ = dati;
        tabelle_ = tabelle;
    }

    // "&Esporta": Conferma(), then scrivi() and "Elaborazione completata". True when the
    // file was written.
    bool Esporta(const QStringList& tabelle, const QString& file, FormatoDate formato);
    // The checks and the question that come before the export: a file named, a table
    // selected, "Procedere con l'esportazione?" answered Yes.
    bool Conferma(const QStringList& tabelle, const QString& file);
    // Writes the tables (names as the catalogue holds them, or in upper case) without
    // asking; a failure is reported through the prompter and leaves any earlier file
    // of that name as it was. True when the file is in place.
    bool scrivi(const QStringList& tabelle, const QString& file, FormatoDate formato);

    qint64 righeScritte() const noexcept { return righe_; }

private:
    fb::Database* db_;
    Prompter* prompter_;
    Progress* dati_ = nullptr;
    Progress* tabelle_ = nullptr;
    qint64 righe_ = 0;
};

}  // namespace qg
