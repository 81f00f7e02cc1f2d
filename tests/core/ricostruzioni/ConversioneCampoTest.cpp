// The type change of a field outside the key: one ALTER for the pairs the server
// converts, a support field filled row by row for the others, and the table left as it
// was whenever a step fails.
#include "RicostruzioniFixture.h"
#include "core/ricostruzioni/ConversioneCampo.h"
#include "core/schema/GeneratoreDdl.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {


// ARTICOLI holds a UTF8 text field, a text field with '12', 'ab' and an empty string, a double
// with a NULL in row 2, and NOTA. The rows are keyed 1 to 3.
class ConversioneCampoTest : public qgtest::ricostruzioni::Fixture {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE ARTICOLI (CODICE INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(20) "
            "CHARACTER SET UTF8, QUANTITA VARCHAR(10), PESO DOUBLE PRECISION, NOTA VARCHAR(10));\n"
            "INSERT INTO ARTICOLI VALUES (1, 'città', '12', 1.234, 'x');\n"
            "INSERT INTO ARTICOLI VALUES (2, 'l''altra', 'ab', NULL, 'y');\n"
            "INSERT INTO ARTICOLI VALUES (3, NULL, '', 2.5, 'z');\n");
    }
    // The table's fields in order, as declared.
    QStringList campi() {
        // The catalogue is read again at each call, so the list reflects the table after a
        // conversion. Fields appear in their declared order, so a field that moved to the end
        // shows.
        const Catalogo c = catalogo();
        QStringList out;
        for (const auto& f : c.tabella("ARTICOLI")->campi) out << GeneratoreDdl(c).colonnaDdl(f);
        return out;
    }
};

TEST_F(ConversioneCampoTest, APairTheServerConvertsTakesOneAlter) {
    auto c = contesto();
    // The same type with a new size is a pair the server converts directly.
    ASSERT_TRUE(ConversioneCampo::esegui(c, "ARTICOLI", "DESCRIZIONE", "VarChar", "VarChar", 30))
        << c.ultimoErrore().toStdString();
    // The field keeps its place and its character set.
    EXPECT_EQ(campi(), QStringList({"CODICE INTEGER NOT NULL",
                                    "DESCRIZIONE VARCHAR(30) CHARACTER SET UTF8",
                                    "QUANTITA VARCHAR(10)", "PESO DOUBLE PRECISION",
                                    "NOTA VARCHAR(10)"}));
    // The accented text and the quote come back unchanged, and the NULL of row 3 stays NULL.
    EXPECT_EQ(righe("SELECT DESCRIZIONE FROM ARTICOLI ORDER BY CODICE"),
              (std::vector<std::string>{"città", "l'altra", "<null>"}));
    EXPECT_TRUE(prompter.messages().isEmpty());
    // An empty result means no Errore.sql was written.
    EXPECT_EQ(erroreSql(), "");
}

TEST_F(ConversioneCampoTest, TextToIntegerGoesThroughASupportFieldAndReportsEachZero) {
    auto c = contesto();
    QStringList azzerati;
    // The optional list collects one line for each value that cannot become an integer.
    ASSERT_TRUE(
        ConversioneCampo::esegui(c, "ARTICOLI", "QUANTITA", "VARCHAR", "INTEGER", 0, &azzerati))
        << c.ultimoErrore().toStdString();
    // Only row 2 is reported. '12' becomes 12, and the empty string of row 3 ends as NULL without
    // a message.
    const QString riga =
        "Il valore 'ab' del campo QUANTITA (CODICE=2) non è un numero intero: convertito in 0";
    EXPECT_EQ(azzerati, QStringList{riga});
    // The same line reaches the progress, the list, and the prompter as a warning.
    EXPECT_EQ(progress.lines(), QStringList{riga});
    EXPECT_EQ(prompter.messages(), QStringList{"warning: " + riga});
    EXPECT_EQ(righe("SELECT CODICE, QUANTITA FROM ARTICOLI ORDER BY CODICE"),
              (std::vector<std::string>{"1|12", "2|0", "3|<null>"}));
    // The converted field is the last one; no support field is left.
    EXPECT_EQ(campi().last(), "QUANTITA INTEGER");
    EXPECT_EQ(campi().size(), 5);
}

TEST_F(ConversioneCampoTest, FloatToDecimalRoundsToTheNewDecimals) {
    // The NOT NULL step needs every row filled, so row 2's NULL weight becomes 0 first.
    t.exec("UPDATE ARTICOLI SET PESO = 0 WHERE PESO IS NULL;\n");
    t.exec("ALTER TABLE ARTICOLI ALTER PESO SET NOT NULL;\n");
    auto c = contesto();
    // The size 2 is the number of decimals; the DDL below shows DECIMAL(15,2).
    ASSERT_TRUE(ConversioneCampo::esegui(c, "ARTICOLI", "PESO", "FLOAT", "DECIMAL", 2))
        << c.ultimoErrore().toStdString();
    // 1.234 rounds to 1.23, while 0 and 2.5 are shown with two decimals.
    EXPECT_EQ(righe("SELECT PESO FROM ARTICOLI ORDER BY CODICE"),
              (std::vector<std::string>{"1.23", "0.00", "2.50"}));
    // NOT NULL is kept.
    EXPECT_EQ(campi().last(), "PESO DECIMAL(15,2) NOT NULL");
}

TEST_F(ConversioneCampoTest, AFailureAfterTheFillLeavesTheOriginalAndNoSupportField) {
    // A view holds the field: the server refuses to drop it.
    t.exec("CREATE VIEW V_QUANTITA AS SELECT CODICE, QUANTITA FROM ARTICOLI;\n");
    const QStringList prima = campi();
    const auto righePrima = righe("SELECT * FROM ARTICOLI ORDER BY CODICE");
    auto c = contesto();
    // The fill into the new field succeeds before the drop is attempted.
    EXPECT_FALSE(ConversioneCampo::esegui(c, "ARTICOLI", "QUANTITA", "VARCHAR", "INTEGER", 0));
    ASSERT_EQ(prompter.transcript().size(), 1);
    EXPECT_EQ(prompter.transcript()[0].kind, "error");
    EXPECT_TRUE(prompter.transcript()[0].text.startsWith("Errore: conversione procedurale fallita\n"))
        << prompter.transcript()[0].text.toStdString();
    EXPECT_EQ(campi(), prima);
    EXPECT_EQ(righe("SELECT * FROM ARTICOLI ORDER BY CODICE"), righePrima);
    // Errore.sql holds only the refused DROP, ending in CR LF.
    EXPECT_EQ(erroreSql(), "ALTER TABLE ARTICOLI DROP QUANTITA;\r\n");
}

TEST_F(ConversioneCampoTest, AStopDuringTheFillDropsTheSupportField) {
    // This context uses a progress object that asks to stop, in place of the fixture's progress,
    // so the fill is interrupted.
    qg::test::StopAfterProgress fermo(1);
    ContestoRicostruzione c(t.db(), prompter, fermo, lavoro());
    const QStringList prima = campi();
    EXPECT_FALSE(ConversioneCampo::esegui(c, "ARTICOLI", "QUANTITA", "VARCHAR", "INTEGER", 0));
    // The generic failure heading is followed by "Operazione interrotta".
    EXPECT_EQ(prompter.messages(),
              QStringList{"error: Errore: conversione procedurale fallita\nOperazione interrotta"});
    EXPECT_EQ(campi(), prima);
}

TEST_F(ConversioneCampoTest, APairWithoutAValueRuleConvertsOnlyAnEmptyTable) {
    const QStringList prima = campi();
    auto c = contesto();
    // VARCHAR to DATE has no rule for converting values, so with rows present the call is refused
    // and NOTA keeps its place.
    EXPECT_FALSE(ConversioneCampo::esegui(c, "ARTICOLI", "NOTA", "VARCHAR", "DATE", 0));
    EXPECT_EQ(prompter.messages(),
              QStringList{"error: Errore: conversione procedurale fallita\nNessuna regola per "
                          "convertire i valori da VARCHAR a DATE"});
    EXPECT_EQ(campi(), prima);

    t.exec("DELETE FROM ARTICOLI;\n");
    prompter.clearTranscript();
    // With the table empty there are no values to convert, so the same pair succeeds and NOTA
    // moves to the end as DATE.
    ASSERT_TRUE(ConversioneCampo::esegui(c, "ARTICOLI", "NOTA", "VARCHAR", "DATE", 0))
        << c.ultimoErrore().toStdString();
    EXPECT_EQ(campi().last(), "NOTA DATE");
}

TEST_F(ConversioneCampoTest, WrongRequestsAreRefusedWithTheirReason) {
    // A support field's name already taken is never dropped.
    t.exec("ALTER TABLE ARTICOLI ADD QUANTITA_1 INTEGER;\n");
    // Each case gives the field, the old type, the new type, the size, and the start of the one
    // message expected.
    const struct {
        const char *campo, *vecchio, *nuovo;
        int dimensione;
        const char* messaggio;
    } casi[] = {
        {"PESO", "INTEGER", "VARCHAR", 20,
         "error: Il campo PESO non è originariamente di tipo INTEGER"},
        {"SCONTO", "FLOAT", "DECIMAL", 2, "error: Il campo SCONTO non esiste"},
        {"NOTA", "VARCHAR", "DATETIME", 0, "error: Tipo di campo sconosciuto: DATETIME"},
        {"NOTA", "VarChar", "VarChar", 5, "error: Errore: Conversione SQL fallita\n"},
        {"QUANTITA", "VARCHAR", "INTEGER", 0, "error: Errore: conversione procedurale fallita\n"},
    };
    // PESO is DOUBLE, not INTEGER. SCONTO does not exist and DATETIME is unknown. Shrinking NOTA
    // to 5 is refused by the server, and QUANTITA's support name is taken.
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.messaggio);
        // The transcript is cleared each round, so exactly one message belongs to each case.
        prompter.clearTranscript();
        const QStringList prima = campi();
        auto c = contesto();
        EXPECT_FALSE(
            ConversioneCampo::esegui(c, "ARTICOLI", caso.campo, caso.vecchio, caso.nuovo, caso.dimensione));
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages()[0].startsWith(caso.messaggio))
            << prompter.messages()[0].toStdString();
        // No refusal may change the field list.
        EXPECT_EQ(campi(), prima);
    }
}

}  // namespace
