// "Setta valore generatore" on a real embedded database: the lists from the catalogue,
// a value proposed from a field's highest, 64-bit values, and the refusals.
#include <gtest/gtest.h>

#include "core/maintenance/ValoreGeneratore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// The setup provides generator G at 5, a sequence with a quoted lowercase name, and tables mixing
// integer and non-integer columns. ORDINI holds IDs 42 and 7, so its highest ID is not the last
// inserted.
class ValoreGeneratoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE GENERATOR G;\n"
            "SET GENERATOR G TO 5;\n"
            "CREATE SEQUENCE \"Gen minuscolo\";\n"
            "CREATE TABLE ORDINI (ID INTEGER, NOME VARCHAR(10), RIGA SMALLINT, IMPORTO NUMERIC(9,2));\n"
            "CREATE TABLE VUOTA (ID BIGINT);\n"
            "CREATE TABLE TESTI (NOME VARCHAR(10));\n"
            "INSERT INTO ORDINI (ID) VALUES (42);\n"
            "INSERT INTO ORDINI (ID) VALUES (7);\n");
    }
    // The database is created with WIN1252 given for both of TempDatabase's arguments.
    qgtest::TempDatabase t{"WIN1252", "WIN1252"};
    test::ScriptedPrompter p;
};

TEST_F(ValoreGeneratoreTest, TheListsHoldTheUsersGeneratorsAndIntegerFields) {
    ValoreGeneratore v(t.db(), p);
    ASSERT_TRUE(v.carica());
    // The quoted name is listed as stored. TESTI is absent from the tables because it has no
    // integer column, and the VARCHAR and NUMERIC(9,2) fields of ORDINI are not offered.
    EXPECT_EQ(v.generatori(), (QStringList{"G", "Gen minuscolo"}));
    EXPECT_EQ(v.tabelle(), (QStringList{"ORDINI", "VUOTA"}));
    EXPECT_EQ(v.campi("ORDINI"), (QStringList{"ID", "RIGA"}));
    EXPECT_EQ(v.valoreCorrente("G"), 5);
    EXPECT_EQ(v.valoreCorrente("Gen minuscolo"), 0);
}

TEST_F(ValoreGeneratoreTest, TheHighestValueIsProposedAndSet) {
    ValoreGeneratore v(t.db(), p);
    // The proposed value is the column's highest (42, not 7), returned as text.
    EXPECT_EQ(v.ricava("ORDINI", "ID"), "42");
    p.answer(Prompter::Answer::Yes);
    EXPECT_EQ(v.setta("G", "42"), 42);
    EXPECT_EQ(t.scalar("SELECT GEN_ID(G, 0) FROM RDB$DATABASE"), "42");
    EXPECT_EQ(p.messages(), (QStringList{"question: Assegnare il valore impostato al generatore "
                                         "selezionato?",
                                         "info: Valore settato"}));

    p.clearTranscript();
    p.answer(Prompter::Answer::Yes);
    // Surrounding spaces are trimmed, and a value beyond 32 bits is set and read back whole.
    EXPECT_EQ(v.setta("Gen minuscolo", " 5000000000 "), 5000000000LL);
    EXPECT_EQ(v.valoreCorrente("Gen minuscolo"), 5000000000LL);

    // No to the confirmation returns nullopt and leaves G at 42.
    p.answer(Prompter::Answer::No);
    EXPECT_EQ(v.setta("G", "1"), std::nullopt);
    EXPECT_EQ(t.scalar("SELECT GEN_ID(G, 0) FROM RDB$DATABASE"), "42");
}

TEST_F(ValoreGeneratoreTest, AValueThatIsNotAWhole64BitNumberIsRefused) {
    ValoreGeneratore v(t.db(), p);
    // An empty table yields a present but empty proposal, which `setta` then refuses like any
    // non-number.
    const auto vuoto = v.ricava("VUOTA", "ID");
    ASSERT_TRUE(vuoto);
    EXPECT_EQ(*vuoto, "");
    // Letters, empty text, a comma, a decimal point and 9223372036854775808 (one past the largest
    // 64-bit value) are each refused with a warning and no question, so no answer is scripted.
    for (const QString& valore : {QString("abc"), *vuoto, QString("1,5"), QString("12.0"),
                                  QString("9223372036854775808")})
        EXPECT_EQ(v.setta("G", valore), std::nullopt) << valore.toStdString();
    EXPECT_EQ(p.messages(),
              QStringList(5, "warning: Impostare un valore numerico da assegnare al generatore"));
    EXPECT_EQ(t.scalar("SELECT GEN_ID(G, 0) FROM RDB$DATABASE"), "5");
}

}  // namespace
