#pragma once
// The fields of the tables a query reads, with their types: what composition needs
// to choose the predicate of a "contains" filter. Filled from the catalogue of a
// database (names bound as parameters) or, in tests, by hand.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "core/query/RigaDefinizione.h"

namespace fb {
class Database;
}

namespace qg {

class CatalogoQuery {
public:
    // Adds (or replaces) a table's field with its TipoCampo code.
    void aggiungiCampo(const QString& tabella, const QString& campo, uint8_t tipo);
    // Reads the fields of a table from the catalogue; false when the table has none
    // (it does not exist). Server errors are thrown.
    bool caricaTabella(fb::Database& db, const QString& tabella);
    // Reads the main table and every table joined by the definition that is not yet
    // known; tables that do not exist are skipped.
    void caricaDefinizione(fb::Database& db, const QString& tabellaPrincipale,
                           const Definizione& def);

    bool contieneTabella(const QString& tabella) const;
    // The TipoCampo code of a field; nothing when the table or the field is unknown.
    std::optional<uint8_t> tipoCampo(const QString& tabella, const QString& campo) const;
    // Memo and binary blobs, whose "contains" filter has no cast.
    bool eMemoOBlob(const QString& tabella, const QString& campo) const;
    // The fields of a table in catalogue order.
    QStringList campi(const QString& tabella) const;

private:
    struct Tabella {
        QStringList ordine;
        QHash<QString, uint8_t> tipi;  // keys in upper case
    };
    QHash<QString, Tabella> tabelle_;  // keys in upper case
};

}  // namespace qg
