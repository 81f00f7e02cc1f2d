// What the structure wizards write and what they refuse before writing.
#include <gtest/gtest.h>

#include "core/maintenance/TestiWizard.h"
#include "core/maintenance/TipiIstruzione.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;
using W = qg::TestiWizard;

namespace {

// Each field is {name, type, extension, key}. Key fields get NOT NULL and join a constraint named
// after the table with "_PK".
TEST(TestiWizardTest, NewTableGivesFiveLines) {
    const auto r = W::creaTabella("CLIENTI", {{"ID", "INTEGER", "", true}, {"NOME", "VARCHAR", "40", false}});
    EXPECT_EQ(r.sql, "CREATE TABLE CLIENTI (\rID INTEGER NOT NULL,\rNOME VARCHAR(40),\r"
                     "CONSTRAINT CLIENTI_PK PRIMARY KEY(ID)\r);");
    EXPECT_EQ(r.verifica, "TestEsisteTabella=CLIENTI");
    EXPECT_EQ(r.tipo, "CreaTabella");
    // No key: no constraint and no comma after the last field; a long name is cut.
    EXPECT_EQ(W::creaTabella("T", {{"A", "DECIMAL", "2", false}}).sql, "CREATE TABLE T (\rA DECIMAL(15,2));");
    // A 29-character table name is cut to 27 characters before "_PK" is appended.
    EXPECT_TRUE(W::creaTabella(QString(29, u'X'), {{"A", "INTEGER", "", true}})
                    .sql.contains("CONSTRAINT " + QString(27, u'X') + "_PK PRIMARY KEY(A)"));
}

// Every wizard result pairs its SQL with the verification text that later checks it, and with a
// type that TipiIstruzione accepts.
TEST(TestiWizardTest, EachTypeWritesWhatTheVerificationReads) {
    struct Caso {
        W::Risultato r;
        const char* sql;
        const char* verifica;
    };
    const Caso casi[] = {
        {W::aggiungiCampo("T", {"F", "VARCHAR", "30"}, 3, 5), "ALTER TABLE T\rADD F VARCHAR (30),\rALTER F POSITION 3;",
         "TestEsisteCampo=T,F"},
        {W::aggiungiCampo("T", {"F", "DECIMAL", "2"}, 6, 5), "ALTER TABLE T\rADD F DECIMAL (15,2);", "TestEsisteCampo=T,F"},
        {W::creaGeneratore("G"), "CREATE GENERATOR G;", "TestEsisteGeneratore=G"},
        {W::aggiungiIndice("T", "I", {"A", "B"}, true), "CREATE DESCENDING INDEX I ON T\r(A,B);", "TestEsisteIndice=I"},
        {W::eliminaCampo("T", "F"), "ALTER TABLE T\rDROP F;", "TestCampoCancellato=F"},
        {W::eliminaGeneratore("G"), "DROP GENERATOR G;", "TestGeneratoreCancellato=G"},
        {W::eliminaIndice("T", "I"), "DROP INDEX I;", "TestIndiceCancellato=I"},
        {W::eliminaTabella("T"), "DROP TABLE T;", "TestTabellaCancellata=T"},
        {W::modificaChiave("T", {"A", "B"}), "PROCEDURAVKS\rMODIFICACHIAVE(T,A,B)", "TestChiave=T"},
        {W::modificaNomeCampo("T", "A", "B"), "ALTER TABLE T\rALTER A TO B;", "TestNomeCampo=A,B"},
        {W::modificaTipoCampo("T", "F", "VARCHAR", "20", "VARCHAR", "30"),
         "PROCEDURAVKS\rCONVERTICAMPO(T,F,VARCHAR,VARCHAR,30)", "TestTipoCampo=F,VARCHAR(20),VARCHAR(30)"},
        {W::modificaTipoCampo("T", "F", "DECIMAL", "2", "decimal", "4", true),
         "PROCEDURAVKS\rCONVERTICAMPO(T,F,DECIMAL,DECIMAL,4)", "TestTipoCampo=F,DECIMAL(15,2),DECIMAL(15,4)"},
        {W::modificaTipoCampo("T", "F", "INTEGER", "", "FLOAT", "x"), "PROCEDURAVKS\rCONVERTICAMPO(T,F,INTEGER,FLOAT,0)",
         "TestTipoCampo=F,INTEGER,FLOAT"},
        {W::modificaNomeTabella("T", "U"), "PROCEDURAVKS\rMODIFICANOMETABELLA(T,U)", "TestNomeTabella=T,U"},
        {W::modificaPosizioneCampo("T", "F", 2, 1), "ALTER TABLE T\rALTER F POSITION 1;", "TestPosizioneCampo=T,F,2,1"},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(c.r.sql, c.sql);
        EXPECT_EQ(c.r.verifica, c.verifica);
        EXPECT_TRUE(TipiIstruzione::valido(c.r.tipo)) << c.r.tipo.toStdString();
    }
    // A table rename records the new name as its table; a generator records "-".
    EXPECT_EQ(W::modificaNomeTabella("T", "U").tabella, "U");
    EXPECT_EQ(W::creaGeneratore("G").tabella, "-");
    // The verification's and the procedure's own reading of those texts.
    EXPECT_EQ(TipiIstruzione::parametri("PROCEDURAVKS\rCONVERTICAMPO( T , F,VARCHAR,VARCHAR ,30)"),
              QStringList({"T", "F", "VARCHAR", "VARCHAR", "30"}));
    // `argomenti` splits after "=" on commas and spaces, and double quotes keep a value containing
    // a space together.
    EXPECT_EQ(TipiIstruzione::argomenti("TestNomeCampo=\"A B\", C D"), QStringList({"A B", "C", "D"}));
}

// Each check returns an empty text when the value is accepted, or the message shown to the user.
TEST(TestiWizardTest, UpFrontChecksNameTheLimit) {
    struct Caso {
        QString messaggio;
        const char* atteso;
    };
    const Caso casi[] = {
        {W::controllaNome("CLIENTI_2"), ""},
        {W::controllaNome("clienti"), "Il nome clienti non è valido: usare lettere maiuscole, cifre e \"_\", "
                                      "iniziando con una lettera"},
        {W::controllaNome("A-B"), "Il nome A-B non è valido: usare lettere maiuscole, cifre e \"_\", iniziando "
                                  "con una lettera"},
        {W::controllaNome("SELECT"), "Il nome SELECT non è valido: usare lettere maiuscole, cifre e \"_\", "
                                     "iniziando con una lettera"},
        {W::controllaNome(QString(32, u'A')), "Il nome AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA supera i 31 caratteri ammessi"},
        {W::controllaEstensione("VARCHAR", "0"), "La lunghezza di un campo VARCHAR deve essere compresa tra 1 e "
                                                 "32765 caratteri"},
        {W::controllaEstensione("VARCHAR", "40000"), "La lunghezza di un campo VARCHAR deve essere compresa tra 1 "
                                                     "e 32765 caratteri"},
        {W::controllaEstensione("VARCHAR", "8192", 4), "La lunghezza di un campo VARCHAR deve essere compresa "
                                                       "tra 1 e 8191 caratteri"},
        {W::controllaEstensione("VARCHAR", "32765"), ""},
        {W::controllaEstensione("DECIMAL", "16"), "I decimali di un campo DECIMAL devono essere compresi tra 0 e 15"},
        {W::controllaEstensione("DECIMAL", "0"), ""},
        {W::controllaEstensione("INTEGER", ""), ""},
        {W::controllaPosizione(6, 6), ""},
        {W::controllaPosizione(7, 6), "La posizione deve essere compresa tra 1 e 6"},
        {W::controllaPosizione(0, 6), "La posizione deve essere compresa tra 1 e 6"},
        {W::controllaCampi({{"A", "INTEGER", "", false}, {"B", "INTEGER", "", true}}),
         "I campi appartenenti alla chiave primaria devono essere inseriti all'inizio della lista"},
        {W::controllaCampi({{"A", "INTEGER", "", true}, {"A", "INTEGER", "", false}}),
         "Il campo che si desidera inserire è già presente"},
    };
    for (const Caso& c : casi) EXPECT_EQ(c.messaggio, QString(c.atteso));
}

// The lists are read from a real catalogue. The IDENTITY column's generator and the primary key's
// index are not offered, only GEN_CLI and CLI_NOME.
TEST(TestiWizardTest, ListsShowOnlyUserObjects) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), N NUMERIC(9,3));\n"
           "CREATE INDEX CLI_NOME ON CLIENTI (NOME);\n"
           "CREATE GENERATOR GEN_CLI;\n"
           "CREATE TABLE IDENT (ID INTEGER GENERATED BY DEFAULT AS IDENTITY);\n");
    EXPECT_EQ(W::tabelle(t.db()), QStringList({"CLIENTI", "IDENT"}));
    EXPECT_EQ(W::generatori(t.db()), QStringList({"GEN_CLI"}));
    EXPECT_EQ(W::indici(t.db(), "CLIENTI"), QStringList({"CLI_NOME"}));
    const auto campi = W::campi(t.db(), "CLIENTI");
    ASSERT_EQ(campi.size(), 3u);
    EXPECT_TRUE(campi[0].chiave);
    EXPECT_EQ(campi[1].tipo.tipo + campi[1].tipo.estensione, "VARCHAR40");
    // NUMERIC(9,3) is shown as DECIMAL with its scale 3 as extension, matching what the wizard
    // writes for DECIMAL.
    EXPECT_EQ(campi[2].tipo.tipo + campi[2].tipo.estensione, "DECIMAL3");
}

}  // namespace

namespace {

TEST(TestiWizardTest, CommentCorrectionNamesEachLetter) {
    QStringList messaggi;
    // The apostrophe is dropped, à becomes a and ´ becomes a space. Each correction is reported in
    // the order the characters occur.
    EXPECT_EQ(TipiIstruzione::correggiCommento(QStringLiteral("l'unità ´"), &messaggi), "lunita ");
    EXPECT_EQ(messaggi, QStringList({"Correzione automatica del carattere invalido - ' - con -   -",
                                     "Correzione automatica del carattere invalido - à - con - a -",
                                     "Correzione automatica del carattere invalido - ´ - con -   -"}));
}

}  // namespace
