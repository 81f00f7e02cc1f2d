// The type change of a key field: the keys that hold it dropped and added back in the
// transaction of the ALTER, every value byte for byte as it was.
#include "RicostruzioniFixture.h"
#include "core/ricostruzioni/ConversioneCampoChiave.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// CLIENTI is keyed on a VARCHAR(10) CODICE, and FATTURE refers to it through a named foreign key
// with ON UPDATE CASCADE. The key field therefore sits under a primary key and is referenced by
// another table.
class ConversioneCampoChiaveTest : public qgtest::ricostruzioni::Fixture {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE CLIENTI (CODICE VARCHAR(10) NOT NULL, NOME VARCHAR(30), "
            "CONSTRAINT PK_CLIENTI PRIMARY KEY (CODICE));\n"
            "CREATE TABLE FATTURE (NUMERO INTEGER NOT NULL PRIMARY KEY, CLIENTE VARCHAR(10), "
            "CONSTRAINT FK_FATTURE_CLIENTE FOREIGN KEY (CLIENTE) REFERENCES CLIENTI (CODICE) "
            "ON UPDATE CASCADE);\n");
        // Values a conversion through text literals would have altered.
        fb::Transaction tr(t.db());
        // The values go in as statement parameters, so the quote, the CR LF pair and the accented
        // character reach the table exactly as written.
        fb::Statement cliente(t.db(), tr), fattura(t.db(), tr);
        cliente.setSql("INSERT INTO CLIENTI VALUES (:C, :N)");
        fattura.setSql("INSERT INTO FATTURE VALUES (:N, :C)");
        int n = 0;
        // Each code gets one customer, named "nome " followed by the code, and one invoice
        // numbered 1, 2 and 3 in this order. kDati returns them in the same order.
        for (const char* codice : {"D'Angelo", "a\r\nb", "x´y"}) {
            cliente.param("C").setString(codice);
            cliente.param("N").setString(std::string("nome ") + codice);
            cliente.execute();
            fattura.param("N").setInt(++n);
            fattura.param("C").setString(codice);
            fattura.execute();
        }
        tr.commit();
    }
    // One line per primary or foreign key: table, constraint name, type and index name, sorted. A
    // key that came back under another name or index would make the list differ.
    std::vector<std::string> vincoli() {
        return righe(
            "SELECT TRIM(RDB$RELATION_NAME) || ' ' || TRIM(RDB$CONSTRAINT_NAME) || ' ' || "
            "TRIM(RDB$CONSTRAINT_TYPE) || ' ' || TRIM(RDB$INDEX_NAME) FROM "
            "RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY') "
            "ORDER BY 1");
    }
    // Returns the character length of the domain behind CLIENTI.CODICE, as text, which is "10"
    // before any conversion.
    std::string tipoCodice() {
        return t.scalar(
            "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
            "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'CLIENTI' AND "
            "R.RDB$FIELD_NAME = 'CODICE'");
    }
    // Joins every invoice to its customer, so a change on either side of the key value would show.
    const char* kDati =
        "SELECT C.CODICE, C.NOME, F.NUMERO, F.CLIENTE FROM CLIENTI C JOIN FATTURE F ON "
        "F.CLIENTE = C.CODICE ORDER BY F.NUMERO";
};

TEST_F(ConversioneCampoChiaveTest, AReferencedKeyGrowsWithItsValuesUntouched) {
    const auto dati = righe(kDati);
    ASSERT_EQ(dati.size(), 3u);
    // Invoice 2 carries the code with the CR LF pair in CODICE, in the name and in CLIENTE, with
    // the parts joined by "|".
    EXPECT_EQ(dati[1], "a\r\nb|nome a\r\nb|2|a\r\nb");
    const auto prima = vincoli();
    auto c = contesto();
    // Widens CODICE from 10 to 30 characters. The type names are given in mixed case.
    ASSERT_TRUE(ConversioneCampoChiave::esegui(c, "CLIENTI", "CODICE", "VarChar", "VarChar", 30))
        << c.ultimoErrore().toStdString();
    EXPECT_EQ(tipoCodice(), "30");
    EXPECT_EQ(righe(kDati), dati);
    EXPECT_EQ(vincoli(), prima);
    EXPECT_TRUE(prompter.messages().isEmpty());
    // The foreign key still works, with its rule.
    t.exec("UPDATE CLIENTI SET CODICE = 'D''Angelo 2' WHERE CODICE = 'D''Angelo';\n");
    EXPECT_EQ(t.scalar("SELECT CLIENTE FROM FATTURE WHERE NUMERO = 1"), "D'Angelo 2");
}

TEST_F(ConversioneCampoChiaveTest, AChangeTheServerRefusesLeavesEveryKeyInPlace) {
    const auto dati = righe(kDati);
    const auto prima = vincoli();
    auto c = contesto();
    // Asks to shrink CODICE to 5 characters, an ALTER the server refuses.
    EXPECT_FALSE(ConversioneCampoChiave::esegui(c, "CLIENTI", "CODICE", "VARCHAR", "VARCHAR", 5));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith(
        "error: Impossibile ricreare la tabella CLIENTI per  la conversione del campo\n"))
        << prompter.messages()[0].toStdString();
    // The length is still 10, and the keys and joined rows match their state before the call.
    EXPECT_EQ(tipoCodice(), "10");
    EXPECT_EQ(vincoli(), prima);
    EXPECT_EQ(righe(kDati), dati);
    // The refused statement is stored in Errore.sql of the work folder.
    EXPECT_TRUE(erroreSql().startsWith("ALTER TABLE CLIENTI ALTER CODICE TYPE VARCHAR(5)"))
        << erroreSql().toStdString();
}

}  // namespace
