// querygen-batch "query": a definition file saved by the history runs as the engine
// runs it, its chain to the last step, without storing anything.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <memory>
#include <sstream>

#include "core/batch/ComandiBatch.h"
#include "core/batch/EsecuzioneDefinizione.h"
#include "core/batch/UscitaRighe.h"
#include "core/common/Progress.h"
#include "core/query/CatenaQuery.h"
#include "core/query/MotoreQuery.h"
#include "core/query/StoricoQuery.h"
#include "core/session/TSemaforiSituazioni.h"
#include "core/storico/DefinizioneQueryFile.h"
#include "core/storico/TabelleStoricoQuery.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

struct Esito {
    int codice;
    std::string out, err;
};

class BatchQueryTest : public ::testing::Test {
protected:
    // Creates the history tables, then the data. Query 1 keeps CODICE below 4, so NERI (4) never
    // appears. Step 5 of query 2's chain also keeps CODICE above 1, so the chain ends with clients
    // 2 and 3. Query 3 uses the operator "<<<".
    void SetUp() override {
        TabelleStoricoQuery::Prepara(t.db(), p);
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL, NOME VARCHAR(30), DATA DATE,"
            " IMPORTO NUMERIC(15,2));\n"
            "INSERT INTO CLIENTI VALUES (1, 'ROSSI', '2024-01-01', 10.25);\n"
            "INSERT INTO CLIENTI VALUES (2, 'Bianchi è', NULL, 5);\n"
            "INSERT INTO CLIENTI VALUES (3, 'VERDI', '2024-01-03', NULL);\n"
            "INSERT INTO CLIENTI VALUES (4, 'NERI', '2024-01-04', 1);\n"
            // 1: one step; 2: a chain of two steps; 3: a condition the server refuses.
            "INSERT INTO STOQUER (CODICE, TITOLO, TABELLA) VALUES (1, 'Uno', 'CLIENTI');\n"
            "INSERT INTO STOQUER (CODICE, TITOLO, TABELLA) VALUES (2, 'Catena', 'CLIENTI');\n"
            "INSERT INTO STOQUER (CODICE, TITOLO, TABELLA) VALUES (3, 'Errata', 'CLIENTI');\n"
            "INSERT INTO STOINT VALUES (0, 1, 1, 'CODICE', 1, '(CODICE<4)');\n"
            "INSERT INTO STOINT VALUES (0, 1, 2, 'NOME', 1, NULL);\n"
            "INSERT INTO STOINT VALUES (0, 1, 3, 'DATA', 1, NULL);\n"
            "INSERT INTO STOINT VALUES (0, 1, 4, 'IMPORTO', 1, NULL);\n"
            "INSERT INTO STOINT VALUES (0, 2, 1, 'CODICE', 1, '(CODICE<4)');\n"
            "INSERT INTO STOINT VALUES (0, 2, 2, 'NOME', 1, NULL);\n"
            "INSERT INTO STOINT VALUES (0, 2, 3, 'QUERY SUCCESSIVA', 4, '5');\n"
            "INSERT INTO STOINT VALUES (2000, 5, 1, 'QUERY PRECEDENTE', 4, '2');\n"
            "INSERT INTO STOINT VALUES (2000, 5, 2, 'CODICE', 1, '(CODICE>1)');\n"
            "INSERT INTO STOINT VALUES (2000, 5, 3, 'NOME', 1, NULL);\n"
            "INSERT INTO STOINT VALUES (0, 3, 1, 'CODICE', 1, '(CODICE <<< 4)');\n"
            "INSERT INTO STOINT VALUES (0, 3, 2, 'NOME', 1, NULL);\n");
    }

    // The definition file of a stored query, as "Salva Query su File" writes it.
    QString salva(int codice) {
        // Writes stored query <codice> to q<codice>.txt in the temporary directory. EXPECT rather
        // than ASSERT lets the path be returned even when the write fails.
        const QString file =
            QString::fromStdString(t.dir().file("q" + std::to_string(codice) + ".txt"));
        DefinizioneQueryFile d(t.db(), p);
        EXPECT_TRUE(d.Scrivi(codice, file));
        return file;
    }
    // Inserts "--db" and the path at positions 1 and 2, so argomenti must begin with the command
    // name. A non-null interruzione is handed to the environment as its stop flag.
    Esito esegui(QStringList argomenti, const std::atomic<bool>* interruzione = nullptr) {
        std::ostringstream out, err;
        AmbienteBatch a;
        a.out = &out;
        a.err = &err;
        a.interruzione = interruzione;
        argomenti.insert(1, "--db");
        argomenti.insert(2, QString::fromStdString(t.path()));
        const int codice = ComandiBatch(a).esegui(argomenti);
        return {codice, out.str(), err.str()};
    }
    // What the history holds, to see that a run stores nothing.
    std::string storico() {
        // Counts the rows of STOQUER, STOINT and STOASP joined by '/'. Comparing the strings
        // before and after a run shows that nothing was stored.
        return t.scalar("SELECT COUNT(*) FROM STOQUER") + "/" +
               t.scalar("SELECT COUNT(*) FROM STOINT") + "/" +
               t.scalar("SELECT COUNT(*) FROM STOASP");
    }
    std::string tabelleCatena() {
        // Counts the tables whose names start with TMP_RSUCC, the ones the chain works through.
        return t.scalar(
            "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING 'TMP_RSUCC'");
    }
    // The engine's own rows of the current result, written the same way.
    static std::string righe(MotoreQuery& m) {
        std::ostringstream out;
        NullProgress np;
        // The result is moved to its first row before UscitaRighe writes it.
        m.risultato().first();
        UscitaRighe(out).scrivi(m.risultato(), np);
        return out.str();
    }

    qgtest::TempDatabase t{"WIN1252", "WIN1252"};
    // The same prompter serves the history set-up and every engine built in the tests.
    test::ScriptedPrompter p;
};

// The batch rows must equal those of a MotoreQuery run directly on stored query 1 with CLIENTI as
// the main table.
TEST_F(BatchQueryTest, AStoredDefinitionGivesTheEngineRowsAndItsSql) {
    const QString file = salva(1);
    const std::string prima = storico();
    const Esito e = esegui({"query", "--file", file});
    ASSERT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.err, "");
    EXPECT_EQ(storico(), prima);

    MotoreQuery m(t.db(), p);
    ParametriEsecuzione par;
    par.tabellaPrincipale = "CLIENTI";
    ASSERT_TRUE(m.EseguiInterrogazione(*StoricoQuery(t.db()).leggiInterrogazione(0, 1), par));
    EXPECT_EQ(e.out, righe(m));
    // Bianchi's NULL date is an empty field, and 5 becomes "5,00". The date of ROSSI is written
    // day first.
    EXPECT_NE(e.out.find(";Bianchi è;;5,00\n"), std::string::npos) << e.out;
    EXPECT_NE(e.out.find(";01/01/2024;10,25\n"), std::string::npos) << e.out;
    EXPECT_EQ(e.out.find("NERI"), std::string::npos);

    // --show-sql prints the engine's statements, one per line, in place of the rows.
    const Esito sql = esegui({"query", "--file", file, "--show-sql"});
    ASSERT_EQ(sql.codice, 0) << sql.err;
    EXPECT_EQ(QString::fromStdString(sql.out), m.sql().join('\n') + '\n');
    m.rilascia();
}

TEST_F(BatchQueryTest, AChainRunsToItsLastStepAndLeavesNoTables) {
    const QString file = salva(2);
    const std::string prima = storico();
    const Esito e = esegui({"query", "--file", file});
    ASSERT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(storico(), prima);
    // The run leaves no TMP_RSUCC table behind, even though the SQL shown next reads from
    // TMP_RSUCC0000_0000.
    EXPECT_EQ(tabelleCatena(), "0");

    const Esito sql = esegui({"query", "--file", file, "--show-sql"});
    ASSERT_EQ(sql.codice, 0) << sql.err;
    EXPECT_NE(sql.out.find("\"TMP_RSUCC0000_0000\" XX"), std::string::npos) << sql.out;

    // The query window's way along the stored chain gives the same rows.
    MotoreQuery m(t.db(), p);
    CatenaQuery c(m, p, 0, "CLIENTI", 0, 2, {});
    ASSERT_TRUE(c.OttieniUltimaRisposta());
    EXPECT_EQ(e.out, righe(m));
    EXPECT_NE(e.out.find("2;Bianchi è\n3;VERDI\n"), std::string::npos) << e.out;
    m.rilascia();
}

TEST_F(BatchQueryTest, AChainStopsWhenAnotherSessionHoldsTheUsersSteps) {
    const QString file = salva(2);
    // A second attachment marks QUERY_SUCC_0000 as taken, so the batch run cannot use the chain's
    // steps. It exits 1 with no rows and no tables left.
    auto altra = t.attachAgain();
    TSemaforiSituazioni semaforo(nullptr, 0, *altra);
    QString messaggio;
    ASSERT_TRUE(semaforo.CreaTabelle(messaggio)) << messaggio.toStdString();
    ASSERT_TRUE(semaforo.Occupa("QUERY_SUCC_0000"));
    ASSERT_TRUE(semaforo.Occupa("QUERY_SUCC_0000"));  // the row exists now: it is locked

    const Esito e = esegui({"query", "--file", file});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.out, "");
    QString atteso = kSemaforoSuccessive;
    // kSemaforoSuccessive breaks its lines with '\r'; on standard error they appear as '\n',
    // followed by one final newline.
    atteso.replace('\r', '\n');
    EXPECT_EQ(QString::fromStdString(e.err), atteso + '\n');
    EXPECT_EQ(tabelleCatena(), "0");
    semaforo.Libera();
}

TEST_F(BatchQueryTest, AConditionWithASyntaxErrorExitsOne) {
    // The server refuses the "<<<" condition, so the status is 1, no rows are written, and the
    // hint to check the syntax goes to standard error.
    const Esito e = esegui({"query", "--file", salva(3)});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.out, "");
    EXPECT_NE(e.err.find("Si prega di verificare la sintassi delle condizioni o dei collegamenti"),
              std::string::npos)
        << e.err;
}

TEST_F(BatchQueryTest, FilesThatCannotBeRun) {
    Esito e = esegui({"query", "--file", QString::fromStdString(t.dir().file("nessuno.txt"))});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Impossibile aprire file"), std::string::npos) << e.err;

    // A file cut before its end.
    const QString file = salva(1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray testo = f.readAll();
    f.close();
    // Cutting at the end marker drops it and everything after it, so the reader reports the
    // definition as incomplete.
    testo.truncate(testo.indexOf("<FINEINTERROGAZIONE>"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo);
    f.close();
    e = esegui({"query", "--file", file});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "File di importazione query non completo.\n");
}

}  // namespace

namespace {

TEST_F(BatchQueryTest, ExportGoesThroughTheExportRoutes) {
    const QString q1 = salva(1);
    const QString txt = QString::fromStdString(t.dir().file("uscita.txt"));
    // The export writes nothing to standard output, only its closing message to standard error.
    // The file uses '|' separators and CRLF, and 'è' is a single byte there instead of the UTF-8
    // pair used on standard output.
    Esito e = esegui({"query", "--file", q1, "--export", txt, "--format", "txt", "--separatore", "|"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.out, "");
    EXPECT_EQ(e.err, "EXPORT SU FILE TERMINATO !!!\n");
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              QByteArray("CODICE|NOME|DATA|IMPORTO\r\n1|ROSSI|01/01/2024|10,25\r\n"
                         "2|Bianchi \xe8||5,00\r\n3|VERDI|03/01/2024|\r\n"));

    // A question the command line did not answer stops the run: written once, not
    // shown again as an error of the export.
    t.exec("CREATE TABLE TMPQ (A INTEGER);\n");
    // TMPQ exists and its name starts with TMP, so the export asks before overwriting. With no
    // answer the status is 1 and standard error holds only the question. With --si the table is
    // overwritten and gets the three rows.
    e = esegui({"query", "--file", q1, "--export", "TMPQ", "--format", "table"});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err,
              "La tabella esiste già.\nEssendo che il nome inizia con \"TMP\", può essere "
              "sovrascritta: procedo con sovrascrittura?\n");
    e = esegui({"query", "--file", q1, "--export", "TMPQ", "--format", "table", "--si"});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM TMPQ"), "3");

    // An export without --format, the pdf format, and --fissa each give status 2.
    for (const QStringList& uso :
         {QStringList{"query", "--file", q1, "--export", txt},
          QStringList{"query", "--file", q1, "--export", txt, "--format", "pdf"},
          QStringList{"query", "--file", q1, "--fissa"}})
        EXPECT_EQ(esegui(uso).codice, 2) << uso.join(' ').toStdString();
}

TEST_F(BatchQueryTest, AStoppedExportLeavesNoFileBehind) {
    const QString file = salva(1);
    const QString uscita = QString::fromStdString(t.dir().file("uscita.txt"));
    // The stop flag is already set when the run starts, so the export is stopped before it
    // finishes.
    const std::atomic<bool> interrotta{true};
    const Esito e =
        esegui({"query", "--file", file, "--export", uscita, "--format", "txt"}, &interrotta);
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "Operazione interrotta\n");
    EXPECT_EQ(e.out, "");
    // Only q1.txt is left in the directory. The "*.txt*" pattern would also catch any file whose
    // name merely begins with uscita.txt.
    EXPECT_EQ(QDir(QString::fromStdString(t.dir().path().string())).entryList({"*.txt*"}),
              QStringList{"q1.txt"});
}

}  // namespace
