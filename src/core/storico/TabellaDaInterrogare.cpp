/*
 * Lists the user tables of the company database, or of an existing database file named by a path,
 * lets the person pick one through the prompter, and opens the picked table for a query. Scegli
 * only reads: a path's connection lives for that call alone, and its default transaction is
 * committed before the connection goes away. Apri keeps a path's connection in altro_, points db_
 * at it or at the company database, and builds tabella_ on db_'s default transaction. chiudi
 * closes the table and commits that transaction, and the destructor calls it while dropping any
 * exception.
 */
#include "core/storico/TabellaDaInterrogare.h"

#include "core/common/Prompter.h"
#include "core/session/Metadati.h"
#include "core/session/TableList.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Table.h"
#include "fb/Transaction.h"

namespace qg {

bool TabellaDaInterrogare::Scegli(fb::Database& ditta, const QString& percorso, Prompter& prompter,
                                  const ArchivioQuery& archivio, QString& scelta) {
    QStringList tabelle;
    try {
        // An empty path means the company database; otherwise the archive opens an existing file,
        // and a null connection makes Scegli return false with no message of its own.
        if (percorso.isEmpty()) {
            tabelle = LeggiTabelleUtente(ditta);
        } else {
            auto altro = archivio.apriEsistente(percorso, prompter);
            if (!altro) return false;
            tabelle = LeggiTabelleUtente(*altro);
            // The other connection is a local of this block. An active default transaction on it
            // is committed before it goes out of scope.
            if (altro->defaultTransaction().active()) altro->defaultTransaction().commit();
        }
    } catch (const fb::Error& e) {
        // Only fb::Error is turned into a message and a false result; any other exception passes
        // to the caller.
        prompter.error(QStringLiteral("Errore interno durante la lettura delle tabelle:\n") +
                       QString::fromStdString(e.text()));
        return false;
    }
    QString scelto;
    // A cancelled chooser and an empty choice both return false and leave scelta unchanged.
    if (!prompter.chooseTable(QStringLiteral("ListTabForm"), tabelle, scelto) || scelto.isEmpty())
        return false;
    scelta = scelto;
    return true;
}

std::unique_ptr<TabellaDaInterrogare> TabellaDaInterrogare::Apri(fb::Database& ditta,
                                                                 const QString& tabella,
                                                                 const QString& percorso,
                                                                 Prompter& prompter,
                                                                 const ArchivioQuery& archivio) {
    // A name of only spaces is rejected before any connection is opened.
    if (tabella.trimmed().isEmpty()) {
        prompter.warning(QStringLiteral("Si prega di scegliere una tabella da interrogare"));
        return nullptr;
    }
    std::unique_ptr<TabellaDaInterrogare> t(new TabellaDaInterrogare);
    if (percorso.isEmpty()) {
        t->db_ = &ditta;
    } else {
        // altro_ owns the path's connection so that db_ stays valid as long as this object.
        // Members are destroyed in reverse order, so tabella_ goes before the connection it uses.
        t->altro_ = archivio.apriEsistente(percorso, prompter);
        if (!t->altro_) return nullptr;
        t->db_ = t->altro_.get();
    }
    // The message is built before the try so that a missing table and a failing open report the
    // same text. Example: table CLIENTI with path x.fdb gives Tabella "CLIENTI" non trovata
    // nell'archivio "x.fdb".
    QString manca = QStringLiteral("Tabella \"") + tabella + QStringLiteral("\" non trovata");
    if (!percorso.isEmpty())
        manca += QStringLiteral(" nell'archivio \"") + percorso + QStringLiteral("\"");
    try {
        if (!IBEsisteTabella(*t->db_, tabella)) {
            prompter.warning(manca);
            return nullptr;
        }
        // The default transaction must be running before the table is bound to it and opened.
        t->db_->defaultTransaction().ensureStarted();
        t->tabella_ = std::make_unique<fb::Table>(*t->db_, t->db_->defaultTransaction());
        t->tabella_->setTableName(tabella.toStdString());
        t->tabella_->open();
    } catch (const fb::Error& e) {
        prompter.warning(manca + QStringLiteral("\n") + QString::fromStdString(e.text()));
        return nullptr;
    }
    return t;
}

void TabellaDaInterrogare::chiudi() {
    if (tabella_) tabella_->close();
    if (db_ && db_->defaultTransaction().active()) db_->defaultTransaction().commit();
}

TabellaDaInterrogare::~TabellaDaInterrogare() {
    // A destructor must not throw, so any exception from closing the table or committing is
    // dropped.
    try {
        chiudi();
    } catch (...) {
    }
}

}  // namespace qg
