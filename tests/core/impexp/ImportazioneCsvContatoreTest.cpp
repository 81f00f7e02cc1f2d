// The counter import on real embedded databases: the help's TABDEMO numbered from its
// generator, a line that does not convert failing alone, typed values (a quote stays a
// quote), extra values, and "Interrompi" leaving the table as it was.
#include <gtest/gtest.h>

#include "ImportaCsv.h"
#include "core/impexp/ImportazioneCsvContatore.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Esito = ImportazioneCsvContatore::Esito;

namespace {

class ImportazioneCsvContatoreTest : public ::testing::Test {
protected:
    // The generator starts at 100, so the first number it hands out is 101; that number, not the
    // file's own ID, goes into ID.
    void SetUp() override {
        t.exec(
            "CREATE TABLE TABDEMO(ID INTEGER NOT NULL, DESCRIZIONE VARCHAR(10), GIORNO DATE,"
            " CONSTRAINT TABDEMO_PK PRIMARY KEY (ID));\n"
            "CREATE GENERATOR IDTABDEMOCOUNTER;\n"
            "SET GENERATOR IDTABDEMOCOUNTER TO 100;\n");
    }
    // All a run leaves behind: result, counts, log lines, prompter messages and the progress's
    // status texts.
    struct Esiti {
        Esito esito;
        ImportazioneCsvContatore::Conteggi conteggi;
        QStringList log, messaggi, stati;
    };
    // Writes the CSV and, under the same base name beside it, the rules file that leggiScript is
    // expected to find from the CSV's path.
    Esiti importa(const QByteArray& regole, const QByteArray& righe, bool salta = false,
                  qgtest::FermaDopoPrimaRiga* stop = nullptr) {
        const QString csv = QString::fromStdString(t.dir().file("FileImport.csv"));
        qgtest::scriviFile(csv, righe);
        qgtest::scriviFile(QString::fromStdString(t.dir().file("FileImport.txt")), regole);
        Esiti e;
        ScriptContatore script;
        EXPECT_TRUE(ImportazioneCsvContatore::leggiScript(csv, script));
        test::ScriptedPrompter p;
        p.answer(Prompter::Answer::Yes);
        p.allowLeftovers();
        qgtest::FermaDopoPrimaRiga nessuno;
        qgtest::FermaDopoPrimaRiga& progress = stop ? *stop : nessuno;
        // Armed from the start, not on a log line; once a percent above zero arrives, the next
        // stop check returns false and the one after returns true.
        progress.armato = stop != nullptr;
        ImportazioneCsvContatore imp(t.db(), p, progress, [&](const QString& r) { e.log << r; });
        imp.setSaltaPrimaRiga(salta);
        e.esito = imp.esegui(csv, script);
        e.conteggi = imp.conteggi();
        e.messaggi = p.messages();
        e.stati = progress.statuses();
        return e;
    }
    // One text per row, "ID=DESCRIZIONE/GIORNO" with "-" for NULL, in ID order, e.g.
    // "101=prova1/-".
    std::string tabdemo() {
        return t.scalar("SELECT LIST(ID || '=' || COALESCE(DESCRIZIONE, '-') || '/' ||"
                        " COALESCE(GIORNO, '-'), ' ') FROM (SELECT * FROM TABDEMO ORDER BY ID)");
    }

    qgtest::TempDatabase t;
};

const QByteArray kRegole =
    "[SCRIPT]\r\nTABELLADESTINAZIONE=TABDEMO\r\nELIMINARECORDCAMPORIFERIMENTO=NO\r\n"
    "AGGIUNGI=SI\r\nAGGIORNA=SI\r\nCAMPOAUTOINCREMENTATO=ID;IDTABDEMOCOUNTER\r\n";

TEST_F(ImportazioneCsvContatoreTest, TheHelpsExampleNumbersFromTheGenerator) {
    // Trace: the file's IDs 1, 2, 3 become 101, 102, 103, and the empty third value leaves GIORNO
    // NULL.
    const auto e = importa(kRegole, "1;prova1;\r\n2;prova2;\r\n3;prova3;\r\n");
    EXPECT_EQ(e.esito, Esito::Terminata);
    EXPECT_EQ(tabdemo(), "101=prova1/- 102=prova2/- 103=prova3/-");
    EXPECT_EQ(e.log, QStringList({"Inizio analisi tipi campi", "Analisi tipi campi terminata",
                                  "Inizio aggiornamento tabella", "", "Elaborazione terminata",
                                  "Record aggiunti: 3", "Record falliti: 0", "Record totali: 3"}));
    EXPECT_EQ(e.messaggi, QStringList({"question: Avviare l'elaborazione?",
                                       "info: Elaborazione terminata"}));
    EXPECT_EQ(e.stati.first(), "Elaborazione record n° 0 di 3");
    EXPECT_EQ(e.stati.last(), "Elaborazione record n° 3 di 3");
}

TEST_F(ImportazioneCsvContatoreTest, ABadValueFailsItsLineAndTheOthersCommit) {
    // With the header skipped, record 1 converts its day/month date, record 2 fails on 31
    // February, record 3 has extra values x and y, and record 4's text is too long for
    // VARCHAR(10).
    const auto e = importa(kRegole,
                           "ID;DESCRIZIONE;GIORNO\r\n1;d'Arco;01/02/2024\r\n2;due;31/02/2024\r\n"
                           "3;tre;;x;y\r\n4;una descrizione troppo lunga;\r\n",
                           true);
    EXPECT_EQ(e.esito, Esito::Terminata);
    // Record 3 gets 102, so record 2 failed before taking a number, while record 4 took 103 and
    // was then refused; the quote in d'Arco is stored as a plain quote.
    EXPECT_EQ(tabdemo(), "101=d'Arco/2024-02-01 102=tre/-");
    EXPECT_EQ(e.conteggi.aggiunti, 2);
    EXPECT_EQ(e.conteggi.falliti, 2);
    EXPECT_EQ(e.conteggi.totali, 4);
    ASSERT_GE(e.log.size(), 8);
    EXPECT_EQ(e.log.mid(3, 4),
              QStringList({"Importazione fallita del record 2: valore \"31/02/2024\" non valido "
                           "per il campo \"GIORNO\"",
                           "Il record 3 ha più valori dei campi della tabella: i valori in "
                           "eccesso sono ignorati",
                           "Importazione fallita del record 4, script SQL:",
                           "INSERT INTO TABDEMO (ID,DESCRIZIONE,GIORNO)VALUES(103,'una "
                           "descrizione troppo lunga',NULL)"}));
    // With failures the closing notice is a warning and adds the failed count after a CR.
    EXPECT_EQ(e.messaggi.last(), "warning: Elaborazione terminata\rRecord falliti: 2");
}

TEST_F(ImportazioneCsvContatoreTest, InterruptedTheTableIsAsBefore) {
    t.exec("INSERT INTO TABDEMO (ID, DESCRIZIONE) VALUES (1, 'c''era')");
    const std::string prima = tabdemo();
    qgtest::FermaDopoPrimaRiga stop;
    // The stop comes after the first line was handed on, yet the table matches its state before
    // the run.
    const auto e = importa(kRegole, "1;a\r\n2;b\r\n3;c\r\n", false, &stop);
    EXPECT_EQ(e.esito, Esito::Interrotta);
    EXPECT_EQ(tabdemo(), prima);
    EXPECT_EQ(e.log.last(), "Elaborazione interrotta");

    // Without rules, or with a table that is not there.
    ScriptContatore s;
    // No rules file lies beside altro.csv, so leggiScript reports false.
    EXPECT_FALSE(ImportazioneCsvContatore::leggiScript(
        QString::fromStdString(t.dir().file("altro.csv")), s));
    // The rules name no target table; the run ends before the start question with a single
    // warning.
    const auto f = importa("[SCRIPT]\r\nAGGIUNGI=SI\r\n", "1;a\r\n");
    EXPECT_EQ(f.esito, Esito::NonAvviata);
    EXPECT_EQ(f.messaggi, QStringList{"warning: Attenzione: la tabella alla quale fa riferimento "
                                      "lo script non esiste"});
}

TEST(ScriptContatoreTest, TwoKeywordsAnywhereInAnyCase) {
    // Keywords are found anywhere in a line, in any case, and spaces in values are dropped: "TAB
    // DEMO" becomes TABDEMO and "ID; G1" reads G1; AGGIORNA does not appear in the summary.
    const ScriptContatore s = ImportazioneCsvContatore::leggiScript(
        {"[SCRIPT]", "x tabelladestinazione = TAB DEMO", "CampoAutoIncrementato=ID; G1",
         "CAMPOAUTOINCREMENTATO=N;G2", "AGGIORNA=SI"});
    EXPECT_EQ(ImportazioneCsvContatore::riepilogo(s),
              QStringList({"Tabella di destinazione = TABDEMO", "", "- CAMPI AUTOINCREMENTATI:",
                           "ID da G1", "N da G2"}));
    // An empty script reports the table as MANCANTE and lists no counter fields.
    EXPECT_EQ(ImportazioneCsvContatore::riepilogo({}),
              QStringList{"Tabella di destinazione = MANCANTE"});
}

}  // namespace
