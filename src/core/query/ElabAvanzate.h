#pragma once
// "Elab. a&vanzate": the actions of the advanced dialog and the refusals that each
// checks before the query window carries it out.
#include <QString>

#include "core/query/RigaDefinizione.h"

namespace qg {

inline const QString kMsgOperazioneBloccata =
    QStringLiteral("Attenzione: operazione non possibile, la Query è bloccata!");
inline const QString kMsgQuerySuccessivaNoCampi =
    QStringLiteral("Attenzione: operazione non possibile, la Query è successiva!");
inline const QString kMsgQueryAffiancata =
    QStringLiteral("Attenzione: operazione non possibile, la Query è affiancata!");
inline const QString kMsgDeveEssereBloccata =
    QStringLiteral("Attenzione: operazione non possibile, la Query deve essere bloccata!");
inline const QString kMsgAlmenoUnAffiancamento = QStringLiteral(
    "Attenzione: operazione non possibile, la Query deve avere almeno un affiancamento!");
inline const QString kMsgNonSuccessiva =
    QStringLiteral("Attenzione: operazione non possibile, la Query non è successiva!");
inline const QString kMsgNessunaPrecedente =
    QStringLiteral("Attenzione: operazione non possibile, nessuna query precedente!");
inline const QString kMsgNessunaSuccessiva =
    QStringLiteral("Attenzione: operazione non possibile, nessuna query successiva presente!");
inline const QString kMsgQueryIniziale =
    QStringLiteral("Attenzione: operazione non possibile, query iniziale!");
inline const QString kMsgQueryBloccataMinuscolo =
    QStringLiteral("Attenzione: operazione non possibile, query bloccata!");
inline const QString kMsgSoloStorico =
    QStringLiteral("Operazione possibile solo in modalità Archivio Storico");
inline const QString kEliminoQuerySuccessiva = QStringLiteral("Elimino la query successiva?");

class ElabAvanzate {
public:
    enum class Azione {
        Nessuna,
        CampiVisibili,
        Blocca,
        AggiungiUnione,
        TogliUnione,
        Precedente,
        Successiva,
        EliminaSuccessiva,
    };

    // The state of the query that the checks read.
    struct Stato {
        bool bloccata = false;
        bool unione = false;
        bool successiva = false;  // the step has a previous step
        bool catena = false;      // a chain row exists
        int livello = 0;          // chain level
        static Stato di(const Definizione& def, int livello);
    };

    ElabAvanzate() = delete;
    // The refusal of the action in this state, "" when it may go on.
    static QString verifica(Azione a, const Stato& s);
};

}  // namespace qg
