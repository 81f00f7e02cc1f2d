/*
 * Opens the query window on a second connection. The database name and user come from the table's
 * database, and the password from the settings file's default credentials. A transaction starts
 * with the same options and the same table is reopened on it; missing folders are read from the
 * settings file. The window runs modally, then the table is closed, the transaction committed if
 * still active and the connection closed; any fb::Error is shown through the prompter.
 */
#include "ui/query/ApriFormQuery.h"

#include <QCoreApplication>

#include "core/common/IniFile.h"
#include "core/common/Prompter.h"
#include "core/session/AttivaDatabase.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "ui/query/TIBLQueryForm.h"

namespace qg {

namespace {

QString fileReale(const QString& file) {
    // An empty name and the fixed path (case-insensitively, e.g. "C:\Windows\Quadrel.ini") both
    // map to the options file under the program's folder.
    if (file.isEmpty() || file.compare(QLatin1StringView("c:\\windows\\quadrel.ini"), Qt::CaseInsensitive) == 0)
        return TTabForm::percorsoIniOpzioni(QCoreApplication::applicationDirPath());
    return file;
}

}  // namespace

void ApriFormQuery(fb::Table& tabella, const RichiestaQuery& richiesta, Prompter& prompter,
                   QWidget* parent) {
    const QString ini = fileReale(richiesta.fileImpostazioni);
    fb::Database& origine = tabella.database();
    fb::Database db;
    db.setDatabaseName(origine.databaseName());
    db.setUser(origine.user());
    // The password is not taken from the opener's connection but from the credentials in the
    // settings file.
    db.setPassword(Credenziali::predefinite(ini).password.toStdString());
    try {
        db.connect();
        fb::Transaction tr(db, tabella.transaction().options());
        tr.start();
        fb::Table t(db, tr);
        t.setTableName(tabella.tableName());
        t.open();

        QString dirLavoro = richiesta.dirLavoro;
        QString dirBin = richiesta.dirBin;
        if (dirLavoro.isEmpty() || dirBin.isEmpty()) {
            const IniFile f(ini);
            const QString predefinita = QStringLiteral("C:\\WINDOWS");
            if (dirLavoro.isEmpty())
                dirLavoro = f.readString(richiesta.ditta, QStringLiteral("Directory di lavoro"), predefinita);
            if (dirBin.isEmpty())
                dirBin = f.readString(richiesta.ditta, QStringLiteral("Directory bin"), predefinita);
        }
        {
            AperturaQuery apertura;
            apertura.utente = richiesta.utente;
            apertura.nomeProgetto = richiesta.ditta;
            apertura.directory = dirLavoro;
            apertura.directoryBin = dirBin;
            apertura.nomeExport = richiesta.nomeEsporta;
            apertura.fileImpostazioni = ini;
            apertura.eseguiSubito = richiesta.eseguiSubito;
            TIBLQueryForm form(db, t, apertura, prompter, parent);
            form.exec();
        }
        t.close();
        // The check avoids committing a transaction that is no longer active.
        if (tr.active()) tr.commit();
        db.disconnect();
    } catch (const fb::Error& e) {
        prompter.error(QString::fromStdString(e.what()));
    }
}

}  // namespace qg
