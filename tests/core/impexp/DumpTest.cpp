// SQL dumps on real embedded databases: the exact bytes the export writes, a rich table
// through export and "Azzera Ed Inserisci" unchanged value by value, lines that are not
// data refused and never run, a dump of the older writer, the two import modes when a
// line fails, the summary, and the export stopped by a character or by the person.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <limits>

#include "core/bulk/ChiamataInterrompibile.h"
#include "core/impexp/EsportazioneDump.h"
#include "core/impexp/ImportazioneDump.h"
#include "core/impexp/RiepilogoDump.h"
#include "core/impexp/RigaInsert.h"
#include "core/impexp/SceltaFileDump.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Answer = Prompter::Answer;
using Esito = ImportazioneDump::Esito;
using Modo = ImportazioneDump::Modo;
using Righe = std::vector<std::vector<fb::Value>>;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty expectation instead of stopping the test here.
QByteArray leggiFile(const QString& f) {
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from this helper; the calling test carries on
// after a failed open.
void scriviFile(const QString& f, const QByteArray& b) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(b);
}

// A dump of table T holding `righe` (lines from 10 on with the mark, 9 without).
QByteArray dumpDi(const QList<QByteArray>& righe, bool marca = true) {
    QByteArray d = "--\r\n-- Esportazione tabelle dal database /dati/archivio.fdb\r\n";
    // Leaving out this mark gives the older writer's layout, which the older-writer test relies
    // on.
    if (marca) d += "-- Formato 2\r\n";
    d += "--\r\n\r\n--\r\n-- Dump dei dati per la tabella T\r\n--\r\n\r\n";
    for (const QByteArray& r : righe) d += r + "\r\n";
    return d;
}

class DumpTest : public ::testing::Test {
protected:
    // file("") yields the test folder itself, which cartella() lists; every file lives beside
    // test.fdb in the temporary database's folder.
    QString file(const char* nome) const { return QString::fromStdString(t.dir().file(nome)); }
    // The files of the test's folder, hidden ones too.
    QStringList cartella() const {
        // Hidden files are listed too, so a leftover temporary file from a failed or stopped
        // export would show up; sorting makes the list comparable with a fixed QStringList.
        QStringList f = QDir(file("")).entryList(QDir::Files | QDir::Hidden);
        f.sort();
        return f;
    }

    bool esporta(const QStringList& tabelle, const QString& f,
                 FormatoDate formato = FormatoDate::Firebird, Progress* progress = nullptr) {
        // A new exporter per call, bound to the fixture's prompter, so its messages pile up in p
        // across calls within one test.
        EsportazioneDump e(t.db(), p);
        e.setProgress(progress);
        return e.scrivi(tabelle, f, formato);
    }
    // The summary is read first because the import is built from it; if reading fails the failure
    // is recorded and an empty summary is passed, so the import still runs and its result can be
    // checked.
    Esito importa(const QString& f, Modo modo, Progress* progress = nullptr) {
        QString errore;
        auto r = RiepilogoDump::leggi(f, errore);
        EXPECT_TRUE(r) << errore.toStdString();
        ImportazioneDump i(t.db(), p, f, r ? *r : RiepilogoDump{});
        i.setProgress(progress);
        return i.esegui(modo);
    }
    // Collects every row of the query as fb::Value, field by field in select order, inside its own
    // transaction that is committed at the end.
    Righe righe(const std::string& sql) {
        fb::Transaction tr(t.db());
        fb::Statement st(t.db(), tr);
        st.setSql(sql);
        Righe out;
        for (st.execute(); !st.eof(); st.next()) {
            out.emplace_back();
            for (int i = 0; i < st.fieldCount(); ++i) out.back().push_back(st.field(i).value());
        }
        tr.commit();
        return out;
    }
    // Joins the ordered IDs with commas, e.g. rows 9, 1, 3 give "1,3,9"; an empty table gives "".
    std::string ids(const std::string& tabella = "T") {
        std::string s;
        for (const auto& r : righe("SELECT ID FROM " + tabella + " ORDER BY ID"))
            s += (s.empty() ? "" : ",") + r[0].asString();
        return s;
    }
    // Builds a refusal as the import words it: the dump's file line number on the first line, then
    // the reason.
    static QString rifiutata(int riga, const QString& motivo) {
        return QStringLiteral("Impossibile importare la riga n° %1 del file scelto\n").arg(riga) +
               motivo;
    }

    // t owns the temporary embedded database and its folder; p answers questions from its script
    // and records every message, so messages accumulate until clearTranscript.
    qgtest::TempDatabase t;
    test::ScriptedPrompter p;
};

TEST_F(DumpTest, TheFileHoldsTheHeaderTheSectionAndOneInsertLinePerRow) {
    // Row 1 carries a doubled quote, a date, a double and a text blob with CR LF; row 2 an empty
    // string and NULLs, so the output must tell '' apart from NULL.
    t.exec(
        "CREATE TABLE T (ID INTEGER, NOME VARCHAR(20), D DATE, X DOUBLE PRECISION,"
        " M BLOB SUB_TYPE TEXT);\n"
        "INSERT INTO T VALUES (1, 'L''anno', '2024-01-31', 1.5, 'a' || ASCII_CHAR(13) ||"
        " ASCII_CHAR(10) || 'b');\n"
        "INSERT INTO T VALUES (2, '', NULL, NULL, NULL);\n");
    // The header repeats the real database path, so it is built from t.path().
    const QByteArray testa = "--\r\n-- Esportazione tabelle dal database " +
                             QByteArray::fromStdString(t.path()) +
                             "\r\n-- Formato 2\r\n--\r\n"
                             "\r\n--\r\n-- Dump dei dati per la tabella T\r\n--\r\n\r\n";
    ASSERT_TRUE(esporta({"T"}, file("T.SQL")));
    // Trace of row 1: every value is quoted, numbers too; the apostrophe stays doubled, the date
    // is written month/day/year under the Firebird format, and the blob's CR LF becomes the four
    // characters \r\n. NULLs are written bare.
    EXPECT_EQ(leggiFile(file("T.SQL")),
              testa + "INSERT INTO T VALUES('1','L''anno','01/31/2024','1.5','a\\r\\nb');\r\n"
                      "INSERT INTO T VALUES('2','',NULL,NULL,NULL);\r\n");
    // The table is named in lower case and still exports, overwriting T.SQL; under the MySql
    // format the same date comes out year/month/day.
    ASSERT_TRUE(esporta({"t"}, file("T.SQL"), FormatoDate::MySql));
    EXPECT_TRUE(leggiFile(file("T.SQL")).contains("'L''anno','2024/01/31','1.5'"));
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join(u'\n').toStdString();
    // Nothing is left beside the file.
    EXPECT_EQ(cartella(), QStringList({"T.SQL", "test.fdb"}));
}

TEST_F(DumpTest, ARichTableComesBackThroughAzzeraEdInserisciValueByValue) {
    // The columns cover text, text and binary blobs, NUMERIC and BIGINT at their limits, floats,
    // dates, times, timestamps, padded CHAR, a computed field and OCTETS, each with its own way
    // through export and import.
    t.exec(
        "CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, T1 VARCHAR(200), T2 VARCHAR(10),"
        " M BLOB SUB_TYPE TEXT, N NUMERIC(18,4), BI BIGINT, D DOUBLE PRECISION, F FLOAT,"
        " DA DATE, TI TIME, TS TIMESTAMP, C CHAR(10), BB BLOB SUB_TYPE 0,"
        " DOPPIO COMPUTED BY (ID * 2), O CHAR(4) CHARACTER SET OCTETS)");
    using L = std::numeric_limits<int64_t>;
    // Mixes apostrophe, acute accent, CR LF, a lone CR and a lone LF, backslashes and the literal
    // text \r\n, which the export must keep apart from real line breaks.
    const std::string speciali = "L'anno ´ a\r\nb c\rd e\nf \\ \\r\\n '' fine";
    // Row 1 holds awkward values, row 2 extremes and empty values, row 3 NULL everywhere but the
    // key; each row follows the insert's column list, which leaves out DOPPIO.
    const Righe inserite = {
        {1, speciali, "", fb::Blob{speciali, true}, fb::Decimal{L::max(), 4}, L::max(), 0.1,
         double(0.1f), fb::Date{2024, 2, 29}, fb::Time{12, 34, 56, 1234},
         fb::Timestamp{{1999, 12, 31}, {23, 59, 59, 9999}}, "ab",
         fb::Blob{std::string("\0\1\0\xFF\r\n", 6), false}, std::string("\0'\\\n", 4)},
        {2, "", fb::Value(), fb::Blob{"", true}, fb::Decimal{L::min(), 4}, L::min(), 1e-300,
         -3.25, fb::Date{1, 1, 1}, fb::Time{0, 0, 0, 0}, fb::Timestamp{{2024, 1, 31}, {8, 0, 0, 1}},
         "è già  ", fb::Blob{std::string(1, '\0'), false}, fb::Value()},
        {3, fb::Value(), fb::Value(), fb::Value(), fb::Value(), fb::Value(), fb::Value(),
         fb::Value(), fb::Value(), fb::Value(), fb::Value(), fb::Value(), fb::Value(),
         fb::Value()},
    };
    {
        fb::Transaction tr(t.db());
        fb::Statement st(t.db(), tr);
        // DOPPIO is computed, so the insert names the other 14 columns; SELECT * reads it as well,
        // so each compared row has 15 fields.
        st.setSql(
            "INSERT INTO R (ID, T1, T2, M, N, BI, D, F, DA, TI, TS, C, BB, O)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const auto& r : inserite) {
            for (int i = 0; i < 14; ++i) st.paramAt(i).setValue(r[size_t(i)]);
            st.execute();
        }
        tr.commit();
    }
    const std::string select = "SELECT * FROM R ORDER BY ID";
    // The rows as stored are the reference rather than `inserite`, so changes made on insert, such
    // as CHAR padding, do not count as differences.
    const Righe prima = righe(select);
    ASSERT_EQ(prima.size(), 3u);
    EXPECT_EQ(prima[0][1], fb::Value(speciali));
    ASSERT_TRUE(esporta({"R"}, file("R.SQL")));

    // Drift of every kind before the import: a row missing, fields changed on the others and an
    // extra row 9; Azzera Ed Inserisci must undo all of it.
    t.exec("DELETE FROM R WHERE ID = 2;\nUPDATE R SET T1 = 'cambiato', BB = NULL;\n"
           "INSERT INTO R (ID) VALUES (9);\n");
    // Through esegui no question reaches the prompter; the only message is the completion notice.
    EXPECT_EQ(importa(file("R.SQL"), Modo::AzzeraEdInserisci), Esito::Completata);
    EXPECT_EQ(p.messages(), QStringList({"info: Elaborazione completata"}));
    const Righe dopo = righe(select);
    ASSERT_EQ(dopo.size(), prima.size());
    // Values are compared with == and printed with asString, so a mismatch is named by row and
    // field index.
    for (size_t r = 0; r < prima.size(); ++r)
        for (size_t c = 0; c < prima[r].size(); ++c)
            EXPECT_TRUE(dopo[r][c] == prima[r][c]) << "row " << r << " field " << c << ": "
                                                   << dopo[r][c].asString() << " instead of "
                                                   << prima[r][c].asString();
}

TEST_F(DumpTest, LinesThatAreNotOneInsertOfLiteralsAreRefusedAndNeverRun) {
    t.exec("CREATE TABLE T (ID INTEGER, NOTE VARCHAR(20));\nINSERT INTO T VALUES (9, 'vecchia');\n");
    scriviFile(file("F.SQL"), dumpDi({"INSERT INTO T VALUES('1','INSERT INTO ');",
                                      "INSERT INTO T VALUES('1');DELETE FROM T;",
                                      "INSERT INTO T VALUES('2',NULL);",
                                      "INSERT INTO T VALUES('1' /* ,'2' */);",
                                      "",
                                      "-- una nota",
                                      "DELETE FROM T WHERE NOTE<>'INSERT INTO '",
                                      "INSERT INTO T VALUES(3,'c');"}));
    // Aggiungi goes on past refusals, so the result is ConErrori and the three refusals come
    // together in one error message ending with the imported count.
    EXPECT_EQ(importa(file("F.SQL"), Modo::Aggiungi), Esito::ConErrori);
    EXPECT_EQ(p.messages(),
              QStringList({"error: " + rifiutata(11, RigaInsert::kRigaNonValida) + u'\n' +
                           rifiutata(13, RigaInsert::kRigaNonValida) + u'\n' +
                           rifiutata(16, RigaInsert::kRigaNonValida) +
                           "\nRecord importati: 3"}));
    EXPECT_EQ(ids(), "1,2,3,9");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T WHERE NOTE IS NULL"), "1");
}

TEST_F(DumpTest, ADumpOfTheOlderWriterIsReadByItsOwnRules) {
    t.exec(
        "CREATE TABLE T (ID INTEGER, NOME VARCHAR(20), M BLOB SUB_TYPE TEXT,"
        " DOPPIO COMPUTED BY (ID * 2), X DOUBLE PRECISION);\n");
    // Its values as it wrote them: "'" as "´", CR LF as \r\n, computed fields too.
    scriviFile(file("VECCHIO.SQL"),
               dumpDi({"INSERT INTO T VALUES('1','L\xB4" "anno','a\\r\\nb','2','1.5');",
                       "INSERT INTO T VALUES('2','c:\\dati\\nuovi',NULL,'4','1.5E-5');"},
                      false));
    EXPECT_EQ(importa(file("VECCHIO.SQL"), Modo::Aggiungi), Esito::Completata);
    EXPECT_EQ(p.messages(), QStringList({"info: Elaborazione completata"}));
    EXPECT_EQ(t.scalar("SELECT NOME FROM T WHERE ID = 1"), "L´anno");
    EXPECT_EQ(t.scalar("SELECT M FROM T WHERE ID = 1"), "a\r\nb");
    EXPECT_EQ(t.scalar("SELECT NOME FROM T WHERE ID = 2"), "c:\\dati\\nuovi");
    EXPECT_EQ(righe("SELECT X FROM T WHERE ID = 2")[0][0], fb::Value(1.5e-5));
}

TEST_F(DumpTest, AFailedLineLeavesTheTablesAsTheyWereUnderAzzeraAndIsSkippedUnderAggiungi) {
    t.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20));\n"
           "INSERT INTO T VALUES (100, 'x');\nINSERT INTO T VALUES (101, 'y');\n");
    scriviFile(file("D.SQL"), dumpDi({"INSERT INTO T VALUES('1','a');",
                                      "INSERT INTO T VALUES('2','b');",
                                      "INSERT INTO T VALUES('1','ancora');",
                                      "INSERT INTO T VALUES('3','c');"}));
    QString errore;
    ImportazioneDump i(t.db(), p, file("D.SQL"), *RiepilogoDump::leggi(file("D.SQL"), errore));
    // The answer is queued before the call; No to the start question means nothing runs, the
    // result is NonEseguita and T keeps 100 and 101.
    p.answer(Answer::No);
    EXPECT_EQ(i.AzzeraEdInserisci(), Esito::NonEseguita);
    EXPECT_EQ(ids(), "100,101");

    p.clearTranscript();
    p.answer(Answer::Yes);
    EXPECT_EQ(i.AzzeraEdInserisci(), Esito::ConErrori);
    ASSERT_EQ(p.transcript().size(), 2);
    EXPECT_EQ(p.transcript()[0].text, ImportazioneDump::kDomandaAzzera);
    const QString elenco = p.transcript()[1].text;
    EXPECT_TRUE(elenco.startsWith(rifiutata(12, "violation of PRIMARY or UNIQUE KEY constraint")))
        << elenco.toStdString();
    EXPECT_TRUE(elenco.endsWith(
        "\nNessun record importato: le tabelle conservano i record precedenti"));
    EXPECT_EQ(ids(), "100,101");
    ASSERT_EQ(i.rifiuti().size(), 1u);
    EXPECT_EQ(i.rifiuti()[0].riga, 12);

    // Emptied by hand because Aggiungi does not empty; the same object runs a third time.
    t.exec("DELETE FROM T;\n");
    p.clearTranscript();
    p.answer(Answer::Yes);
    EXPECT_EQ(i.Aggiungi(), Esito::ConErrori);
    EXPECT_EQ(p.transcript()[0].text, ImportazioneDump::kDomandaAggiungi);
    EXPECT_TRUE(p.transcript()[1].text.endsWith("\nRecord importati: 3"));
    EXPECT_EQ(ids(), "1,2,3");
}

TEST_F(DumpTest, EmptyingThatFailsImportsNothing) {
    // FIGLI row 1 points at T row 7, so the foreign key blocks emptying T.
    t.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);\n"
           "CREATE TABLE FIGLI (ID INTEGER, PADRE INTEGER REFERENCES T (ID));\n"
           "INSERT INTO T VALUES (7);\nINSERT INTO FIGLI VALUES (1, 7);\n");
    scriviFile(file("D.SQL"), dumpDi({"INSERT INTO T VALUES('1');"}));
    // Emptying fails before any insert: the result is Fallita, one error names the table, and T
    // keeps 7.
    EXPECT_EQ(importa(file("D.SQL"), Modo::AzzeraEdInserisci), Esito::Fallita);
    ASSERT_EQ(p.messages().size(), 1);
    EXPECT_TRUE(p.messages()[0].startsWith("error: Impossibile azzerare la tabella T\n"));
    EXPECT_EQ(ids(), "7");

    // A section of a table the database does not have.
    p.clearTranscript();
    QByteArray d = dumpDi({"INSERT INTO T VALUES('1');"});
    // Renames the section to a table the database lacks; emptying fails the same way, with the
    // reason "Tabella NESSUNA inesistente".
    d.replace("tabella T", "tabella NESSUNA");
    scriviFile(file("D.SQL"), d);
    EXPECT_EQ(importa(file("D.SQL"), Modo::AzzeraEdInserisci), Esito::Fallita);
    EXPECT_EQ(p.messages(), QStringList({"error: Impossibile azzerare la tabella NESSUNA\n"
                                         "Tabella NESSUNA inesistente"}));
    EXPECT_EQ(ids(), "7");
}

TEST_F(DumpTest, TheSummaryCountsTheInsertLinesOfEachSection) {
    // A gets 2 rows, B none, C 5 taken from the system table RDB$RELATIONS with ROWS 5.
    t.exec("CREATE TABLE A (ID INTEGER);\nCREATE TABLE B (ID INTEGER);\nCREATE TABLE C (ID INTEGER);\n"
           "INSERT INTO A VALUES (1);\nINSERT INTO A VALUES (2);\n"
           "INSERT INTO C SELECT RDB$RELATION_ID FROM RDB$RELATIONS ROWS 5;\n");
    // The summary lists the sections in exported order with their INSERT counts; the empty table B
    // still has a section, counted 0.
    ASSERT_TRUE(esporta({"A", "B", "C"}, file("ABC.SQL")));
    QString errore;
    const auto r = RiepilogoDump::leggi(file("ABC.SQL"), errore);
    ASSERT_TRUE(r);
    // A dump written by the export carries the Versione2 mark.
    EXPECT_EQ(r->formato, FormatoDump::Versione2);
    const std::vector<RiepilogoDump::Sezione> attese = {{"A", 2}, {"B", 0}, {"C", 5}};
    EXPECT_EQ(r->sezioni, attese);

    // The file dialog of "Impo&rta": a file without sections, a missing file.
    scriviFile(file("VUOTO.SQL"), "--\r\n-- nulla\r\n--\r\n");
    QString scelto;
    // Two chosen paths are queued, a file of comment lines only and a file that does not exist;
    // each call takes one and returns false.
    p.path(file("VUOTO.SQL")).path(file("MANCA.SQL"));
    EXPECT_FALSE(SceltaFileDump::fileDaImportare(p, {}, scelto));
    EXPECT_FALSE(SceltaFileDump::fileDaImportare(p, {}, scelto));
    const QString scelta = "chooseOpenFile: " + SceltaFileDump::kTitolo;
    // Each call shows the open dialog titled kTitolo, then a notice saying why the file was turned
    // down.
    EXPECT_EQ(p.messages(),
              QStringList({scelta, "info: Il file scelto non contiene tabelle da importare", scelta,
                           "info: Il file scelto non esiste"}));
}

TEST_F(DumpTest, ACharacterThatTheFileCannotHoldStopsTheExportNamingTableAndField) {
    // A UTF8 database, so stored text can hold characters the CP1252 dump file cannot; the error
    // names field NOME, so at least one stored name holds such characters.
    qgtest::TempDatabase u("UTF8", "UTF8");
    u.exec("CREATE TABLE U (ID INTEGER, NOME VARCHAR(10));\n"
           "INSERT INTO U VALUES (1, 'città €');\nINSERT INTO U VALUES (2, 'Łódź');\n");
    // A file already in place; after the failed export it still reads "vecchio" and no other file
    // is left, so the failure leaves the target as it was.
    scriviFile(file("U.SQL"), "vecchio");
    EsportazioneDump e(u.db(), p);
    EXPECT_FALSE(e.scrivi({"U"}, file("U.SQL"), FormatoDate::Firebird));
    EXPECT_EQ(p.messages(),
              QStringList({"error: Impossibile esportare la tabella U: il campo NOME contiene "
                           "caratteri che il file (CP1252) non può rappresentare"}));
    EXPECT_EQ(leggiFile(file("U.SQL")), "vecchio");
    EXPECT_EQ(cartella(), QStringList({"U.SQL", "test.fdb"}));
}

TEST_F(DumpTest, AStopLeavesNeitherAFileNorRows) {
    t.exec("CREATE TABLE T (ID INTEGER);\n"
           "INSERT INTO T SELECT RDB$RELATION_ID FROM RDB$RELATIONS ROWS 40;\n");
    // A full export of the 40 rows, later the import's source.
    ASSERT_TRUE(esporta({"T"}, file("T.SQL")));
    test::StopAfterProgress presto(20);
    // The stopped export returns false and leaves neither ALTRO.SQL nor a temporary file beside
    // T.SQL.
    EXPECT_FALSE(esporta({"T"}, file("ALTRO.SQL"), FormatoDate::Firebird, &presto));
    EXPECT_EQ(cartella(), QStringList({"T.SQL", "test.fdb"}));

    // T is emptied so the count shows whether any row of the stopped import stays.
    t.exec("DELETE FROM T;\n");
    test::StopAfterProgress ancora(20);
    // A stopped import fails as a whole, with no row kept; the two errors are the export's stop
    // and this one, both kOperazioneInterrotta.
    EXPECT_EQ(importa(file("T.SQL"), Modo::Aggiungi, &ancora), Esito::Fallita);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T"), "0");
    EXPECT_EQ(p.messages(), QStringList({"error: " + kOperazioneInterrotta,
                                         "error: " + kOperazioneInterrotta}));
    // Run again without a stop, the same file brings in all 40 rows, so the stops left both file
    // and table usable.
    EXPECT_EQ(importa(file("T.SQL"), Modo::Aggiungi), Esito::Completata);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T"), "40");
}

}  // namespace
