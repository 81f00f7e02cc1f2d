#pragma once
// "Setta valore generatore": reads a generator's current value and sets a new one,
// typed or proposed as the highest value of an integer field. Values are 64-bit
// throughout; the lists come from the catalogue, without the engine's own objects.
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <string>

#include "fb/Value.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class ValoreGeneratore {
public:
    ValoreGeneratore(fb::Database& db, Prompter& prompter) : db_(&db), prompter_(&prompter) {}

    // Reads the lists; false after the message.
    bool carica();
    // The generators, in name order.
    const QStringList& generatori() const { return generatori_; }
    // "Proponi da": the tables with at least one SMALLINT, INTEGER or BIGINT field, in
    // name order, and those fields of one of them.
    QStringList tabelle() const;
    QStringList campi(const QString& tabella) const;

    // GEN_ID(<g>, 0); nothing after the message when it cannot be read.
    std::optional<qint64> valoreCorrente(const QString& generatore);
    // "&Ricava": the field's highest value as text, empty for an empty table; nothing
    // after the message when it cannot be read.
    std::optional<QString> ricava(const QString& tabella, const QString& campo);
    // "&Setta valore": checks the typed value, asks, sets and commits; the new value
    // when it was set.
    std::optional<qint64> setta(const QString& generatore, const QString& valore);

private:
    // The one value of a one-row select; nothing after the message on failure.
    std::optional<fb::Value> leggi(const std::string& select, const std::string& from);

    fb::Database* db_;
    Prompter* prompter_;
    QStringList generatori_;
    std::map<QString, QStringList> campiInteri_;
};

}  // namespace qg
