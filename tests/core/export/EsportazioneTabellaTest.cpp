// The table route on an embedded database: a new table with the visible fields and
// the same rows, the overwrite question for a TMP name, the refusal of any other
// existing name, names the server would not take, local rows, and "Interrompi", which
// stops the server's statement.
#include <gtest/gtest.h>

#include <QFile>

#include <QElapsedTimer>
#include <QFile>

#include "core/common/MemTable.h"
#include "core/export/EsportazioneRisultato.h"
#include "core/export/SorgenteEsportazioneDataset.h"
#include "core/export/SorgenteEsportazioneMemTable.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// The prompter transcript gives each message as "kind: text"; this is the single line expected
// after a table export that succeeds.
const QString kTerminato = QStringLiteral("info: Export su tabella in formato interbase terminato");

// Each test gets its own embedded database: CLIENTI with two rows, and TMPX with one row, so that
// a TMP name already exists for the overwrite question.
class EsportazioneTabellaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dataset joins CLIENTI to itself, so the result has two fields named CODICE; righe()
        // reads the second one as CODICE_1 in the new table.
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL, NOME VARCHAR(20), IMPORTO "
            "NUMERIC(15,2),"
            " NATO DATE);\n"
            "INSERT INTO CLIENTI VALUES (1, 'ROSSI', 10.5, '2024-01-02');\n"
            "INSERT INTO CLIENTI VALUES (2, 'Città', NULL, NULL);\n"
            "CREATE TABLE TMPX (A INTEGER);\n"
            "INSERT INTO TMPX VALUES (99);\n");
        ds = std::make_unique<fb::Dataset>(t.db());
        ds->setSql(
            "SELECT C.CODICE, C.NOME, C.IMPORTO, C.NATO, D.CODICE FROM CLIENTI C"
            " JOIN CLIENTI D ON D.CODICE = C.CODICE ORDER BY C.CODICE");
        ds->open();
        // Hiding NATO must drop it from the created table; the first test counts four columns for
        // the five fields of the result.
        ds->fieldDef("NATO").visible = false;
        o.formato = FormatoEsportazione::TabellaInterbase;
        // The folder ends in a slash because tests build file paths by appending a name, as in
        // o.cartella + "dbprobe.sql".
        o.cartella = QString::fromStdString(t.dir().path().string()) + u'/';
    }

    EsportazioneRisultato::Esito esporta(const QString& nome) {
        test::TestProgress progress;
        return esporta(nome, progress);
    }
    // A fresh source is built over *ds on every call, so a test that replaces ds exports the new
    // statement; the name is stored in o and stays there for later calls.
    EsportazioneRisultato::Esito esporta(const QString& nome, Progress& progress) {
        o.nomeFile = nome;
        SorgenteEsportazioneDataset s(*ds);
        EsportazioneRisultato e(p, progress);
        return e.esegui(s, o);
    }
    // Returns the rows of an exported table as "CODICE/NOME/IMPORTO/CODICE_1" joined by commas in
    // CODICE order, with a NULL IMPORTO shown as N. For example, "1/ROSSI/10.50/1,2/Città/N/2" is
    // the two CLIENTI rows. The query needs a CODICE_1 column, so it only works on tables made
    // from the join.
    std::string righe(const std::string& tabella) {
        return t.scalar(
            "SELECT LIST(CODICE || '/' || NOME || '/' || COALESCE(IMPORTO, 'N') || '/' ||"
            " CODICE_1, ',') FROM (SELECT * FROM " +
            tabella + " ORDER BY CODICE)");
    }

    qgtest::TempDatabase t;
    std::unique_ptr<fb::Dataset> ds;
    // Gives the scripted answers set with answer() and records every message the export shows.
    test::ScriptedPrompter p;
    OpzioniEsportazione o;
};

TEST_F(EsportazioneTabellaTest, NewTableHoldsTheVisibleFieldsAndRows) {
    EXPECT_EQ(esporta(QStringLiteral("nuova")), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_EQ(p.messages(), QStringList{kTerminato});
    // IMPORTO keeps its NUMERIC(15,2) scale, so 10.5 reads back from the new table as 10.50.
    EXPECT_EQ(righe("NUOVA"), "1/ROSSI/10.50/1,2/Città/N/2");
    // The hidden field is not a column; types and sizes are the result's.
    EXPECT_EQ(
        t.scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'NUOVA'"),
        "4");
    // The NOME column keeps the VARCHAR(20) length of the result's field.
    EXPECT_EQ(
        t.scalar("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F"
                 " ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'NUOVA'"
                 " AND RF.RDB$FIELD_NAME = 'NOME'"),
        "20");
}

// A name that starts with TMP and already exists leads to a question. A Yes answer replaces the
// single row 99 with the exported rows.
TEST_F(EsportazioneTabellaTest, ExistingTmpTableIsReplacedAfterTheQuestion) {
    p.answer(Prompter::Answer::Yes);
    EXPECT_EQ(esporta(QStringLiteral("TMPX")), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_EQ(p.messages(),
              (QStringList{"question: La tabella esiste già.\rEssendo che il nome inizia con "
                           "\"TMP\", può essere sovrascritta: procedo con sovrascrittura?",
                           kTerminato}));
    EXPECT_EQ(righe("TMPX"), "1/ROSSI/10.50/1,2/Città/N/2");

    p.clearTranscript();
    // A No answer makes the export fail.
    p.answer(Prompter::Answer::No);
    EXPECT_EQ(esporta(QStringLiteral("TMPX")), EsportazioneRisultato::Esito::Fallito);
    EXPECT_EQ(righe("TMPX"), "1/ROSSI/10.50/1,2/Città/N/2");
}

// An existing name that does not start with TMP is refused with a warning and no question.
TEST_F(EsportazioneTabellaTest, RefusalsLeaveTheDatabaseAsItWas) {
    EXPECT_EQ(esporta(QStringLiteral("CLIENTI")), EsportazioneRisultato::Esito::Fallito);
    EXPECT_EQ(p.messages(),
              QStringList{"warning: La tabella esiste già: impossibile procedere.\r\rAssegnare un "
                          "altro nome (si consigliano nomi che iniziano con \"TMP\""});
    // A 33-character name, a name with a space and a reserved word each give exactly one warning
    // and a failure.
    for (const QString& nome :
         {QString(33, u'T'), QStringLiteral("A B"), QStringLiteral("SELECT")}) {
        p.clearTranscript();
        EXPECT_EQ(esporta(nome), EsportazioneRisultato::Esito::Fallito) << nome.toStdString();
        ASSERT_EQ(p.transcript().size(), 1);
        EXPECT_EQ(p.transcript()[0].kind, QStringLiteral("warning"));
    }
    // Only CLIENTI and TMPX are left as user tables after all the refusals.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"), "2");
}

TEST_F(EsportazioneTabellaTest, AFillThatFailsDropsTheTableAndKeepsTheStatement) {
    // The second row divides by zero once the server reads it again.
    ds = std::make_unique<fb::Dataset>(t.db());
    // The row with CODICE 2 evaluates 1/(2-2). The dataset already holds the rows, so the failure
    // comes only when the export runs the statement on the server.
    ds->setSql("SELECT NOME, 1/(CODICE-2) AS Q FROM CLIENTI ORDER BY CODICE");
    ds->open();
    EXPECT_EQ(esporta(QStringLiteral("TMPERR")), EsportazioneRisultato::Esito::Fallito);
    EXPECT_EQ(p.messages(), QStringList{"error: E' avvenuto un errore durante l'esportazione"});
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TMPERR'"),
              "0");
    // After a failed fill, the statement is kept as dbprobe.sql in the export folder, while the
    // half-made table is dropped.
    EXPECT_TRUE(QFile::exists(o.cartella + "dbprobe.sql"));
}

TEST_F(EsportazioneTabellaTest, TheKeptStatementGoesToTheMappedFolder) {
    ds = std::make_unique<fb::Dataset>(t.db());
    ds->setSql("SELECT NOME, 1/(CODICE-2) AS Q FROM CLIENTI ORDER BY CODICE");
    ds->open();
    const QString locale = o.cartella;
    // The export folder is a Windows path; the mapping from Q:\TMP to the local folder is what
    // must place dbprobe.sql there.
    o.cartella = QStringLiteral("Q:\\TMP\\");
    o.mappatura.add(QStringLiteral("Q:\\TMP"), locale);
    EXPECT_EQ(esporta(QStringLiteral("TMPERR")), EsportazioneRisultato::Esito::Fallito);
    EXPECT_TRUE(QFile::exists(locale + "dbprobe.sql"));
}

// Rows from a MemTable have no server statement behind them, so setDatabase() names the target
// database and each row is inserted.
TEST_F(EsportazioneTabellaTest, LocalRowsAreInsertedOneByOne) {
    MemTable m;
    m.addField("CODICE", QMetaType(QMetaType::Int));
    m.addField("NOME", QMetaType(QMetaType::QString), 20);
    m.addField("SOMMA", QMetaType(QMetaType::Double));
    m.appendRow({1, QStringLiteral("Città"), 1.5});
    m.appendRow({2, QVariant(), 3.0});
    SorgenteEsportazioneMemTable s(m);
    test::TestProgress progress;
    EsportazioneRisultato e(p, progress);
    e.setDatabase(&t.db());
    o.nomeFile = QStringLiteral("TMPLOC");
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito);
    // The NULL name of the second row reads as N through COALESCE, and the Double column reads
    // back as 1.500000000000000.
    EXPECT_EQ(t.scalar("SELECT LIST(CODICE || '/' || COALESCE(NOME, 'N') || '/' || SOMMA, ',')"
                       " FROM (SELECT * FROM TMPLOC ORDER BY CODICE)"),
              "1/Città/1.500000000000000,2/N/3.000000000000000");
}

TEST_F(EsportazioneTabellaTest, InterrompiStopsTheServersStatementAndDropsTheTable) {
    // Tens of millions of rows: minutes, were the statement not cancelled.
    ds = std::make_unique<fb::Dataset>(t.db());
    // A three-way cross join of RDB$TYPES gives tens of millions of rows, so only a cancelled
    // statement can finish within the time limit below.
    ds->setSql("SELECT A.RDB$TYPE AS N FROM RDB$TYPES A, RDB$TYPES B, RDB$TYPES C");
    ds->open();
    QElapsedTimer tempo;
    tempo.start();
    // The progress object asks to stop once four progress steps have been reported.
    test::StopAfterProgress stop(4);
    EXPECT_EQ(esporta(QStringLiteral("TMPLUNGA"), stop), EsportazioneRisultato::Esito::Fallito);
    // Under 20 seconds shows that the server's statement was stopped and not run to the end.
    EXPECT_LT(tempo.elapsed(), 20000);
    EXPECT_EQ(p.messages(), QStringList{"warning: Operazione interrotta"});
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TMPLUNGA'"),
              "0");
    // Unlike a failed fill, an interrupted export keeps no dbprobe.sql.
    EXPECT_FALSE(QFile::exists(o.cartella + "dbprobe.sql"));
}

// Ten local rows, with a stop after three progress steps: the table that was being filled must not
// remain.
TEST_F(EsportazioneTabellaTest, InterrompiOnLocalRowsLeavesNoTable) {
    MemTable m;
    m.addField("CODICE", QMetaType(QMetaType::Int));
    for (int i = 0; i < 10; ++i) m.appendRow({i});
    SorgenteEsportazioneMemTable s(m);
    test::StopAfterProgress stop(3);
    EsportazioneRisultato e(p, stop);
    e.setDatabase(&t.db());
    o.nomeFile = QStringLiteral("TMPLOC");
    EXPECT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Fallito);
    EXPECT_EQ(p.messages(), QStringList{"warning: Operazione interrotta"});
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TMPLOC'"),
              "0");
    EXPECT_FALSE(QFile::exists(o.cartella + "dbprobe.sql"));
}

}  // namespace
