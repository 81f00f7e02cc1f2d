#pragma once
// "Importazione tabelle": an SQL dump read back into a database, line by line, as data.
//
// Only well-formed INSERT lines are imported (see RigaInsert); comment and empty lines
// are skipped, any other line is refused and reported, never run. The values of a
// line go to the stored fields of its table in their order, through the row loader
// (one prepared INSERT per table) as text, which the server converts as it would the
// same literal; floating-point values are read here exactly and bound as numbers, and
// x'...' as bytes. A file of the older writer is read with its own rules.
//
// "Aggiungi" writes the good rows and reports the refused ones, in one transaction
// committed at the end. "Azzera Ed Inserisci" empties the tables of the summary and
// imports in one transaction: when any line fails, it rolls back and the tables keep
// their rows. Failures are collected into one list shown at the end; "Elaborazione
// completata" only when nothing failed. A stop rolls everything back.
#include <QString>
#include <vector>

#include "core/impexp/RiepilogoDump.h"

namespace fb {
class Database;
}

namespace qg {

class Progress;
class Prompter;

class ImportazioneDump {
public:
    static const QString kDomandaAggiungi;
    static const QString kDomandaAzzera;
    static const QString kImpossibileAzzerare;  // "Impossibile azzerare la tabella "
    static const QString kCompletata;           // "Elaborazione completata"
    static const QString kNessunaTabella;       // "Il file scelto non contiene tabelle da importare"

    enum class Modo { Aggiungi, AzzeraEdInserisci };
    enum class Esito {
        NonEseguita,  // the question was answered No
        Completata,   // every line imported and committed
        ConErrori,    // lines refused: the others committed ("Aggiungi") or nothing ("Azzera")
        Fallita,      // nothing imported: emptying failed, a stop, an error of the database
    };
    struct Rifiuto {
        qint64 riga = 0;
        QString messaggio;
    };

    ImportazioneDump(fb::Database& db, Prompter& prompter, QString file, RiepilogoDump riepilogo);

    // `dati` follows the rows of the current table and is asked whether to stop;
    // `tabelle` moves to the current table's place among the summary rows.
    void setProgress(Progress* dati, Progress* tabelle = nullptr) {
        dati_ = dati;
        tabelle_ = tabelle;
    }
    // At most this many refused lines in the message (0: all), and how many more.
    void setMassimoElenco(int righe) { massimoElenco_ = righe; }

    // The window's buttons: Conferma(), then esegui().
    Esito Aggiungi();
    Esito AzzeraEdInserisci();
    // The question of the mode; true when answered Yes.
    bool Conferma(Modo modo);
    // The import without a question, its messages at the end.
    Esito esegui(Modo modo);

    const RiepilogoDump& riepilogo() const noexcept { return riepilogo_; }
    qint64 importate() const noexcept { return importate_; }
    // The refused and failed lines of the last run, by line number.
    const std::vector<Rifiuto>& rifiuti() const noexcept { return rifiuti_; }

private:
    struct Tabella;
    Esito importa(Modo modo);
    void riferisci(Modo modo);

    fb::Database* db_;
    Prompter* prompter_;
    QString file_;
    RiepilogoDump riepilogo_;
    Progress* dati_ = nullptr;
    Progress* tabelle_ = nullptr;
    int massimoElenco_ = 0;
    qint64 importate_ = 0;
    std::vector<Rifiuto> rifiuti_;
};

}  // namespace qg
