#pragma once
// The checks that every command of the table-transfer window makes first, in order,
// each a warning that ends the command: the origin connected, the destination
// connected, two different databases (by identity: StessoDatabase), something selected.
// Then the command's question.
#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace qg {

class Prompter;

inline const QString kMancaOrigine = QStringLiteral("Manca la connessione al database origine");
inline const QString kMancaDestinazione =
    QStringLiteral("Manca la connessione al database destinazione");
inline const QString kStessoDatabase =
    QStringLiteral("Non si può usare lo stesso database sia in origine che in destinazione");
inline const QString kDomandaComparazione = QStringLiteral(
    "Effettuare la comparazione tra la versione presente in origine con quella presente in "
    "destinazione per gli elementi selezionati?");
inline const QString kDomandaTravaso = QStringLiteral("Effettuare il travaso?");

// True when every check passed and, with a question, it was answered Yes.
bool ControlliTravaso(fb::Database* origine, fb::Database* destinazione,
                      const QStringList& selezione, const QString& selezioneVuota,
                      const QString& domanda, Prompter& prompter);

}  // namespace qg
