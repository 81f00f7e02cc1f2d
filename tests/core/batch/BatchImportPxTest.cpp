// querygen-batch import-px: a Paradox table registered and imported as "Importa" does.
#include <gtest/gtest.h>

#include <filesystem>

#include "paradox/ArtTable.h"
#include "support/EsecuzioneBatch.h"
#include "support/TempDatabase.h"

namespace {

using Esito = qgtest::EsitoBatch;

Esito esegui(const QStringList& argomenti) {
    return qgtest::eseguiBatch(QStringList{"import-px"} + argomenti);
}

// Art.db is built with the pxtest helpers in a px subfolder of the temporary database directory.
TEST(BatchImportPxTest, RegistersImportsAndAsksBeforeReplacingAVersion) {
    qgtest::TempDatabase t;
    const std::string cartella = t.dir().file("px");
    std::filesystem::create_directories(cartella);
    pxtest::makeArt(cartella, pxtest::artRows(0), "Art.db");
    const QString db = QString::fromStdString(t.path());
    const QString file = QString::fromStdString(cartella + "/Art.db");

    // The first import creates ART with three rows. --indici-secondari adds the DESCR_ART index.
    // The import also records one STOBDE entry linking ART to Art.db.
    Esito e = esegui({"--db", db, "--file", file, "--indici-secondari"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.err, "Importazione completata\nRecord importati: 3\n");
    EXPECT_EQ(t.scalar("SELECT LIST(CODICE) FROM (SELECT CODICE FROM ART ORDER BY 1)"),
              "A001,B002,C010");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'DESCR_ART'"), "1");
    EXPECT_EQ(t.scalar("SELECT ID || NOMETABELLAFDB || NOMETABELLAPX FROM STOBDE"), "1ARTArt.db");

    // Again: the same record; the question is answered by the command line only.
    t.exec("DELETE FROM ART WHERE CODICE = 'A001';\n");
    // Importing a registered file again asks before repeating. With no answer on the command line,
    // and with --no, the status is 1 and the two remaining rows stay. --si reimports all three
    // without adding a second STOBDE entry.
    e = esegui({"--db", db, "--file", file});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Rieffettuare l'importazione?"), std::string::npos) << e.err;
    EXPECT_EQ(esegui({"--db", db, "--file", file, "--no"}).codice, 1);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM ART"), "2");
    e = esegui({"--db", db, "--file", file, "--si"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM ART"), "3");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOBDE"), "1");

    // Another name for the same file registers it; an existing table needs --si.
    t.exec("CREATE TABLE ALTRA (X INTEGER);\n");
    // Aiming at an existing table asks whether to register anyway. --no leaves STOBDE with its
    // single entry.
    e = esegui({"--db", db, "--file", file, "--tabella", "altra", "--no"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Esiste già una tabella ALTRA con 0 record: registrare comunque?"),
              std::string::npos)
        << e.err;
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOBDE"), "1");

    // A missing Paradox file gives status 1. A missing --db or --file, or an extra bare argument,
    // gives status 2.
    EXPECT_EQ(esegui({"--db", db, "--file", QString::fromStdString(cartella + "/manca.db")}).codice, 1);
    EXPECT_EQ(esegui({"--db", db}).codice, 2);
    EXPECT_EQ(esegui({"--file", file}).codice, 2);
    EXPECT_EQ(esegui({"--db", db, "--file", file, "extra"}).codice, 2);
}

}  // namespace
