// Maintenance instructions applied, checked and undone on real databases: the exact
// messages and what the database holds afterwards.
#include <gtest/gtest.h>

#include <QFile>

#include "core/maintenance/VerificaManutenzione.h"
#include "ManutenzioniFixture.h"

#include "../common/QtPrinters.h"

using namespace qg;
using A = qg::Prompter::Answer;

namespace {

class EsecuzioneManutenzioniTest : public qgtest::manutenzioni::Fixture {
protected:
    // A second folder, besides the database's own, used as the alternative access-test folder.
    qgtest::TempDir altraCartella;
};

TEST_F(EsecuzioneManutenzioniTest, AddedFieldAppliedRefusedTwiceUndoneAndSeenAsNotApplied) {
    t.exec("CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));\n");
    // Stored scripts use CR as their line break, and the test string after "=" names the table and
    // field to look for.
    istruzione(1, "CLIENTI", "AggiungiCampi", "ALTER TABLE CLIENTI\rADD EMAIL VARCHAR (60);",
               "TestEsisteCampo=CLIENTI,EMAIL");
    auto e = esecuzione();

    prompter.answer(A::Yes);
    EXPECT_EQ(e.esegui({1}).eseguite, 1);
    EXPECT_EQ(prompter.messages(),
              QStringList({"question: Eseguire la manutenzione selezionata?",
                           "info: La manutenzione selezionata è stata eseguita con successo"}));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='CLIENTI' "
                       "AND RDB$FIELD_NAME='EMAIL'"),
              "1");

    prompter.clearTranscript();
    prompter.answer(A::Yes);
    // The repeated run is refused by the analysis. Its reason is the second message, after the
    // question, and no success message follows.
    EXPECT_EQ(e.esegui({1}).eseguite, 0);
    EXPECT_EQ(prompter.messages().value(1),
              "info: Analisi manutenzione numero 1:\rIl campo EMAIL esiste già");
    EXPECT_EQ(prompter.messages().size(), 2);

    prompter.clearTranscript();
    prompter.answer(A::Yes);
    EXPECT_TRUE(e.annulla(1));
    EXPECT_EQ(prompter.messages(),
              QStringList({"question: Confermare l'annullamento della manutenzione corrente?",
                           "info: Manutenzione annullata"}));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='CLIENTI' "
                       "AND RDB$FIELD_NAME='EMAIL'"),
              "0");

    prompter.clearTranscript();
    // Once the field is removed, annulla refuses and controlla reports the same not-applied state;
    // controlla itself returns true here.
    EXPECT_FALSE(e.annulla(1));
    EXPECT_EQ(prompter.messages(), QStringList({"info: La manutenzione non è ancora stata eseguita"}));
    prompter.clearTranscript();
    EXPECT_TRUE(e.controlla(1));
    EXPECT_EQ(prompter.messages(), QStringList({"info: La manutenzione non è ancora stata eseguita"}));
}

TEST_F(EsecuzioneManutenzioniTest, FailureAtCommitIsReportedAndNotCounted) {
    t.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);\n"
           "INSERT INTO T VALUES (1);\n");
    // The NOT NULL column cannot be added to a table that already has a row. Instruction 2 is
    // still applied, so one failure does not stop the rest.
    istruzione(1, "T", "AggiungiCampi", "ALTER TABLE T ADD OBBL INTEGER NOT NULL;",
               "TestEsisteCampo=T,OBBL");
    istruzione(2, "T", "AggiungiCampi", "ALTER TABLE T ADD LIBERO INTEGER;",
               "TestEsisteCampo=T,LIBERO");
    auto e = esecuzione();
    prompter.answer(A::Yes);
    const auto esito = e.esegui({1, 2});
    EXPECT_EQ(esito.totali, 2);
    EXPECT_EQ(esito.eseguite, 1);
    const auto& tr = prompter.transcript();
    ASSERT_EQ(tr.size(), 3);
    // With two instructions selected, the question uses the plural form with the count.
    EXPECT_EQ(tr[0].text, "Eseguire le 2 manutenzioni selezionate?");
    EXPECT_EQ(tr[1].kind, "error");
    EXPECT_TRUE(tr[1].text.startsWith("Esecuzione dell'istruzione 1 fallita\r\n (")) << tr[1].text.toStdString();
    // The summary joins totals, applied and not applied with CR.
    EXPECT_EQ(tr[2].text, "Operazione terminata.\rManutenzioni totali: 2\rManutenzioni eseguite: "
                          "1\rManutenzioni non eseguite: 1");
    EXPECT_EQ(righe("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                    "RDB$RELATION_NAME='T' ORDER BY RDB$FIELD_POSITION"),
              (std::vector<std::string>{"ID", "LIBERO"}));
}

TEST_F(EsecuzioneManutenzioniTest, KeyChangeOntoDuplicatesIsRefusedAndTableUntouched) {
    t.exec("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER NOT NULL);\n"
           "INSERT INTO R VALUES (1, 7);\nINSERT INTO R VALUES (2, 7);\n");
    // Both rows have A = 7, so a key on A alone would have duplicates.
    istruzione(1, "R", "ModChiave", "PROCEDURAVKS\rMODIFICACHIAVE(R,A)", "TestChiave=R");
    auto e = esecuzione();
    prompter.answer(A::Yes);
    EXPECT_EQ(e.esegui({1}).eseguite, 0);
    // A key change asks its question with a backup warning first. The analysis then refuses it
    // before anything is altered.
    EXPECT_EQ(prompter.messages(),
              QStringList({"question: Attenzione: Per la criticità della manutenzione che si "
                           "desidera eseguire si consiglia di effettuare un backup preventivo del "
                           "database. Eseguire la manutenzione selezionata?",
                           "info: Analisi manutenzione numero 1:\rImpostando la chiave primaria con "
                           "i campi A c'è il pericolo di ottenere una violazione di chiave. Provare "
                           "con un altro set di campi"}));
    EXPECT_EQ(righe("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN "
                    "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME=C.RDB$INDEX_NAME WHERE "
                    "C.RDB$RELATION_NAME='R' AND C.RDB$CONSTRAINT_TYPE='PRIMARY KEY'"),
              (std::vector<std::string>{"ID"}));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM R"), "2");
}

TEST_F(EsecuzioneManutenzioniTest, UndoOfAFilledTableNamesItsRowsAndNoKeepsIt) {
    istruzione(1, "NUOVA", "CreaTabella", "CREATE TABLE NUOVA (ID INTEGER);", "TestEsisteTabella=NUOVA");
    auto e = esecuzione();
    prompter.answer(A::Yes);
    ASSERT_EQ(e.esegui({1}).eseguite, 1);
    t.exec("INSERT INTO NUOVA VALUES (1);\nINSERT INTO NUOVA VALUES (2);\nINSERT INTO NUOVA VALUES (3);\n");
    prompter.clearTranscript();
    // Yes confirms the undo, and No answers the follow-up question about the 3 rows. The table is
    // kept and annulla returns false.
    prompter.answer(A::Yes).answer(A::No);
    EXPECT_FALSE(e.annulla(1));
    EXPECT_EQ(prompter.messages(),
              QStringList({"question: Confermare l'annullamento della manutenzione corrente?",
                           "question: La tabella NUOVA contiene 3 record: eliminarla comunque?"}));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM NUOVA"), "3");
    // A field that holds values asks the same way.
    istruzione(2, "NUOVA", "AggiungiCampi", "ALTER TABLE NUOVA ADD X INTEGER;", "TestEsisteCampo=NUOVA,X");
    prompter.clearTranscript();
    prompter.answer(A::Yes);
    ASSERT_EQ(e.esegui({2}).eseguite, 1);
    t.exec("UPDATE NUOVA SET X = 5 WHERE ID = 1;\n");
    prompter.clearTranscript();
    prompter.answer(A::Yes).answer(A::Yes);
    EXPECT_TRUE(e.annulla(2));
    // Only row 1 was set, so "1 valori" counts the values that are not NULL, not the rows.
    EXPECT_EQ(prompter.messages().value(1),
              "question: Il campo X della tabella NUOVA contiene 1 valori: eliminarlo comunque?");
}

TEST_F(EsecuzioneManutenzioniTest, FieldPositionsAreRanksAfterADrop) {
    t.exec("CREATE TABLE P (A INTEGER, B INTEGER, C INTEGER, D INTEGER);\n"
           "ALTER TABLE P DROP B;\n");
    VerificaManutenzione v(t.db());
    // D is stored at position 3 but is the third field.
    EXPECT_FALSE(v.verifica({1, "P", {}, "ModPosCampo", "ALTER TABLE P\rALTER D POSITION 3;", "-",
                             "TestPosizioneCampo=P,D,4,3"}));
    EXPECT_EQ(v.motivo(), "Il campo D della tabella P è già nella posizione 3");
    // Moving D to rank 1 gives D, A, C. The undo puts it back at rank 3.
    istruzione(1, "P", "ModPosCampo", "ALTER TABLE P\rALTER D POSITION 1;", "TestPosizioneCampo=P,D,3,1");
    auto e = esecuzione();
    prompter.answer(A::Yes);
    ASSERT_EQ(e.esegui({1}).eseguite, 1);
    prompter.answer(A::Yes);
    EXPECT_TRUE(e.annulla(1));
    EXPECT_EQ(righe("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                    "RDB$RELATION_NAME='P' ORDER BY RDB$FIELD_POSITION"),
              (std::vector<std::string>{"A", "C", "D"}));
}

// Reasons of the verification, one instruction each, on one small schema.
TEST_F(EsecuzioneManutenzioniTest, VerificationReasons) {
    // K has a key, an index on X and fields of each type the cases convert. SENZAPK has no key,
    // and GEN_K exists, for the generator cases.
    t.exec("CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20), N NUMERIC(15,2), "
           "G BIGINT, D DOUBLE PRECISION, C CHAR(5), X INTEGER);\n"
           "CREATE INDEX K_X ON K (X);\n"
           "CREATE TABLE SENZAPK (A INTEGER);\n"
           "CREATE GENERATOR GEN_K;\n");
    struct Caso {
        const char* tipo;
        const char* tabella;
        const char* sql;
        const char* verifica;
        const char* motivo;  // "" when applicable
    };
    // The cases show that a ModChiave script must start with PROCEDURAVKS, that one-argument
    // TestCampoCancellato passes, and that ModTCampo refuses a field in an index while ModTCampoCh
    // accepts it.
    const Caso casi[] = {
        {"AggiungiCampi", "NO", "x", "TestEsisteCampo=NO,F", "La tabella NO non esiste"},
        {"CreaGeneratore", "-", "x", "TestEsisteGeneratore=GEN_K", "Il generatore GEN_K esiste già"},
        {"AggiungiIndici", "K", "CREATE INDEX K_Y ON K\r(V, ZZ);", "TestEsisteIndice=K_Y",
         "Il campo ZZ non esiste"},
        {"AggiungiIndici", "K", "CREATE INDEX K_X ON K\r(V);", "TestEsisteIndice=K_X", "L'indice K_X esiste già"},
        {"EliminaCampo", "K", "x", "TestCampoCancellato=K,X",
         "Il campo X della tabella K fa parte dell'indice K_X"},
        {"EliminaCampo", "K", "x", "TestCampoCancellato=V", ""},
        {"EliminaGen", "-", "x", "TestGeneratoreCancellato=GEN_Z",
         "Il generatore GEN_Z non risulta presente nel database"},
        {"ModChiave", "K", "MODIFICACHIAVE(K,ID)", "TestChiave=K", "Lo script non riporta una procedura VKS"},
        {"ModChiave", "K", "PROCEDURAVKS\rMODIFICACHIAVE(K,ID)", "TestChiave=K",
         "La chiave della tabella K è già composta dai campi ID"},
        {"ModChiave", "K", "PROCEDURAVKS\rMODIFICACHIAVE(K,ID,V)", "TestChiave=K", ""},
        {"ModChiave", "K", "PROCEDURAVKS\rMODIFICACHIAVE(K,ID,X)", "TestChiave=K", ""},
        {"ModNCampo", "K", "x", "TestNomeCampo=V,C", "Il campo C è già presente"},
        {"ModTCampo", "SENZAPK", "PROCEDURAVKS\rCONVERTICAMPO(SENZAPK,A,INTEGER,FLOAT,0)",
         "TestTipoCampo=A,INTEGER,FLOAT", "La tabella SENZAPK non presenta chiavi primarie"},
        {"ModTCampo", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,V,VARCHAR,VARCHAR,20)",
         "TestTipoCampo=V,VARCHAR(20),VARCHAR(20)", "Il campo V è già di dimensione 20"},
        {"ModTCampo", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,V,VARCHAR,VARCHAR,10)",
         "TestTipoCampo=V,VARCHAR(20),VARCHAR(10)", "La dimensione del campo V può essere solo aumentata"},
        {"ModTCampo", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,V,VARCHAR,VARCHAR,30)",
         "TestTipoCampo=V,VARCHAR(20),VARCHAR(30)", ""},
        {"ModTCampo", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,G,VARCHAR,INTEGER,0)",
         "TestTipoCampo=G,VARCHAR,INTEGER", "Il campo G non è originariamente di tipo VARCHAR"},
        {"ModTCampo", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,G,BIGINT,DECIMAL,2)",
         "TestTipoCampo=G,BIGINT,DECIMAL(15,2)", ""},
        {"ModTCampo", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,D,FLOAT,DECIMAL,2)", "TestTipoCampo=D,FLOAT,DECIMAL", ""},
        {"ModTCampo", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,N,NUMERIC,DECIMAL,4)", "TestTipoCampo=N,DECIMAL,DECIMAL", ""},
        {"ModTCampo", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,C,CHAR,VARCHAR,10)", "TestTipoCampo=C,VARCHAR,VARCHAR", ""},
        {"ModTCampo", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,D,DOUBLE PRECISION,FLOAT,0)",
         "TestTipoCampo=D,FLOAT,FLOAT", "Il campo D è già di tipo FLOAT"},
        {"ModTCampo", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,X,INTEGER,FLOAT,0)", "TestTipoCampo=X,INTEGER,FLOAT",
         "Il campo X della tabella K fa parte dell'indice K_X"},
        {"ModTCampoCh", "K", "PROCEDURAVKS\rCONVERTICAMPO(K,X,INTEGER,FLOAT,0)", "TestTipoCampo=X,INTEGER,FLOAT", ""},
        {"ModNTabella", "K", "PROCEDURAVKS\rMODIFICANOMETABELLA(K,SENZAPK)", "TestNomeTabella=K,SENZAPK",
         "La tabella SENZAPK esiste già"},
        {"ModNTabella", "K", "PROCEDURAVKS\rALTRO(K,Z)", "TestNomeTabella=K,Z", "Lo script non rispetta la sintassi"},
    };
    VerificaManutenzione v(t.db());
    for (const Caso& c : casi) {
        const bool attesa = QString(c.motivo).isEmpty();
        // The fields are number, table, an empty third field, type, script, "-" and the test text.
        // The reason is compared only when verification refuses.
        EXPECT_EQ(v.verifica({7, c.tabella, {}, c.tipo, c.sql, "-", c.verifica}), attesa) << c.sql;
        EXPECT_EQ(attesa ? QString() : v.motivo(), QString(c.motivo)) << c.sql;
    }
    // The key on ID and X passed above. One NULL in X now makes the same check fail, so
    // verification reads the data at the time of the call.
    t.exec("INSERT INTO K (ID, X) VALUES (1, NULL);\n");
    EXPECT_FALSE(v.verifica({7, "K", {}, "ModChiave", "PROCEDURAVKS\rMODIFICACHIAVE(K,ID,X)", "-", "TestChiave=K"}));
    EXPECT_EQ(v.motivo(), "Il campo X presenta almeno un valore NULL");
}

TEST_F(EsecuzioneManutenzioniTest, ProceduresRunThroughTheRebuildsAndRenameIsUndone) {
    t.exec("CREATE TABLE VEC (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20));\n"
           "INSERT INTO VEC VALUES (1, 'x''y');\n");
    istruzione(1, "VEC", "ModTCampo", "PROCEDURAVKS\rCONVERTICAMPO(VEC,V,VARCHAR,VARCHAR,30)",
               "TestTipoCampo=V,VARCHAR(20),VARCHAR(30)");
    istruzione(2, "NUO", "ModNTabella", "PROCEDURAVKS\rMODIFICANOMETABELLA(VEC,NUO)", "TestNomeTabella=VEC,NUO");
    auto e = esecuzione();
    prompter.answer(A::Yes);
    // The conversion widens V from 20 to 30, and the rename moves the table. The value with its
    // quote survives both rebuilds.
    EXPECT_EQ(e.esegui({1, 2}).eseguite, 2);
    EXPECT_EQ(t.scalar("SELECT V FROM NUO"), "x'y");
    EXPECT_EQ(t.scalar("SELECT RDB$CHARACTER_LENGTH FROM RDB$FIELDS F JOIN RDB$RELATION_FIELDS R ON "
                       "R.RDB$FIELD_SOURCE=F.RDB$FIELD_NAME WHERE R.RDB$RELATION_NAME='NUO' AND "
                       "R.RDB$FIELD_NAME='V'"),
              "30");
    prompter.clearTranscript();
    prompter.answer(A::Yes);
    EXPECT_TRUE(e.annulla(2));
    EXPECT_EQ(t.scalar("SELECT V FROM VEC"), "x'y");
    prompter.clearTranscript();
    // No answer is queued, so undoing the conversion is refused with an info message before any
    // question.
    EXPECT_FALSE(e.annulla(1));
    EXPECT_EQ(prompter.messages(),
              QStringList({"info: La manutenzione selezionata non può essere annullata"}));
}

TEST_F(EsecuzioneManutenzioniTest, IncompleteInstructionsAreNamed) {
    // An empty table field makes the instruction incomplete. controlla, annulla and esegui each
    // report it in their own words, and esegui only after its question.
    istruzione(1, "", "CreaTabella", "CREATE TABLE Z (A INTEGER);", "TestEsisteTabella=Z");
    auto e = esecuzione();
    EXPECT_FALSE(e.controlla(1));
    EXPECT_FALSE(e.annulla(1));
    prompter.answer(A::Yes);
    e.esegui({1});
    EXPECT_EQ(prompter.messages(),
              QStringList({"info: Impossibile eseguire l'operazione: dati della manutenzione incompleti",
                           "info: La manutenzione selezionata non ha una tabella specificata",
                           "question: Eseguire la manutenzione selezionata?",
                           "warning: La manutenzione 1 non ha dati asufficienza per essere eseguita"}));
    prompter.clearTranscript();
    // An empty selection gives one info message and asks nothing.
    e.esegui({});
    EXPECT_EQ(prompter.messages(), QStringList({"info: Nessuna manutenzione selezionata"}));
}

TEST_F(EsecuzioneManutenzioniTest, AccessTestFolderIsTheArchiveFolderOnlyWhenLocal) {
    const QString cartellaDb = QString::fromStdString(t.dir().path().string());
    const QString altra = QString::fromStdString(altraCartella.path().string());
    qg::test::TestProgress pr;
    // A local database path makes the access test use the database's own folder. A path starting
    // with "server:" uses the folder passed in.
    EXPECT_EQ(EsecuzioneManutenzioni(archivio(), prompter, pr, altra, cartellaDb + "/ditta.fdb").cartellaProva(),
              cartellaDb);
    EXPECT_EQ(EsecuzioneManutenzioni(archivio(), prompter, pr, altra, "server:/dati/ditta.fdb").cartellaProva(),
              altra);
    // The key-field change writes its line there before it starts.
    t.exec("CREATE TABLE KC (ID VARCHAR(5) NOT NULL PRIMARY KEY);\n");
    istruzione(1, "KC", "ModTCampoCh", "PROCEDURAVKS\rCONVERTICAMPO(KC,ID,VARCHAR,VARCHAR,9)",
               "TestTipoCampo=ID,VARCHAR(5),VARCHAR(9)");
    EsecuzioneManutenzioni e(archivio(), prompter, pr, altra, "server:/dati/ditta.fdb");
    prompter.answer(A::Yes);
    EXPECT_EQ(e.esegui({1}).eseguite, 1) << prompter.messages().join("\n").toStdString();
    // Converting a key field writes ReadMe.txt in the access-test folder. The file begins with a
    // fixed text, the folder and a space.
    QFile readMe(altra + "/ReadMe.txt");
    ASSERT_TRUE(readMe.open(QIODevice::ReadOnly));
    EXPECT_TRUE(readMe.readAll().startsWith("Test diritti di accesso alla directory " + altra.toUtf8() + " "));
}

}  // namespace
