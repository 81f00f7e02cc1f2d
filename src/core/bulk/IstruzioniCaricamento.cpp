/*
 * Builds the SQL text a load runs. This is either a single statement with "?" parameters, or an
 * EXECUTE BLOCK of n rows whose inputs are named P<row>_<position> and whose optional BIGINT
 * outputs E<row> report each row's outcome. The constructor validates the columns and key and
 * fixes ordine_, the columns in the order their parameters are bound. It also fixes posizione_,
 * which maps each column back to its place in ordine_. The text builders are templates over a
 * function from column index to parameter text, so the same code writes "?" for riga() and
 * ":P<r>_<j>" for blocco().
 */
#include "core/bulk/IstruzioniCaricamento.h"

#include <algorithm>

#include "core/common/SqlText.h"
#include "fb/Error.h"

namespace qg {

namespace {

using Op = OperazioneCaricamento;

// The operations whose row decides between two statements, written as a block always.
bool decidePerRiga(Op op) { return op == Op::AggiornaOInserisci || op == Op::InserisciSeAssente; }

}  // namespace

// Throws fb::Error for no columns, a key column not among the columns, outcomes asked of
// InserisciOAggiorna, a key-based operation without key, or an update left with nothing to update.
IstruzioniCaricamento::IstruzioniCaricamento(const QString& tabella, const QStringList& colonne,
                                             OperazioneCaricamento operazione,
                                             const QStringList& chiave,
                                             const OpzioniCaricamento& opzioni)
    : tabella_(SqlText::quoteIdentifier(tabella)), nomi_(colonne), operazione_(operazione) {
    if (colonne.isEmpty())
        throw fb::Error("Nessuna colonna da caricare nella tabella " + tabella.toStdString());
    for (const QString& c : colonne) colonne_ << SqlText::quoteIdentifier(c);
    for (const QString& k : chiave) {
        // The key must match a column name exactly. The key is kept as indices into colonne, in
        // the order given.
        const int i = int(colonne.indexOf(k));
        if (i < 0)
            throw fb::Error("La colonna chiave " + k.toStdString() +
                            " non è tra le colonne caricate");
        chiave_.push_back(i);
    }
    // Expression columns take no parameter: they are written after the loaded ones in every
    // INSERT.
    for (const auto& [colonna, espressione] : opzioni.espressioni) {
        colonneEspressione_ << SqlText::quoteIdentifier(colonna);
        espressioni_ << espressione;
    }
    // The two per-row operations always report outcomes, since only E<r> tells which branch ran.
    esiti_ = opzioni.esiti || decidePerRiga(operazione);
    if (esiti_ && operazione == Op::InserisciOAggiorna)
        throw fb::Error("UPDATE OR INSERT non distingue le righe aggiornate da quelle inserite");
    const bool perChiave = operazione != Op::Inserisci;
    if (perChiave && chiave_.empty())
        throw fb::Error("Nessuna colonna chiave per la tabella " + tabella.toStdString());
    auto inChiave = [&](int i) {
        return std::find(chiave_.begin(), chiave_.end(), i) != chiave_.end();
    };
    // Columns that are neither key nor listed in nonAggiornate, in column order.
    for (int i = 0; i < colonne_.size(); ++i)
        if (!inChiave(i) && !opzioni.nonAggiornate.contains(colonne[i])) daAggiornare_.push_back(i);
    switch (operazione) {
        case Op::Inserisci:
        case Op::InserisciOAggiorna:
        case Op::AggiornaOInserisci:
        case Op::InserisciSeAssente:
            // Insert forms bind every column in column order, matching the "?" order in
            // inserimento().
            for (int i = 0; i < colonne_.size(); ++i) ordine_.push_back(i);
            break;
        case Op::AggiornaPerChiave:
            // With every other column left alone, the update still finds its rows.
            if (daAggiornare_.empty() && opzioni.nonAggiornate.isEmpty())
                throw fb::Error("Nessuna colonna da aggiornare nella tabella " +
                                tabella.toStdString());
            // The SET values come first, then the key values, which is the order their "?" appear
            // in the UPDATE text.
            ordine_ = daAggiornare_;
            ordine_.insert(ordine_.end(), chiave_.begin(), chiave_.end());
            break;
        case Op::EliminaPerChiave:
            ordine_ = chiave_;
            break;
    }
    // Columns without a parameter stay -1. For example, with columns A, B, C and key A in an
    // update, ordine_ is {1,2,0} and posizione_ is {2,0,1}.
    posizione_.assign(size_t(colonne_.size()), -1);
    for (size_t j = 0; j < ordine_.size(); ++j) posizione_[size_t(ordine_[j])] = int(j);
}

// CaricatoreRighe divides its 255 contexts by this count: AggiornaOInserisci allows at most 255/3
// = 85 rows per block.
int IstruzioniCaricamento::contestiPerRiga() const noexcept {
    switch (operazione_) {
        case Op::AggiornaPerChiave:
        case Op::InserisciSeAssente:
            return 2;
        case Op::InserisciOAggiorna:
        case Op::AggiornaOInserisci:
            return 3;
        default:
            return 1;
    }
}

// Key conditions joined by AND, in key order.
template <typename F>
QString IstruzioniCaricamento::condizioni(F parametro) const {
    QString w;
    for (size_t k = 0; k < chiave_.size(); ++k) {
        if (k) w += QStringLiteral(" AND ");
        w += colonne_[chiave_[k]] + QStringLiteral(" = ") + parametro(chiave_[k]);
    }
    return w;
}

template <typename F>
QString IstruzioniCaricamento::inserimento(F parametro) const {
    QStringList valori;
    for (int v = 0; v < colonne_.size(); ++v) valori << parametro(v);
    // The expressions follow the parameters in VALUES, so parameter positions are unaffected.
    return tabella_ + QStringLiteral(" (") + (colonne_ + colonneEspressione_).join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + (valori + espressioni_).join(QStringLiteral(", ")) + u')';
}

template <typename F>
QString IstruzioniCaricamento::aggiornamento(F parametro) const {
    QStringList set;
    for (int v : daAggiornare_) set << colonne_[v] + QStringLiteral(" = ") + parametro(v);
    // Nothing of the row to write: the rows with the key are still updated, to
    // themselves, as the count of the rows found.
    if (set.isEmpty()) set << colonne_[chiave_.front()] + QStringLiteral(" = ") + colonne_[chiave_.front()];
    return QStringLiteral("UPDATE ") + tabella_ + QStringLiteral(" SET ") +
           set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + condizioni(parametro);
}

// The two per-row operations give no single statement here; they exist only as block bodies from
// corpo().
template <typename F>
QString IstruzioniCaricamento::istruzione(F parametro) const {
    switch (operazione_) {
        case Op::Inserisci:
            return QStringLiteral("INSERT INTO ") + inserimento(parametro);
        case Op::InserisciOAggiorna: {
            QStringList chiave;
            for (int k : chiave_) chiave << colonne_[k];
            return QStringLiteral("UPDATE OR INSERT INTO ") + inserimento(parametro) +
                   QStringLiteral(" MATCHING (") + chiave.join(QStringLiteral(", ")) + u')';
        }
        case Op::AggiornaPerChiave:
            return aggiornamento(parametro);
        case Op::EliminaPerChiave:
            return QStringLiteral("DELETE FROM ") + tabella_ + QStringLiteral(" WHERE ") +
                   condizioni(parametro);
        case Op::AggiornaOInserisci:
        case Op::InserisciSeAssente:
            break;
    }
    return {};
}

// The PSQL for row r. When outcomes are wanted, E<r> receives kInserita, kPresente or the
// ROW_COUNT of the update or delete.
template <typename F>
QString IstruzioniCaricamento::corpo(int r, F parametro) const {
    const QString e = QStringLiteral("E%1").arg(r);
    const QString inserita = e + QStringLiteral(" = %1;").arg(kInserita);
    switch (operazione_) {
        case Op::AggiornaOInserisci:
            // Update first: a ROW_COUNT of 0 means no row had the key, so the row is inserted and
            // marked kInserita.
            return aggiornamento(parametro) + QStringLiteral(";\n") + e +
                   QStringLiteral(" = ROW_COUNT;\nIF (") + e +
                   QStringLiteral(" = 0) THEN BEGIN INSERT INTO ") + inserimento(parametro) +
                   QStringLiteral("; ") + inserita + QStringLiteral(" END\n");
        case Op::InserisciSeAssente:
            return QStringLiteral("IF (EXISTS (SELECT 1 FROM ") + tabella_ +
                   QStringLiteral(" WHERE ") + condizioni(parametro) + QStringLiteral(")) THEN ") +
                   e + QStringLiteral(" = %1;\nELSE BEGIN INSERT INTO ").arg(kPresente) +
                   inserimento(parametro) + QStringLiteral("; ") + inserita +
                   QStringLiteral(" END\n");
        default:
            // A plain insert sets no E<r>; its success alone counts as one inserted row.
            if (!esiti_ || operazione_ == Op::Inserisci)
                return istruzione(parametro) + QStringLiteral(";\n");
            return istruzione(parametro) + QStringLiteral(";\n") + e +
                   QStringLiteral(" = ROW_COUNT;\n");
    }
}

// Operations that fit one statement get "?" markers, and the per-row ones become a one-row block.
QString IstruzioniCaricamento::riga() const {
    if (decidePerRiga(operazione_)) return blocco(1);
    return istruzione([](int) { return QStringLiteral("?"); });
}

// Each input is typed by its column, so the server converts a value as it would for that column.
// Inputs are declared row by row in ordine_ order: with two rows of two parameters they are P0_0,
// P0_1, P1_0, P1_1. That is index r*n+j, as the loader binds them.
QString IstruzioniCaricamento::blocco(int righe) const {
    const int n = int(ordine_.size());
    QString s = QStringLiteral("EXECUTE BLOCK (\n");
    for (int r = 0; r < righe; ++r)
        for (int j = 0; j < n; ++j) {
            s += QStringLiteral("P%1_%2 TYPE OF COLUMN ").arg(r).arg(j) + tabella_ + u'.' +
                 colonne_[ordine_[size_t(j)]] + QStringLiteral(" = ?");
            s += (r + 1 < righe || j + 1 < n) ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
    s += u')';
    // One BIGINT per row. A single SUSPEND returns them all as one output row, which the loader
    // reads field by field.
    const bool ritorna = esiti_ && operazione_ != Op::Inserisci;
    if (ritorna) {
        QStringList e;
        for (int r = 0; r < righe; ++r) e << QStringLiteral("E%1 BIGINT").arg(r);
        s += QStringLiteral(" RETURNS (") + e.join(QStringLiteral(", ")) + u')';
    }
    s += QStringLiteral(" AS\nBEGIN\n");
    for (int r = 0; r < righe; ++r)
        s += corpo(r, [this, r](int v) {
            return QStringLiteral(":P%1_%2").arg(r).arg(posizione_[size_t(v)]);
        });
    if (ritorna) s += QStringLiteral("SUSPEND;\n");
    s += QStringLiteral("END");
    return s;
}

}  // namespace qg
