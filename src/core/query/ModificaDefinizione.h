#pragma once
// The changes that the definition dialogs of the query window make to a definition:
// joining a table (join, link and field rows), removing it, and the conditions they
// write (range, formula, years and months, the condition editor, a typed value).
// Pure functions: the rows and the typed inputs in, the new rows or a refusal out.
// The refusals are the system's own messages, which the dialogs show as they are.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "core/query/RigaDefinizione.h"

namespace qg {

inline const QString kTabellaGiaPresente = QStringLiteral("Tabella gia presente nella Query!");
inline const QString kScegliereTabella =
    QStringLiteral("Si prega di scegliere una tabella da collegare!!");
inline const QString kCreareCollegamento =
    QStringLiteral("Si prega di creare almeno un collegamento!!");
inline const QString kScegliereCampo =
    QStringLiteral("Si prega di scegliere almeno un campo da visualizzare!!");
inline const QString kAzzeroCollegamenti = QStringLiteral("Azzero i collegamenti presenti?");
inline const QString kCancellazioneImpossibile = QStringLiteral(
    "Cancellazione Impossibile: la tabella da eliminare\rha un collegamento con una tabella "
    "presente nella query!");
inline const QString kEliminoTabella =
    QStringLiteral("Elimino la tabella e gli elementi ad essa collegata?");
inline const QString kRangeErrato = QStringLiteral("Impostare correttamente i valori del range");
inline const QString kFormulaNonImpostata = QStringLiteral("Formula non impostata!");
inline const QString kCastSenzaCampo =
    QStringLiteral("Per la funzione CAST è necessario indicare un campo di riferimento");
inline const QString kTipoDatoObbligatorio = QStringLiteral("Tipo dato obbligatorio");
inline const QString kSelezionareCampoData = QStringLiteral("Selezionare un campo data!");
inline const QString kSelezionareDato = QStringLiteral("Selezionare il dato da estrarre!");
inline const QString kImpostareNomeRisposta =
    QStringLiteral("Impostare il nome del campo di risposta!");

// How a dialog treats a field: dates get date boxes and date literals, numbers are
// written bare, everything else as a quoted text.
enum class GenereCampo { Data, Numero, Testo };

// The join modes of "Modalità Join", in the order the choice offers them.
enum class ModalitaJoin { Left, Right, LeftCondizioniPrima };

// One pair of "Impostazione Join": a field of the query and the field of the joined
// table that must equal it.
struct Collegamento {
    QString NomeCampo1;  // field of the query (main table or a table joined before)
    QString NomeCampo2;  // field of the joined table
    bool operator==(const Collegamento&) const = default;
};

namespace ModificaDefinizione {

// The items of "Modalità Join" and of the CAST type choice.
QStringList vociModalitaJoin();
QStringList tipiCast();

// Date and date-time are dates; small integer, integer, big integer, float, double
// and decimal are numbers; the rest is text. An unknown field is text.
GenereCampo genere(std::optional<uint8_t> tipoCampo);

// The alias of a table joined next: the letter after the highest one in use by a
// join row or a joined field row, "A" when there is none. Unlike the last-row rule it
// stays unique when the definition ends with a chain or lock row.
QString aliasNuovo(const Definizione& def);

// Adds the rows at the end of the step: before a final "QUERY SUCCESSIVA" row, which
// stays last. The rows get Numero last + 1, + 2, ...; a row moved down is renumbered.
void accoda(Definizione& def, const Definizione& righe);

// A join row (kind 9) already joins this table (any case).
bool tabellaPresente(const Definizione& def, const QString& tabella);

// "Campi tabella principale": the Nome of every row of kind 0 or 1.
QStringList campiQuery(const Definizione& def);

// "Aggiungi alla tabella": the pair is added, or removed when it is already there.
void commutaCollegamento(QList<Collegamento>& collegamenti, const Collegamento& c);

// "&Riporta": an empty text and the join, link and field rows appended, or the
// refusal (and nothing changed).
QString aggiungiTabella(Definizione& def, const QString& tabella,
                        const QList<Collegamento>& collegamenti, const QStringList& campiMarcati,
                        ModalitaJoin modalita);

// "E&limina tabella ": the names offered (Nome of every joined table's row, left
// (9) or right (3); a right-joined table could not be taken out otherwise).
QStringList tabelleEliminabili(const Definizione& def);
// The refusal when another table is linked to the joined table `nomeJoin`, else "".
QString verificaEliminazione(const Definizione& def, const QString& nomeJoin);
// Deletes the join row and the rows of its alias (link and field rows).
void eliminaTabella(Definizione& def, const QString& nomeJoin);

// Range: the condition, or nothing when the values are not a valid range (the
// caller shows kRangeErrato). Numbers may be typed with a decimal comma and are
// compared as numbers; texts become quoted literals; dates are valid dd/mm/yyyy.
std::optional<QString> condizioneRange(const QString& nome, GenereCampo genere,
                                       const QString& iniziale, const QString& finale);

// Formula: "(CALC (formula) AS name)" or "(CALC (formula))" without a name.
QString condizioneFormula(const QString& formula, const QString& nomeRisposta);
// The formula CAST(field AS type); "DATETIME", which the server does not know, is
// written TIMESTAMP.
QString formulaCast(const QString& campo, const QString& tipo);
// The formula is the bare word CAST (any case, blanks around ignored).
bool eSoloCast(const QString& formula);

// Years and months: "(EXTRACT (YEAR from field)) AS name" or with MONTH.
QString condizioneAnniMesi(const QString& campo, bool anno, const QString& nome);

// The condition editor's text as a condition: every line break becomes one blank, so
// that the words on both sides stay apart; at most 1024 characters.
QString condizioneDaEditor(const QString& testo);

// Value (F10): "(F=value)" for numbers (a decimal comma becomes a point), a quoted
// date for dates, and for texts a quoted literal, every quote doubled; a text with a
// quote or an acute accent matches both spellings: "(F='D''Amico' OR F='D´Amico')".
// A number field given a text that is no number gets it as typed (an expression or
// another field); nothing for an empty value.
std::optional<QString> condizioneValore(const QString& nome, GenereCampo genere,
                                        const QString& valore);

}  // namespace ModificaDefinizione
}  // namespace qg
