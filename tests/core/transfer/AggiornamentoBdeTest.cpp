// "Aggiornamenti da FDB a BDE": the check's findings, a run's rows written in key
// order with fresh indexes and exact counters, the files byte-identical when nothing
// is to be saved (rows already present, an interruption, a locked table), a row a
// field refuses failing alone, recalculations on the filtered rows only.
#include <gtest/gtest.h>

#include "core/transfer/AggiornamentoBde.h"
#include "paradox/ParadoxFixtures.h"
#include "paradox/ParadoxTable.h"
#include "paradox/WriteSession.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Tests of AggiornamentoFdbBde copying rows from a Firebird table into the Paradox table ART.DB.
// SetUp creates Firebird table O (primary key CODICE, rows B2, D4, A0) and table P (A1, B2, C3),
// then writes ART.DB with a secondary index named DESCR and three rows appended out of key order,
// and snapshots every file's bytes in prima. lavoro builds a job aimed at that folder, esegui runs
// it collecting the log in righe and the counters in conteggi, and controlla returns only the
// check's finding. contenuto and folderBytes then compare the table's rows and its raw files after
// a run.
class AggiornamentoBdeTest : public ::testing::Test {
protected:
    void SetUp() override {
        o.exec(
            "CREATE TABLE O (CODICE VARCHAR(10) NOT NULL PRIMARY KEY, DESCR VARCHAR(30), "
            "PREZZO NUMERIC(10,2), FORN VARCHAR(4), TESTO VARCHAR(10));\n"
            "INSERT INTO O VALUES ('B2', 'D''Amico', 22.50, '0272', '3');\n"
            "INSERT INTO O VALUES ('D4', 'quattro', 40, '0272', 'abc');\n"
            "INSERT INTO O VALUES ('A0', 'zero', 1, '0001', '7');\n"
            "CREATE TABLE P (CODICE VARCHAR(10), DESCR VARCHAR(30));\n"
            "INSERT INTO P VALUES ('A1', 'x');\n"
            "INSERT INTO P VALUES ('B2', 'y');\n"
            "INSERT INTO P VALUES ('C3', 'z');\n");
        px::ParadoxTable t;
        t.create(dir.path(), "ART.DB",
                 {{"CODICE", px::FieldType::Alpha, 10},
                  {"DESCR", px::FieldType::Alpha, 30},
                  {"PREZZO", px::FieldType::Number, 0},
                  {"SCONTO", px::FieldType::Short, 0},
                  {"FORN", px::FieldType::Alpha, 4}},
                 1, {{"DESCR", {"DESCR"}, {}, {}}});
        t.append({"C3", "tre", "30", "5", "0272"});
        t.append({"A1", "uno", "10", "5", "0272"});
        t.append({"B2", "due", "20", "5", "0001"});
        t.close();
        // The byte snapshot taken before any run; NothingToSaveLeavesTheFilesByteIdentical
        // compares the folder against it after each case.
        prima = pxtest::folderBytes(dir.path());
    }
    LavoroAggFdbBde lavoro(const QString& script, const QString& tabella = "O") const {
        LavoroAggFdbBde l;
        l.codice = 1;
        l.tabellaFdb = tabella;
        // The folder path gets a trailing '/' appended.
        l.percorsoPx = QString::fromStdString(dir.path()) + '/';
        l.tabellaPx = "ART.DB";
        l.script = script;
        return l;
    }
    AggiornamentoFdbBde::Esito esegui(const LavoroAggFdbBde& l, Progress& progress) {
        // Cleared first so each run's log stands alone even when one test runs several jobs.
        righe.clear();
        AggiornamentoFdbBde a(o.db(), prompter, progress, [this](const QString& r) { righe << r; });
        const auto e = a.esegui(l);
        // Read after esegui so the counters reflect the run as it ended, finished or stopped.
        conteggi = a.conteggi();
        return e;
    }
    AggiornamentoFdbBde::Esito esegui(const QString& script) {
        qg::test::TestProgress p;
        return esegui(lavoro(script), p);
    }
    QString controlla(const LavoroAggFdbBde& l) {
        qg::test::TestProgress p;
        // An empty log callback: the check's result is read from segnalazione, not from the log.
        AggiornamentoFdbBde a(o.db(), prompter, p, {});
        return a.controlla(l).segnalazione;
    }
    // The table in physical order: CODICE, DESCR, PREZZO, SCONTO, one row a line.
    std::string contenuto() const {
        px::ParadoxTable t;
        t.open(dir.path(), "ART.DB");
        std::string s;
        // Walks the rows in physical order and prints the first four fields only, so FORN never
        // shows; an empty field prints as nothing, which is why an added row without SCONTO ends
        // in a bare space.
        for (; !t.eof(); t.next())
            s += t.fieldAsString(0) + ' ' + t.fieldAsString(1) + ' ' + t.fieldAsString(2) + ' ' +
                 t.fieldAsString(3) + '\n';
        return s;
    }
    std::string log() const { return righe.join('\n').toStdString(); }

    qgtest::TempDatabase o{"WIN1252", "WIN1252"};
    pxtest::TempFolder dir;
    std::map<std::string, std::string> prima;
    qg::test::ScriptedPrompter prompter;
    QStringList righe;
    AggiornamentoFdbBde::Conteggi conteggi;
};

// Maps the key, DESCR (written "Descr = " with case and spaces the parser accepts) and PREZZO,
// with both updating and adding on.
const QString kScript = "CODICE=CODICE\nDescr = DESCR\nPREZZO=PREZZO\n(AGGIORNA=SI)\n(AGGIUNGI=SI)\n";

TEST_F(AggiornamentoBdeTest, UpdatePlusAppendWritesKeyOrderWithAValidIndexAndExactCounters) {
    // Trace: O has A0, B2, D4 and ART has A1, B2, C3, so B2 is updated (1), A0 and D4 are added
    // (2) and the total is 3.
    ASSERT_EQ(esegui(kScript), AggiornamentoFdbBde::Esito::Terminata) << log();
    EXPECT_EQ(conteggi.aggiornati, 1);
    EXPECT_EQ(conteggi.aggiunti, 2);
    EXPECT_EQ(conteggi.falliti, 0);
    EXPECT_EQ(righe, QStringList({"Inizio controllo validità script...", "Lo script è valido: inizio elaborazione",
                                  "Elaborazione terminata", "", "Record aggiornati: 1", "Record aggiunti: 2",
                                  "Record falliti: 0", "Totale record elaborati: 3"}));
    // Physical order is key order; the other fields of an updated row are kept.
    EXPECT_EQ(contenuto(),
              "A0 zero 1 \nA1 uno 10 5\nB2 D'Amico 22.5 5\nC3 tre 30 5\nD4 quattro 40 \n");
    // The primary index as pxlib reads it, and the secondary index as the layer does.
    pxtest::PxlibReader pxlib(dir.file("ART.DB"), dir.file("ART.PX"));
    // pxlib must be able to open the .DB with its .PX, meaning the primary index written after the
    // run is readable.
    ASSERT_TRUE(pxlib.ok());
    px::WriteSession s;
    s.open(dir.path(), "ART.DB");
    // The locate goes through the secondary index DESCR and must find the added row D4 by its new
    // description.
    EXPECT_TRUE(s.locate("DESCR", {"DESCR"}, {"quattro"}));
    EXPECT_EQ(s.fieldAsString("CODICE"), "D4");
}

TEST_F(AggiornamentoBdeTest, NothingToSaveLeavesTheFilesByteIdentical) {
    // Every row already present, updating off.
    qg::test::TestProgress p;
    // P's rows A1, B2, C3 are all already in ART and updating is off, so all 3 count as present,
    // none are added and the files stay unchanged.
    ASSERT_EQ(esegui(lavoro("CODICE=CODICE\nDESCR=DESCR\n(AGGIORNA=NO)\n(AGGIUNGI=SI)\n", "P"), p),
              AggiornamentoFdbBde::Esito::Terminata);
    EXPECT_TRUE(righe.contains("Record già presenti: 3")) << log();
    EXPECT_TRUE(righe.contains("Record aggiunti: 0")) << log();
    EXPECT_EQ(pxtest::folderBytes(dir.path()), prima);

    // Interrupted after the first row: nothing saved, the counters at 0.
    qg::test::StopAfterProgress ferma(1);
    // The stop comes after one progress step; the counters still read 0 because nothing was saved.
    EXPECT_EQ(esegui(lavoro(kScript), ferma), AggiornamentoFdbBde::Esito::Interrotta);
    EXPECT_EQ(righe.mid(righe.size() - 7),
              QStringList({"Elaborazione interrotta", "Nessuna modifica salvata", "", "Record aggiornati: 0",
                           "Record aggiunti: 0", "Record falliti: 0", "Totale record elaborati: 0"}))
        << log();
    EXPECT_EQ(pxtest::folderBytes(dir.path()), prima);

    // Another program reads the table: the run is refused before any change.
    {
        // While altro keeps ART.DB open the run is refused as NonEseguita; leaving the scope
        // closes it before the final byte comparison.
        px::ParadoxTable altro;
        altro.open(dir.path(), "ART.DB");
        EXPECT_EQ(esegui(kScript), AggiornamentoFdbBde::Esito::NonEseguita);
        EXPECT_NE(log().find("Tabella in uso da un altro programma"), std::string::npos) << log();
        EXPECT_EQ(righe.last(), "Nessuna modifica salvata");
    }
    EXPECT_EQ(pxtest::folderBytes(dir.path()), prima);
}

TEST_F(AggiornamentoBdeTest, AValueTheFieldCannotTakeFailsThatRowOnly) {
    // O's TESTO values are '3', 'abc' and '7' for B2, D4 and A0: B2 is updated with 3, A0 is added
    // with 7, and D4's 'abc' cannot go into the Short field, giving 1, 1, 1 with a total of 3.
    ASSERT_EQ(esegui("CODICE=CODICE\nSCONTO=TESTO\n(AGGIORNA=SI)\n(AGGIUNGI=SI)\n"),
              AggiornamentoFdbBde::Esito::Terminata);
    EXPECT_EQ(conteggi.aggiornati, 1);
    EXPECT_EQ(conteggi.aggiunti, 1);
    EXPECT_EQ(conteggi.falliti, 1);
    const qsizetype i = righe.indexOf(
        "Errore durante la scrittura dei dati. Errore nell'assegnazione del valore \"abc\" al campo \"SCONTO\"");
    ASSERT_GE(i, 0) << log();
    // After the error line the log gives the Firebird criteria that find the refused row, here its
    // key D4.
    EXPECT_EQ(righe.mid(i + 1, 2),
              QStringList({"Il record che non è stato possibile inserire è individuabile nella tabella Firebird "
                           "secondo i seguenti criteri:",
                           "CODICE='D4'"}));
    EXPECT_TRUE(righe.contains("Totale record elaborati: 3"));
    // A0 holds only its key and SCONTO 7, since DESCR and PREZZO were not mapped; B2 keeps its
    // description and price and gets SCONTO 3; D4 is absent.
    EXPECT_EQ(contenuto(), "A0   7\nA1 uno 10 5\nB2 due 20 3\nC3 tre 30 5\n");
}

TEST_F(AggiornamentoBdeTest, ARecalculationChangesOnlyTheFilteredRowsAndOthersAreLoggedFailed) {
    // FiltroFDB keeps only B2, the single update. Recalculation 1 hits A1 and C3 (SCONTO 5, FORN
    // 0272): (5+5)/2+15 = 20. Recalculation 2 hits B2, whose FORN is 0001: 20*2 = 40. NONCE is no
    // field. The empty-filter line and 'molti' are the two SCONTO failures. Z9 would go to both A1
    // and C3.
    LavoroAggFdbBde l = lavoro(
        "CODICE=CODICE\n(AGGIORNA=SI)\nFiltroFDB=CODICE;'B2';Includi\n"
        "RICALCOLACAMPOPX=SCONTO;(((SCONTO+SCONTO)/2)+15);((SCONTO='5')AND(FORN='0272'))\n"
        "RICALCOLACAMPOPX=PREZZO;(PREZZO*2);(NOT (FORN='0272') OR DESCR IS NULL)\n"
        "RICALCOLACAMPOPX=NONCE;(1);(1=1)\n"
        "RICALCOLACAMPOPX=SCONTO;(SCONTO+1);\n"
        "RICALCOLACAMPOPX=SCONTO;('molti');(CODICE='A1')\n"
        // The second row would take the key the first was just given: neither changes.
        "RICALCOLACAMPOPX=CODICE;('Z9');(CODICE<>'B2')\n");
    // Skipped so the unknown NONCE field, which the check would reject, reaches the run and is
    // logged as a failed recalculation.
    l.ignoraControllo = true;
    qg::test::TestProgress p;
    ASSERT_EQ(esegui(l, p), AggiornamentoFdbBde::Esito::Terminata) << log();
    EXPECT_EQ(contenuto(), "A1 uno 10 20\nB2 due 40 5\nC3 tre 30 20\n");
    EXPECT_TRUE(righe.contains("Esecuzione Ricalcolo Campo PX n° 1"));
    EXPECT_TRUE(righe.contains("RICALCOLACAMPOPX=SCONTO eseguita con successo!"));
    EXPECT_TRUE(righe.contains("RICALCOLACAMPOPX=PREZZO eseguita con successo!"));
    const qsizetype i = righe.indexOf("RICALCOLACAMPOPX=NONCE fallita!");
    ASSERT_GE(i, 0) << log();
    // A failure logs the UPDATE it tried, with the table name quoted, between empty lines.
    EXPECT_EQ(righe.mid(i + 1, 3), QStringList({"", "UPDATE \"ART.DB\" SET NONCE=(1) WHERE (1=1)", ""}));
    EXPECT_EQ(righe.count("RICALCOLACAMPOPX=SCONTO fallita!"), 2) << log();
    EXPECT_TRUE(righe.contains("RICALCOLACAMPOPX=CODICE fallita!")) << log();
    EXPECT_TRUE(righe.contains("Record aggiornati: 1"));
}

TEST_F(AggiornamentoBdeTest, ASecondaryLocateFindsRowsThroughTheNamedIndex) {
    // The rows are located through the DESCR index. With B2 excluded, D4 'quattro' and A0 'zero'
    // match no description in ART, so nothing is updated.
    ASSERT_EQ(esegui("LocateSecondario=DESCR;DESCR\nDESCR=DESCR\nPREZZO=PREZZO\n(AGGIORNA=SI)\n"
                     "FiltroFDB=CODICE;'B2';Escludi"),
              AggiornamentoFdbBde::Esito::Terminata)
        << log();
    EXPECT_EQ(conteggi.aggiornati, 0);  // 'quattro' and 'zero' are not there
    o.exec("UPDATE O SET DESCR = 'tre' WHERE CODICE = 'D4';\n");
    // Now D4's 'tre' locates C3, whose FORN 0272 passes FiltroPX, and C3's PREZZO becomes 40; B2's
    // "D'Amico" and A0's 'zero' still match nothing.
    ASSERT_EQ(esegui("LocateSecondario=DESCR;DESCR\nDESCR=DESCR\nPREZZO=PREZZO\n(AGGIORNA=SI)\n"
                     "FiltroPX=FORN;'0272';Includi"),
              AggiornamentoFdbBde::Esito::Terminata);
    EXPECT_EQ(conteggi.aggiornati, 1);
    EXPECT_EQ(contenuto(), "A1 uno 10 5\nB2 due 20 5\nC3 tre 40 5\n");
}

TEST_F(AggiornamentoBdeTest, TheCheckReportsOneFindingAtATime) {
    const QString chiave = "CODICE=CODICE\n";
    struct Caso {
        QString script;
        bool ignora;
        QString atteso;
    };
    // Each case expects a single finding, an empty one when the script passes. Lower-case "codice"
    // still counts as the key while COD does not. With ignora set, the unknown NONCE in a
    // recalculation is no longer reported.
    const std::vector<Caso> casi = {
        {"", false, "Non è stato scritto uno script"},
        {"nulla da fare", false, "Script invalido: non è stata riconosciuta nessuna indicazione"},
        // Key membership by name: COD is no part of CODICE.
        {"COD=CODICE\n(AGGIORNA=SI)", false,
         "Script incompleto: non è stato coinvolto nessun campo chiave nelle assegnazioni o in alternativa "
         "non risulta implementato un locate secondario"},
        {"codice=CODICE\n(AGGIORNA=SI)", false, ""},
        {"DESCR=DESCR\nLocateSecondario=DESCR;DESCR", false,
         "Script incompleto: non tutti i campi del LocateSecondario sono presenti nell'elenco delle assegnazioni"},
        {"LocateSecondario=DESCR\nDESCR=DESCR", false,
         "Script incompleto: contestualmente al LocateSecondario va specificato il nome dell'indice secondario"},
        {"LocateSecondario=DESCR;DESCR\nDESCR=DESCR", false, ""},
        {"LocateSecondario=DESCR;PERDATA\nDESCR=DESCR", false,
         "L'indice secondario \"PERDATA\" non è stato trovato nella tabella Paradox"},
        {chiave + "SCONTO=", false, "Il campo SCONTO non è stato associato a nessun campo o costante"},
        {chiave + "NONCE=DESCR", false, "Il campo \"NONCE\" non è stato trovato nella tabella Paradox"},
        {chiave + "FiltroPX=NONCE;'1';Includi", false, "Il campo \"NONCE\" non è stato trovato nella tabella Paradox"},
        {chiave + "FiltroFDB=NONCE;'1';Includi", false, "Il campo \"NONCE\" non è stato trovato nella tabella Firebird"},
        {chiave + "PREZZO=PREZZO-(PREZZO/100*2)", false, ""},
        {chiave + "RicalcolaCampoPX=NONCE;(1);(1=1)", false,
         "Il campo \"NONCE\" non è stato trovato nella tabella Paradox"},
        {chiave + "RicalcolaCampoPX=NONCE;(1);(1=1)", true, ""},
    };
    for (const Caso& c : casi) {
        LavoroAggFdbBde l = lavoro(c.script);
        l.ignoraControllo = c.ignora;
        EXPECT_EQ(controlla(l), c.atteso) << c.script.toStdString();
    }
    LavoroAggFdbBde l = lavoro(chiave);
    // A Paradox table name without its extension is reported as not existing.
    l.tabellaPx = "ART";  // without its extension
    EXPECT_EQ(controlla(l), "La tabella Paradox specificata non esiste");
    l = lavoro(chiave, "NONCE");
    EXPECT_EQ(controlla(l), "La tabella Firebird specificata non esiste");
    l = lavoro(chiave);
    // An empty folder path has its own finding.
    l.percorsoPx.clear();
    EXPECT_EQ(controlla(l), "Non è stato specificato nessun percorso per la tabella Paradox");
}

TEST_F(AggiornamentoBdeTest, TheJobTableIsCreatedOnceAndReadBack) {
    fb::Transaction tr(o.db());
    tr.start();
    // Called twice in one transaction, and the second call must not fail on the table the first
    // created.
    CreaTabellaAggFdbBde(o.db(), tr);
    CreaTabellaAggFdbBde(o.db(), tr);
    tr.commit();
    o.exec("INSERT INTO STOAGGFDBBDE VALUES (1, 'Listino', 'O', 'ART.DB', 'D:\\DATI\\', 'n', 'CODICE=CODICE');\n");
    // The job table's columns are checked in their stored position order.
    EXPECT_EQ(o.scalar("SELECT LIST(TRIM(RDB$FIELD_NAME)) FROM (SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                       "WHERE RDB$RELATION_NAME = 'STOAGGFDBBDE' ORDER BY RDB$FIELD_POSITION)"),
              "CODICE,TITOLO,NOMETABELLAFDB,NOMETABELLAPX,PERCORSOTABELLAPX,NOTE,SCRIPT");
    fb::Transaction tr2(o.db());
    tr2.start();
    // The row inserted above is read back with its path's backslashes and its script intact.
    const auto lavori = LeggiLavoriAggFdbBde(o.db(), tr2);
    ASSERT_EQ(lavori.size(), 1u);
    EXPECT_EQ(lavori[0].tabellaPx, "ART.DB");
    EXPECT_EQ(lavori[0].percorsoPx, "D:\\DATI\\");
    EXPECT_EQ(lavori[0].script, "CODICE=CODICE");
}

}  // namespace
