#pragma once
// The stored sets of "Import Tabelle": a header in STOASSIMPT (code, title, origin and
// destination table) and its associations in STOASSIMPR, both created by the tool the
// first time it needs them. A set is stored, and deleted, in one transaction with its
// values bound; the title keeps the system's convention of "´" for a typed "'".
#include <QString>
#include <optional>
#include <vector>

namespace fb {
class Database;
}

namespace qg {

class Prompter;

struct AssociazioneCampi {
    int n = 0;
    QString campoOrigine;
    QString campoDestinazione;
    QString campoDestinazione2;  // empty: no second destination
};

struct SetAssociazioni {
    int codice = 0;
    QString titolo;
    QString tabellaOrigine;
    QString tabellaDestinazione;
    std::vector<AssociazioneCampi> associazioni;
};

namespace StoricoAssociazioni {

// STOASSIMPT and STOASSIMPR, each created when missing; false after the error shown.
bool creaTabelle(fb::Database& db, Prompter& prompter);
// "Salva in Sto.": the checks, the title asked ("Nuovo set associazioni"), the set
// stored under MAX(CODICE) + 1 (taken again when another user took it first). The
// code; 0 when nothing was stored.
int salva(fb::Database& db, Prompter& prompter, const QString& origine,
          const QString& destinazione, const std::vector<AssociazioneCampi>& associazioni);
// Every header, by code, without its lines.
std::vector<SetAssociazioni> elenco(fb::Database& db);
// The header and its lines; nothing when there is no such set.
std::optional<SetAssociazioni> leggi(fb::Database& db, int codice);
// Deletes the set (lines and header) in one transaction; false after the error shown.
bool elimina(fb::Database& db, Prompter& prompter, int codice);

}  // namespace StoricoAssociazioni

}  // namespace qg
