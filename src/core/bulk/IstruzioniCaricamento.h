#pragma once
// The statements of a load into one table: a row with one "?" per value, and a block
// of n rows as one EXECUTE BLOCK whose parameters take their types from the table's
// own columns (TYPE OF COLUMN), so that the server converts every value in the block
// exactly as it would for the single row.
#include <QString>
#include <QStringList>
#include <vector>

namespace qg {

enum class OperazioneCaricamento {
    Inserisci,           // INSERT
    AggiornaPerChiave,   // UPDATE ... SET the other columns WHERE the key columns match
    InserisciOAggiorna,  // UPDATE OR INSERT ... MATCHING the key columns
    EliminaPerChiave,    // DELETE ... WHERE the key columns match
};

class IstruzioniCaricamento {
public:
    // Names as the catalogue holds them (trimmed); each key column must be one of the
    // columns. Throws fb::Error when the operation cannot be written (a key missing, an
    // update with nothing to set).
    IstruzioniCaricamento(const QString& tabella, const QStringList& colonne,
                          OperazioneCaricamento operazione, const QStringList& chiave);

    OperazioneCaricamento operazione() const noexcept { return operazione_; }
    int colonne() const noexcept { return int(nomi_.size()); }
    // The name of column i as given.
    const QString& nomeColonna(int i) const { return nomi_[i]; }
    // For each parameter of a row, in the order they appear, the index of its value.
    const std::vector<int>& ordine() const noexcept { return ordine_; }
    // The indexes of the key columns among the values, in key order.
    const std::vector<int>& indiciChiave() const noexcept { return chiave_; }

    QString riga() const;
    QString blocco(int righe) const;
    // The engine's contexts that one row takes in a block (an UPDATE OR INSERT reads
    // and writes the table through three); a request holds at most 255.
    int contestiPerRiga() const noexcept;

private:
    // The statement for one row, each parameter written by `parametro(j)`.
    template <typename F>
    QString istruzione(F parametro) const;

    QString tabella_;  // quoted where needed
    QStringList nomi_;
    QStringList colonne_;  // quoted where needed
    OperazioneCaricamento operazione_;
    std::vector<int> ordine_;
    std::vector<int> chiave_;
};

}  // namespace qg
