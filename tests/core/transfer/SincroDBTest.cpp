// "Sincro database": the missing keys copied by both ways with the same rows, the
// findings of the check, a failing job undone whole while earlier jobs stay, a stop.
#include <gtest/gtest.h>

#include "core/transfer/SincroDB.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Tests of TSincroDB, which copies into a destination table the rows whose primary key it lacks,
// and of EseguiElaborazioniSincro, which runs the jobs stored in STOAGGSINCRODBFAST of a third
// database. SetUp gives source table T the rows 1 a, 2 b, 3 c. lavoro builds a kGiraTuttiMancanti
// job from o's T to a table of d, and verifica loads a job, expects Verifica to fail and returns
// its message. ElaboraSincroTest adds the job table in ditta, a destination T already holding key
// 2, and a table C whose check refuses NOME 'c'.
const char* kRighe = "SELECT LIST(ID || ' ' || COALESCE(NOME, '-'), ', ') FROM (SELECT * FROM T ORDER BY ID)";

class SincroDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        o.exec(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));\n"
            "INSERT INTO T VALUES (1, 'a');\n"
            "INSERT INTO T VALUES (2, 'b');\n"
            "INSERT INTO T VALUES (3, 'c');\n");
    }
    LavoroSincro lavoro(const QString& tabella = "T") const {
        LavoroSincro l;
        l.codice = 1;
        l.titolo = "Prova";
        l.tipoElaborazione = kGiraTuttiMancanti;
        l.dbOrigine = QString::fromStdString(o.path());
        l.tabellaOrigine = "T";
        l.dbDestinazione = QString::fromStdString(d.path());
        l.tabellaDestinazione = tabella;
        return l;
    }
    QString verifica(const LavoroSincro& l) {
        TSincroDB motore;
        motore.carica(l);
        QString errore;
        EXPECT_FALSE(motore.Verifica(errore));
        return errore;
    }

    qgtest::TempDatabase o{"WIN1252", "WIN1252"};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
};

TEST_F(SincroDBTest, MissingKeysGoInByEitherWayAndExistingRowsStay) {
    // Both ways run on a fresh d2 each, so the second way does not start from the first one's
    // rows.
    for (TSincroDB::Via via : {TSincroDB::Via::Insiemi, TSincroDB::Via::ABlocchi}) {
        SCOPED_TRACE(int(via));
        qgtest::TempDatabase d2{"WIN1252", "WIN1252"};
        // An extra destination column with a default, the columns in another order.
        d2.exec(
            "CREATE TABLE T (NOME VARCHAR(20), EXTRA INTEGER DEFAULT 7 NOT NULL, "
            "ID INTEGER NOT NULL PRIMARY KEY);\n"
            "INSERT INTO T (ID, NOME) VALUES (2, 'zz');\n");
        LavoroSincro l = lavoro();
        l.dbDestinazione = QString::fromStdString(d2.path());
        TSincroDB motore;
        motore.setVia(via);
        motore.carica(l);
        QString errore;
        ASSERT_TRUE(motore.Verifica(errore)) << errore.toStdString();
        // Read after Verifica, which yields the destination's single key column.
        EXPECT_EQ(motore.ChiavePrimaria, QStringList{"ID"});
        ASSERT_TRUE(motore.Esegui(errore)) << errore.toStdString();
        EXPECT_EQ(motore.viaUsata(), via);
        // Keys 1 and 3 are missing, so 2 rows go in; row 2 keeps 'zz' and every row ends with
        // EXTRA 7.
        EXPECT_EQ(motore.inseriti(), 2);
        EXPECT_EQ(d2.scalar(kRighe), "1 a, 2 zz, 3 c");
        EXPECT_EQ(d2.scalar("SELECT LIST(EXTRA) FROM T"), "7,7,7");

        // A second run finds nothing missing.
        ASSERT_TRUE(motore.Verifica(errore)) << errore.toStdString();
        ASSERT_TRUE(motore.Esegui(errore)) << errore.toStdString();
        EXPECT_EQ(motore.inseriti(), 0);
        EXPECT_EQ(d2.scalar("SELECT COUNT(*) FROM T"), "3");
    }
}

TEST_F(SincroDBTest, TheCheckReportsEachFindingAndWritesNothing) {
    // Each table has a single fault against T (ID key, NOME VARCHAR(10)): a shorter NOME, a
    // numeric NOME, no NOME, a required column the source lacks, a two-column key, or no key at
    // all.
    d.exec(
        "CREATE TABLE CORTA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(5));\n"
        "CREATE TABLE TIPO (ID INTEGER NOT NULL PRIMARY KEY, NOME INTEGER);\n"
        "CREATE TABLE MANCA (ID INTEGER NOT NULL PRIMARY KEY);\n"
        "CREATE TABLE OBBL (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10), X INTEGER NOT NULL);\n"
        "CREATE TABLE CHIAVE2 (ID INTEGER NOT NULL, ANNO INTEGER NOT NULL, NOME VARCHAR(10), "
        "PRIMARY KEY (ID, ANNO));\n"
        "CREATE TABLE SENZA (ID INTEGER, NOME VARCHAR(10));\n");
    // Same scale but precision 15 against 12, which Verifica reports separately from size.
    o.exec("CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY, V NUMERIC(15,2));\n");
    d.exec("CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY, V NUMERIC(12,2));\n");

    struct Caso {
        QString tabella;
        QString errore;
    };
    const std::vector<Caso> casi = {
        {"CORTA", "Incompatibilità tipo campo \"NOME\" in destinazione (dimensione)"},
        {"TIPO", "Incompatibilità campo \"NOME\" in destinazione (tipo dato)"},
        {"MANCA", "Campo \"NOME\" origine non presente in destinazione"},
        {"OBBL", "Campo \"X\" destinazione obbligatorio e assente in origine"},
        {"CHIAVE2", "Incongruità chiave primaria tra origine e destinazione"},
        {"SENZA", "Tabella destinazione priva di chiave primaria"},
        {"NESSUNA", "Tabella destinazione \"NESSUNA\" non trovata"},
    };
    // NESSUNA does not exist in d.
    for (const Caso& c : casi) EXPECT_EQ(verifica(lavoro(c.tabella)), c.errore);

    LavoroSincro n = lavoro("N");
    n.tabellaOrigine = "N";
    EXPECT_EQ(verifica(n), "Incompatibilità tipo campo \"V\" in destinazione (precisione)");

    // Settings findings: a processing kind other than kGiraTuttiMancanti, an empty source table, a
    // source database path with no file, and an empty destination database.
    LavoroSincro l = lavoro();
    l.tipoElaborazione = "ALTRO";
    EXPECT_EQ(verifica(l), "Tipo elaborazione non impostata");
    l = lavoro();
    l.tabellaOrigine.clear();
    EXPECT_EQ(verifica(l), "Tabella orgine non impostata");
    l = lavoro();
    l.dbOrigine = QString::fromStdString(o.dir().file("altro.fdb"));
    EXPECT_EQ(verifica(l), "Database origine \"" + l.dbOrigine + "\" non trovato");
    l = lavoro();
    l.dbDestinazione.clear();
    EXPECT_EQ(verifica(l), "Database destinazione non impostato");

    // Verifica wrote nothing, so CORTA is still empty.
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM CORTA"), "0");
}

class ElaboraSincroTest : public SincroDBTest {
protected:
    void SetUp() override {
        SincroDBTest::SetUp();
        d.exec(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));\n"
            "INSERT INTO T VALUES (2, 'zz');\n"
            "CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10) CHECK (NOME <> 'c'));\n");
        // The job table is created in a transaction committed before any test adds jobs.
        fb::Transaction tr(ditta.db());
        tr.start();
        ASSERT_TRUE(CreaTabellaSincro(ditta.db(), tr));
        tr.commit();
    }
    void aggiungi(const LavoroSincro& l) {
        // abilitata is stored as 1 or 0.
        ditta.exec(
            "INSERT INTO STOAGGSINCRODBFAST (CODICE, TITOLO, DBORIGINE, TABELLAORIGINE, DBDESTINAZIONE, "
            "TABELLADESTINAZIONE, TIPOELABORAZIONE, ELABORAZIONEABILITATA) VALUES (" +
            std::to_string(l.codice) + ", '" + l.titolo.toStdString() + "', '" + l.dbOrigine.toStdString() +
            "', '" + l.tabellaOrigine.toStdString() + "', '" + l.dbDestinazione.toStdString() + "', '" +
            l.tabellaDestinazione.toStdString() + "', '" + l.tipoElaborazione.toStdString() + "', " +
            (l.abilitata ? "1" : "0") + ");\n");
    }
    EsitoSincro elabora(qg::test::ScriptedPrompter& p, Progress& progress, TSincroDB::Via via) {
        // One ditta transaction covers the whole pass and is committed after it.
        fb::Transaction tr(ditta.db());
        tr.start();
        TSincroDB motore;
        motore.setVia(via);
        const EsitoSincro e = EseguiElaborazioniSincro(ditta.db(), tr, motore, p, progress);
        tr.commit();
        return e;
    }

    qgtest::TempDatabase ditta{"WIN1252", "WIN1252"};
};

TEST_F(ElaboraSincroTest, AFailingCheckConstraintUndoesItsJobAndKeepsEarlierOnes) {
    // Each pass resets d's T to key 2 and empties the job table. Job 1 copies T, job 2 copies into
    // C and has an empty title, and job 3 is disabled and points at a missing table. Only the 2
    // enabled jobs are announced and run; job 1's rows 1 and 3 stay while job 2's insert of 'c'
    // fails and C stays empty.
    for (TSincroDB::Via via : {TSincroDB::Via::Automatica, TSincroDB::Via::ABlocchi}) {
        SCOPED_TRACE(int(via));
        d.exec("DELETE FROM T WHERE ID <> 2;\n");
        ditta.exec("DELETE FROM STOAGGSINCRODBFAST;\n");
        aggiungi(lavoro("T"));
        LavoroSincro c = lavoro("C");
        c.codice = 2;
        c.titolo = "";
        aggiungi(c);
        LavoroSincro spento = lavoro("NESSUNA");
        spento.codice = 3;
        spento.abilitata = false;
        aggiungi(spento);

        qg::test::ScriptedPrompter p;
        // The answer Yes lets the run go ahead after the question.
        p.answer(Prompter::Answer::Yes);
        qg::test::TestProgress progress;
        EXPECT_EQ(elabora(p, progress, via), EsitoSincro::Fallita);
        const QStringList m = p.messages();
        ASSERT_EQ(m.size(), 2) << m.join("\n").toStdString();
        EXPECT_EQ(m[0], "question: Trovate 2 elaborazioni da eseguire: avviare l'esecuzione?");
        EXPECT_TRUE(m[1].startsWith("warning: Elaborazione cod. 2 fallita:\rINSERT SQL non riuscito\r"))
            << m[1].toStdString();
        // Statuses after the first are one per job, numbered out of the 2 enabled jobs.
        EXPECT_EQ(progress.statuses().mid(1), (QStringList{"Elaborazione 1 di 2", "Elaborazione 2 di 2"}));
        EXPECT_EQ(d.scalar(kRighe), "1 a, 2 zz, 3 c");
        EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM C"), "0");
    }
}

TEST_F(ElaboraSincroTest, TheCheckPassStopsAtTheFirstFindingAndNoJobsIsAWarning) {
    qg::test::ScriptedPrompter p;
    qg::test::TestProgress progress;
    // An empty job table gives NessunLavoro and a warning.
    EXPECT_EQ(elabora(p, progress, TSincroDB::Via::Automatica), EsitoSincro::NessunLavoro);
    aggiungi(lavoro("T"));
    LavoroSincro l = lavoro("NESSUNA");
    l.codice = 2;
    aggiungi(l);
    // Job 2's missing table stops the pass at the check: no question is asked and job 1 is not
    // run, so d's T still holds one row.
    EXPECT_EQ(elabora(p, progress, TSincroDB::Via::Automatica), EsitoSincro::NonEseguibile);
    EXPECT_EQ(p.messages(),
              (QStringList{"warning: Nessuna elaborazione da eseguire",
                           "warning: Elaborazione cod. 2 (Titolo \"Prova\") non eseguibile:\r"
                           "Tabella destinazione \"NESSUNA\" non trovata"}));
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM T"), "1");
}

TEST_F(ElaboraSincroTest, AStopRollsBackTheJobInProgress) {
    for (TSincroDB::Via via : {TSincroDB::Via::Insiemi, TSincroDB::Via::ABlocchi}) {
        SCOPED_TRACE(int(via));
        TSincroDB motore;
        motore.setVia(via);
        motore.carica(lavoro());
        // Before the one statement starts, or after the first row.
        qg::test::StopAfterProgress stop(via == TSincroDB::Via::Insiemi ? 0 : 1);
        motore.BarraAvanzamento = &stop;
        QString errore;
        ASSERT_TRUE(motore.Verifica(errore)) << errore.toStdString();
        EXPECT_FALSE(motore.Esegui(errore));
        EXPECT_TRUE(motore.interrotto());
        EXPECT_EQ(motore.inseriti(), 0);
        EXPECT_EQ(d.scalar(kRighe), "2 zz");
    }
}

}  // namespace
