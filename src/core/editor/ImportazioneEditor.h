#pragma once
// "Import/Export" of the table editor: a semicolon file (CP1252, no quoting: every ";"
// ends a value) loaded into a table, one row per record, through the system's row
// loader (one prepared INSERT, rows in blocks over a server). Problems of single
// lines go to the summary and never stop the import: a value that does not convert
// becomes NULL and is reported, a row the server refuses is reported with the server's
// text, by the file's line number.
//
// The import is one transaction of its own: committed at the end, and after a stop
// too (the rows stored before the stop stay); a failure outside the lines (the file,
// the statement) rolls it back whole.
#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class Progress;

struct OpzioniImportEditor {
    enum class Validazione { RecordPerRecord, CampoPerCampo };
    QString file;
    bool saltaPrimaRiga = true;
    bool importCr = false;      // "Abilita import CR": a record ends at the n-th ";"
    int campiPerRecord = 1;     // "Tot. campi per record:" (1 to 1000; 0 = not set)
    bool tagCr = false;         // "Import memo estesi con tag CR"
    QString tag;                // "Tag CR:"
    Validazione validazione = Validazione::RecordPerRecord;
};

class ImportazioneEditor {
public:
    struct Conteggi {
        qint64 intere = 0;     // lines stored with every value
        qint64 conNulli = 0;   // stored, with NULL for values that did not convert
        qint64 fallite = 0;    // refused by the server
        bool interrotta = false;
    };

    ImportazioneEditor(fb::Database& db, Prompter& prompter, Progress& progress);

    // Each summary line as it is written (besides riepilogo()).
    void setSuRiga(std::function<void(const QString&)> f) { suRiga_ = std::move(f); }

    // "Importa" on `tabella`: checks, question, import, final message. True when rows
    // were committed.
    bool importa(const QString& tabella, const OpzioniImportEditor& opzioni);

    const QStringList& riepilogo() const { return riepilogo_; }
    const Conteggi& conteggi() const { return conteggi_; }

    // A record split into its values: every ";" ends one, the last ends with the text.
    static QStringList valori(const QString& record);

private:
    void scrivi(const QString& riga);
    bool controlla(const QString& tabella, const OpzioniImportEditor& o, int& campiTabella,
                   qint64& righe, QByteArray& contenuto);

    fb::Database* db_;
    Prompter* prompter_;
    Progress* progress_;
    std::function<void(const QString&)> suRiga_;
    QStringList riepilogo_;
    Conteggi conteggi_;
};

}  // namespace qg
