/*
 * Supplies the console's statement templates. definizione gives the captions of the four groups
 * and their choices in order. modello turns a group and a choice index into a statement on a
 * table, with the table name quoted and placeholders such as "<Condizione>" left for the person to
 * fill in. Lines are separated by a bare carriage return.
 */
#include "core/tables/ModelliSql.h"

#include "core/common/SqlText.h"

namespace qg::ModelliSql {

const Definizione& definizione(Gruppo g) {
    // The entries must stay in the order of the Gruppo enum (Delete, Update, Alter, Select),
    // because the array is indexed by the enum's value.
    static const Definizione definizioni[] = {
        {QStringLiteral("DELETE"), QStringLiteral("Delete"),
         {QStringLiteral("Cancella Tutte Le Righe"), QStringLiteral("Cancella Alcune Righe"),
          QStringLiteral("Cancella Fisicamente Una Tabella")}},
        {QStringLiteral("UPDATE"), QStringLiteral("Update"),
         {QStringLiteral("Aggiorna Tutte Le Righe"), QStringLiteral("Aggiorna Alcune Righe")}},
        {QStringLiteral("ALTER"), QStringLiteral("Alter"), {QStringLiteral("Elimina Campo")}},
        {QStringLiteral("SELECT"), QStringLiteral("Select"),
         {QStringLiteral("Visualizza Completamente"), QStringLiteral("Visualizza Alcune Righe")}},
    };
    return definizioni[int(g)];
}

// scelta follows the order of the group's scelte: for Delete, 0 deletes all rows, 1 adds a WHERE
// placeholder and 2 drops the table.
QString modello(Gruppo g, int scelta, const QString& tabella) {
    const QString t = SqlText::quoteIdentifier(tabella);
    // Each template starts its WHERE clause on a new line, separated by a carriage return.
    const QString dove = QStringLiteral("\rWHERE <Condizione>");
    const QString set = QStringLiteral("UPDATE ") + t + QStringLiteral("\rSET <Campo1, ..., CampoN='Valore'>");
    switch (g) {
        case Gruppo::Delete:
            if (scelta == 0) return QStringLiteral("DELETE FROM ") + t;
            if (scelta == 1) return QStringLiteral("DELETE FROM ") + t + dove;
            if (scelta == 2) return QStringLiteral("DROP TABLE ") + t;
            break;
        case Gruppo::Update:
            if (scelta == 0) return set;
            if (scelta == 1) return set + dove;
            break;
        case Gruppo::Alter:
            if (scelta == 0) return QStringLiteral("ALTER TABLE ") + t + QStringLiteral("\rDROP <NomeCampo>");
            break;
        case Gruppo::Select:
            if (scelta == 0) return QStringLiteral("SELECT * FROM ") + t;
            if (scelta == 1) return QStringLiteral("SELECT * FROM ") + t + dove;
            break;
    }
    // Reached for any choice the group lacks, e.g. Alter with 1 or any group with a negative
    // index, giving an empty string.
    return {};
}

}  // namespace qg::ModelliSql
