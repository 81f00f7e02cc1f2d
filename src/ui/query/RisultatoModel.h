#pragma once
// The result grid's model over the engine's result (the dataset, or the local table
// when procedural columns were computed). Rows are read as the view asks for them.
// Every field has a digit-grouping type: 0 plain, 1 thousands and 2 decimals, 2
// thousands and no decimals; types 1 and 2 apply to floating-point and BCD fields,
// drawn right-aligned, and draw a zero empty.
#include <QAbstractTableModel>
#include <memory>
#include <vector>

namespace qg {

class GridSorgente;
class MotoreQuery;

class RisultatoModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RisultatoModel(QObject* parent = nullptr);
    ~RisultatoModel() override;

    // A new result (nullptr: none).
    void imposta(MotoreQuery* motore);
    MotoreQuery* motore() const { return motore_; }

    int campi() const;
    QString nomeCampo(int campo) const;
    // A floating-point or BCD field.
    bool eDecimale(int campo) const;
    // A memo or blob field.
    bool eMemo(int campo) const;
    // A number of any kind: drawn right-aligned.
    bool eNumero(int campo) const;
    int larghezzaCampo(int campo) const;  // display width in characters
    // The widest column of the grid, in characters; a longer title is cut there.
    static constexpr int kLarghezzaMassima = 40;

    // Digit grouping G of a field, kept in the engine's grouping codes, which the
    // stored look, the print and the export read too.
    int tipoRaggruppamento(int campo) const;
    void setTipoRaggruppamento(int campo, int tipo);
    // F5: 0 -> 1 -> 2 -> 0.
    void cicla(int campo);

    // Every row, read in full.
    int contaRecord();
    // A row the server could not deliver stops the reading; its error text.
    const QString& erroreLettura() const { return errore_; }
    // The value as the grid draws it.
    QString testo(int riga, int campo) const;
    // The value's full text (memo and blob fields as text).
    QString testoCompleto(int riga, int campo) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The number as grouping type 1 or 2 draws it ("" for zero).
    static QString formatta(double valore, int tipo);

signals:
    // The server failed on a row while the view was reading.
    void letturaFallita(const QString& errore);

private:
    double numero(int riga, int campo) const;

    MotoreQuery* motore_ = nullptr;
    std::unique_ptr<GridSorgente> sorgente_;
    // Reads more rows of the source; false (and the error kept, further reading
    // stopped) when the server fails on a row.
    bool leggi(int quante);

    int righe_ = 0;
    QString errore_;
};

}  // namespace qg
