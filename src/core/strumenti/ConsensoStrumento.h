#pragma once
// The consent asked before a tool whose own table is missing. The tools create their
// tables; the main window only asks, and opens the tool when the answer allows:
//  A  STOBDE (import BDE), B the maintenance table of the variant, C STOSQL: the table
//     is looked up with IBEsisteTabella; when missing the tool opens only on Yes;
//  D  STOASSIMPT and STOASSIMPR together, looked up in RDB$RELATIONS: unless both
//     are there the tool opens unless the answer is No;
//  E  one table of the updates and synchronisation (STOAGGFDBBDE, STOAGGFDBFDB,
//     STOAGGSINCRODBFAST), looked up in RDB$RELATIONS: opens unless No.
// The look-ups run on the connection's default transaction; nothing is created.
#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class ConsensoStrumento {
public:
    // No consent: the tool always opens.
    ConsensoStrumento() = default;

    static ConsensoStrumento A();
    static ConsensoStrumento B(const QString& tabella);
    static ConsensoStrumento C();
    static ConsensoStrumento D();
    static ConsensoStrumento E(const QString& tabella);

    // 'A'..'E', or 0 for none.
    char lettera() const { return lettera_; }
    const QStringList& tabelle() const { return tabelle_; }
    // The question asked when the tables are missing; empty for none.
    QString domanda() const;

    // True when the tool may open: its tables are there, or the answer allows the
    // creation. A failing catalogue query shows "Interrogazione sui metadati fallita."
    // and answers false.
    bool concesso(fb::Database& db, Prompter& prompter) const;

private:
    ConsensoStrumento(char lettera, QStringList tabelle)
        : lettera_(lettera), tabelle_(std::move(tabelle)) {}
    bool tabellePresenti(fb::Database& db) const;

    char lettera_ = 0;
    QStringList tabelle_;
};

}  // namespace qg
