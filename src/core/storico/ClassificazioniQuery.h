#pragma once
// One of the two lists of classifications that stored queries carry (QUERYCLASS1 and
// QUERYCLASS2: CODICE, DESCRIZIONE). A stored query names its classification by the
// description (STOQUER.CLASSIFICAZIONE1 or 2), so a description is unique in its list,
// 1 to 20 characters long and stored as one of the system's own labels: a typed "'"
// becomes "´". Since older rows may hold either spelling, the duplicate test, the
// "in use" count and the renaming of stored queries match both.
//
// Each command asks through the Prompter and runs in one transaction of its own
// (tests, new code, write, commit); a failure rolls it back and is told with the
// server's text. The session's transaction is never touched.
#include <QString>
#include <QStringList>
#include <optional>

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;

inline const QString kEtichettaDescrizione = QStringLiteral("Descrizione (max 20 car.)");
inline const QString kInserireDescrizione = QStringLiteral("Inserire una descrizione");
inline const QString kDescrizioneTroppoLunga =
    QStringLiteral("La descrizione non può superare i 20 caratteri");
inline const QString kDescrizioneGiaUtilizzata = QStringLiteral("Descrizione già utilizzata");
inline const QString kSelezionareClassificazione =
    QStringLiteral("Selezionare una classificazione");
inline const QString kDescrizioneInStorico = QStringLiteral("Descrizione utilizzata nello storico");
inline const QString kEliminareClassificazione =
    QStringLiteral("Eliminare la classificazione selezionata?");
inline const QString kErroreInserimentoClassificazione =
    QStringLiteral("Errore interno durante l'inserimento di una nuova classificazione:");
inline const QString kErroreSalvataggioModifiche =
    QStringLiteral("Errore interno durante il salvataggio delle modifiche:");
inline const QString kErroreEliminazione = QStringLiteral("Errore interno durante l'eliminazione:");

class ClassificazioniQuery {
public:
    static constexpr int kLunghezzaMassima = 20;

    // The list `n` (1 or 2) of the company database `db`.
    ClassificazioniQuery(fb::Database& db, int n, Prompter& prompter);

    int numero() const { return n_; }
    QString tabella() const;  // "QUERYCLASS" + n
    // The lines of the list's query: "SELECT", "  *", "FROM", "  QUERYCLASS" + n.
    QStringList sqlLista() const;

    // "Nuovo": asks for a description until one is stored or the person cancels;
    // the code of the stored row.
    std::optional<int> Nuovo();
    // "Edit" of the row (`codice`, `descrizione`); nothing selected when `codice` is
    // empty. The stored queries that named the old description name the new one. The
    // code of the row when stored.
    std::optional<int> Modifica(std::optional<int> codice, const QString& descrizione);
    // "Elimina" of the row; refused while a stored query names it. True when deleted.
    bool Elimina(std::optional<int> codice, const QString& descrizione);

    // A typed description as it is stored, or the refusal (kInserireDescrizione,
    // kDescrizioneTroppoLunga).
    static QString etichetta(const QString& digitata, QString* rifiuto);

    // Inserts the row on `tr` with `codice`, or with the next codes while another
    // session's row already holds the code; the code used.
    static int InserisciConCodiceLibero(fb::Database& db, fb::Transaction& tr, int n, int codice,
                                        const QString& etichetta);

private:
    // Asks (caption `titolo`) until a valid description that no other row holds is
    // typed, tested on `tr`; nothing when the person cancels.
    std::optional<QString> chiedi(fb::Transaction& tr, const QString& titolo, QString valore,
                                  std::optional<int> escluso);
    bool usata(fb::Transaction& tr, const QString& etichetta, std::optional<int> escluso);
    int codiceNuovo(fb::Transaction& tr);
    int inStorico(fb::Transaction& tr, const QString& descrizione);
    void rinominaInStorico(fb::Transaction& tr, const QString& vecchia, const QString& nuova);

    fb::Database* db_;
    int n_;
    Prompter* prompter_;
};

}  // namespace qg
