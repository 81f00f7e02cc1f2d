// querygen-batch converti: the same bytes as the window's conversion, the origin found
// beside the script, and the exit status of each outcome.
#include <gtest/gtest.h>

#include <QFile>
#include <sstream>

#include "core/batch/ComandiBatch.h"
#include "core/common/Progress.h"
#include "core/impexp/ConversioneFile.h"
#include "support/EsecuzioneBatch.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

class BatchConvertiTest : public ::testing::Test {
protected:
    using Esito = qgtest::EsitoBatch;
    // Every run goes through the "converti" command.
    Esito esegui(const QStringList& argomenti) {
        return qgtest::eseguiBatch(QStringList{"converti"} + argomenti);
    }
    QString file(const char* nome) const { return QString::fromStdString(dir.file(nome)); }
    void scrivi(const char* nome, const QByteArray& b) const {
        QFile f(file(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    QByteArray leggi(const char* nome) const {
        QFile f(file(nome));
        // A missing file reads as a marker, so it cannot match another missing file as two empty
        // arrays would.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nessun file>");
    }

    qgtest::TempDir dir;
};

TEST_F(BatchConvertiTest, WritesWhatTheWindowWrites) {
    // By the output, CODICE takes the first 5 characters of each line and PREZZO the next 8.
    scrivi("LISTINO.conf", "[LUNGHEZZAFISSA]\r\n1;CODICE;1;5;A;\r\n2;PREZZO;6;8;N;\r\n");
    scrivi("listino.TXT", "CODICEPREZZO\r\nA;1  00012,50\r\nAB2  0001x,50\r\n");

    test::ScriptedPrompter p;
    // Answers Yes to the window run's question, so its run completes.
    p.answer(Prompter::Answer::Yes);
    NullProgress progress;
    ConversioneFile c(p, progress, [](const QString&) {});
    ConversioneFile::Opzioni o;
    o.origine = file("listino.TXT");
    o.destinazione = file("finestra.csv");
    o.script = file("LISTINO.conf");
    o.saltaPrimaRiga = o.intestazione = true;
    o.sostituto = "-";
    ASSERT_EQ(c.esegui(o), ConversioneFile::Esito::Completata);

    // No origin or destination is given: listino.TXT is found beside LISTINO.conf despite the
    // different case, and the output is written as listino.csv.
    const Esito e = esegui({"--script", file("LISTINO.conf"), "--salta-prima-riga",
                            "--intestazione", "--sostituisci", "-"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(leggi("listino.csv"), leggi("finestra.csv"));
    // The ';' inside the code becomes "-", and the non-numeric price is written as 0; both are
    // reported on standard error.
    EXPECT_EQ(leggi("listino.csv"), "CODICE;PREZZO;\r\nA-1;00012,50;\r\nAB2;0;\r\n");
    EXPECT_EQ(e.err,
              "Riga n. 1, Colonna CODICE, Il dato: \"A;1\" contiente il carattere \";\". Verrà "
              "sostituito con \"-\"\n"
              "Riga n. 2, Colonna PREZZO, Il dato: \"0001x,50\" non è numerico\n"
              "Elaborazione Completata\n");
    EXPECT_EQ(e.out, "");
}

TEST_F(BatchConvertiTest, TheOriginBesideTheScript) {
    // A CSV script with no origin file beside it yet, so the run fails with 1.
    scrivi("a.conf", "[CSV]\r\n1;X;2;A;\r\n");
    Esito e = esegui({"--script", file("a.conf")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "Attenzione: file origine inesistente\n");

    // a.dat beside a.conf is taken as the origin.
    scrivi("a.dat", "1;due\r\n");
    e = esegui({"--script", file("a.conf"), "--destinazione", file("b.txt")});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(leggi("b.txt"), "due;\r\n");
    EXPECT_EQ(e.err, "Non sono state rilevate anomalie\nElaborazione Completata\n");

    // A.txt now also matches a.conf, so with two candidates the command asks for --origine and
    // exits 2.
    scrivi("A.txt", "x\r\n");  // two origins now
    e = esegui({"--script", file("a.conf")});
    EXPECT_EQ(e.codice, 2);
    EXPECT_NE(e.err.find("indicare --origine"), std::string::npos) << e.err;
    e = esegui({"--script", file("a.conf"), "--origine", file("a.dat")});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(leggi("a.csv"), "due;\r\n");

    // The destination would be the origin: refused, the origin untouched.
    scrivi("c.conf", "[CSV]\r\n1;X;1;A;\r\n");
    scrivi("c.csv", "uno;due\r\n");
    e = esegui({"--script", file("c.conf")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "Attenzione: il file destinazione coincide con il file origine\n");
    EXPECT_EQ(leggi("c.csv"), "uno;due\r\n");

    e = esegui({"--script", file("manca.conf")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "Attenzione: script di conversione inesistente: " +
                         file("manca.conf").toStdString() + "\n");
    // With no arguments the status is 2.
    EXPECT_EQ(esegui({}).codice, 2);
}

}  // namespace
