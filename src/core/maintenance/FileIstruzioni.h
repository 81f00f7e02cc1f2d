#pragma once
// The instruction file: a set of maintenance instructions as the XML document of the
// XML component (root "ISTRUZIONIDB", one record "ISTRUZIONE" per instruction with
// CODICE, TABELLA, DATACREAZIONEISTRUZIONE, TIPOISTRUZIONE, SQL, COMMENTO and
// VERIFICA, and inside it the group "CONCATENAMENTI" with one "ISTRUZIONECONC" per
// instruction chained to it), written and read back. Texts come back exactly as they
// were written. The maintenance window and the archiving write their files here.
#include <QString>
#include <optional>
#include <vector>

#include "core/maintenance/IstruzioneManutenzione.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;

// Where the chains of the instructions are read from when the document is made: the
// database and the pair of tables of a maintenance mode. Without it the document has
// no chains.
struct OrigineIstruzioni {
    fb::Database* db = nullptr;
    QString tabella;      // the instruction table (DBMANUT)
    QString tabellaConc;  // the chain table (MANUTCONC)
};

class FileIstruzioni {
public:
    using Origine = OrigineIstruzioni;

    struct Contenuto {
        std::vector<IstruzioneManutenzione> istruzioni;
        std::vector<Concatenamento> concatenamenti;
    };

    // The document; empty after the component's error message when it cannot be made.
    static QString xml(const std::vector<IstruzioneManutenzione>& istruzioni, Prompter& prompter,
                       const Origine& origine = {});
    // The document written to the path (UTF-8); false after the error message.
    static bool salva(const QString& percorso, const QString& documento, Prompter& prompter);

    // A document written by xml(), validated; nothing after the component's message.
    static std::optional<Contenuto> leggi(const QString& percorso, Prompter& prompter,
                                          fb::Database* db = nullptr);
};

}  // namespace qg
