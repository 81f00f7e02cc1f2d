// querygen-batch "sql" and the parts every command shares (opening --db, usage,
// questions without a person), driven in-process on real embedded databases.
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <sstream>

#include "core/batch/ComandiBatch.h"
#include "core/batch/PrompterBatch.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

struct Esito {
    int codice;
    std::string out, err;
};

Esito esegui(const QStringList& argomenti) {
    std::ostringstream out, err;
    AmbienteBatch a;
    a.out = &out;
    a.err = &err;
    ComandiBatch c(a);
    const int codice = c.esegui(argomenti);
    return {codice, out.str(), err.str()};
}

class BatchSqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE ARTICOLI (ID INTEGER, NOME VARCHAR(20), IMPORTO NUMERIC(15,2), NATO DATE,"
            " PESO DOUBLE PRECISION, NOTE VARCHAR(20));\n"
            "INSERT INTO ARTICOLI VALUES (1, 'Città', 1234.5, '2023-12-31', 0.25, 'a;b');\n"
            "INSERT INTO ARTICOLI VALUES (2, NULL, NULL, NULL, NULL, NULL);\n"
            "INSERT INTO ARTICOLI VALUES (3, 'perché', -0.05, '2024-02-01', 1500, '');\n");
        db = QString::fromStdString(t.path());
    }
    qgtest::TempDatabase t{"WIN1252", "WIN1252"};
    QString db;
};

TEST_F(BatchSqlTest, SelectPrintsHeaderAndRowsInTheSystemFormats) {
    const Esito e =
        esegui({"sql", "--db", db, "SELECT", "*", "FROM", "ARTICOLI", "ORDER", "BY", "ID"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.out,
              "ID;NOME;IMPORTO;NATO;PESO;NOTE\n"
              "1;Città;1234,50;31/12/2023;0,25;a,b\n"
              "2;;;;;\n"
              "3;perché;-0,05;01/02/2024;1500;\n");
    EXPECT_EQ(e.err, "");
}

TEST_F(BatchSqlTest, ScriptFileAndSameNamedColumns) {
    const std::string script = t.dir().file("q.sql");
    {
        QFile f(QString::fromStdString(script));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "SELECT A.ID, B.ID\nFROM ARTICOLI A JOIN ARTICOLI B ON B.ID = A.ID\nWHERE A.ID = 1;\n");
    }
    const Esito e = esegui({"sql", "--db", db, "--file", QString::fromStdString(script)});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.out, "ID;ID_1\n1;1\n");
}

TEST_F(BatchSqlTest, OtherStatementsPrintTheRowsAffectedAndCommit) {
    const Esito e = esegui({"sql", "--db", db, "UPDATE ARTICOLI SET NOTE = 'x' WHERE ID < 3"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.out, "2\n");
    EXPECT_EQ(e.err, "Script SQL eseguito correttamente\n");
    EXPECT_EQ(t.scalar("SELECT LIST(NOTE) FROM ARTICOLI WHERE NOTE = 'x'"), "x,x");
}

TEST_F(BatchSqlTest, AFailingStatementChangesNothingAndExitsOne) {
    Esito e = esegui({"sql", "--db", db, "SELEC * FROM ARTICOLI"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.out, "");
    EXPECT_EQ(e.err.rfind("Esecuzione fallita. Controllare lo script SQL\n (", 0), 0u) << e.err;

    e = esegui({"sql", "--db", db, "UPDATE ARTICOLI SET ID = 1/0"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(t.scalar("SELECT LIST(ID) FROM ARTICOLI"), "1,2,3");
}

TEST_F(BatchSqlTest, AMissingDatabaseIsNeverCreated) {
    const std::string mancante = t.dir().file("nuovo.fdb");
    const Esito e =
        esegui({"sql", "--db", QString::fromStdString(mancante), "SELECT 1 FROM RDB$DATABASE"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.out, "");
    EXPECT_EQ(e.err, "L'archivio \"" + mancante + "\" non è stato trovato\n");
    EXPECT_FALSE(std::filesystem::exists(mancante));
}

TEST_F(BatchSqlTest, AFolderOpensItsDatabaseAndADriveAsksForTheServer) {
    // A folder without a database: missing, and nothing written into it.
    qgtest::TempDir vuota;
    const QString cartella = QString::fromStdString(vuota.path().string());
    Esito e = esegui({"sql", "--db", cartella, "SELECT 1 FROM RDB$DATABASE"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "L'archivio \"" + cartella.toStdString() + "\" non è stato trovato\n");
    EXPECT_TRUE(std::filesystem::is_empty(vuota.path()));

    // A drive this machine does not have: the routine asks for the server, and a
    // question without an answer stops the run.
    e = esegui({"sql", "--db", "Q:\\DATI\\ARCHIVIO.FDB", "SELECT 1 FROM RDB$DATABASE"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Non trovato dati.ini\nInserire il nome del computer"), std::string::npos)
        << e.err;
    e = esegui({"sql", "--db", "Q:\\DATI\\ARCHIVIO.FDB", "--no", "SELECT 1 FROM RDB$DATABASE"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Apertura / creazione del database non riuscita!"), std::string::npos)
        << e.err;

    // The folder's own database, by the name the routine gives it.
    fb::Database archivio;
    archivio.setDatabaseName(vuota.file("archivio.fdb"));
    archivio.setUser("SYSDBA");
    archivio.createDatabase();
    e = esegui({"sql", "--db", cartella, "SELECT 7 AS N FROM RDB$DATABASE"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.out, "N\n7\n");
    archivio.dropDatabase();
}

TEST(BatchUsoTest, WrongUsageExitsTwoWithTheUsageText) {
    const QStringList casi[] = {
        {},
        {"boh"},
        {"sql"},
        {"sql", "--db", "x.fdb"},
        {"sql", "--db", "x.fdb", "--file", "a.sql", "SELECT 1"},
        {"sql", "--db"},
        {"sql", "--db", "x.fdb", "--user", "SYSDBA", "SELECT 1"},
        {"sql", "--db", "x.fdb", "--si", "--no", "SELECT 1"},
        {"query", "--db", "x.fdb"},
        {"query", "--db", "x.fdb", "--file", "q.txt", "--export", "a.csv"},
    };
    for (const QStringList& argomenti : casi) {
        const Esito e = esegui(argomenti);
        EXPECT_EQ(e.codice, 2) << argomenti.join(' ').toStdString();
        EXPECT_NE(e.err.find("Uso: querygen-batch"), std::string::npos);
        EXPECT_EQ(e.out, "");
    }
}

TEST(PrompterBatchTest, QuestionsAreAnsweredByTheFlagOrStopTheRun) {
    std::ostringstream err;
    PrompterBatch si(err, true), no(err, false), nessuno(err);
    EXPECT_EQ(si.question("Continuare?", Prompter::YesNo), Prompter::Answer::Yes);
    EXPECT_EQ(si.question("Continuare?", Prompter::OkCancel), Prompter::Answer::Ok);
    EXPECT_EQ(no.question("Continuare?", Prompter::YesNo), Prompter::Answer::No);
    EXPECT_EQ(no.question("Continuare?", Prompter::OkCancel), Prompter::Answer::Cancel);
    EXPECT_THROW(nessuno.question("Continuare?", Prompter::YesNo), DomandaSenzaRisposta);
    QString valore;
    EXPECT_FALSE(no.inputText("Titolo", "Inserisci il valore:", valore));
    EXPECT_THROW(si.inputText("Titolo", "Inserisci il valore:", valore), DomandaSenzaRisposta);
    no.warning("Riga uno\rRiga due");
    EXPECT_EQ(no.errori(), 1);
    EXPECT_NE(err.str().find("Riga uno\nRiga due\n"), std::string::npos);
}

}  // namespace
