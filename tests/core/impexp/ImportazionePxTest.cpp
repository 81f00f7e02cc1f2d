// "Importazione Tabelle BDE": Paradox tables written by the layer in a temporary
// folder, imported into real embedded databases; the transcript of messages and the
// rows and catalogue left behind.
#include <gtest/gtest.h>

#include <QDate>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "core/impexp/ImportazionePx.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "paradox/ArtTable.h"
#include "paradox/ParadoxTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Answer = qg::Prompter::Answer;
using Esito = ImportazionePx::Esito;
using px::FieldType;

namespace {

using Righe = std::vector<std::vector<std::string>>;

// Each test gets a temporary database, a prompter scripted with the answers its dialogs will
// receive that records what was shown, and a do-nothing progress used when a test gives none.
class ImportazionePxTest : public ::testing::Test {
protected:
    // The Paradox files live in a px subfolder of the temporary database's directory.
    std::string cartella() const { return t.dir().file("px"); }

    void SetUp() override { std::filesystem::create_directories(cartella()); }

    // A table written by the layer into the Paradox folder.
    void crea(const std::string& file, const std::vector<px::FieldDef>& campi, int chiave,
              const Righe& righe) {
        px::ParadoxTable tab;
        // chiave is the number of leading fields forming the Paradox key: 1 keys on the first
        // field, 2 on the first two, 0 means no key.
        tab.create(cartella(), file, campi, chiave);
        for (const auto& r : righe) tab.append(r);
        tab.close();
    }

    ImportazionePx importazione(Progress* progress = nullptr) {
        // Each call builds a fresh ImportazionePx on the fixture's database and prompter; with no
        // progress given, nessuno is used.
        return ImportazionePx(t.db(), p, progress ? *progress : nessuno);
    }

    // Registers the file under `nome` through "Nuovo"; its ID.
    // `esiste`: a table of that name is there, and the person registers it all the same.
    int registra(ImportazionePx& i, const std::string& file, const QString& nome,
                 bool esiste = false) {
        // Queues the file to pick and the name to type; esiste also queues the Yes to the question
        // about an existing table.
        p.path(QString::fromStdString(cartella() + "/" + file)).text(nome);
        if (esiste) p.answer(Answer::Yes);
        const auto id = i.nuovoRecord();
        EXPECT_TRUE(id.has_value());
        // Cleared so that later checks see only the dialogs of the operation under test.
        p.clearTranscript();
        // 0 when registration failed, after the EXPECT above has already reported it.
        return id.value_or(0);
    }

    // Runs a query in a reading transaction and returns each row as strings, with "<null>"
    // standing for SQL nulls.
    Righe righe(const std::string& sql) {
        Righe out;
        fb::Transaction tr(t.db(), fb::TransactionOptions::reading());
        fb::Statement st(t.db(), tr);
        st.setSql(sql);
        st.execute();
        for (; !st.eof(); st.next()) {
            std::vector<std::string> r;
            for (int i = 0; i < st.fieldCount(); ++i)
                r.push_back(st.field(i).isNull() ? "<null>" : st.field(i).asString());
            out.push_back(r);
        }
        st.close();
        tr.commit();
        return out;
    }

    // "NOME TIPO [NOT NULL]" per column of a table, in order.
    std::vector<std::string> struttura(const std::string& tabella) {
        // tipi turns the catalogue's type code into a name, and at() throws for any code not
        // listed. A BIGINT with nonzero scale is shown as NUMERIC; substr(1) drops the scale's
        // minus sign, so precision 18 and scale -2 give NUMERIC(18,2). A BLOB of subtype 1 is
        // TEXT, any other BINARY.
        std::vector<std::string> out;
        for (const auto& r : righe(
                 "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
                 "F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH, "
                 "COALESCE(RF.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF "
                 "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                 "WHERE RF.RDB$RELATION_NAME = '" + tabella + "' ORDER BY RF.RDB$FIELD_POSITION")) {
            static const std::map<std::string, std::string> tipi = {
                {"7", "SMALLINT"}, {"8", "INTEGER"}, {"16", "BIGINT"}, {"27", "DOUBLE"},
                {"12", "DATE"},    {"13", "TIME"},   {"35", "TIMESTAMP"}, {"37", "VARCHAR"},
                {"261", "BLOB"},   {"23", "BOOLEAN"}};
            std::string s = r[0] + " " + tipi.at(r[1]);
            if (r[1] == "37") s += "(" + r[5] + ")";
            if (r[1] == "16" && r[3] != "0") s = r[0] + " NUMERIC(" + r[4] + "," + r[3].substr(1) + ")";
            if (r[1] == "261") s += r[2] == "1" ? " TEXT" : " BINARY";
            if (r[6] == "1") s += " NOT NULL";
            out.push_back(s);
        }
        return out;
    }

    // The primary key's name and fields, "" when none.
    std::string chiave(const std::string& tabella) {
        // Joins the constraint with its index segments and returns "NAME:F1,F2"; an empty result
        // means no primary key.
        const auto r = righe(
            "SELECT TRIM(C.RDB$CONSTRAINT_NAME) || ':' || LIST(TRIM(S.RDB$FIELD_NAME)) "
            "FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S "
            "ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = '" + tabella +
            "' AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' GROUP BY C.RDB$CONSTRAINT_NAME");
        return r.empty() ? "" : r[0][0];
    }

    std::string dataStobde(int id) {
        // The last acquisition date of the STOBDE record, "-" while still null.
        return t.scalar("SELECT COALESCE(CAST(DATAULTIMAACQUISIZIONE AS VARCHAR(10)), '-') "
                        "FROM STOBDE WHERE ID = " + std::to_string(id));
    }

    // ISO form, matching what the VARCHAR(10) cast of a DATE yields.
    static std::string oggi() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

    qgtest::TempDatabase t;
    test::ScriptedPrompter p;
    NullProgress nessuno;
};

// The closing message of a run that copied three rows.
const QString kCompletata3 = "info: Importazione completata\nRecord importati: 3";

TEST_F(ImportazionePxTest, ArtImportsWithMappedTypesKeyIndexesAndUnchangedValues) {
    pxtest::makeArt(cartella(), pxtest::artRows(0), "art.db");
    auto i = importazione();
    // Secondary indexes are created as well, here DESCR_ART and PERDATA_ART.
    i.setIndiciSecondari(true);
    // Registration is done by hand rather than through registra, so the name dialog is still in
    // the transcript.
    p.path(QString::fromStdString(cartella() + "/art.db")).text("ART");
    const int id = i.nuovoRecord().value_or(0);
    // Entry 0 is the file chooser; entry 1 is the dialog asking for the Firebird name.
    EXPECT_EQ(p.transcript().at(1).text, "Tabella FDB");
    EXPECT_EQ(p.transcript().at(1).detail, "Inserire il nome della versione FDB");
    // STOBDE stores the Firebird name, the Paradox file and its folder with a trailing slash.
    EXPECT_EQ(t.scalar("SELECT NOMETABELLAFDB || '|' || NOMETABELLAPX || '|' || PERCORSOTABELLAPX "
                       "FROM STOBDE WHERE ID = " + std::to_string(id)),
              "ART|art.db|" + cartella() + "/");
    const auto r = *i.registro().record(id);
    // Registered but never imported, the record is DaAcquisire.
    EXPECT_EQ(i.registro().stato(r), RegistroBde::Stato::DaAcquisire);
    p.clearTranscript();

    // The one Yes confirms the import; no table exists yet, so nothing else is asked.
    p.answer(Answer::Yes);
    EXPECT_EQ(i.importa(id), Esito::Completata);
    EXPECT_EQ(p.messages(), (QStringList{"question: Confermare l'importazione?", kCompletata3}));
    // The mapping in short: key columns NOT NULL, Paradox money as DOUBLE, Logical as SMALLINT,
    // the numeric field as NUMERIC(18,2), memo as text BLOB.
    EXPECT_EQ(struttura("ART"),
              (std::vector<std::string>{"CODICE VARCHAR(10) NOT NULL", "DESCR VARCHAR(30)",
                                        "PREZZO DOUBLE", "ATTIVO SMALLINT", "QTA NUMERIC(18,2)",
                                        "DATAINS DATE", "ORAINS TIME", "AGGIORNATO TIMESTAMP",
                                        "NOTE BLOB TEXT"}));
    // The primary key is named after the table with a _PK suffix.
    EXPECT_EQ(chiave("ART"), "ART_PK:CODICE");
    EXPECT_EQ(t.scalar("SELECT LIST(TRIM(RDB$INDEX_NAME)) FROM (SELECT RDB$INDEX_NAME FROM "
                       "RDB$INDICES WHERE RDB$RELATION_NAME = 'ART' AND RDB$INDEX_NAME <> 'ART_PK' "
                       "ORDER BY 1)"),
              "DESCR_ART,PERDATA_ART");
    // Put in key order to match the ORDER BY CODICE of the query.
    const auto attese = pxtest::inKeyOrder(pxtest::artRows(0));
    const auto lette = righe("SELECT CODICE, DESCR, PREZZO, ATTIVO, QTA, DATAINS, ORAINS, "
                             "AGGIORNATO, NOTE FROM ART ORDER BY CODICE");
    ASSERT_EQ(lette.size(), 3u);
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(attese[n][0]);
        EXPECT_EQ(lette[n][0], attese[n][0]);
        EXPECT_EQ(lette[n][1], attese[n][1]);  // quotes and brackets as they were
        // Compared as doubles, since the two text forms of a DOUBLE need not match.
        EXPECT_DOUBLE_EQ(std::stod(lette[n][2]), std::stod(attese[n][2]));
        // The Logical "True" lands as 1 in the SMALLINT, anything else as 0.
        EXPECT_EQ(lette[n][3], attese[n][3] == "True" ? "1" : "0");
        EXPECT_EQ(lette[n][4], attese[n][4]);
        EXPECT_EQ(lette[n][5], attese[n][5]);
        // TIME and TIMESTAMP text may carry fractions, so only the first 8 and 19 characters are
        // compared.
        EXPECT_EQ(lette[n][6].substr(0, 8), attese[n][6]);
        EXPECT_EQ(lette[n][7].substr(0, 19), attese[n][7]);
        EXPECT_EQ(lette[n][8], attese[n][8]);
    }
    // A completed import stamps today's date and turns the record Presente.
    EXPECT_EQ(dataStobde(id), oggi());
    EXPECT_EQ(i.registro().stato(*i.registro().record(id)), RegistroBde::Stato::Presente);
}

// The structure by the Paradox key, with and without "Aggiungi ID (chiave)".
TEST_F(ImportazionePxTest, KeyDecidesRequiredColumnsAndEmptyKeyValuesTakeTheirDefault) {
    struct Caso {
        const char* nome;
        std::vector<px::FieldDef> campi;
        int chiave;
        Righe righe;
        bool aggiungiId;
        std::vector<std::string> struttura;
        std::string chiavePrimaria;
        std::string sql;
        std::string atteso;
    };
    // CODART: one key field, an empty non-key value becomes NULL. CONID: the added ID key numbers
    // rows a, b, c, that is in the order of the Paradox key Nome. DATE: an empty key date becomes
    // 1899-01-01 and an empty key short 0, and the name is quoted. LIBERA: no key, so no NOT NULL
    // and no primary key.
    const std::vector<Caso> casi = {
        {"CODART", {{"CODICEART", FieldType::Alpha, 8}, {"CODICE", FieldType::Alpha, 5}}, 1,
         {{"X1", ""}, {"X2", "c"}}, false,
         {"CODICEART VARCHAR(8) NOT NULL", "CODICE VARCHAR(5)"}, "CODART_PK:CODICEART",
         "SELECT LIST(CODICEART || '=' || COALESCE(CODICE, 'null')) FROM CODART", "X1=null,X2=c"},
        {"CONID", {{"Nome", FieldType::Alpha, 5}, {"Quando", FieldType::Date, 0}}, 1,
         {{"c", ""}, {"a", "2020-01-02"}, {"b", ""}}, true,
         {"ID INTEGER NOT NULL", "NOME VARCHAR(5)", "QUANDO DATE"}, "CONID_PK:ID",
         "SELECT LIST(ID || NOME || COALESCE(QUANDO, '-')) FROM (SELECT * FROM CONID ORDER BY ID)",
         "1a2020-01-02,2b-,3c-"},
        {"DATE", {{"Giorno", FieldType::Date, 0}, {"Riga", FieldType::Short, 0},
                  {"Soldi", FieldType::Currency, 0}, {"Vero", FieldType::Logical, 0}}, 2,
         {{"", "1", "", ""}, {"2021-05-06", "", "2.5", "True"}}, false,
         {"GIORNO DATE NOT NULL", "RIGA SMALLINT NOT NULL", "SOLDI DOUBLE", "VERO SMALLINT"},
         "DATE_PK:GIORNO,RIGA",
         "SELECT LIST(GIORNO || '/' || RIGA || '/' || COALESCE(SOLDI, -1) || '/' || "
         "COALESCE(VERO, -1)) FROM (SELECT * FROM \"DATE\" ORDER BY GIORNO)",
         "1899-01-01/1/-1.000000000000000/-1,2021-05-06/0/2.500000000000000/1"},
        {"LIBERA", {{"A", FieldType::Alpha, 3}, {"N", FieldType::Long, 0}}, 0,
         {{"", ""}, {"z", "7"}}, false, {"A VARCHAR(3)", "N INTEGER"}, "",
         "SELECT LIST(COALESCE(A, 'null') || COALESCE(N, -1)) FROM LIBERA", "null-1,z7"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::string file = std::string(c.nome) + ".db";
        // Each case gets its own file and table in the same database.
        crea(file, c.campi, c.chiave, c.righe);
        auto i = importazione();
        i.setAggiungiId(c.aggiungiId);
        const int id = registra(i, file, c.nome);
        p.answer(Answer::Yes);
        // On failure the transcript is printed to show why.
        ASSERT_EQ(i.importa(id), Esito::Completata) << p.messages().join("\n").toStdString();
        p.clearTranscript();
        EXPECT_EQ(struttura(c.nome), c.struttura);
        EXPECT_EQ(chiave(c.nome), c.chiavePrimaria);
        EXPECT_EQ(t.scalar(c.sql), c.atteso);
    }
}

TEST_F(ImportazionePxTest, DamagedSecondaryIndexIsSkippedWithItsMessage) {
    // Five rows, by the closing message below.
    pxtest::makeArt(cartella(), pxtest::artRows(2), "art.db");
    std::string bytes;
    {
        std::ifstream in(cartella() + "/art.xg0", std::ios::binary);
        // The whole secondary index file is read, then cut to 100 bytes so that it can no longer
        // be read.
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes.resize(100);
    std::ofstream(cartella() + "/art.xg0", std::ios::binary) << bytes;
    auto i = importazione();
    i.setIndiciSecondari(true);
    const int id = registra(i, "art.db", "ART");
    p.answer(Answer::Yes);
    // The damaged index costs only a warning; the import still completes.
    EXPECT_EQ(i.importa(id), Esito::Completata);
    EXPECT_EQ(p.messages(), (QStringList{"question: Confermare l'importazione?",
                                         "warning: Indice secondario art.xg0 non leggibile: non creato",
                                         "info: Importazione completata\nRecord importati: 5"}));
    // Only the index from the other index file exists.
    EXPECT_EQ(t.scalar("SELECT LIST(TRIM(RDB$INDEX_NAME)) FROM RDB$INDICES "
                       "WHERE RDB$RELATION_NAME = 'ART' AND RDB$INDEX_NAME <> 'ART_PK'"),
              "DESCR_ART");
}

TEST_F(ImportazionePxTest, ReimportReplacesTheOldVersionOnlyOnceEveryRowIsSafe) {
    pxtest::makeArt(cartella(), pxtest::artRows(0), "art.db");
    auto i = importazione();
    const int id = registra(i, "art.db", "ART");
    p.answer(Answer::Yes);
    ASSERT_EQ(i.importa(id), Esito::Completata);
    // The old version is marked with a known date and DESCR 'vecchia' on all three rows.
    t.exec("UPDATE STOBDE SET DATAULTIMAACQUISIZIONE = '2001-02-03';\n"
           "UPDATE ART SET DESCR = 'vecchia';\n");
    const std::string righeVecchie = "SELECT COUNT(*) FROM ART WHERE DESCR = 'vecchia'";
    p.clearTranscript();

    // A fault on the second row: the old version and its rows stay, no staging is left.
    i.setGuasto([](qint64 n) {
        if (n == 2) throw fb::Error("guasto simulato");
    });
    // Two Yes: one confirms the import, one confirms importing over the existing three-row
    // version.
    p.answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_EQ(i.importa(id), Esito::Fallita);
    EXPECT_EQ(p.messages(),
              (QStringList{"question: Confermare l'importazione?",
                           "question: La versione FDB della tabella ART esiste già con 3 record. "
                           "Rieffettuare l'importazione?",
                           "error: Errore nella copia dei dati\nRecord 2: guasto simulato"}));
    // Old rows and old date survive, and no TMP_ staging table is left.
    EXPECT_EQ(t.scalar(righeVecchie), "3");
    EXPECT_EQ(dataStobde(id), "2001-02-03");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING 'TMP_'"), "0");
    p.clearTranscript();

    // No: nothing changes.
    i.setGuasto({});
    // No to the second question stops before anything is touched.
    p.answer(Answer::Yes).answer(Answer::No);
    EXPECT_EQ(i.importa(id), Esito::NonAvviata);
    EXPECT_EQ(t.scalar(righeVecchie), "3");
    p.clearTranscript();

    // Yes: the new version replaces the old one.
    p.answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_EQ(i.importa(id), Esito::Completata);
    EXPECT_EQ(p.messages().last(), kCompletata3);
    // No row says 'vecchia' any more: the Paradox rows replaced them, and the key is recreated.
    EXPECT_EQ(t.scalar(righeVecchie), "0");
    EXPECT_EQ(t.scalar("SELECT LIST(CODICE) FROM (SELECT CODICE FROM ART ORDER BY 1)"), "A001,B002,C010");
    EXPECT_EQ(chiave("ART"), "ART_PK:CODICE");
    EXPECT_EQ(dataStobde(id), oggi());
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING 'TMP_'"), "0");
}

TEST_F(ImportazionePxTest, BcdTooWideIsReportedBeforeAnythingIsDropped) {
    const std::vector<px::FieldDef> campi = {{"K", FieldType::Short, 0}, {"V", FieldType::Bcd, 2}};
    // The first import creates NUM; by the later message, V became NUMERIC(18,2).
    crea("num.db", campi, 1, {{"1", "5.25"}});
    auto i = importazione();
    const int id = registra(i, "num.db", "NUM");
    p.answer(Answer::Yes);
    ASSERT_EQ(i.importa(id), Esito::Completata);
    // The file is rewritten with a 19-digit integer part, which needs 21 digits and exceeds 18.
    crea("num.db", campi, 1, {{"1", "1.00"}, {"2", "1234567890123456789.00"}});
    p.clearTranscript();
    p.answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_EQ(i.importa(id), Esito::Fallita);
    EXPECT_EQ(p.messages().last(),
              "error: Errore nella copia dei dati\nRecord 2: il valore 1234567890123456789.00 del "
              "campo V non entra in NUMERIC(18,2)");
    // The previous table and its 5.25 are untouched.
    EXPECT_EQ(t.scalar("SELECT V FROM NUM"), "5.25");
}

TEST_F(ImportazionePxTest, RegisteringAnExistingTableNamesItsRowsAndNoAddsNothing) {
    t.exec("CREATE TABLE CLIENTI (ID INTEGER);\n"
           "INSERT INTO CLIENTI VALUES (1);\nINSERT INTO CLIENTI VALUES (2);\n"
           "INSERT INTO CLIENTI VALUES (3);\n");
    // A Paradox table with no rows, under the name of a table that already has three.
    crea("clienti.db", {{"ID", FieldType::Long, 0}}, 0, {});
    auto i = importazione();
    const QString file = QString::fromStdString(cartella() + "/clienti.db");

    // No to registering over the existing table: nuovoRecord returns nothing and writes no STOBDE
    // row.
    p.path(file).text("CLIENTI").answer(Answer::No);
    EXPECT_FALSE(i.nuovoRecord());
    EXPECT_EQ(p.messages(), (QStringList{"chooseOpenFile: Scegli una tabella BDE",
                                         "inputText: Tabella FDB",
                                         "question: Esiste già una tabella CLIENTI con 3 record: "
                                         "registrare comunque?"}));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOBDE"), "0");
    p.clearTranscript();

    // With the name typed in lower case, the new record is Presente at once: the existing CLIENTI
    // counts as its Firebird version.
    p.path(file).text("clienti").answer(Answer::Yes);
    const auto id = i.nuovoRecord();
    ASSERT_TRUE(id);
    EXPECT_EQ(i.registro().stato(*i.registro().record(*id)), RegistroBde::Stato::Presente);
    p.clearTranscript();

    // Not a Paradox table; a cancelled name.
    p.path(QString::fromStdString(cartella() + "/clienti.txt"));
    EXPECT_FALSE(i.nuovoRecord());
    // Cancelling the name dialog also ends with no record.
    p.path(file).cancel();
    EXPECT_FALSE(i.nuovoRecord());
    EXPECT_EQ(p.messages(), (QStringList{"chooseOpenFile: Scegli una tabella BDE",
                                         "info: Il file selezionato non è una tabella BDE",
                                         "chooseOpenFile: Scegli una tabella BDE",
                                         "inputText: Tabella FDB"}));
    // Only the registration of clienti was stored.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOBDE"), "1");
}

TEST_F(ImportazionePxTest, AcquisitionChecksColumnsFirstAndUndoesEveryRowOnAFailure) {
    pxtest::makeArt(cartella(), pxtest::artRows(0), "art.db");
    // ART exists already, with descr one character shorter than the Paradox DESCR and attivo as
    // BOOLEAN.
    t.exec("CREATE TABLE ART (codice VARCHAR(10) NOT NULL PRIMARY KEY, descr VARCHAR(29), "
           "prezzo DOUBLE PRECISION, attivo BOOLEAN, qta NUMERIC(18,2), datains DATE, "
           "orains TIME, aggiornato TIMESTAMP, note BLOB SUB_TYPE TEXT);\n");
    auto i = importazione();
    const int id = registra(i, "art.db", "ART", true);

    // The column check runs before any question, so a too-short column yields only a warning,
    // NonAvviata and no rows.
    EXPECT_EQ(i.acquisisci(id), Esito::NonAvviata);
    EXPECT_EQ(p.messages(),
              QStringList{"warning: Il campo \"DESCR\" che è di tipo alfanumerico ha il "
                          "corrispondente in Firebird con dimensione minore rispetto all'origine "
                          "Paradox"});
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM ART"), "0");
    p.clearTranscript();

    // DESCR is widened, and B002 is inserted so that the second Paradox row collides on the key.
    t.exec("ALTER TABLE ART ALTER DESCR TYPE VARCHAR(30);\n"
           "INSERT INTO ART (CODICE, DESCR) VALUES ('B002', 'già qui');\n");
    p.answer(Answer::Yes);
    // The server's key violation at record 2 aborts the copy. The count of 1 is the row inserted
    // by hand, so the first copied row was undone, and the date stays unset.
    EXPECT_EQ(i.acquisisci(id), Esito::Fallita);
    ASSERT_EQ(p.messages().size(), 2);
    EXPECT_EQ(p.messages()[0], "question: Procedere con l'acquisizione dei dati?");
    EXPECT_TRUE(p.messages()[1].startsWith("error: Errore nella copia dei dati\nRecord 2: "))
        << p.messages()[1].toStdString();
    EXPECT_TRUE(p.messages()[1].contains("violation of PRIMARY or UNIQUE KEY"));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM ART"), "1");
    EXPECT_EQ(dataStobde(id), "-");
    p.clearTranscript();

    t.exec("DELETE FROM ART;\n");
    p.answer(Answer::Yes);
    // On an empty table the copy completes, and Logical values go into BOOLEAN as FALSE and TRUE.
    EXPECT_EQ(i.acquisisci(id), Esito::Completata);
    EXPECT_EQ(t.scalar("SELECT LIST(CODICE || ATTIVO) FROM (SELECT * FROM ART ORDER BY 1)"),
              "A001FALSE,B002TRUE,C010TRUE");
    EXPECT_EQ(dataStobde(id), oggi());
}

TEST_F(ImportazionePxTest, IncompatibleColumnsStopTheAcquisitionWithTheirMessage) {
    struct Caso {
        px::FieldDef campo;
        const char* colonna;
        const char* messaggio;
    };
    // Each case pairs a one-field Paradox table with a table whose single column A has the given
    // type; the last case uses field B, which the table lacks.
    const std::vector<Caso> casi = {
        {{"A", FieldType::Alpha, 5}, "INTEGER",
         "Il campo \"A\" è di tipo alfanumerico, il corrispondente in Firebird non è di tipo alfanumerico"},
        {{"A", FieldType::Short, 0}, "DATE",
         "Il campo \"A\" che è di tipo Smallint ha un corrispondente in Firebird che non è numerico"},
        {{"A", FieldType::Long, 0}, "SMALLINT",
         "Il campo \"A\" che è di tipo Integer ha un corrispondente in Firebird che non è numerico o "
         "è di un tipo numerico che non può contenere un valore Integer"},
        {{"A", FieldType::Currency, 0}, "INTEGER",
         "Il campo \"A\" che è di tipo Float ha un corrispondente in Firebird che non è numerico o "
         "è di un tipo numerico che non può contenere un valore Float"},
        {{"A", FieldType::Time, 0}, "DATE",
         "Il campo \"A\" che è di tipo Time ha un corrispondente in Firebird che non è di tipo Time "
         "o è di un tipo che non può contenere un valore Time"},
        {{"A", FieldType::Logical, 0}, "DATE",
         "Il campo \"A\" ha il corrispondente Firebird che non è compatibile con il sorgente"},
        {{"B", FieldType::Long, 0}, "INTEGER",
         "Il campo \"B\" non è presente nella tabella Firebird di destinazione"},
    };
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.messaggio);
        // T1, T2 and so on, so that every case has its own file and table.
        const std::string nome = "T" + std::to_string(++n);
        crea(nome + ".db", {c.campo}, 0, {});
        t.exec("CREATE TABLE " + nome + " (A " + c.colonna + ");\n");
        auto i = importazione();
        const int id = registra(i, nome + ".db", QString::fromStdString(nome), true);
        // A mismatch yields one warning and no question, and the acquisition never starts.
        EXPECT_EQ(i.acquisisci(id), Esito::NonAvviata);
        EXPECT_EQ(p.messages(), QStringList{QStringLiteral("warning: ") + c.messaggio});
        p.clearTranscript();
    }
}

TEST_F(ImportazionePxTest, DeletingTheRecordOrTheFirebirdVersionFollowsTheState) {
    crea("poco.db", {{"A", FieldType::Alpha, 3}}, 0, {{"x"}, {"y"}});
    auto i = importazione();
    const int id = registra(i, "poco.db", "POCO");
    p.answer(Answer::Yes);
    ASSERT_EQ(i.importa(id), Esito::Completata);
    p.clearTranscript();

    // elimina is refused with an info message while the Firebird version exists.
    EXPECT_FALSE(i.elimina(id));
    p.answer(Answer::No);
    // No to the confirmation leaves the table in place.
    EXPECT_FALSE(i.eliminaFdb(id));
    p.answer(Answer::Yes);
    // Yes drops the Firebird version and turns the record Cancellata.
    EXPECT_TRUE(i.eliminaFdb(id));
    EXPECT_EQ(i.registro().stato(*i.registro().record(id)), RegistroBde::Stato::Cancellata);
    // With no version left, nothing is asked and the call fails with an info message.
    EXPECT_FALSE(i.eliminaFdb(id));
    p.answer(Answer::Yes);
    // Now the record itself can go, after its own confirmation.
    EXPECT_TRUE(i.elimina(id));
    EXPECT_EQ(p.messages(),
              (QStringList{"info: Non è possibile cancellare una importazione se la versione FDB è presente",
                           "question: Confermare la cancellazione della versione FDB POCO con 2 record?",
                           "question: Confermare la cancellazione della versione FDB POCO con 2 record?",
                           "info: Versione FDB eliminata",
                           "info: Non è presente la versione FDB della tabella",
                           "question: Confermare la cancellazione del record?"}));
    EXPECT_FALSE(i.registro().record(id));
}

TEST_F(ImportazionePxTest, MissingParadoxTableStopsTheImport) {
    crea("via.db", {{"A", FieldType::Alpha, 3}}, 0, {});
    auto i = importazione();
    const int id = registra(i, "via.db", "VIA");
    // The Paradox file is removed after registration.
    std::filesystem::remove(cartella() + "/via.db");
    p.answer(Answer::Yes);
    EXPECT_EQ(i.importa(id), Esito::Fallita);
    ASSERT_EQ(p.messages().size(), 2);
    // The error comes only after the confirmation, and the record stays DaAcquisire.
    EXPECT_TRUE(p.messages()[1].startsWith("error: La versione BDE non esiste"));
    EXPECT_EQ(i.registro().stato(*i.registro().record(id)), RegistroBde::Stato::DaAcquisire);
}

TEST_F(ImportazionePxTest, AStopDuringTheCopyLeavesNoTableBehind) {
    // 400 rows, so that the stop lands partway through the copy.
    pxtest::makeArt(cartella(), pxtest::artRows(400), "art.db");
    // Passed as the import's progress; with it the run ends Interrotta.
    test::StopAfterProgress ferma(30);
    auto i = importazione(&ferma);
    const int id = registra(i, "art.db", "ART");
    p.answer(Answer::Yes);
    EXPECT_EQ(i.importa(id), Esito::Interrotta);
    EXPECT_EQ(p.messages(), (QStringList{"question: Confermare l'importazione?",
                                         "warning: Elaborazione interrotta"}));
    // Neither the ART table nor an acquisition date is left behind.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ART'"), "0");
    EXPECT_EQ(dataStobde(id), "-");
}

}  // namespace
