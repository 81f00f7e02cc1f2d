// "Travaso Tabelle": tables and generators from one embedded database into another, the
// structure comparison, refused rows, "Ricrea" undone after a failure or an interrupt,
// and one file reached by two paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../schema/SchemaFixture.h"
#include "core/transfer/ControlliTravaso.h"
#include "core/transfer/RegistroTravaso.h"
#include "core/transfer/TravasoGeneratori.h"
#include "core/transfer/TravasoTabelle.h"
#include "fb/Error.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;
using qg::test::ScriptedPrompter;
using qg::test::StopAfterProgress;
using qg::test::TestProgress;
using A = Prompter::Answer;

namespace {

// Transcript entries as the ScriptedPrompter records them, with the kind as a prefix before the
// text.
const QString kFine = QStringLiteral("info: Elaborazione completata");
const QString kConErrori = QStringLiteral("warning: ") + kCompletataConErrori;
const QString kDomanda = QStringLiteral("question: Effettuare il travaso?");

// Every row of a table as text, in the given order.
std::vector<std::string> righe(fb::Database& db, const std::string& tabella,
                               const std::string& ordine) {
    // Reads in a reading transaction and commits it, so no open transaction is left on the
    // database for the next step. Each row becomes its fields each followed by '|', with nulls as
    // "<null>": (1, 'uno', NULL) gives "1|uno|<null>|".
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement st(db, tr);
    st.setSql("SELECT * FROM " + tabella + " ORDER BY " + ordine);
    std::vector<std::string> out;
    for (st.execute(); !st.eof(); st.next()) {
        std::string s;
        for (int i = 0; i < st.fieldCount(); ++i)
            s += (st.field(i).isNull() ? std::string("<null>") : st.field(i).asString()) + "|";
        out.push_back(s);
    }
    st.close();
    tr.commit();
    return out;
}

// The log without its time stamps.
QStringList senzaOra(const QStringList& righe) {
    QStringList out;
    // Cuts the 8 characters of "12:00:00" that the fixture clock writes, so "12:00:00: Record
    // copiati" becomes ": Record copiati". Lines without the stamp, such as blanks and headings,
    // pass unchanged.
    for (const QString& r : righe) out << (r.startsWith(QLatin1String("12:00:00")) ? r.mid(8) : r);
    return out;
}

class TravasoTest : public ::testing::Test {
protected:
    TravasoTest() {
        // A fixed clock makes every time-stamped line predictable for senzaOra.
        registro.setOrologio([] { return QStringLiteral("12:00:00"); });
    }
    // A new TravasoTabelle for each call. A `progress` passed in replaces the fixture's, so a test
    // can stop after a set number of steps. The fault hook is installed only when a test has set
    // `guasto`.
    TravasoTabelle::Esito travasa(const QStringList& tabelle, OpzioniTravaso opzioni = {},
                                  Progress* progress = nullptr) {
        TravasoTabelle t(&o.db(), &d.db(), prompter, progress ? *progress : this->progress,
                         registro);
        if (guasto) t.setGuasto(guasto);
        return t.travasa(tabelle, opzioni);
    }
    TravasoTabelle::Esito compara(const QStringList& tabelle) {
        TravasoTabelle t(&o.db(), &d.db(), prompter, progress, registro);
        return t.compara(tabelle);
    }
    QStringList log() const { return senzaOra(registro.righe()); }
    // Counts relations whose names start with QG$, the prefix of the backup copies "Ricrea" makes;
    // "0" means none was left behind.
    std::string copieRimaste() {
        return d.scalar(
            "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'QG$'");
    }

    qgtest::TempDatabase o{"WIN1252", "WIN1252"};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
    ScriptedPrompter prompter;
    TestProgress progress;
    RegistroTravaso registro;
    // Called by TravasoTabelle with a phase and a name; the tests throw from it to make a step
    // fail.
    std::function<void(TravasoTabelle::Fase, const QString&)> guasto;
};

TEST_F(TravasoTest, ARichDatabaseArrivesWholeInAnEmptyOne) {
    o.exec(qgtest::schema::kSchemaRicco);
    o.exec(
        "INSERT INTO ARTICOLI (CODICE, VARIANTE, EAN, PESO, PREZZO, CAMBIO, PEZZI, SCONTO, "
        "RICARICO, SIGLA, NOME, NOME_ITA, NOME_UTF, NATO, ORA, MODIFICATO, ATTIVO, NOTE, "
        "NOTE_UTF, FOTO, IMPORTO, DESCRIZIONE, FLAG, \"Nota libera\") VALUES (1, 0, "
        "9223372036854775807, 12.5, 1234567.89, 12345678901234.5678, 12, 1.5, 2.25, 'AB', "
        "'Perù', 'città', 'naïve', '2024-02-29', '23:59:58', '2024-12-31 10:11:12', FALSE, "
        "'nota lunga', 'àèì', x'00FF10', 10.01, 'Descrizione', 2, 'l''una');\n"
        "INSERT INTO ARTICOLI (CODICE, VARIANTE, EAN, NOME, FLAG) VALUES (2, 1, NULL, 'B', 0);\n"
        "INSERT INTO RIGHE (MOVIMENTO, EAN, SIGLA) VALUES (1, 9223372036854775807, 'AB');\n"
        "INSERT INTO \"Listino prezzi\" VALUES (1, 10.5);\n"
        "INSERT INTO REPARTI (ID, NOME) VALUES (1, 'Magazzino');\n"
        "INSERT INTO ADDETTI VALUES (7, 1);\n"
        "UPDATE REPARTI SET CAPO = 7;\n");
    const QStringList tabelle = {"ADDETTI", "ARTICOLI", "Listino prezzi", "MOVIMENTI",
                                 "REPARTI",  "RIGHE",    "TMP_LAVORO"};
    // One Yes for the tables' transfer and one for the generators'; each asks kDomanda, as the
    // transcript at the end shows.
    prompter.answer(A::Yes).answer(A::Yes);
    EXPECT_EQ(travasa(tabelle), TravasoTabelle::Esito::Completato) << log().join('\n').toStdString();
    TravasoGeneratori g(&o.db(), &d.db(), prompter, progress, registro);
    // With true, generators missing from the empty destination are created, not left out.
    EXPECT_EQ(g.travasa({"GEN_ARTICOLI", "GEN_FERMO", "GEN_PASSO"}, true),
              TravasoGeneratori::Esito::Completato);

    // The catalogue rows, but for a domain that no table uses and the generators'
    // START WITH: RESTART WITH records the value it sets as the sequence's initial one.
    auto catalogo = [](fb::Database& db) {
        // One text line per catalogue object of the database.
        auto r = qgtest::schema::righeCatalogo(db);
        std::erase_if(r, [](const std::string& s) { return s.starts_with("dominio|D_INUTILIZZATO|"); });
        for (std::string& s : r)
            if (s.starts_with("generatore|")) {
                // generatore|NAME|value|initial|increment
                const size_t valore = s.find('|', s.find('|') + 1);
                const size_t iniziale = s.find('|', valore + 1);
                s.erase(iniziale, s.find('|', iniziale + 1) - iniziale);
            }
        return r;
    };
    // Checked in both directions and by search rather than position, so order does not matter and
    // each missing and each extra line is reported on its own.
    const auto attese = catalogo(o.db()), avute = catalogo(d.db());
    for (const auto& r : attese)
        EXPECT_NE(std::find(avute.begin(), avute.end(), r), avute.end()) << "manca: " << r;
    for (const auto& r : avute)
        EXPECT_NE(std::find(attese.begin(), attese.end(), r), attese.end()) << "in più: " << r;
    // The origin's trigger took one value for the row without EAN.
    EXPECT_EQ(d.scalar("SELECT GEN_ID(GEN_ARTICOLI, 0) FROM RDB$DATABASE"), "5000000001");
    // Ordering by "1" uses the first column. The non-empty check keeps two empty tables from
    // passing as equal.
    for (const auto& [t, ordine] : std::vector<std::pair<std::string, std::string>>{
             {"ARTICOLI", "CODICE"}, {"MOVIMENTI", "ID"}, {"RIGHE", "1"},
             {"\"Listino prezzi\"", "1"}, {"ADDETTI", "1"}, {"REPARTI", "1"}}) {
        EXPECT_EQ(righe(d.db(), t, ordine), righe(o.db(), t, ordine)) << t;
        EXPECT_FALSE(righe(d.db(), t, ordine).empty()) << t;
    }

    // One Yes answers kDomandaComparazione.
    prompter.answer(A::Yes);
    EXPECT_EQ(compara(tabelle), TravasoTabelle::Esito::Completato);
    // Each compared table logs "Conformità: SI" once, so the count must equal the number of
    // tables.
    EXPECT_EQ(log().count("Conformità: SI"), tabelle.size()) << log().join('\n').toStdString();
    EXPECT_EQ(prompter.messages(),
              QStringList({kDomanda, kFine, kDomanda, kFine,
                           "question: " + kDomandaComparazione,
                           "info: Comparazione terminata"}));
}

// T differs in a field's size, a default, a field on each side and three indexes. NUOVA exists
// only in the origin.
TEST_F(TravasoTest, TheComparisonNamesEachDifference) {
    o.exec(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), PREZZO NUMERIC(9,2) "
        "DEFAULT 0, SOLO_O INTEGER);\n"
        "CREATE DESCENDING INDEX IX_NOME ON T (NOME);\n"
        "CREATE INDEX IX_PREZZO ON T (PREZZO);\n"
        "CREATE TABLE NUOVA (ID INTEGER);\n");
    d.exec(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), PREZZO NUMERIC(9,2), "
        "SOLO_D INTEGER);\n"
        "CREATE INDEX IX_NOME ON T (NOME);\n"
        "CREATE INDEX IX_PREZZO ON T (PREZZO, ID);\n"
        "CREATE INDEX IX_ALTRO ON T (SOLO_D);\n"
        "INSERT INTO T (ID) VALUES (1);\n");
    prompter.answer(A::Yes);
    EXPECT_EQ(compara({"T", "NUOVA"}), TravasoTabelle::Esito::Completato);
    // The expected order is: field types, field properties, fields missing on each side, index
    // direction, index columns, indexes missing on one side, the verdict, and "Tabella non vuota"
    // because the destination's T holds one row. NUOVA is reported as to be created.
    EXPECT_EQ(log(),
              QStringList({
                  "Verifica tabelle",
                  "",
                  "Analisi tabella \"T\"",
                  "Tipo campo \"NOME\" in origine (VARCHAR(20) CHARACTER SET WIN1252) diverso dal "
                  "tipo campo in destinazione (VARCHAR(30) CHARACTER SET WIN1252)",
                  "Proprietà campo origine: DEFAULT 0; proprietà campo destinazione: ",
                  "Campo \"SOLO_O\" non trovato in destinazione",
                  "Campo \"SOLO_D\" non trovato in origine",
                  "Tipo ordinamento indice \"IX_NOME\" in origine (decrescente) diverso dal tipo "
                  "ordinamento indice in destinazione (crescente)",
                  "L'indice \"IX_PREZZO\" in origine coinvolge i campi: PREZZO mentre in "
                  "destinazione coinvolge i campi: PREZZO,ID",
                  "Indice \"IX_ALTRO\" non trovato in origine",
                  "Conformità: NO",
                  "Tabella non vuota",
                  "",
                  "Analisi tabella \"NUOVA\"",
                  "Tabella non trovata in destinazione (da creare)",
              }));
}

// The second row with ID 2 breaks the destination's primary key. EXTRA exists only in the origin
// and SOLO_D only in the destination, so both are excluded. Of the 4 rows, 3 are copied and 1 is
// refused.
TEST_F(TravasoTest, ARefusedRowIsLoggedOnceAndTheGoodRowsStay) {
    o.exec(
        "CREATE TABLE T (ID INTEGER, NOME VARCHAR(10), EXTRA INTEGER);\n"
        "INSERT INTO T VALUES (1, 'uno', 0);\n"
        "INSERT INTO T VALUES (2, 'due', 0);\n"
        "INSERT INTO T VALUES (2, 'doppio', 0);\n"
        "INSERT INTO T VALUES (3, NULL, 0);\n");
    d.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10), SOLO_D INTEGER);\n");
    prompter.answer(A::Yes);
    EXPECT_EQ(travasa({"T"}), TravasoTabelle::Esito::CompletatoConErrori);
    const QStringList l = log();
    EXPECT_EQ(l.count("Errore di INSERT:"), 1) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains(": Record copiati: 3, rifiutati: 1"));
    EXPECT_TRUE(l.contains(": Tabella \"T\" non trovato campo \"SOLO_D\" in origine (il campo verrà "
                           "escluso)"));
    EXPECT_TRUE(l.contains(": Tabella \"T\" non trovato campo \"EXTRA\" in destinazione (il campo "
                           "verrà escluso)"));
    // The first row with ID 2 stays and the refused "doppio" does not. SOLO_D, left out of the
    // copy, is null in every row.
    EXPECT_EQ(righe(d.db(), "T", "ID"),
              (std::vector<std::string>{"1|uno|<null>|", "2|due|<null>|", "3|<null>|<null>|"}));
    EXPECT_EQ(prompter.messages(), QStringList({kDomanda, kConErrori}));
}

// The destination's T has a domain with a default, a computed field, a named primary key, a check
// and a descending index. A table put back after a failure must bring all of these back for
// comePrima to match.
class RicreaTest : public TravasoTest {
protected:
    void SetUp() override {
        o.exec(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));\n"
            "INSERT INTO T VALUES (1, 'nuovo uno');\n"
            "INSERT INTO T VALUES (2, 'nuovo due');\n"
            "INSERT INTO T VALUES (3, 'nuovo tre');\n"
            "CREATE TABLE A (ID INTEGER);\n"
            "INSERT INTO A VALUES (1);\n"
            "INSERT INTO A VALUES (2);\n"
            "INSERT INTO A VALUES (3);\n");
        d.exec(
            "CREATE DOMAIN D_N AS INTEGER DEFAULT 5 NOT NULL;\n"
            "CREATE TABLE T (CODICE D_N NOT NULL, NOME VARCHAR(20) DEFAULT 'x', DOPPIO COMPUTED BY "
            "(CODICE * 2), CONSTRAINT PK_T PRIMARY KEY (CODICE), CHECK (NOME <> ''));\n"
            "CREATE DESCENDING INDEX IX_T_NOME ON T (NOME);\n"
            "INSERT INTO T (CODICE, NOME) VALUES (10, 'vecchio dieci');\n"
            "INSERT INTO T (CODICE, NOME) VALUES (11, NULL);\n"
            "CREATE TABLE A (ID INTEGER);\n");
        // Snapshot of the catalogue and of T's rows, taken before any transfer, for comePrima to
        // compare against.
        prima = qgtest::schema::righeCatalogo(d.db());
        righePrima = righe(d.db(), "T", "1");
    }
    // Passes only if the catalogue and T's rows equal the snapshot and no QG$ backup copy remains.
    void comePrima() {
        EXPECT_EQ(qgtest::schema::righeCatalogo(d.db()), prima);
        EXPECT_EQ(righe(d.db(), "T", "1"), righePrima);
        EXPECT_EQ(copieRimaste(), "0");
    }
    std::vector<std::string> prima, righePrima;
    // Only "Ricrea" is on: the table is dropped and made again from the origin's structure.
    OpzioniTravaso ricrea{.azzera = false, .ricrea = true, .creaMancanti = false};
};

TEST_F(RicreaTest, ACreationFailureAfterTheDropPutsTheOldTableBack) {
    // The hook throws at every phase, so creating T fails after the old one has been dropped.
    guasto = [](TravasoTabelle::Fase, const QString&) { throw fb::Error("guasto di prova"); };
    prompter.answer(A::Yes);
    EXPECT_EQ(travasa({"T"}, ricrea), TravasoTabelle::Esito::CompletatoConErrori);
    comePrima();
    const QStringList l = log();
    EXPECT_TRUE(l.contains(": Creazione tabella \"T\" fallita (la tabella verrà esclusa): guasto di "
                           "prova"))
        << l.join('\n').toStdString();
    // The old table comes back with its 2 rows (10 and 11), and the run ends CompletatoConErrori,
    // not Interrotto.
    EXPECT_TRUE(l.contains(": Tabella \"T\" ripristinata (record: 2)"));
}

TEST_F(RicreaTest, AnInterruptDuringTheRowsPutsTheOldTableBack) {
    StopAfterProgress stop(3);  // before the table, the backup copy, then its first row
    prompter.answer(A::Yes);
    // An interrupt asks nothing more and shows no closing message, so only kDomanda is in the
    // transcript.
    EXPECT_EQ(travasa({"T"}, ricrea, &stop), TravasoTabelle::Esito::Interrotto);
    comePrima();
    EXPECT_EQ(log().last(), ": Elaborazione interrotta");
    EXPECT_EQ(prompter.messages(), QStringList({kDomanda}));
}

TEST_F(RicreaTest, ASuccessfulRecreationTakesTheOriginStructureAndDropsTheBackup) {
    prompter.answer(A::Yes);
    // T ends up with the origin's structure and rows, so it can be read back ordered by the
    // origin's ID.
    EXPECT_EQ(travasa({"T"}, ricrea), TravasoTabelle::Esito::Completato);
    EXPECT_EQ(righe(d.db(), "T", "ID"), righe(o.db(), "T", "ID"));
    EXPECT_EQ(copieRimaste(), "0");
}

TEST_F(RicreaTest, AnInterruptDuringTheSecondTableKeepsTheFirst) {
    // Checks: before A, its three rows, before T, the emptying of T, T's first row.
    StopAfterProgress stop(6);
    prompter.answer(A::Yes);
    // A is finished before the stop and keeps its three rows, while T goes back to its snapshot.
    EXPECT_EQ(travasa({"A", "T"}, {}, &stop), TravasoTabelle::Esito::Interrotto);
    EXPECT_EQ(righe(d.db(), "A", "ID"), righe(o.db(), "A", "ID"));
    comePrima();
}

TEST_F(TravasoTest, OneFileByTwoPathsIsRefusedACopyIsNot) {
    namespace fs = std::filesystem;
    // A symbolic link gives a second path to the origin's own file.
    const fs::path link = fs::path(o.dir().path()) / "collegamento.fdb";
    fs::create_symlink(o.path(), link);
    fb::Database altro;
    altro.setDatabaseName(link.string());
    altro.setUser("SYSDBA");
    altro.connect();
    TravasoTabelle t(&o.db(), &altro, prompter, progress, registro);
    // Both calls see the same file behind two paths, refuse with kStessoDatabase and ask no
    // question.
    EXPECT_EQ(t.travasa({"T"}, {}), TravasoTabelle::Esito::NonEseguito);
    EXPECT_EQ(t.compara({"T"}), TravasoTabelle::Esito::NonEseguito);
    altro.disconnect();

    o.exec("CREATE TABLE T (ID INTEGER);\nINSERT INTO T VALUES (1);\n");
    // Both databases are disconnected before the destination's file is removed and the origin's is
    // copied over it, then reconnected.
    d.db().disconnect();
    fs::remove(d.path());
    o.db().disconnect();
    fs::copy_file(o.path(), d.path());
    o.db().connect();
    d.db().connect();
    // The copy already holds the row, so T is emptied first; the count of 1 afterwards shows the
    // transfer wrote it.
    d.exec("DELETE FROM T;\n");
    TravasoTabelle copia(&o.db(), &d.db(), prompter, progress, registro);
    prompter.answer(A::Yes);
    // A byte copy of the same database is a different file and is accepted.
    EXPECT_EQ(copia.travasa({"T"}, {}), TravasoTabelle::Esito::Completato);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM T"), "1");
    EXPECT_EQ(prompter.messages(),
              QStringList({"warning: " + kStessoDatabase, "warning: " + kStessoDatabase, kDomanda,
                           kFine}));
}

// Each call stops at its first failed check and asks no question, so the transcript holds only
// four warnings.
TEST_F(TravasoTest, TheChecksComeInOrderBeforeAnyQuestion) {
    fb::Database chiuso;
    // `chiuso` is never connected, so it counts as a missing origin.
    TravasoTabelle senzaOrigine(&chiuso, &d.db(), prompter, progress, registro);
    EXPECT_EQ(senzaOrigine.travasa({"T"}, {}), TravasoTabelle::Esito::NonEseguito);
    TravasoTabelle senzaDest(&o.db(), nullptr, prompter, progress, registro);
    EXPECT_EQ(senzaDest.compara({"T"}), TravasoTabelle::Esito::NonEseguito);
    TravasoTabelle vuota(&o.db(), &d.db(), prompter, progress, registro);
    EXPECT_EQ(vuota.travasa({}, {}), TravasoTabelle::Esito::NonEseguito);
    TravasoGeneratori g(&o.db(), &d.db(), prompter, progress, registro);
    EXPECT_EQ(g.compara({}), TravasoGeneratori::Esito::NonEseguito);
    EXPECT_EQ(prompter.messages(),
              QStringList({"warning: " + kMancaOrigine, "warning: " + kMancaDestinazione,
                           "warning: E' necessario selezionare almeno una tabella per effettuare "
                           "il travaso",
                           "warning: E' necessario selezionare almeno un generatore per "
                           "effettuare la comparazione"}));
}

TEST_F(TravasoTest, MissingTablesAreLeftOutWhenNotToBeCreated) {
    o.exec("CREATE TABLE T (ID INTEGER);\nINSERT INTO T VALUES (1);\n");
    prompter.answer(A::Yes);
    // With creaMancanti false, T, missing from the destination, is excluded and not created.
    // NESSUNA, missing from the origin, is excluded too, and the run ends CompletatoConErrori.
    EXPECT_EQ(travasa({"T", "NESSUNA"}, {.azzera = true, .ricrea = false, .creaMancanti = false}),
              TravasoTabelle::Esito::CompletatoConErrori);
    EXPECT_TRUE(log().contains(": Tabella \"T\" non trovata nella destinazione (la tabella verrà "
                               "esclusa)"));
    EXPECT_TRUE(log().contains(": Tabella \"NESSUNA\" non trovata in origine (la tabella verrà "
                               "esclusa)"));
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T'"), "0");
}

}  // namespace
