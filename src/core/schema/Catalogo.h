#pragma once
// The catalogue of a database: its user tables and views, domains, generators,
// triggers and procedures, read from the system tables. Objects of the engine are
// those with a system flag, whatever their names; every name is trimmed.
#include <QString>
#include <vector>

#include "core/schema/ElementiCatalogo.h"

namespace fb {
class Database;
}

namespace qg {

class Catalogo {
public:
    // Reads everything in one read-only read-committed transaction of its own.
    // Errors of the server are thrown as fb::Error.
    static Catalogo leggi(fb::Database& db);

    // Names the server gives to what the DDL left unnamed: INTEG_<n> constraints,
    // RDB$PRIMARY<n>, RDB$FOREIGN<n> and RDB$<n> indexes, RDB$<n> domains.
    static bool nomeDiSistema(const QString& nome);
    // A domain the server made for one column's type (RDB$<n>).
    static bool dominioImplicito(const QString& nome);

    const TabellaCatalogo* tabella(const QString& nome) const;
    const VistaCatalogo* vista(const QString& nome) const;
    const DominioCatalogo* dominio(const QString& nome) const;
    const GeneratoreCatalogo* generatore(const QString& nome) const;

    QString insiemeCaratteri;  // the database's default character set ("NONE" when none)
    // Each list in name order.
    std::vector<TabellaCatalogo> tabelle;
    std::vector<VistaCatalogo> viste;
    std::vector<DominioCatalogo> domini;
    std::vector<GeneratoreCatalogo> generatori;
    std::vector<TriggerCatalogo> trigger;
    std::vector<ProceduraCatalogo> procedure;
};

}  // namespace qg
