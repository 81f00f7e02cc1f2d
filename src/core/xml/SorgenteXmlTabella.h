#pragma once
// The rows of one table of a database as the source of an XML document: its fields in
// order, typed as the catalogue declares them, read on a one-way cursor of a read-only
// transaction of its own.
#include <QString>
#include <memory>

#include "core/xml/SorgenteXml.h"

namespace fb {
class Database;
class Statement;
class Transaction;
}  // namespace fb

namespace qg {

class SorgenteXmlTabella final : public SorgenteXml {
public:
    // The table named as written, else in upper case. aperta() is false when there is
    // no such table (errore() says "Tabella <t> inesistente") or the server refuses.
    SorgenteXmlTabella(fb::Database& db, const QString& tabella);
    ~SorgenteXmlTabella() override;

    bool aperta() const override { return !nome_.isEmpty(); }
    const QString& errore() const { return errore_; }
    // The table's name as the catalogue holds it.
    const QString& nome() const { return nome_; }

    const std::vector<ColonnaXml>& colonne() const override { return colonne_; }
    bool primo() override;
    bool prossimo() override;
    fb::Value valore(int colonna) const override;

private:
    fb::Database& db_;
    QString nome_;
    QString errore_;
    std::vector<ColonnaXml> colonne_;
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<fb::Statement> righe_;
};

}  // namespace qg
