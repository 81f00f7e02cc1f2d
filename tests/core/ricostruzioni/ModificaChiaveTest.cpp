// The key change: a new primary key in one transaction, the table, its rows, triggers,
// indexes and grants untouched; NULLs, duplicates and keys in use refused first.
#include "RicostruzioniFixture.h"
#include "core/ricostruzioni/ModificaChiave.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// LISTINO is keyed on ARTICOLO under PK_LISTINO, with a price index, a trigger setting a missing
// PREZZO to 99, and a SELECT grant to PUBLIC. The LISTINO value 1 repeats, and NOTA is NULL in row
// 3.
class ModificaChiaveTest : public qgtest::ricostruzioni::Fixture {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE LISTINO (ARTICOLO INTEGER NOT NULL, LISTINO INTEGER, PREZZO "
            "NUMERIC(15,2), NOTA VARCHAR(20), CONSTRAINT PK_LISTINO PRIMARY KEY (ARTICOLO));\n"
            "CREATE INDEX IX_LISTINO_PREZZO ON LISTINO (PREZZO);\n"
            "CREATE TRIGGER TR_LISTINO FOR LISTINO BEFORE INSERT AS BEGIN NEW.PREZZO = "
            "COALESCE(NEW.PREZZO, 99); END;\n"
            "GRANT SELECT ON LISTINO TO PUBLIC;\n"
            "INSERT INTO LISTINO VALUES (1, 1, 10.5, 'a');\n"
            "INSERT INTO LISTINO VALUES (2, 1, 20, 'b');\n"
            "INSERT INTO LISTINO VALUES (3, 2, 30, NULL);\n");
    }
    // What must not change but the key: rows, indexes, triggers, grants.
    std::vector<std::string> resto() {
        // Gathers the three rows plus the non-key index, the user trigger and the PUBLIC grant,
        // six lines in all. The PK_ filter leaves out the key's own index.
        std::vector<std::string> r = righe("SELECT * FROM LISTINO ORDER BY ARTICOLO");
        for (const auto& s :
             righe("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = "
                   "'LISTINO' AND RDB$INDEX_NAME NOT STARTING 'PK_'"))
            r.push_back("indice " + s);
        for (const auto& s : righe("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE "
                                   "RDB$RELATION_NAME = 'LISTINO' AND RDB$SYSTEM_FLAG = 0"))
            r.push_back("trigger " + s);
        for (const auto& s : righe("SELECT TRIM(RDB$USER) || RDB$PRIVILEGE FROM "
                                   "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'LISTINO' AND "
                                   "RDB$USER = 'PUBLIC'"))
            r.push_back("grant " + s);
        return r;
    }
    // Returns "name:index:fields", or an empty string when the table has no primary key.
    QString chiave() {
        const Catalogo c = catalogo();
        const TabellaCatalogo& l = *c.tabella("LISTINO");
        if (!l.haChiavePrimaria) return {};
        return l.chiavePrimaria.nome + ":" + l.chiavePrimaria.indice + ":" +
               l.chiavePrimaria.campi.join(',');
    }
};

TEST_F(ModificaChiaveTest, TheKeyGetsItsNewFieldsUnderItsOldName) {
    const auto prima = resto();
    ASSERT_EQ(prima.size(), 6u);
    auto c = contesto();
    // The pairs (1,1), (2,1) and (3,2) are distinct, so the wider key is accepted.
    ASSERT_TRUE(ModificaChiave::esegui(c, "LISTINO", {"ARTICOLO", "LISTINO"}))
        << c.ultimoErrore().toStdString();
    EXPECT_EQ(chiave(), "PK_LISTINO:PK_LISTINO:ARTICOLO,LISTINO");
    EXPECT_EQ(resto(), prima);
    // A field that joins the key becomes NOT NULL.
    EXPECT_FALSE(catalogo().tabella("LISTINO")->campo("LISTINO")->tipo.colonna.nullable);
    EXPECT_TRUE(prompter.messages().isEmpty());
    // The trigger still runs.
    t.exec("INSERT INTO LISTINO (ARTICOLO, LISTINO) VALUES (1, 2);\n");
    EXPECT_EQ(t.scalar("SELECT PREZZO FROM LISTINO WHERE ARTICOLO = 1 AND LISTINO = 2"), "99.00");
}

TEST_F(ModificaChiaveTest, AServerNamedKeyKeepsBothItsNames) {
    // The unnamed key gets a constraint name and an RDB$PRIMARY index name from the server.
    t.exec(
        "CREATE TABLE MOVIMENTI (ID INTEGER NOT NULL PRIMARY KEY, RIGA INTEGER NOT NULL);\n"
        "INSERT INTO MOVIMENTI VALUES (1, 1);\n"
        "INSERT INTO MOVIMENTI VALUES (2, 1);\n");
    const TabellaCatalogo prima = *catalogo().tabella("MOVIMENTI");
    ASSERT_TRUE(prima.chiavePrimaria.indice.startsWith("RDB$PRIMARY"));
    auto c = contesto();
    ASSERT_TRUE(ModificaChiave::esegui(c, "MOVIMENTI", {"ID", "RIGA"}))
        << c.ultimoErrore().toStdString();
    const TabellaCatalogo dopo = *catalogo().tabella("MOVIMENTI");
    // Both server-generated names are kept rather than replaced by a name built from the table.
    EXPECT_EQ(dopo.chiavePrimaria.nome, prima.chiavePrimaria.nome);
    EXPECT_EQ(dopo.chiavePrimaria.indice, prima.chiavePrimaria.indice);
    EXPECT_EQ(dopo.chiavePrimaria.campi, QStringList({"ID", "RIGA"}));
}

TEST_F(ModificaChiaveTest, NullsDuplicatesAndKeysInUseAreRefusedAndNothingChanges) {
    t.exec("CREATE TABLE VOCI (ID INTEGER NOT NULL, CONSTRAINT PK_VOCI PRIMARY KEY (ID));\n");
    const auto prima = resto();
    // Each case gives the table, the fields of the new key, and the one message expected.
    const struct {
        const char* tabella;
        QStringList campi;
        const char* messaggio;
    } casi[] = {
        {"LISTINO", {"LISTINO"},
         "error: Impostando la chiave primaria con i campi LISTINO c'è il pericolo di ottenere "
         "una violazione di chiave. Provare con un altro set di campi"},
        {"LISTINO", {"ARTICOLO", "NOTA"}, "error: Il campo NOTA presenta almeno un valore NULL"},
        {"LISTINO", {"ARTICOLO", "SCONTO"}, "error: Il campo SCONTO non esiste"},
        {"NESSUNA", {"ID"}, "error: Tabella NESSUNA inesistente"},
        {"VOCI", {}, "error: Nessun campo indicato per la nuova chiave della tabella VOCI"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.messaggio);
        prompter.clearTranscript();
        auto c = contesto();
        EXPECT_FALSE(ModificaChiave::esegui(c, caso.tabella, caso.campi));
        EXPECT_EQ(prompter.messages(), QStringList{caso.messaggio});
        // After every case LISTINO's key is unchanged, and so are its rows, index, trigger and
        // grant.
        EXPECT_EQ(chiave(), "PK_LISTINO:PK_LISTINO:ARTICOLO");
        EXPECT_EQ(resto(), prima);
    }
    // A key that another table refers to stays.
    t.exec("CREATE TABLE PREZZI (ARTICOLO INTEGER REFERENCES LISTINO (ARTICOLO));\n");
    prompter.clearTranscript();
    auto c = contesto();
    // The fields are valid for a key, yet the call is refused because PREZZO refers to the current
    // key.
    EXPECT_FALSE(ModificaChiave::esegui(c, "LISTINO", {"ARTICOLO", "LISTINO"}));
    ASSERT_EQ(prompter.transcript().size(), 1);
    EXPECT_TRUE(prompter.transcript()[0].text.startsWith(
        "Impossibile modificare la chiave della tabella LISTINO: la chiave esterna INTEG_"))
        << prompter.transcript()[0].text.toStdString();
    EXPECT_EQ(chiave(), "PK_LISTINO:PK_LISTINO:ARTICOLO");
}

TEST_F(ModificaChiaveTest, ATableWithoutAKeyGetsOne) {
    t.exec(
        "CREATE TABLE APPUNTI (DATA DATE, TESTO VARCHAR(40));\n"
        "INSERT INTO APPUNTI VALUES ('2024-01-01', 'uno');\n"
        "INSERT INTO APPUNTI VALUES ('2024-01-02', 'due');\n");
    auto c = contesto();
    // Lower-case table and field names are accepted. A table without a key gets one named after
    // the table plus _PK.
    ASSERT_TRUE(ModificaChiave::esegui(c, "appunti", {"data"})) << c.ultimoErrore().toStdString();
    const TabellaCatalogo a = *catalogo().tabella("APPUNTI");
    EXPECT_EQ(a.chiavePrimaria.nome, "APPUNTI_PK");
    EXPECT_EQ(a.chiavePrimaria.campi, QStringList{"DATA"});
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM APPUNTI"), "2");
    // A 28-character name is cut to 27 characters before "_PK", giving 30 characters.
    EXPECT_EQ(ModificaChiave::nomeNuovaChiave(QString(28, u'T')), QString(27, u'T') + "_PK");
}

}  // namespace
