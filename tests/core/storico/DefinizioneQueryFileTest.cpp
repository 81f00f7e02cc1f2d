// Definition files of stored queries: the exact layout, and loading a file back as a
// new query with a new chain.
#include <gtest/gtest.h>

#include <QFile>

#include "core/common/Cp1252.h"
#include "core/storico/DefinizioneQueryFile.h"
#include "core/storico/TabelleStoricoQuery.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

class DefinizioneQueryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        TabelleStoricoQuery::Prepara(t.db(), p);
        // Query 1 on CLIENTI with two successive steps, 5 and 6.
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL, NOME VARCHAR(30), NATO DATE, NOTE BLOB "
            "SUB_TYPE 1);\n"
            "INSERT INTO STOQUER (CODICE, TITOLO, TABELLA, CLASSIFICAZIONE1, NOMEEXPORT) "
            "VALUES (1, 'Città', 'CLIENTI', 'VENDITE', 'EXP');\n"
            "INSERT INTO STOINT VALUES (0, 1, 1, 'CODICE', 1, '(CODICE<4)');\n"
            "INSERT INTO STOINT VALUES (0, 1, 2, 'NOME', 1, NULL);\n"
            "INSERT INTO STOINT VALUES (0, 1, 3, 'QUERY SUCCESSIVA', 4, '5');\n"
            "INSERT INTO STOINT VALUES (2000, 5, 1, 'QUERY PRECEDENTE', 4, '1');\n"
            "INSERT INTO STOINT VALUES (2000, 5, 2, 'CODICE', 1, NULL);\n"
            "INSERT INTO STOINT VALUES (2000, 5, 3, 'QUERY SUCCESSIVA', 4, '6');\n"
            "INSERT INTO STOINT VALUES (2000, 6, 1, 'QUERY PRECEDENTE', 4, '5');\n"
            "INSERT INTO STOINT VALUES (2000, 6, 2, 'CODICE', 1, 'ROSSI');\n"
            "INSERT INTO STOASP VALUES (0, 1, 0, 'CODICE', 10, 1, 0, 100);\n"
            "INSERT INTO STOASP VALUES (0, 1, 1, 'NOME', 30, 0, 1, 0);\n"
            "INSERT INTO STOASP VALUES (2000, 6, 0, 'CODICE', 8, 1, 0, 0);\n");
        file = QString::fromStdString(t.dir().file("qrydef.txt"));
    }
    QByteArray leggi() {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::string passi(const std::string& dove) {
        return t.scalar(
            "SELECT LIST(Codice1 || '/' || CAST(Codice2 AS INTEGER) || '/' || Nome || '/' || "
            "COALESCE(Condizione, ''), ' ') FROM (SELECT * FROM STOINT WHERE " +
            dove + " ORDER BY Codice1, Codice2, Numero)");
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter p;
    QString file;
};

TEST_F(DefinizioneQueryFileTest, TheFileHoldsTheQueryTheTableAndEveryStep) {
    DefinizioneQueryFile d(t.db(), p);
    ASSERT_TRUE(d.Scrivi(1, file));
    const QByteArray bytes = leggi();
    EXPECT_TRUE(bytes.contains("Citt\xe0;")) << "CP1252";
    QStringList righe = Cp1252::decode(bytes).split("\r\n");
    ASSERT_GT(righe.size(), 2);
    EXPECT_TRUE(righe[1].startsWith("File generato il "));
    righe.removeAt(1);
    EXPECT_EQ(righe, QStringList({"Definizione query.",
                                  "",
                                  "<TESTAFILE>",
                                  "",
                                  "<TESTAQUERY>",
                                  "<query=1;Città;CLIENTI;;VENDITE;;EXP;>",
                                  "",
                                  "<TESTAPASSO>",
                                  "",
                                  "<TESTATABELLA>",
                                  "<tabdb=CLIENTI;;4;0;0;0;0;0;>",
                                  "<campo=clienti;1;CODICE;I;0;0;0;>",
                                  "<campo=clienti;2;NOME;A30;0;0;0;>",
                                  "<campo=clienti;3;NATO;D;0;0;0;>",
                                  "<campo=clienti;4;NOTE;M8;0;0;0;>",
                                  "<FINETABELLA>",
                                  "",
                                  "<TESTAINTERROGAZIONE>",
                                  "<campo=0;1;1;CODICE;1;>",
                                  "(CODICE<4)",
                                  "<campo=0;1;2;NOME;1;>",
                                  "",
                                  "<campo=0;1;3;QUERY SUCCESSIVA;4;>",
                                  "5",
                                  "<FINEINTERROGAZIONE>",
                                  "",
                                  "<TESTAASPETTO>",
                                  "<campo=0;1;0;CODICE;10;1;0;100;>",
                                  "<campo=0;1;1;NOME;30;0;1;0;>",
                                  "<FINEASPETTO>",
                                  "",
                                  "<TESTAINTERROGAZIONE>",
                                  "<campo=2000;5;1;QUERY PRECEDENTE;4;>",
                                  "1",
                                  "<campo=2000;5;2;CODICE;1;>",
                                  "",
                                  "<campo=2000;5;3;QUERY SUCCESSIVA;4;>",
                                  "6",
                                  "<FINEINTERROGAZIONE>",
                                  "",
                                  "<TESTAASPETTO>",
                                  "<FINEASPETTO>",
                                  "",
                                  "<TESTAINTERROGAZIONE>",
                                  "<campo=2000;6;1;QUERY PRECEDENTE;4;>",
                                  "5",
                                  "<campo=2000;6;2;CODICE;1;>",
                                  "ROSSI",
                                  "<FINEINTERROGAZIONE>",
                                  "",
                                  "<TESTAASPETTO>",
                                  "<campo=2000;6;0;CODICE;8;1;0;0;>",
                                  "<FINEASPETTO>",
                                  "",
                                  "<FINEPASSO>",
                                  "",
                                  "<FINEQUERY>",
                                  "",
                                  "<FINEFILE>",
                                  ""}));
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
}

TEST_F(DefinizioneQueryFileTest, LoadingGivesANewQueryWithANewChain) {
    DefinizioneQueryFile d(t.db(), p);
    ASSERT_TRUE(d.Scrivi(1, file));
    EXPECT_EQ(d.Importa(file), 2);
    EXPECT_EQ(p.messages(), QStringList({"warning: Importazione completa."}));
    EXPECT_EQ(t.scalar("SELECT TITOLO || TABELLA || CLASSIFICAZIONE1 || NOMEEXPORT || "
                       "COALESCE(PERCORSO, '-') FROM STOQUER WHERE CODICE=2"),
              "CittàCLIENTIVENDITEEXP-");
    EXPECT_EQ(passi("(Codice1=0 AND Codice2=2) OR (Codice1=2000 AND Codice2>6)"),
              "0/2/CODICE/(CODICE<4) 0/2/NOME/ 0/2/QUERY SUCCESSIVA/7 "
              "2000/7/QUERY PRECEDENTE/2 2000/7/CODICE/ 2000/7/QUERY SUCCESSIVA/8 "
              "2000/8/QUERY PRECEDENTE/7 2000/8/CODICE/ROSSI");
    EXPECT_EQ(t.scalar("SELECT LIST(NomeCampo || Raggruppa) FROM STOASP WHERE Codice2=2"),
              "CODICE100,NOME0");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP WHERE Codice1=2000 AND Codice2=8"), "1");
}

TEST_F(DefinizioneQueryFileTest, AFileCutBeforeItsEndStoresWhatItRead) {
    DefinizioneQueryFile d(t.db(), p);
    QStringList righe = d.Testo(1);
    righe = righe.mid(0, righe.indexOf("<TESTAASPETTO>"));
    EXPECT_EQ(d.ImportaTesto(righe), 2);
    EXPECT_EQ(p.messages(), QStringList({"warning: File di importazione query non completo."}));
    EXPECT_EQ(passi("Codice1=0 AND Codice2=2"),
              "0/2/CODICE/(CODICE<4) 0/2/NOME/ 0/2/QUERY SUCCESSIVA/7");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP WHERE Codice2=2"), "0");
}

TEST_F(DefinizioneQueryFileTest, FilesThatCannotBeOpenedOrCreatedAreTold) {
    DefinizioneQueryFile d(t.db(), p);
    const QString cartella = QString::fromStdString(t.dir().file("manca/x.txt"));
    EXPECT_FALSE(d.Scrivi(1, cartella));
    EXPECT_FALSE(d.Importa(cartella));
    EXPECT_EQ(p.messages(),
              QStringList({"warning: Errore in creazione file \"" + cartella + "\"!",
                           "warning: Impossibile aprire file \"" + cartella + "\"!"}));
}

TEST(LeggiCampo, FieldsAreCountedAfterTheFirstEqualsSign) {
    const QString riga = "<query=7;Titolo = uno;CLIENTI;;>";
    EXPECT_EQ(DefinizioneQueryFile::LeggiCampo(riga, 1), "7");
    EXPECT_EQ(DefinizioneQueryFile::LeggiCampo(riga, 2), "Titolo = uno");
    EXPECT_EQ(DefinizioneQueryFile::LeggiCampo(riga, 4), "");
    EXPECT_EQ(DefinizioneQueryFile::LeggiCampo(riga, 5), "");
}

}  // namespace
