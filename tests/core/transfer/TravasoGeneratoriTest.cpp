// "Travaso Generatori": values carried over without dropping what triggers use, and a
// failure left in Errore.sql in the first folder that takes it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/transfer/FileErroreSql.h"
#include "core/transfer/RegistroTravaso.h"
#include "core/transfer/TravasoGeneratori.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;
using qg::test::ScriptedPrompter;
using qg::test::TestProgress;
using A = Prompter::Answer;

namespace {

// The confirmation that `ribalta` puts before any change, with the "question: " prefix the
// ScriptedPrompter records, so transcripts can be compared against it exactly.
const QString kDomandaRibalta = QStringLiteral(
    "question: Attenzione: il ribaltamento delle tabelle sovrascrive i dati di quelle già "
    "esistenti. Assicurarsi di aver fatto un backup del database. Procedere?");

class TravasoGeneratoriTest : public ::testing::Test {
protected:
    // The origin's G_A is past the 32-bit range and its G_B has increment 2, restarted at 7. The
    // destination has only G_A, at 12, plus a trigger on X that draws from it, so the tests can
    // see whether carrying values leaves that trigger working.
    void SetUp() override {
        o.exec(
            "CREATE SEQUENCE G_A;\n"
            "ALTER SEQUENCE G_A RESTART WITH 5000000000;\n"
            "CREATE SEQUENCE G_B START WITH 3 INCREMENT BY 2;\n"
            "ALTER SEQUENCE G_B RESTART WITH 7;\n");
        d.exec(
            "CREATE SEQUENCE G_A;\n"
            "ALTER SEQUENCE G_A RESTART WITH 12;\n"
            "CREATE TABLE X (ID BIGINT, N INTEGER);\n"
            "CREATE TRIGGER TX FOR X BEFORE INSERT AS BEGIN NEW.ID = GEN_ID(G_A, 1); END;\n");
    }
    // GEN_ID with a step of 0 returns the current value as text without advancing it, so reading a
    // generator never changes what the next check sees.
    std::string valore(qgtest::TempDatabase& db, const std::string& g) {
        return db.scalar("SELECT GEN_ID(" + g + ", 0) FROM RDB$DATABASE");
    }

    // Each fixture gets two fresh databases, origin `o` and destination `d`, both in WIN1252.
    qgtest::TempDatabase o{"WIN1252", "WIN1252"};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
    ScriptedPrompter prompter;
    TestProgress progress;
    RegistroTravaso registro;
};

// G_A is present in both databases and gets the origin's value. G_B exists only in the origin, and
// `ribalta` brings it with its increment of 2 and its value of 7.
TEST_F(TravasoGeneratoriTest, RibaltaSetsTheValuesAndTheTriggerThatUsesOneStays) {
    TravasoGeneratori g(&o.db(), &d.db(), prompter, progress, registro);
    // A single Yes answers kDomandaRibalta; no other question is expected.
    prompter.answer(A::Yes);
    EXPECT_EQ(g.ribalta({"G_A", "G_B"}), TravasoGeneratori::Esito::Completato);
    EXPECT_EQ(valore(d, "G_A"), "5000000000");
    EXPECT_EQ(valore(d, "G_B"), "7");
    EXPECT_EQ(d.scalar("SELECT RDB$GENERATOR_INCREMENT FROM RDB$GENERATORS WHERE "
                       "RDB$GENERATOR_NAME = 'G_B'"),
              "2");
    // The trigger still fires: GEN_ID(G_A, 1) on 5000000000 gives 5000000001, so the row carries
    // the carried-over value.
    d.exec("INSERT INTO X (N) VALUES (1);\n");
    EXPECT_EQ(d.scalar("SELECT ID FROM X"), "5000000001");
    EXPECT_EQ(prompter.messages(), QStringList({kDomandaRibalta, "info: Elaborazione completata"}));
}

// The reset works on the origin `o`, not the destination. An empty selection only warns and asks
// nothing. A No leaves G_A at 5000000000, and the following Yes sets it to 0.
TEST_F(TravasoGeneratoriTest, ResetAsksFirstAndSetsTheOriginToZero) {
    TravasoGeneratori g(&o.db(), &d.db(), prompter, progress, registro);
    EXPECT_EQ(g.azzeraSelezionati({}), TravasoGeneratori::Esito::NonEseguito);
    prompter.answer(A::No).answer(A::Yes);
    EXPECT_EQ(g.azzeraSelezionati({"G_A"}), TravasoGeneratori::Esito::NonEseguito);
    EXPECT_EQ(valore(o, "G_A"), "5000000000");
    EXPECT_EQ(g.azzeraSelezionati({"G_A"}), TravasoGeneratori::Esito::Completato);
    EXPECT_EQ(valore(o, "G_A"), "0");
    EXPECT_EQ(prompter.messages(),
              QStringList({"warning: Selezionare almeno un generatore Origine da azzerare",
                           "question: Procedo ad azzerare 1 generatori selezionati?",
                           "question: Procedo ad azzerare 1 generatori selezionati?",
                           "info: Elaborazione completata"}));
}

TEST_F(TravasoGeneratoriTest, AFailedReadGoesToErroreSqlInTheStateFolderWhenTheProgramsIsNotUsable) {
    // The program folder is made a regular file so nothing can be written under it. XDG_STATE_HOME
    // is pointed into the temporary folder so that Errore.sql lands at querygen/Errore.sql beneath
    // it.
    qgtest::TempDir cartelle;
    // A file where the program's folder should be: neither it nor its ini_log_err takes
    // a file, whoever runs the test.
    const QString programma = QString::fromStdString(cartelle.file("programma"));
    {
        QFile f(programma);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString stato = QString::fromStdString(cartelle.file("stato"));
    // Saved so the variable can be put back afterwards, unset again if it was unset before (a null
    // QByteArray) or set to its old value.
    const QByteArray vecchio = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", stato.toUtf8());
    const QString atteso = QDir(stato).filePath("querygen/Errore.sql");

    TravasoGeneratori g(&o.db(), &d.db(), prompter, progress, registro);
    g.setCartellaProgramma(programma);
    // Yes confirms the run. No answers "Continuare lo stesso", so the run stops at the first
    // failure.
    prompter.answer(A::Yes).answer(A::No);
    // G_MANCANTE is not in the origin, so reading it fails before G_A is reached.
    EXPECT_EQ(g.ribalta({"G_MANCANTE", "G_A"}), TravasoGeneratori::Esito::Interrotto);
    if (vecchio.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", vecchio);

    EXPECT_EQ(g.fileErrore(), atteso);
    EXPECT_EQ(prompter.messages(),
              QStringList({kDomandaRibalta, "question: Errore interno. Controllare il file \n\"" +
                                                atteso +
                                                "\"\nContinuare lo stesso l'acquisizione?"}));
    QFile f(atteso);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds just the statement that failed, ended by ";" and CRLF.
    EXPECT_EQ(f.readAll(), QByteArray("SELECT GEN_ID(G_MANCANTE,0) AS VALORE FROM RDB$DATABASE;\r\n"));
    EXPECT_EQ(valore(d, "G_A"), "12");  // the run stopped: nothing set
}

TEST_F(TravasoGeneratoriTest, TheTablePageCreatesOnlyWhenAskedAndLogsEachStep) {
    // The clock returns an empty time, so the lines written by `travasa` begin with ": " and can
    // be matched exactly.
    registro.setOrologio([] { return QString(); });
    TravasoGeneratori g(&o.db(), &d.db(), prompter, progress, registro);
    // One Yes for `compara` and one for `travasa`.
    prompter.answer(A::Yes).answer(A::Yes);
    EXPECT_EQ(g.compara({"G_A", "G_B"}), TravasoGeneratori::Esito::Completato);
    EXPECT_EQ(registro.righe(), QStringList({"Verifica generatori",
                                             "Generatore \"G_A\" presente in destinazione",
                                             "Generatore \"G_B\" non presente in destinazione"}));
    // With false, a generator missing from the destination is left out rather than created. G_B is
    // logged as excluded and only G_A is set. The expected lines show the log holds only this
    // run's entries, none of the comparison's.
    EXPECT_EQ(g.travasa({"G_A", "G_B"}, false), TravasoGeneratori::Esito::Completato);
    EXPECT_EQ(registro.righe(),
              QStringList({": Generatore \"G_B\" non trovato in destinazione (il generatore verrà "
                           "escluso)",
                           "", ": Valorizzazione generatore \"G_A\"", "",
                           ": fine travaso generatori", "", "", ": Elaborazione completata"}));
    EXPECT_EQ(valore(d, "G_A"), "5000000000");
    // Confirms the exclusion: G_B never appears in the destination catalogue.
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'G_B'"), "0");
}

}  // namespace
