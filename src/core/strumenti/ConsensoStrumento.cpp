/*
 * Decides whether a tool may open when its own tables could be missing. Each kind is built by a
 * factory that fixes its letter and table names; B and E take the name from the caller. concesso
 * first looks the tables up, A, B and C through IBEsisteTabella and D and E through a query on
 * RDB$RELATIONS. It asks the question from domanda only when they are missing, and then reads the
 * answer by a rule that depends on the letter. Nothing here creates a table.
 */
#include "core/strumenti/ConsensoStrumento.h"

#include "core/common/Prompter.h"
#include "core/session/Metadati.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

ConsensoStrumento ConsensoStrumento::A() { return {'A', {QStringLiteral("STOBDE")}}; }
ConsensoStrumento ConsensoStrumento::B(const QString& tabella) { return {'B', {tabella}}; }
ConsensoStrumento ConsensoStrumento::C() { return {'C', {QStringLiteral("STOSQL")}}; }
ConsensoStrumento ConsensoStrumento::D() {
    return {'D', {QStringLiteral("STOASSIMPT"), QStringLiteral("STOASSIMPR")}};
}
ConsensoStrumento ConsensoStrumento::E(const QString& tabella) { return {'E', {tabella}}; }

QString ConsensoStrumento::domanda() const {
    switch (lettera_) {
        case 'A':
            return QStringLiteral(
                "Acconsenti alla creazione della tabella che archivia le informazioni sugli import "
                "BDE?");
        case 'B':
            return QStringLiteral(
                "Acconsenti alla creazione della tabella che archivia le informazioni sulle "
                "manutenzioni?");
        case 'C':
            return QStringLiteral(
                "Acconsenti alla creazione della tabella che archivia le informazioni sulle "
                "esecuzioni SQL?");
        case 'D':
            return QStringLiteral(
                "Tabella STOASSIMPT e/o STOASSIMPR mancanti/e: acconsentire alla creazione?");
        case 'E':
            // E names its single table in the question.
            return QStringLiteral("Acconsenti alla creazione della tabella ") + tabelle_.value(0) +
                   QStringLiteral("?");
        default:
            return {};
    }
}

bool ConsensoStrumento::tabellePresenti(fb::Database& db) const {
    if (lettera_ == 'A' || lettera_ == 'B' || lettera_ == 'C')
        return IBEsisteTabella(db, tabelle_.value(0));
    // D and E: the relations of those names, views and system relations included;
    // D wants both rows.
    fb::Statement q(db, db.defaultTransaction());
    q.addLine("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE");
    // For D the statement reads SELECT ... WHERE (RDB$RELATION_NAME=?)OR (RDB$RELATION_NAME=?),
    // with STOASSIMPT and STOASSIMPR as the parameters. Every clause but the last ends with OR.
    for (qsizetype i = 0; i < tabelle_.size(); ++i)
        q.addLine(i + 1 < tabelle_.size() ? "(RDB$RELATION_NAME=?)OR" : "(RDB$RELATION_NAME=?)");
    q.prepare();
    for (qsizetype i = 0; i < tabelle_.size(); ++i)
        q.paramAt(int(i)).setString(tabelle_[i].toStdString());
    q.execute();
    qsizetype righe = 0;
    for (; !q.eof(); q.next()) ++righe;
    q.close();
    // The rows are counted, not just tested. For D, one table found gives 1 of 2, which counts as
    // missing, so both names must be present.
    return righe == tabelle_.size();
}

bool ConsensoStrumento::concesso(fb::Database& db, Prompter& prompter) const {
    // A default-built object, letter 0, checks nothing and asks nothing.
    if (lettera_ == 0) return true;
    bool presenti = false;
    try {
        presenti = tabellePresenti(db);
    } catch (const fb::Error&) {
        // A failing look-up refuses the tool without asking the question.
        prompter.error(QString::fromLatin1(kInterrogazioneMetadatiFallita));
        return false;
    }
    if (presenti) return true;
    // The question is asked only when the tables are missing. An answer other than Yes or No, if
    // the prompter returns one, opens a D or E tool but not an A, B or C tool.
    const Prompter::Answer risposta = prompter.question(domanda(), Prompter::YesNo);
    // A, B and C open only on Yes; D and E unless the answer is No.
    if (lettera_ == 'D' || lettera_ == 'E') return risposta != Prompter::Answer::No;
    return risposta == Prompter::Answer::Yes;
}

}  // namespace qg
