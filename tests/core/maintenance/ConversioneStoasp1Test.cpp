// "Conversione STOASP1 ..." on a real embedded database: the columns widened and the
// key made again in one transaction; a second run finds nothing to do; a run whose
// commit fails leaves the table as it was.
#include <gtest/gtest.h>

#include "core/maintenance/ConversioneStoasp1.h"
#include "core/schema/Catalogo.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

class ConversioneStoasp1Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The table starts with the narrow widths 30, 30 and 64 and the named four-field key. The
        // single row checks that the data survives the conversion.
        t.exec(
            "CREATE TABLE STOASP1 (CODICEPROGETTO INTEGER NOT NULL, CODICESITUAZIONE INTEGER NOT NULL,"
            " CODICEUTENTE INTEGER NOT NULL, NOMECAMPO VARCHAR(30) NOT NULL, NOMECOLONNA VARCHAR(30),"
            " ORIGINE VARCHAR(64), LARGHEZZA INTEGER,"
            " CONSTRAINT STOASP1_CHIAVEPRIMARIA PRIMARY KEY (CODICEPROGETTO,CODICESITUAZIONE,"
            "CODICEUTENTE,NOMECAMPO));\n"
            "INSERT INTO STOASP1 VALUES (526, 1, 0, 'CODICE', 'Codice', 'CLIENTI.CODICE', 80);\n");
    }
    // "NOMECAMPO 30, NOMECOLONNA 30, ORIGINE 64 | key NAME(fields)".
    std::string stato() {
        // A table without a primary key yields an empty name and field list, which prints as " |
        // ()".
        const Catalogo c = Catalogo::leggi(t.db());
        const TabellaCatalogo* s = c.tabella("STOASP1");
        QStringList parti;
        for (const char* n : {"NOMECAMPO", "NOMECOLONNA", "ORIGINE"})
            parti << QString(n) + u' ' + QString::number(s->campo(n)->tipo.colonna.charLength);
        return (parti.join(", ") + " | " + s->chiavePrimaria.nome + u'(' +
                s->chiavePrimaria.campi.join(u',') + u')')
            .toStdString();
    }
    const std::string prima =
        "NOMECAMPO 30, NOMECOLONNA 30, ORIGINE 64 | "
        "STOASP1_CHIAVEPRIMARIA(CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO)";

    qgtest::TempDatabase t{"WIN1252", "WIN1252"};
    test::ScriptedPrompter p;
};

TEST_F(ConversioneStoasp1Test, TheColumnsAreWidenedAndTheKeyRestoredOnce) {
    ASSERT_EQ(stato(), prima);
    ConversioneStoasp1 c(t.db(), p);
    p.answer(Prompter::Answer::Yes);
    // A single Yes covers the whole run, which ends in one info message.
    EXPECT_TRUE(c.esegui());
    EXPECT_EQ(p.messages(),
              (QStringList{"question: Avviare la manutenzione?", "info: Manutenzione effettuata"}));
    // NOMECAMPO and NOMECOLONNA go to 50 and ORIGINE to 65. The key comes back with the same name
    // and field order, and the row is unchanged.
    EXPECT_EQ(stato(),
              "NOMECAMPO 50, NOMECOLONNA 50, ORIGINE 65 | "
              "STOASP1_CHIAVEPRIMARIA(CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO)");
    EXPECT_EQ(t.scalar("SELECT ORIGINE FROM STOASP1"), "CLIENTI.CODICE");

    p.clearTranscript();
    // The second run finds the widths already converted and returns false with an info message
    // only.
    EXPECT_FALSE(c.esegui());
    EXPECT_EQ(p.messages(), QStringList{"info: Tabella STOASP1 già convertita"});
}

TEST_F(ConversioneStoasp1Test, ARunThatFailsAtTheCommitLeavesTheTableAsItWas) {
    // A table without its key, holding a row twice: the key is made again (the system's
    // own), and the server refuses it over the duplicates only at the commit.
    t.exec(
        "ALTER TABLE STOASP1 DROP CONSTRAINT STOASP1_CHIAVEPRIMARIA;\n"
        "INSERT INTO STOASP1 VALUES (526, 1, 0, 'CODICE', 'Codice', 'CLIENTI.CODICE', 80);\n");
    ConversioneStoasp1 c(t.db(), p);
    p.answer(Prompter::Answer::Yes);
    EXPECT_FALSE(c.esegui());
    ASSERT_EQ(p.transcript().size(), 2);
    EXPECT_EQ(p.transcript()[1].kind, "error");
    EXPECT_TRUE(p.transcript()[1].text.startsWith("Errore interno:\r"))
        << p.transcript()[1].text.toStdString();
    // The widths are still 30, 30 and 64, there is still no key, and both copies of the row
    // remain. So the alterations made earlier in the same transaction were rolled back with it.
    EXPECT_EQ(stato(), "NOMECAMPO 30, NOMECOLONNA 30, ORIGINE 64 | ()");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP1"), "2");
}

TEST(ConversioneStoasp1Istruzioni, OnlyWhatIsNarrowIsWidened) {
    const QStringList chiave{"CODICEPROGETTO", "CODICESITUAZIONE", "CODICEUTENTE", "NOMECAMPO"};
    // The arguments are the current widths of NOMECAMPO, NOMECOLONNA and ORIGINE. Only NOMECOLONNA
    // is 30 here, so only that column is altered.
    EXPECT_EQ(ConversioneStoasp1::istruzioni(50, 30, 65, "PK", chiave),
              QStringList{"ALTER TABLE STOASP1 ALTER NOMECOLONNA TYPE Varchar(50)"});
    // NOMECAMPO is a key field, so widening it is wrapped in dropping the key and adding it again
    // with the given name and fields.
    EXPECT_EQ(ConversioneStoasp1::istruzioni(30, 50, 65, "PK", chiave),
              (QStringList{"ALTER TABLE STOASP1 DROP CONSTRAINT PK",
                           "ALTER TABLE STOASP1 ALTER NOMECAMPO TYPE Varchar(50)",
                           "ALTER TABLE STOASP1 ADD CONSTRAINT PK PRIMARY KEY "
                           "(CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO)"}));
    // Widths of 31 produce no statement even though they are below 50.
    EXPECT_EQ(ConversioneStoasp1::istruzioni(31, 31, 65, "PK", chiave), QStringList());
}

}  // namespace
