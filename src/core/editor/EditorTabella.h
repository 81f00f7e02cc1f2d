#pragma once
// The table editor's logic: one user table of the database open in an editable,
// buffered dataset, with its row key, its filter and its bulk commands.
//
// The row key is the table's primary key; a table without one is edited through
// RDB$DB_KEY, read with the rows, so that one of two identical rows can be changed
// alone. Rows are ordered by the primary key, else by the NOT NULL fields. A change
// that touches other than exactly one row is rolled back and reported.
//
// The editor works in a transaction of its own: read committed, waiting at most a few
// seconds for a row that another transaction holds, so that a locked row never
// freezes the window. A posted row is committed at once (commit retaining keeps the
// dataset's cursor). The bulk commands are one transaction each: committed when they
// succeed, rolled back whole when they fail.
//
// The filter is a search condition on the table (the WHERE of the query that the query
// window composes for it). It restricts the rows shown and every command: F3, F5,
// "Genera progressivo", the accents and the actions.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "fb/Dataset.h"
#include "fb/Transaction.h"

namespace fb {
class Database;
class Error;
}  // namespace fb

namespace qg {

class Prompter;
class Progress;

class EditorTabella {
public:
    // The hidden column that carries RDB$DB_KEY for tables without a primary key.
    static constexpr const char* kColonnaDbKey = "QG$DBKEY";
    // The table's alias in every statement that carries the filter: the query window
    // writes the table's fields as XX.<field>.
    static constexpr const char* kAlias = "XX";

    EditorTabella(fb::Database& db, Prompter& prompter);
    ~EditorTabella();  // commits what is still pending
    EditorTabella(const EditorTabella&) = delete;
    EditorTabella& operator=(const EditorTabella&) = delete;

    // Seconds a statement waits for a row locked elsewhere (default 5).
    void setAttesaBlocco(int secondi);

    // Opens the table (clearing the filter). False, after the warning, when its rows
    // cannot be written back; false too when it cannot be opened (status
    // "Selezionare una tabella ...").
    bool impostaTabella(const QString& nome);
    bool haTabella() const { return !tabella_.isEmpty() && ds_ && ds_->active(); }
    const QString& tabella() const { return tabella_; }
    fb::Database& database() const { return *db_; }
    fb::Dataset& dataset() { return *ds_; }
    fb::Transaction& transazione() { return tr_; }
    Prompter& prompter() { return *prompter_; }

    // The row key: the primary key's fields, or empty when rows go by RDB$DB_KEY.
    const QStringList& chiavePrimaria() const { return chiave_; }
    bool perDbKey() const { return perDbKey_; }
    // The fields the rows are sorted by.
    const QStringList& ordine() const { return ordine_; }
    // The columns a grid shows, as indexes of the dataset's fields (no RDB$DB_KEY).
    std::vector<int> colonneVisibili() const;
    // Long text and blob fields, for "Edita campo <field>".
    QStringList campiMemo() const;
    // A row's key as the logs name it: the key values joined by "/", or "riga n".
    QString testoChiave(int riga) const;

    // ---- filter
    // Empty: no filter. The rows, the count and the status follow at once.
    void impostaFiltro(const QString& condizione, const QStringList& righe = {});
    void annullaFiltro();
    const QString& filtro() const { return filtro_; }
    // The condition rows the query window last had, to open it again with them.
    const QStringList& righeFiltro() const { return righeFiltro_; }
    bool filtroAttivo() const { return !filtro_.isEmpty(); }
    // " WHERE (filter)", or "" without one; `e` joins it to another condition
    // (" AND (filter)"). For statements on da().
    QString clausolaFiltro(bool e = false) const;
    // The table with its alias, as the FROM of a statement that carries the filter.
    QString da() const;
    // The filter of a statement the query window composed: the text after its WHERE, up
    // to its GROUP or ORDER; empty without a WHERE.
    static QString filtroDaSql(const QStringList& righe);

    // ---- status line
    const QString& stato() const { return stato_; }
    // Counts the rows (filtered) and shows them.
    void aggiornaConteggio();
    qint64 conteggio();

    // Closes and opens the dataset again on the same rows.
    void riapri();

    // ---- grid editing: one row, committed at once; false after a message.
    bool modificaCampo(int riga, int colonna, const QString& testo);
    bool modificaValore(int riga, int colonna, const fb::Value& valore);
    bool eliminaRiga(int riga);
    bool inserisciRiga(const std::vector<std::pair<int, QString>>& valori);

    // ---- commands
    // F3 = ripeti: asks the value and writes it into the column of every (filtered) row.
    void ripetiValore(int colonna);
    // F5 = zeri: asks the width and pads the column with zeros on the left.
    void formattaZeri(int colonna);
    void azzeraTabella();
    // Numeric fields outside the primary key, BIGINT and NUMERIC included.
    QStringList campiProgressivo() const;
    // The checks of the "Genera progressivo" dialog, in order; empty when all pass.
    QString controllaProgressivo(const QString& campo, const QString& partenza) const;
    // Numbers the (filtered) rows in key order from `partenza`. False after a message.
    bool generaProgressivo(const QString& campo, const QString& partenza, Progress& progress);
    // Every "'" of every text field of the (filtered) rows becomes "´"; one transaction.
    bool sostituisciAccenti(Progress& progress);

    // Takes back what the editor's transaction holds since its last commit.
    void annullaLavoro() noexcept;

    // The server's text after the system's own: "testo" + line break + error.
    static QString conErrore(const QString& testo, const std::exception& e);

private:
    QString select() const;
    void apri();  // builds the SELECT and the update statements, opens
    void costruisciAggiornamenti();
    void leggiChiave();
    bool modificaRiga(int riga, int colonna, const fb::Value& valore);

    fb::Database* db_;
    Prompter* prompter_;
    fb::Transaction tr_;
    std::unique_ptr<fb::Dataset> ds_;
    QString tabella_;
    QStringList chiave_;
    QStringList ordine_;
    bool perDbKey_ = false;
    QString filtro_;
    QStringList righeFiltro_;
    QString stato_;
};

}  // namespace qg
