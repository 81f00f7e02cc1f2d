// The editor's file import: the TMP table made from a header, the summary of a load
// with unconvertible values and refused rows, the checks, CR mode and the stop.
#include <gtest/gtest.h>

#include <QFile>

#include "core/editor/ImportazioneEditor.h"
#include "core/editor/TracciatoTmp.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Answer = Prompter::Answer;

namespace {

// Each test gets a fresh database. scriviFile writes raw bytes into the test's directory, and its
// QFile closes when the function ends, so the file is complete before the import reads it.
class ImportazioneEditorTest : public ::testing::Test {
protected:
    QString scriviFile(const std::string& nome, const QByteArray& contenuto) {
        const QString percorso = QString::fromStdString(t.dir().file(nome));
        QFile f(percorso);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        return percorso;
    }
    // Reads through a second attachment in a read-only transaction, so only committed rows show.
    std::string righe(const std::string& sql) {
        auto altra = t.attachAgain();
        fb::Transaction tr(*altra, fb::TransactionOptions::reading());
        fb::Statement st(*altra, tr);
        st.setSql(sql);
        std::string out;
        for (st.execute(); !st.eof(); st.next()) {
            for (int i = 0; i < st.fieldCount(); ++i) {
                if (i) out += '|';
                out += st.field(i).isNull() ? "<null>" : st.field(i).asString();
            }
            out += ';';
        }
        st.close();
        tr.commit();
        return out;
    }
    // The summary without its first and last line (the times).
    static QStringList centro(const QStringList& r) { return r.mid(1, r.size() - 2); }

    qgtest::TempDatabase t;
    test::ScriptedPrompter p;
    test::TestProgress progress;
};

// Header markers: '*' makes the field the key and '#' makes it indexed; A10 is a VARCHAR(10), N2 a
// two-decimal DECIMAL and D a DATE. The three data lines are a good row, a row whose price "abc"
// cannot convert, and a second 'A1' that clashes with the key.
TEST_F(ImportazioneEditorTest, AHeaderMakesTheTableAndTheSummaryCountsEveryLine) {
    const QString file = scriviFile("LISTINO.CSV",
                                    "*A10_CODICE;#A50_DESCRIZIONE;N2_PREZZO;D_DATA;\r\n"
                                    "A1;Vite;1,50;31/12/2023\r\n"
                                    "A2;Dado;abc;\r\n"
                                    "A1;Dup;;\r\n");
    QString tabella;
    bool haChiave = false;
    ASSERT_TRUE(TracciatoTmp::preparaTabella(t.db(), p, file, tabella, haChiave));
    // The table name is "TMP_" plus the file name without its extension.
    EXPECT_EQ(tabella, "TMP_LISTINO");
    EXPECT_TRUE(haChiave);
    // Only the key field CODICE gets NOT NULL, shown by null flag 1.
    EXPECT_EQ(righe("SELECT TRIM(RDB$FIELD_NAME), RDB$NULL_FLAG FROM RDB$RELATION_FIELDS "
                    "WHERE RDB$RELATION_NAME = 'TMP_LISTINO' ORDER BY RDB$FIELD_POSITION"),
              "CODICE|1;DESCRIZIONE|<null>;PREZZO|<null>;DATA|<null>;");
    EXPECT_EQ(righe("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                    "WHERE RDB$RELATION_NAME = 'TMP_LISTINO' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
              "TMP_LISTINO_PK;");
    // The '#' field gets an index named after the table plus "IDX".
    EXPECT_EQ(righe("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                    "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                    "WHERE I.RDB$INDEX_NAME = 'TMP_LISTINOIDX'"),
              "TMP_LISTINOIDX|DESCRIZIONE;");
    // Even with no fields, ddl yields exactly one entry.
    EXPECT_EQ(TracciatoTmp::ddl("TMP_LISTINO", {}).size(), 1);
    // Type 37 is VARCHAR, with lengths 10 and 50. Type 16 with sub type 2 is DECIMAL(15,2), stored
    // with scale -2, and 12 is DATE.
    EXPECT_EQ(righe("SELECT F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_PRECISION, "
                    "F.RDB$FIELD_SCALE, F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN "
                    "RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE "
                    "R.RDB$RELATION_NAME = 'TMP_LISTINO' ORDER BY R.RDB$FIELD_POSITION"),
              "37|0|<null>|0|10;37|0|<null>|0|50;16|2|15|-2|<null>;12|<null>|<null>|0|<null>;");

    OpzioniImportEditor o;
    o.file = file;
    ImportazioneEditor imp(t.db(), p, progress);
    QStringList scritte;
    // The callback receives each summary line as it is added, so it ends up equal to riepilogo().
    imp.setSuRiga([&](const QString& r) { scritte << r; });
    p.answer(Answer::Yes);
    ASSERT_TRUE(imp.importa(tabella, o)) << imp.riepilogo().join("\n").toStdString();
    // '1,50' is read with a decimal comma and '31/12/2023' as a date. 'A2' is kept with NULLs
    // where its values did not convert or were empty, and the second 'A1' is absent.
    EXPECT_EQ(righe("SELECT CODICE, DESCRIZIONE, PREZZO, DATA FROM TMP_LISTINO ORDER BY CODICE"),
              "A1|Vite|1.50|2023-12-31;A2|Dado|<null>|<null>;");
    const QStringList r = imp.riepilogo();
    EXPECT_EQ(scritte, r);
    // The summary has a start line, one line per problem row, and an end line with the elapsed
    // time.
    ASSERT_EQ(r.size(), 4);
    EXPECT_TRUE(r[0].startsWith("Inizio "));
    EXPECT_EQ(r[1], "Errore nella riga 3: tipo campo non compatibile con il valore nel file in importazione");
    EXPECT_TRUE(r[2].startsWith("Fallito iserimento riga 4: ")) << r[2].toStdString();
    EXPECT_TRUE(r[2].contains("TMP_LISTINO_PK"));
    EXPECT_TRUE(r[3].startsWith("Fine ") && r[3].contains(" (tempo elaborazione: 00:00:"));
    EXPECT_EQ(p.messages(), (QStringList{"question: Avviare l'importazione?",
                                         "warning: Importazione effettuata con anomalie:\n"
                                         "righe importate: 1\n"
                                         "righe importate con valori nulli: 1\n"
                                         "righe fallite: 1"}));

    // The same file again finds the table and takes it as it is.
    p.clearTranscript();
    // The table now exists with the same layout, so it is reused with no message.
    ASSERT_TRUE(TracciatoTmp::preparaTabella(t.db(), p, file, tabella, haChiave));
    EXPECT_TRUE(p.messages().isEmpty());
}

// Each header is refused with the message for the rule it breaks. The limits shown are VARCHAR
// sizes 1 to 32765 and DECIMAL decimals 1 to 6, and the ordinal in "1° campo" counts fields from
// one.
TEST_F(ImportazioneEditorTest, HeaderRulesAndTheirMessages) {
    struct Caso {
        const char* intestazione;
        const char* errore;
    } casi[] = {
        {"A_X;", "Dimensione VARCHAR non riconosciuta nella qualifica \"A\""},
        {"A0_X;", "Dimensione VARCHAR 0 non valida"},
        {"A32766_X;", "Dimensione VARCHAR 32766 non valida (max 32765)"},
        {"N7_X;", "Dimensione DECIMAL 7 non valida (max 6)"},
        {"N0_X;", "Dimensione DECIMAL 0 non valida"},
        {"Nx_X;", "Precisione DECIMAL non riconosciuta nella qualifica \"Nx\""},
        {"CODICE;", "1° campo: non riconosciuti qualificatore e nome (\"CODICE\")"},
        {"I_A;*#_B;", "2° campo: non riconosciuta la qualifica (\"*#\")"},
        {"I_A;X_B;", "Qualifica non riconosciuta \"X_B\""},
        {"I_A;D_àè;", "2° campo: non riconosciuto il nome (\"àè\")"},
        {";I_A;", "Tracciato non riconosciuto"},
    };
    for (const Caso& c : casi) {
        std::vector<CampoTracciato> campi;
        QString errore;
        EXPECT_FALSE(TracciatoTmp::leggi(QString::fromUtf8(c.intestazione), campi, errore)) << c.intestazione;
        EXPECT_EQ(errore, QString::fromUtf8(c.errore));
    }
    // Lower case qualifiers and names are read upper-cased; markers in any order.
    std::vector<CampoTracciato> campi;
    QString errore;
    // Reading stops at the empty field after N_F, so I_DOPO is not read and seven fields result.
    // An N without digits gives FLOAT, and N3 gives DECIMAL(15,3).
    ASSERT_TRUE(TracciatoTmp::leggi("a10_codice;#*n3_Prezzo;ts_quando;m_note;S_N;T_ORA;N_F;;I_DOPO", campi, errore));
    ASSERT_EQ(campi.size(), 7u);
    EXPECT_EQ(campi[0].nome, "CODICE");
    EXPECT_EQ(campi[1].nome, "PREZZO");
    EXPECT_TRUE(campi[1].chiave && campi[1].indice);
    QStringList tipi;
    for (const auto& c : campi) tipi << TracciatoTmp::tipoDdl(c.tipo);
    EXPECT_EQ(tipi, (QStringList{"VARCHAR(10)", "DECIMAL(15,3)", "TIMESTAMP", "BLOB SUB_TYPE TEXT",
                                 "SMALLINT", "TIME", "FLOAT"}));

    // The name keeps only the part after the last '/' or '\', drops the extension, removes blanks
    // and dots, upper-cases the rest and is cut to 28 characters including the prefix. A name made
    // only of accented letters gives "".
    EXPECT_EQ(TracciatoTmp::nomeTabella("/dati/clienti 2024.csv"), "TMP_CLIENTI2024");
    EXPECT_EQ(TracciatoTmp::nomeTabella("c:\\dati\\listino.prezzi.csv"), "TMP_LISTINOPREZZI");
    EXPECT_EQ(TracciatoTmp::nomeTabella("abcdefghijklmnopqrstuvwxyz.csv"), "TMP_ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(TracciatoTmp::nomeTabella("àè.csv"), "");
}

// Each file name selects one of TMP_A to TMP_F, and the header (a VARCHAR(10) key, a two-decimal
// price, an INTEGER) is compared with that table. Each refusal is a single warning naming one
// difference.
TEST_F(ImportazioneEditorTest, AnExistingTableIsComparedFieldByField) {
    t.exec(
        "CREATE TABLE TMP_A (CODICE VARCHAR(20) NOT NULL, PREZZO NUMERIC(9,3), N INTEGER);\n"
        "CREATE TABLE TMP_B (CODICE VARCHAR(5), PREZZO NUMERIC(9,3), N INTEGER);\n"
        "CREATE TABLE TMP_C (CODICE VARCHAR(20), PREZZO NUMERIC(9,1), N INTEGER);\n"
        "CREATE TABLE TMP_D (CODICE VARCHAR(20), COSTO NUMERIC(9,3), N INTEGER);\n"
        "CREATE TABLE TMP_E (CODICE VARCHAR(20), PREZZO NUMERIC(9,3));\n"
        "CREATE TABLE TMP_F (CODICE VARCHAR(20), PREZZO NUMERIC(9,3), N DATE);\n");
    const QByteArray intestazione = "*A10_CODICE;N2_PREZZO;I_N;\r\n";
    const QString prefisso =
        "warning: L'import prevede l'uso della tabella \"%1\" che è già esistente, ma il tracciato nel "
        "DB è differente da quello del file:\n";
    struct Caso {
        const char* file;
        const char* motivo;  // "" when accepted
    } casi[] = {
        {"a.csv", ""},
        {"b.csv", "Il 1° campo nel file è di tipo diverso rispetto al corrispondente campo nella tabella\n"
                  "File: VARCHAR(10)\nTabella: VARCHAR(5)"},
        {"c.csv", "Il 2° campo nel file è di tipo diverso rispetto al corrispondente campo nella tabella\n"
                  "File: DECIMAL(15,2)\nTabella: NUMERIC(9,1)"},
        {"d.csv", "Il 2° campo nel file è \"PREZZO\" mentre il corrispondente campo nella tabella è \"COSTO\""},
        {"e.csv", "Numero campi differente"},
        {"f.csv", "Il 3° campo nel file è di tipo diverso rispetto al corrispondente campo nella tabella\n"
                  "File: INTEGER\nTabella: DATE"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.file);
        test::ScriptedPrompter pp;
        QString tabella;
        bool chiave = false;
        // TMP_A passes with a wider VARCHAR(20) and NUMERIC(9,3), even though it has no primary
        // key. TMP_B's VARCHAR(5) and TMP_C's single decimal are refused.
        const bool ok = TracciatoTmp::preparaTabella(t.db(), pp, scriviFile(c.file, intestazione), tabella, chiave);
        // A case with no reason must be accepted and show nothing; any other must fail with
        // exactly the prefixed warning.
        EXPECT_EQ(ok, !*c.motivo);
        if (*c.motivo)
            EXPECT_EQ(pp.messages(), QStringList{prefisso.arg(tabella) + QString::fromUtf8(c.motivo)});
        else
            EXPECT_TRUE(pp.messages().isEmpty());
    }
}

// Each case breaks one check, and each refusal shows one message. The file checks leave the
// summary empty, while the other refusals leave their reason as the only summary line.
TEST_F(ImportazioneEditorTest, ChecksBeforeTheImport) {
    t.exec("CREATE TABLE T3 (A VARCHAR(10), B INTEGER, C VARCHAR(10));\n");
    const QString vuoto = scriviFile("vuoto.csv", "INTESTAZIONE\r\n");
    const QString buono = scriviFile("buono.csv", "X\r\na;1;b\r\n");
    struct Caso {
        const char* tabella;
        QString file;
        bool cr;
        int campi;
        QStringList messaggi;
        const char* riepilogo;
    } casi[] = {
        {"T3", "", false, 1, {"warning: Specificare un file"}, ""},
        {"T3", "/non/esiste.csv", false, 1,
         {"warning: Il file \"/non/esiste.csv\" non è stato trovato"}, ""},
        {"", buono, false, 1, {"error: Importazione non consentita"}, "Tabella di appoggio non definita"},
        {"NESSUNA", buono, false, 1, {"error: Importazione non consentita"}, "Tabella di appoggio non definita"},
        {"T3", buono, true, 0, {"error: Importazione non consentita"},
         "Con l'opzione \"Abilita import CR\" va impostato anche \"Totale campi per record\""},
        {"T3", buono, true, 2, {"error: Importazione non consentita"},
         "La tabella ha 3 campi, mentre \"Totale campi per record\" è stato impostato a 2"},
        {"T3", vuoto, false, 1, {"error: Importazione non consentita"}, "Il file non ha righe da importare"},
        {"T3", buono, false, 1, {"question: Avviare l'importazione?"}, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.riepilogo);
        test::ScriptedPrompter pp;
        // Only the last case gets as far as the question; answering No stops it, so importa
        // returns false there too.
        if (c.messaggi.first().startsWith("question")) pp.answer(Answer::No);
        OpzioniImportEditor o;
        o.file = c.file;
        o.importCr = c.cr;
        o.campiPerRecord = c.campi;
        ImportazioneEditor imp(t.db(), pp, progress);
        EXPECT_FALSE(imp.importa(c.tabella, o));
        EXPECT_EQ(pp.messages(), c.messaggi);
        EXPECT_EQ(imp.riepilogo(), *c.riepilogo ? QStringList{c.riepilogo} : QStringList{});
    }
    // No case wrote any row.
    EXPECT_EQ(righe("SELECT COUNT(*) FROM T3"), "0;");
}

// In CR mode with campiPerRecord 3, the records are "a;1;" plus "\r\nc;", so the line break stays
// in C, and "d;x;e;" is the second record.
TEST_F(ImportazioneEditorTest, RecordsSpanningLinesTagsAndFieldByFieldValidation) {
    t.exec("CREATE TABLE T3 (A VARCHAR(20), B INTEGER, C VARCHAR(20));\n");
    // CR mode: a record ends at the third ";", whatever lines it spans.
    const QString cr = scriviFile("cr.csv", "TESTA\r\na;1;\r\nc;\r\nd;x;e;\r\n");
    OpzioniImportEditor o;
    o.file = cr;
    o.importCr = true;
    o.campiPerRecord = 3;
    o.validazione = OpzioniImportEditor::Validazione::CampoPerCampo;
    p.answer(Answer::Yes);
    ImportazioneEditor imp(t.db(), p, progress);
    ASSERT_TRUE(imp.importa("T3", o));
    EXPECT_EQ(righe("SELECT A, B, C FROM T3 ORDER BY A"), "a|1|\r\nc;d|<null>|e;");
    EXPECT_EQ(centro(imp.riepilogo()),
              QStringList{"Errore nel Campo B della riga 4: tipo campo non compatibile con il valore nel "
                          "file in importazione"});

    // Line mode with the tag: the tag becomes a line break in text fields; a short line
    // leaves NULLs, a long one loses its extra values; no header skipped.
    t.exec("DELETE FROM T3;\n");
    // Resets to the default options before the second file, then turns the header skip off.
    o = {};
    // "uno<CR>due" gives A a CR LF. The empty line adds no row, and "tre;3;x;y;z" keeps x and
    // drops y and z.
    o.file = scriviFile("tag.csv", "uno<CR>due;2\r\n\r\ntre;3;x;y;z\r\n");
    o.saltaPrimaRiga = false;
    o.tagCr = true;
    o.tag = "<CR>";
    p.clearTranscript();
    p.answer(Answer::Yes);
    ASSERT_TRUE(imp.importa("T3", o));
    EXPECT_EQ(righe("SELECT A, B, C FROM T3 ORDER BY B"), "uno\r\ndue|2|<null>;tre|3|x;");
    // A short line and dropped extra values still count as a clean import.
    EXPECT_EQ(p.messages().last(), "info: Importazione effettuata");
}

// There are 50 data lines, read under a progress object that stops the run after 20. The count and
// the maximum are both 20, so exactly the rows counted before the stop were kept.
TEST_F(ImportazioneEditorTest, AStopKeepsExactlyTheRowsCounted) {
    t.exec("CREATE TABLE N (I INTEGER);\n");
    QByteArray dati = "I\r\n";
    for (int i = 1; i <= 50; ++i) dati += QByteArray::number(i) + "\r\n";
    OpzioniImportEditor o;
    o.file = scriviFile("n.csv", dati);
    test::StopAfterProgress stop(20);
    p.answer(Answer::Yes);
    ImportazioneEditor imp(t.db(), p, stop);
    ASSERT_TRUE(imp.importa("N", o));
    // The import still returns true, with the stop flagged and 20 whole rows counted.
    EXPECT_TRUE(imp.conteggi().interrotta);
    EXPECT_EQ(imp.conteggi().intere, 20);
    EXPECT_EQ(righe("SELECT COUNT(*), MAX(I) FROM N"), "20|20;");
    // The summary line after the start line marks the stop.
    EXPECT_EQ(imp.riepilogo().at(1), "Elaborazione interrotta");
    EXPECT_EQ(p.messages().last(),
              "warning: Importazione effettuata con anomalie:\nrighe importate: 20\n"
              "righe importate con valori nulli: 0\nrighe fallite: 0");
}

}  // namespace
