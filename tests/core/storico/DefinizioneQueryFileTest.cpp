// Definition files of stored queries: the exact layout, and loading a file back as a
// new query with a new chain.
#include <gtest/gtest.h>

#include <QFile>
#include <thread>
#include <vector>

#include "core/batch/DefinizioneLetta.h"
#include "core/common/Cp1252.h"
#include "core/storico/DefinizioneQueryFile.h"
#include "core/storico/TabelleStoricoQuery.h"
#include "fb/Database.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

class DefinizioneQueryFileTest : public ::testing::Test {
protected:
    // The fixture sets up query 1, whose steps link 1 to 5 to 6 through the QUERY SUCCESSIVA and
    // QUERY PRECEDENTE rows, each holding the other step's code as its condition. Only steps 1 and
    // 6 have STOASP rows, so step 5 writes an empty look block.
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
        // The file path lies inside the test's temporary folder.
        file = QString::fromStdString(t.dir().file("qrydef.txt"));
    }
    QByteArray leggi() {
        QFile f(file);
        // A file that cannot be opened reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::string passi(const std::string& dove) {
        // Codice2 is cast so that it prints as a whole number. A NULL condition prints as empty,
        // and rows are joined by spaces in key order.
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
    // Written as CP1252, the à of "Città" is the single byte 0xE0 right before the semicolon.
    EXPECT_TRUE(bytes.contains("Citt\xe0;")) << "CP1252";
    // Lines end with CRLF. The final CRLF leaves the empty last entry of the expected list.
    QStringList righe = Cp1252::decode(bytes).split("\r\n");
    ASSERT_GT(righe.size(), 2);
    EXPECT_TRUE(righe[1].startsWith("File generato il "));
    righe.removeAt(1);
    // The column types of CLIENTI appear as I, A30, D and M8. Every STOINT row is a campo line
    // followed by its condition on a line of its own, empty for NULL. Steps follow the chain order
    // 1, 5, 6.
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
    // Importa stores the file as a new query and returns its code, 2, one above the only existing
    // code.
    EXPECT_EQ(d.Importa(file), 2);
    EXPECT_EQ(p.messages(), QStringList({"warning: Importazione completa."}));
    EXPECT_EQ(t.scalar("SELECT TITOLO || TABELLA || CLASSIFICAZIONE1 || NOMEEXPORT || "
                       "COALESCE(PERCORSO, '-') FROM STOQUER WHERE CODICE=2"),
              "CittàCLIENTIVENDITEEXP-");
    // The copied steps get new codes 7 and 8 above the highest step code, 6. The links are
    // rewritten to match: 2 leads to 7, 7 points back to 2 and leads to 8, and 8 points back to 7.
    EXPECT_EQ(passi("(Codice1=0 AND Codice2=2) OR (Codice1=2000 AND Codice2>6)"),
              "0/2/CODICE/(CODICE<4) 0/2/NOME/ 0/2/QUERY SUCCESSIVA/7 "
              "2000/7/QUERY PRECEDENTE/2 2000/7/CODICE/ 2000/7/QUERY SUCCESSIVA/8 "
              "2000/8/QUERY PRECEDENTE/7 2000/8/CODICE/ROSSI");
    // Query 1's look rows are copied under code 2, each with its last value (100 and 0).
    EXPECT_EQ(t.scalar("SELECT LIST(NomeCampo || Raggruppa) FROM STOASP WHERE Codice2=2"),
              "CODICE100,NOME0");
    // Step 6's single look row is copied to step 8.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP WHERE Codice1=2000 AND Codice2=8"), "1");
}

TEST_F(DefinizioneQueryFileTest, AFileCutBeforeItsEndStoresWhatItRead) {
    DefinizioneQueryFile d(t.db(), p);
    // Testo returns the lines that Scrivi would write, without touching a file.
    QStringList righe = d.Testo(1);
    // The text is cut just before the first look block, so only query 1's own step definition
    // remains.
    righe = righe.mid(0, righe.indexOf("<TESTAASPETTO>"));
    // A cut text still creates query 2 and stores the rows read before the cut.
    EXPECT_EQ(d.ImportaTesto(righe), 2);
    EXPECT_EQ(p.messages(), QStringList({"warning: File di importazione query non completo."}));
    EXPECT_EQ(passi("Codice1=0 AND Codice2=2"),
              "0/2/CODICE/(CODICE<4) 0/2/NOME/ 0/2/QUERY SUCCESSIVA/7");
    // No look rows were read, so none are stored.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP WHERE Codice2=2"), "0");
}

TEST_F(DefinizioneQueryFileTest, FilesThatCannotBeOpenedOrCreatedAreTold) {
    DefinizioneQueryFile d(t.db(), p);
    // The folder "manca" does not exist, so the file can be neither created nor opened.
    const QString cartella = QString::fromStdString(t.dir().file("manca/x.txt"));
    EXPECT_FALSE(d.Scrivi(1, cartella));
    EXPECT_FALSE(d.Importa(cartella));
    // Each failure gives one warning with the path in quotes.
    EXPECT_EQ(p.messages(),
              QStringList({"warning: Errore in creazione file \"" + cartella + "\"!",
                           "warning: Impossibile aprire file \"" + cartella + "\"!"}));
}

TEST(LeggiCampo, FieldsAreCountedAfterTheFirstEqualsSign) {
    const QString riga = "<query=7;Titolo = uno;CLIENTI;;>";
    // Fields are counted after the first '=' only, so the '=' inside the title stays part of field
    // 2.
    EXPECT_EQ(DefinizioneQueryFile::LeggiCampo(riga, 1), "7");
    EXPECT_EQ(DefinizioneQueryFile::LeggiCampo(riga, 2), "Titolo = uno");
    EXPECT_EQ(DefinizioneQueryFile::LeggiCampo(riga, 4), "");
    // Field 4 lies between two semicolons and is empty. Field 5 has no closing semicolon and also
    // comes back empty.
    EXPECT_EQ(DefinizioneQueryFile::LeggiCampo(riga, 5), "");
}

}  // namespace

TEST_F(DefinizioneQueryFileTest, ProgramsLoadingAtOnceEachGetTheirOwnCodes) {
    {
        DefinizioneQueryFile d(t.db(), p);
        // The file is written once, before any thread starts.
        ASSERT_TRUE(d.Scrivi(1, file));
    }
    // Three programs, each on its own attachment, load the three-step query many times.
    constexpr int kProgrammi = 3, kCaricamenti = 25;
    std::vector<std::unique_ptr<fb::Database>> db;
    // Each thread gets its own attachment and opens none itself.
    for (int i = 0; i < kProgrammi; ++i) db.push_back(t.attachAgain());
    std::vector<QStringList> messaggi(kProgrammi);
    std::vector<std::thread> programmi;
    for (int i = 0; i < kProgrammi; ++i)
        programmi.emplace_back([&, i] {
            test::ScriptedPrompter prompter;
            DefinizioneQueryFile d(*db[size_t(i)], prompter);
            for (int n = 0; n < kCaricamenti; ++n) d.Importa(file);
            messaggi[size_t(i)] = prompter.messages();
        });
    // All threads are joined before messaggi or the database is examined.
    for (std::thread& p : programmi) p.join();

    for (const QStringList& m : messaggi)
        EXPECT_EQ(m, QStringList(kCaricamenti, "warning: Importazione completa."));
    // 3 programs times 25 loads gives 75 new queries, so 76 with query 1.
    const int caricate = kProgrammi * kCaricamenti;
    EXPECT_EQ(t.scalar("SELECT COUNT(DISTINCT CODICE) FROM STOQUER"), std::to_string(1 + caricate));
    // Every chain is whole: each query's first step leads to a step of its own.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOINT WHERE Codice1=0"),
              std::to_string(3 * (1 + caricate)));
    // Each query has two further steps, so 152 distinct step codes mean no two loads shared one.
    EXPECT_EQ(t.scalar("SELECT COUNT(DISTINCT Codice2) FROM STOINT WHERE Codice1=2000"),
              std::to_string(2 * (1 + caricate)));
    // Every QUERY PRECEDENTE row must belong to a step that some QUERY SUCCESSIVA row names. A
    // count of 0 shows every link points to an existing step.
    EXPECT_EQ(
        t.scalar("SELECT COUNT(*) FROM STOINT A WHERE A.Codice1=2000 AND A.Nome='QUERY "
                 "PRECEDENTE' AND NOT EXISTS (SELECT 1 FROM STOINT B WHERE B.Nome='QUERY "
                 "SUCCESSIVA' AND B.Condizione=CAST(CAST(A.Codice2 AS INTEGER) AS VARCHAR(20)))"),
        "0");
}

// The batch program and the history's loader split a file into the same steps: a step
// begins only after a "QUERY SUCCESSIVA" row, not at every "<TESTAINTERROGAZIONE>".
TEST_F(DefinizioneQueryFileTest, TheBatchReaderAndTheLoaderSplitStepsAlike) {
    // A file header for query 0 on CLIENTI.
    const QStringList testa = {"<TESTAFILE>", "<TESTAQUERY>", "<query=0;Prova;CLIENTI;;;;;>",
                               "<TESTAPASSO>"};
    const QStringList coda = {"<FINEPASSO>", "<FINEQUERY>", "<FINEFILE>"};
    // Wraps the given field lines in one definition block.
    auto definizione = [](const QStringList& campi) {
        QStringList r{"<TESTAINTERROGAZIONE>"};
        for (const QString& c : campi) r << c;
        return r << "<FINEINTERROGAZIONE>";
    };
    // A look block with one row; the loader moves to a new step only after it.
    const QStringList aspetto = {"<TESTAASPETTO>", "<campo=0;0;0;CODICE;10;1;0;0;>",
                                 "<FINEASPETTO>"};
    const struct {
        const char* nome;
        QStringList righe;
        const char* passiAttesi;  // each step's field names, steps split by "|"
    } casi[] = {
        {"two definitions without a successive step make one step",
         testa + definizione({"<campo=0;0;1;CODICE;1;>", "", "<campo=0;0;2;NOME;1;>", ""}) +
             definizione({"<campo=0;0;3;NATO;1;>", "(NATO IS NULL)"}) + aspetto + coda,
         "CODICE NOME NATO"},
        {"a successive step begins after its look",
         testa +
             definizione(
                 {"<campo=0;0;1;CODICE;1;>", "", "<campo=0;0;2;QUERY SUCCESSIVA;4;>", "9"}) +
             aspetto +
             definizione(
                 {"<campo=2000;9;1;QUERY PRECEDENTE;4;>", "1", "<campo=2000;9;2;CODICE;1;>", ""}) +
             aspetto + coda,
         "CODICE QUERY SUCCESSIVA|QUERY PRECEDENTE CODICE"},
        {"a file cut before the look keeps one step",
         testa +
             definizione(
                 {"<campo=0;0;1;CODICE;1;>", "", "<campo=0;0;2;QUERY SUCCESSIVA;4;>", "9"}) +
             QStringList{"<TESTAINTERROGAZIONE>", "<campo=0;9;3;NOME;1;>"},
         "CODICE QUERY SUCCESSIVA NOME"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // DefinizioneLetta::leggi is the batch program's reader: each entry of passi is one step,
        // and its rows' names are joined here.
        const DefinizioneLetta letta = DefinizioneLetta::leggi(c.righe);
        QStringList batch;
        for (const Definizione& passo : letta.passi) {
            QStringList nomi;
            for (const RigaDefinizione& r : passo) nomi << r.Nome;
            batch << nomi.join(' ');
        }
        EXPECT_EQ(batch.join('|'), c.passiAttesi);

        test::ScriptedPrompter prompter;
        DefinizioneQueryFile d(t.db(), prompter);
        // The loader stores the same lines; the code it returns is where the walk below starts.
        const std::optional<int> codice = d.ImportaTesto(c.righe);
        ASSERT_TRUE(codice) << prompter.messages().join('\n').toStdString();
        QStringList caricati;
        // The walk starts at area 0 with the new query code and follows QUERY SUCCESSIVA
        // conditions into area 2000. It stops after five steps, when a step has no rows, or when a
        // step has no link.
        std::string area = "0", passo = std::to_string(*codice);
        for (int n = 0; n < 5; ++n) {
            const std::string nomi = t.scalar(
                "SELECT LIST(Nome, ' ') FROM (SELECT Nome FROM STOINT WHERE Codice1=" + area +
                " AND Codice2=" + passo + " ORDER BY Numero)");
            if (nomi.empty()) break;
            caricati << QString::fromStdString(nomi);
            // MAX yields the one link or, when the step has none, an empty string that ends the
            // walk.
            passo = t.scalar("SELECT MAX(Condizione) FROM STOINT WHERE Codice1=" + area +
                             " AND Codice2=" + passo + " AND Nome='QUERY SUCCESSIVA'");
            area = "2000";
            if (passo.empty()) break;
        }
        EXPECT_EQ(caricati.join('|'), c.passiAttesi);
    }
}
