#include "core/bulk/IstruzioniCaricamento.h"

#include <algorithm>

#include "core/common/SqlText.h"
#include "fb/Error.h"

namespace qg {

IstruzioniCaricamento::IstruzioniCaricamento(const QString& tabella, const QStringList& colonne,
                                             OperazioneCaricamento operazione,
                                             const QStringList& chiave)
    : tabella_(SqlText::quoteIdentifier(tabella)), nomi_(colonne), operazione_(operazione) {
    if (colonne.isEmpty())
        throw fb::Error("Nessuna colonna da caricare nella tabella " + tabella.toStdString());
    for (const QString& c : colonne) colonne_ << SqlText::quoteIdentifier(c);
    for (const QString& k : chiave) {
        const int i = int(colonne.indexOf(k));
        if (i < 0)
            throw fb::Error("La colonna chiave " + k.toStdString() +
                            " non è tra le colonne caricate");
        chiave_.push_back(i);
    }
    const bool perChiave = operazione != OperazioneCaricamento::Inserisci;
    if (perChiave && chiave_.empty())
        throw fb::Error("Nessuna colonna chiave per la tabella " + tabella.toStdString());
    auto inChiave = [&](int i) {
        return std::find(chiave_.begin(), chiave_.end(), i) != chiave_.end();
    };
    switch (operazione) {
        case OperazioneCaricamento::Inserisci:
        case OperazioneCaricamento::InserisciOAggiorna:
            for (int i = 0; i < colonne_.size(); ++i) ordine_.push_back(i);
            break;
        case OperazioneCaricamento::AggiornaPerChiave:
            for (int i = 0; i < colonne_.size(); ++i)
                if (!inChiave(i)) ordine_.push_back(i);
            if (ordine_.empty())
                throw fb::Error("Nessuna colonna da aggiornare nella tabella " +
                                tabella.toStdString());
            ordine_.insert(ordine_.end(), chiave_.begin(), chiave_.end());
            break;
        case OperazioneCaricamento::EliminaPerChiave:
            ordine_ = chiave_;
            break;
    }
}

int IstruzioniCaricamento::contestiPerRiga() const noexcept {
    switch (operazione_) {
        case OperazioneCaricamento::AggiornaPerChiave:
            return 2;
        case OperazioneCaricamento::InserisciOAggiorna:
            return 3;
        default:
            return 1;
    }
}

template <typename F>
QString IstruzioniCaricamento::istruzione(F parametro) const {
    QString s;
    const int n = int(ordine_.size());
    auto condizioni = [&](int primo) {
        QString w;
        for (int j = primo; j < n; ++j) {
            if (j > primo) w += QStringLiteral(" AND ");
            w += colonne_[ordine_[size_t(j)]] + QStringLiteral(" = ") + parametro(j);
        }
        return w;
    };
    switch (operazione_) {
        case OperazioneCaricamento::Inserisci:
        case OperazioneCaricamento::InserisciOAggiorna: {
            QStringList valori;
            for (int j = 0; j < n; ++j) valori << parametro(j);
            s = (operazione_ == OperazioneCaricamento::Inserisci
                     ? QStringLiteral("INSERT INTO ")
                     : QStringLiteral("UPDATE OR INSERT INTO ")) +
                tabella_ + QStringLiteral(" (") + colonne_.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + valori.join(QStringLiteral(", ")) + u')';
            if (operazione_ == OperazioneCaricamento::InserisciOAggiorna) {
                QStringList chiave;
                for (int k : chiave_) chiave << colonne_[k];
                s += QStringLiteral(" MATCHING (") + chiave.join(QStringLiteral(", ")) + u')';
            }
            break;
        }
        case OperazioneCaricamento::AggiornaPerChiave: {
            const int daAggiornare = n - int(chiave_.size());
            QStringList set;
            for (int j = 0; j < daAggiornare; ++j)
                set << colonne_[ordine_[size_t(j)]] + QStringLiteral(" = ") + parametro(j);
            s = QStringLiteral("UPDATE ") + tabella_ + QStringLiteral(" SET ") +
                set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                condizioni(daAggiornare);
            break;
        }
        case OperazioneCaricamento::EliminaPerChiave:
            s = QStringLiteral("DELETE FROM ") + tabella_ + QStringLiteral(" WHERE ") +
                condizioni(0);
            break;
    }
    return s;
}

QString IstruzioniCaricamento::riga() const {
    return istruzione([](int) { return QStringLiteral("?"); });
}

QString IstruzioniCaricamento::blocco(int righe) const {
    const int n = int(ordine_.size());
    QString s = QStringLiteral("EXECUTE BLOCK (\n");
    for (int r = 0; r < righe; ++r)
        for (int j = 0; j < n; ++j) {
            s += QStringLiteral("P%1_%2 TYPE OF COLUMN ").arg(r).arg(j) + tabella_ + u'.' +
                 colonne_[ordine_[size_t(j)]] + QStringLiteral(" = ?");
            s += (r + 1 < righe || j + 1 < n) ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
    s += QStringLiteral(") AS\nBEGIN\n");
    for (int r = 0; r < righe; ++r)
        s += istruzione([r](int j) { return QStringLiteral(":P%1_%2").arg(r).arg(j); }) +
             QStringLiteral(";\n");
    s += QStringLiteral("END");
    return s;
}

}  // namespace qg
