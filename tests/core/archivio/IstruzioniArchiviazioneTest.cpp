// "Genera XML Flag" and "Genera XML Base": instruction files written through the
// maintenance writer; the base file, imported and applied by the maintenance command in
// an empty database, rebuilds the same tables, generators and indexes.
#include <gtest/gtest.h>

#include <QFile>

#include "core/archivio/IstruzioniArchiviazione.h"
#include "support/EsecuzioneBatch.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;
using qg::test::ScriptedPrompter;
using Tipo = IstruzioniArchiviazione::Tipo;

namespace {

TEST(IstruzioniArchiviazione, BaseFileRebuildsTheStructureElsewhere) {
    qgtest::TempDatabase o;
    // The origin has a character set, a default, a text blob, a composite index, a descending
    // index, a table with the flag field and a sequence, all of which the base file must rebuild.
    o.exec("CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30) CHARACTER SET UTF8,"
           " SALDO NUMERIC(15,2) DEFAULT 0, NOTE BLOB SUB_TYPE TEXT);\n"
           "CREATE INDEX CLIENTI_NOME ON CLIENTI (NOME, SALDO);\n"
           "CREATE DESCENDING INDEX CLIENTI_SALDO ON CLIENTI (SALDO);\n"
           "CREATE TABLE RIGHE (CLIENTE INTEGER, DATA DATE, FLAGARCHIVIAZIONE SMALLINT);\n"
           "CREATE SEQUENCE GEN_CLIENTI;\n");
    ScriptedPrompter p;
    QStringList memo;
    const QString file = QString::fromStdString(o.dir().file("base.xml"));
    ASSERT_TRUE(IstruzioniArchiviazione::genera(o.db(), Tipo::Base, file, p,
                                                [&](const QString& r) { memo << r; }));
    // The memo first gives counts of tables, generators and indexes, then the preview heading; the
    // fifth line holds the XML itself.
    EXPECT_EQ(memo.mid(0, 4), (QStringList{"Individuate 2 tabelle", "Individuati 1 generatori",
                                           "Individuati 2 indici",
                                           "Anteprima del file di manutenzione generato:"}));
    EXPECT_TRUE(memo[4].contains("<ISTRUZIONIDB>")) << memo[4].toStdString();
    EXPECT_EQ(p.messages(), QStringList{"info: Elaborazione completata: salvataggio del file " + file +
                                        " effettuato con successo"});

    qgtest::TempDatabase vuoto;
    const QString v = QString::fromStdString(vuoto.path());
    // Imports the base file into maintenance archive 0 of the empty database, then runs the listed
    // instructions.
    auto r = qgtest::eseguiBatch({"manut", "--db", v, "--archivio", "0", "importa-xml", file});
    ASSERT_EQ(r.codice, 0) << r.err;
    r = qgtest::eseguiBatch({"manut", "--db", v, "--archivio", "0", "esegui", "1,2,3,4,5"});
    ASSERT_EQ(r.codice, 0) << r.err;
    // Both databases' DDL for the two tables is printed the same way; identical output means an
    // identical structure.
    const QStringList ddl = {"ddl", "--tabella", "CLIENTI", "--tabella", "RIGHE", "--db"};
    const auto prima = qgtest::eseguiBatch(ddl + QStringList{QString::fromStdString(o.path())});
    const auto dopo = qgtest::eseguiBatch(ddl + QStringList{v});
    ASSERT_EQ(prima.codice, 0) << prima.err;
    EXPECT_EQ(dopo.out, prima.out);
    // The rebuilt database has a single user generator, GEN_CLIENTI.
    EXPECT_EQ(vuoto.scalar("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                           "RDB$SYSTEM_FLAG = 0"),
              "GEN_CLIENTI");
}

TEST(IstruzioniArchiviazione, FlagFileOnlyForTablesWithoutTheField) {
    qgtest::TempDatabase o;
    // A lacks the flag field and B has it, so the flag file should cover A only.
    o.exec("CREATE TABLE A (X INTEGER);\nCREATE TABLE B (X INTEGER, FLAGARCHIVIAZIONE SMALLINT);\n");
    ScriptedPrompter p;
    QStringList memo;
    const QString file = QString::fromStdString(o.dir().file("flag.xml"));
    ASSERT_TRUE(IstruzioniArchiviazione::genera(o.db(), Tipo::Flag, file, p,
                                                [&](const QString& r) { memo << r; }));
    EXPECT_EQ(memo.mid(0, 2), (QStringList{"Individuate 2 tabelle",
                                           "La tabella B presenta già il flag di archiviazione"}));
    auto r = qgtest::eseguiBatch({"manut", "--db", QString::fromStdString(o.path()), "--archivio", "0",
                                  "importa-xml", file});
    ASSERT_EQ(r.codice, 0) << r.err;
    // Running the imported instruction adds FLAGARCHIVIAZIONE to A.
    r = qgtest::eseguiBatch(
        {"manut", "--db", QString::fromStdString(o.path()), "--archivio", "0", "esegui", "1"});
    ASSERT_EQ(r.codice, 0) << r.err;
    EXPECT_EQ(o.scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = "
                       "'FLAGARCHIVIAZIONE' AND RDB$RELATION_NAME = 'A'"),
              "1");

    // Now every table has it: no file, and it says so.
    QFile::remove(file);
    p.clearTranscript();
    // Every table has the field now, so genera returns false and writes no file.
    EXPECT_FALSE(IstruzioniArchiviazione::genera(o.db(), Tipo::Flag, file, p, [](const QString&) {}));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(p.messages(),
              QStringList{"info: Tutte le tabelle del database presentano già il campo di archiviazione"});

    EXPECT_EQ(IstruzioniArchiviazione::nomeProposto(Tipo::Flag, "Alfa"), "Archiviazione Alfa.xml");
    EXPECT_EQ(IstruzioniArchiviazione::nomeProposto(Tipo::Base, "Alfa"), "Istruzioni DB Alfa.xml");
    // An existing extension is kept whatever its case, and a missing one gets ".xml".
    EXPECT_EQ(IstruzioniArchiviazione::conEstensione("a.XmL"), "a.XmL");
    EXPECT_EQ(IstruzioniArchiviazione::conEstensione("a"), "a.xml");
}

}  // namespace
