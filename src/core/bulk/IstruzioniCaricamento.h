#pragma once
// The statements of a load into one table: a row with one "?" per value, and a block
// of n rows as one EXECUTE BLOCK whose parameters take their types from the table's
// own columns (TYPE OF COLUMN), so that the server converts every value in the block
// exactly as it would for the single row.
//
// The operations that decide per row between an update and an insert (or an insert and
// nothing) are blocks even for one row; they, and the others when asked, give back each
// row's outcome: the block returns one number per row (see EsitoRiga).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

namespace qg {

enum class OperazioneCaricamento {
    Inserisci,           // INSERT
    AggiornaPerChiave,   // UPDATE ... SET the other columns WHERE the key columns match
    InserisciOAggiorna,  // UPDATE OR INSERT ... MATCHING the key columns
    EliminaPerChiave,    // DELETE ... WHERE the key columns match
    AggiornaOInserisci,  // UPDATE by the key columns; an INSERT when no row has the key
    InserisciSeAssente,  // an INSERT unless a row with the key is there already
};

// What a load writes beyond the values of its rows.
struct OpzioniCaricamento {
    // Columns that an insert writes with an expression of the program's own (such as
    // "GEN_ID(GEN_ART, 1)") instead of a value of the row; an update leaves them alone.
    QList<QPair<QString, QString>> espressioni;
    // Columns of the row that an update leaves as they are (an insert writes them).
    QStringList nonAggiornate;
    // Each row's outcome read back from the server, also in blocks (not for
    // InserisciOAggiorna, whose statement does not tell an update from an insert).
    bool esiti = false;
};

class IstruzioniCaricamento {
public:
    // What the returned number of a row means, for the operations that return one:
    // >= 0 rows updated (or deleted), kInserita the row went in, kPresente its key was
    // there and nothing was written.
    static constexpr int kInserita = -1;
    static constexpr int kPresente = -2;

    // Names as the catalogue holds them (trimmed); each key column must be one of the
    // columns. Throws fb::Error when the operation cannot be written (a key missing, an
    // update with nothing to set).
    IstruzioniCaricamento(const QString& tabella, const QStringList& colonne,
                          OperazioneCaricamento operazione, const QStringList& chiave,
                          const OpzioniCaricamento& opzioni = {});

    OperazioneCaricamento operazione() const noexcept { return operazione_; }
    int colonne() const noexcept { return int(nomi_.size()); }
    // The name of column i as given.
    const QString& nomeColonna(int i) const { return nomi_[i]; }
    // For each parameter of a row, in the order they appear, the index of its value.
    const std::vector<int>& ordine() const noexcept { return ordine_; }
    // The indexes of the key columns among the values, in key order.
    const std::vector<int>& indiciChiave() const noexcept { return chiave_; }
    // The statements return each row's outcome (one number per row, in row order).
    bool conEsiti() const noexcept { return esiti_; }

    QString riga() const;
    QString blocco(int righe) const;
    // The engine's contexts that one row takes in a block (an UPDATE OR INSERT reads
    // and writes the table through three); a request holds at most 255.
    int contestiPerRiga() const noexcept;

private:
    // The statement for one row, the value of column v written by `parametro(v)`.
    template <typename F>
    QString istruzione(F parametro) const;
    // The same as PSQL of row r of a block, its outcome left in E<r>.
    template <typename F>
    QString corpo(int r, F parametro) const;
    template <typename F>
    QString inserimento(F parametro) const;
    template <typename F>
    QString aggiornamento(F parametro) const;
    template <typename F>
    QString condizioni(F parametro) const;

    QString tabella_;  // quoted where needed
    QStringList nomi_;
    QStringList colonne_;  // quoted where needed
    OperazioneCaricamento operazione_;
    std::vector<int> ordine_;
    std::vector<int> posizione_;  // value index -> its position among the parameters
    std::vector<int> chiave_;
    std::vector<int> daAggiornare_;  // the columns an update sets
    QStringList colonneEspressione_;  // quoted
    QStringList espressioni_;
    bool esiti_ = false;
};

}  // namespace qg
