// The CSV import over a real server on loopback (scripts/test starts one): lines go in
// blocks, a refused line in a block fails alone, updates and inserts are told apart,
// and two imports at once with the duplicate check each have their own work table.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <thread>

#include "core/common/Progress.h"
#include "core/impexp/ControlloScript.h"
#include "core/impexp/ImportazioneCsv.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

using namespace qg;

namespace {

class ImportazioneCsvServer : public ::testing::Test {
protected:
    // Skips without a server. Otherwise it creates a WIN1252 database with 8192-byte pages, named
    // after the process id, and leaves `db` attached to it for esegui and valore.
    void SetUp() override {
        if (qgtest::testServer().empty()) GTEST_SKIP() << "no test server (QG_TEST_SERVER)";
        nome = qgtest::testServer() + ":" + qgtest::testServerDataDir() + "/importcsv-" +
               std::to_string(QCoreApplication::applicationPid()) + ".fdb";
        db.setDatabaseName(nome);
        db.setUser("SYSDBA");
        db.setPassword(qgtest::testServerPassword());
        db.createDatabase(8192, "WIN1252");
    }
    // Opens another attachment to the same database, so a thread can import without sharing `db`.
    void apri(fb::Database& d) {
        d.setDatabaseName(nome);
        d.setUser("SYSDBA");
        d.setPassword(qgtest::testServerPassword());
        d.connect();
    }
    void TearDown() override {
        // `db` is connected only if SetUp created the database; after a skip there is nothing to
        // drop.
        if (db.connected()) db.dropDatabase();
    }
    void esegui(const std::string& sql) {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        tr.commit();
    }
    std::string valore(const std::string& sql) {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        // Returns the first column of the first row as text, or an empty string when there is no
        // row or the value is null.
        return st.eof() || st.field(0).isNull() ? std::string() : st.field(0).asString();
    }
    // One import on its own attachment.
    static ImportazioneCsv::Conteggi importa(fb::Database& d, const QString& csv,
                                             const QStringList& regole, QStringList& log) {
        // The rules are parsed and checked against this attachment's database; the resulting plan
        // is what esegui runs.
        const auto c = ControlloScript::controlla(ScriptImportazione::leggi(regole).parametri, d);
        EXPECT_TRUE(c.regolare()) << c.irregolarita.join(' ').toStdString();
        test::ScriptedPrompter p;
        // Every question is answered Yes, and allowLeftovers() lets unused scripted answers pass.
        p.answer(Prompter::Answer::Yes);
        p.allowLeftovers();
        NullProgress progress;
        ImportazioneCsv imp(d, p, progress, [&](const QString& r) { log << r; });
        EXPECT_EQ(imp.esegui(csv, c.piano), ImportazioneCsv::Esito::Terminata) << log.join('\n').toStdString();
        return imp.conteggi();
    }
    QString scrivi(const std::string& nomeFile, const QByteArray& b) {
        const QString p = QString::fromStdString(dir.file(nomeFile));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(b);
        return p;
    }

    std::string nome;
    fb::Database db;
    qgtest::TempDir dir;
};

TEST_F(ImportazioneCsvServer, TwoImportsAtOnceInBlocksEachWithItsOwnWorkTable) {
    esegui("CREATE TABLE C5 (CODICE CHAR(5) NOT NULL PRIMARY KEY, N INTEGER, D VARCHAR(10))");
    esegui("INSERT INTO C5 VALUES ('A0', 0, 'vecchio')");
    QByteArray a, b;
    for (int i = 0; i < 3000; ++i) {
        a += "A" + QByteArray::number(i % 2000) + ";" + QByteArray::number(i) +
             (i == 1500 ? ";troppo lungo per D\r\n" : ";a\r\n");
        b += "B" + QByteArray::number(i % 2500) + ";" + QByteArray::number(i) + ";b\r\n";
    }
    const QString fa = scrivi("a.csv", a), fb_ = scrivi("b.csv", b);
    const QStringList regole{"TABELLADESTINAZIONE=C5", "CONTROLLODUPLICATI=SI"};
    QStringList logA, logB;
    ImportazioneCsv::Conteggi ca, cb;
    // File b is imported on its own attachment in another thread while this thread imports file a,
    // so both duplicate checks run at the same time.
    std::thread altro([&] {
        fb::Database d;
        apri(d);
        cb = importa(d, fb_, regole, logB);
    });
    {
        fb::Database d;
        apri(d);
        ca = importa(d, fa, regole, logA);
    }
    // The join comes before cb and logB are read.
    altro.join();
    EXPECT_EQ(ca.duplicati, 1000);
    EXPECT_EQ(ca.falliti, 1);
    EXPECT_EQ(ca.aggiornati, 1);  // A0
    EXPECT_EQ(ca.aggiunti, 1998);
    EXPECT_EQ(cb.duplicati, 500);
    EXPECT_EQ(cb.aggiunti, 2500);
    EXPECT_EQ(logA.filter("Errore di INSERT relativo alla riga 1501: ").size(), 1)
        << logA.join('\n').toStdString();
    // 1 updated A0 + 1998 + 2500 = 4499 rows.
    EXPECT_EQ(valore("SELECT COUNT(*) FROM C5"), "4499");
    EXPECT_EQ(valore("SELECT D FROM C5 WHERE CODICE = 'A0'"), "a");
    // No work table whose name starts with TMP_DUPLICATI survives either import.
    EXPECT_EQ(valore("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING "
                     "'TMP_DUPLICATI'"),
              "0");
}

}  // namespace
