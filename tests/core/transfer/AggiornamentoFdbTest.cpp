// "Aggiornamenti da FDB a FDB": the parser and the check's findings, a run's rows and
// counters as committed, a failed row undone alone, a stop undoing the whole run.
#include <gtest/gtest.h>

#include "core/transfer/AggiornamentoFdb.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Tests of AggiornamentoFdbFdb, which copies rows from table O of one temporary database into
// table D of another, and of the shared ScriptAggiornamento parser. SetUp gives O three rows keyed
// by CODICE, the first with an apostrophe and a BIGINT beyond 32-bit range, and gives D one row
// (1, 'vecchio', SCONTO 5) and the sequence GEN_D. esegui runs a job keeping the log in righe and
// the counters in conteggi, controlla returns the check's finding, and visto reads D through a
// second attachment so only committed rows are seen. kRighe lists D's rows as "ID NOME", with '-'
// for a NULL name.
const char* kRighe = "SELECT LIST(ID || ' ' || COALESCE(NOME, '-'), ', ') FROM (SELECT * FROM D ORDER BY ID)";

class AggiornamentoFdbTest : public ::testing::Test {
protected:
    void SetUp() override {
        o.exec(
            "CREATE TABLE O (CODICE INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(20), GRANDE BIGINT, "
            "FORN VARCHAR(4));\n"
            "INSERT INTO O VALUES (1, 'D''Amico', 5000000000, '0272');\n"
            "INSERT INTO O VALUES (2, 'b', 2, '0272');\n"
            "INSERT INTO O VALUES (3, 'c', 3, '0001');\n");
        d.exec(
            "CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), VALORE BIGINT, "
            "SCONTO INTEGER, PROG INTEGER);\n"
            "CREATE SEQUENCE GEN_D;\n"
            "INSERT INTO D (ID, NOME, SCONTO) VALUES (1, 'vecchio', 5);\n");
    }
    LavoroAggFdbFdb lavoro(const QString& script) const {
        LavoroAggFdbFdb l;
        l.codice = 1;
        l.tabellaOrigine = "O";
        // The destination is named by d's file path, while the constructor in esegui also receives
        // d's open attachment.
        l.archivioDestinazione = QString::fromStdString(d.path());
        l.tabellaDestinazione = "D";
        l.script = script;
        return l;
    }
    AggiornamentoFdbFdb::Esito esegui(const QString& script, Progress& progress) {
        righe.clear();
        AggiornamentoFdbFdb a(o.db(), d.db(), prompter, progress, [this](const QString& r) { righe << r; });
        const auto e = a.esegui(lavoro(script));
        conteggi = a.conteggi();
        return e;
    }
    QString controlla(const QString& script, bool ignora = false) {
        qg::test::TestProgress p;
        AggiornamentoFdbFdb a(o.db(), d.db(), prompter, p, {});
        LavoroAggFdbFdb l = lavoro(script);
        l.ignoraControllo = ignora;
        return a.controlla(l).segnalazione;
    }
    // What another attachment sees.
    std::string visto(const std::string& sql) {
        auto altra = d.attachAgain();
        fb::Transaction tr(*altra);
        tr.start();
        fb::Statement st(*altra, tr);
        st.setSql(sql);
        st.execute();
        // A NULL result comes back as an empty string.
        return st.field(0).isNull() ? "" : st.field(0).asString();
    }

    qgtest::TempDatabase o{"WIN1252", "WIN1252"};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
    qg::test::ScriptedPrompter prompter;
    QStringList righe;
    AggiornamentoFdbFdb::Conteggi conteggi;
};

// Maps the key ID from CODICE, NOME (written "Nome = ") from DESCR and VALORE from GRANDE, with
// updating and adding both on.
const QString kScript =
    "ID=CODICE\nNome = DESCR\nVALORE=GRANDE\n(AGGIORNA=SI)\n(AGGIUNGI=SI)\n";

TEST_F(AggiornamentoFdbTest, UpdateAndAddGiveExactRowsAndCountersAsCommitted) {
    qg::test::TestProgress p;
    // Trace: D holds ID 1 and O has 1, 2, 3, so 1 is updated and 2 and 3 are added; the constant
    // '30' sets SCONTO on all three, replacing row 1's 5.
    ASSERT_EQ(esegui(kScript + "Sconto='30'\n", p), AggiornamentoFdbFdb::Esito::Terminata)
        << righe.join("\n").toStdString();
    EXPECT_EQ(conteggi.aggiornati, 1);
    EXPECT_EQ(conteggi.aggiunti, 2);
    EXPECT_EQ(conteggi.falliti, 0);
    EXPECT_EQ(conteggi.totale(), 3);
    EXPECT_EQ(righe.mid(righe.size() - 5),
              (QStringList{"", "Record aggiornati: 1", "Record aggiunti: 2", "Record falliti: 0",
                           "Totale record elaborati: 3"}));
    // 5000000000 arrives unchanged, and the apostrophe in D'Amico survives.
    EXPECT_EQ(visto("SELECT LIST(ID || ' ' || NOME || ' ' || VALORE || ' ' || SCONTO, ', ') "
                    "FROM (SELECT * FROM D ORDER BY ID)"),
              "1 D'Amico 5000000000 30, 2 b 2 30, 3 c 3 30");
}

TEST_F(AggiornamentoFdbTest, WithoutUpdatingExistingRowsAreCountedAndLeftAlone) {
    // With D holding 1, 2, 3 and updating off, all three source rows count as present and keep
    // their old names.
    d.exec("INSERT INTO D (ID, NOME) VALUES (2, 'x');\nINSERT INTO D (ID, NOME) VALUES (3, 'y');\n");
    qg::test::TestProgress p;
    ASSERT_EQ(esegui("ID=CODICE\nNOME=DESCR\n(AGGIORNA=NO)\n(AGGIUNGI=SI)\n", p),
              AggiornamentoFdbFdb::Esito::Terminata);
    EXPECT_TRUE(righe.contains("Record già presenti: 3"));
    EXPECT_EQ(d.scalar(kRighe), "1 vecchio, 2 x, 3 y");
}

TEST_F(AggiornamentoFdbTest, AFailedRowIsUndoneAloneAndLogged) {
    // D is emptied so all three rows are inserts, and the constraint refuses O's row 2 with NOME
    // 'b'.
    d.exec("ALTER TABLE D ADD CONSTRAINT NO_B CHECK (NOME <> 'b');\nDELETE FROM D;\n");
    qg::test::TestProgress p;
    ASSERT_EQ(esegui(kScript, p), AggiornamentoFdbFdb::Esito::Terminata);
    // Rows 1 and 3 are committed even though row 2 failed between them.
    EXPECT_EQ(visto("SELECT LIST(ID) FROM (SELECT ID FROM D ORDER BY ID)"), "1,3");
    EXPECT_TRUE(righe.contains("Record falliti: 1"));
    EXPECT_TRUE(righe.contains("Record aggiunti: 2"));
    EXPECT_TRUE(righe.contains("Errore durante la scrittura dei dati:"));
    // The log shows the exact INSERT that failed and, below, the source key that identifies the
    // row.
    EXPECT_TRUE(righe.contains("INSERT INTO D (ID,NOME,VALORE) VALUES (2,'b',2)")) << righe.join("\n").toStdString();
    EXPECT_TRUE(righe.contains("CODICE = 2"));
}

TEST_F(AggiornamentoFdbTest, AStopLeavesTheDestinationAsBefore) {
    // The stop comes after two progress steps and everything done so far is undone, so D still
    // holds only its original row and the totals read 0.
    qg::test::StopAfterProgress stop(2);
    EXPECT_EQ(esegui(kScript, stop), AggiornamentoFdbFdb::Esito::Interrotta);
    EXPECT_EQ(visto("SELECT LIST(ID || NOME) FROM D"), "1vecchio");
    EXPECT_TRUE(righe.contains("Nessuna modifica salvata"));
    EXPECT_TRUE(righe.contains("Totale record elaborati: 0"));
    EXPECT_EQ(conteggi.totale(), 0);
}

TEST_F(AggiornamentoFdbTest, FiltersGeneratorAndRecalculations) {
    qg::test::TestProgress p;
    d.exec("DELETE FROM D;\n");
    // D is emptied first. FiltroTab1 keeps O rows 1 and 2 (FORN 0272), the generator gives PROG 1
    // and 2, the ID=2 recalculation makes row 2's SCONTO 45+1 = 46, and the second recalculation
    // has an empty filter and is logged as failed.
    ASSERT_EQ(esegui("ID=CODICE\nNOME=DESCR\nSCONTO='45'\n(AGGIUNGI=SI)\n"
                     "FiltroTab1=FORN;'0272';Includi\n"
                     "POPOLACONGENERATORE=PROG;GEN_D\n"
                     "RICALCOLACAMPOTAB2=Sconto;(Sconto+1);(ID=2)\n"
                     "RICALCOLACAMPOTAB2=Sconto;(Sconto+1);\n",
                     p),
              AggiornamentoFdbFdb::Esito::Terminata)
        << righe.join("\n").toStdString();
    EXPECT_EQ(d.scalar("SELECT LIST(ID || ':' || PROG || ':' || SCONTO, ' ') FROM (SELECT * FROM D ORDER BY ID)"),
              "1:1:45 2:2:46");
    EXPECT_TRUE(righe.contains("RICALCOLACAMPOTAB2=Sconto eseguita con successo!"));
    EXPECT_TRUE(righe.contains("RICALCOLACAMPOTAB2=Sconto fallita!"));
}

TEST_F(AggiornamentoFdbTest, TheCheckFindings) {
    struct Caso {
        QString script;
        bool ignora;
        QString segnalazione;
    };
    // Each script yields one finding, or none when it passes. "GRANDE*2" is read as a source field
    // name unless the check is ignored, while a quote anywhere turns the line into a constant. A
    // key with neither AGGIORNA nor AGGIUNGI is reported as a script that does nothing.
    const std::vector<Caso> casi = {
        {"", false, "Non è stato scritto uno script"},
        {"riga qualunque\n", false, "Script invalido: non è stata riconosciuta nessuna indicazione"},
        {"NOME=DESCR\n(AGGIORNA=SI)\n", false,
         "Script incompleto: non è stato coinvolto nessun campo chiave nelle assegnazioni o in alternativa "
         "non risulta implementato un locate secondario"},
        {"NOME=DESCR\nLocateSecondario=NOME2;\nNOME2=DESCR\n", false,
         "Il campo \"NOME2\" non è stato trovato nella tabella FDB Destinazione"},
        {"NOME=DESCR\nLocateSecondario=VALORE;\n", false,
         "Script incompleto: non tutti i campi del LocateSecondario sono presenti nell'elenco delle assegnazioni"},
        {"ID=CODICE\nNOME=\n", false, "Il campo NOME non è stato associato a nessun campo o costante"},
        {"ID=CODICE\nALTRO=DESCR\n", false, "Il campo \"ALTRO\" non è stato trovato nella tabella FDB Destinazione"},
        {"ID=CODICE\nVALORE=GRANDE*2\n(AGGIORNA=SI)\n", false,
         "Il campo \"GRANDE*2\" non è stato trovato nella tabella FDB Origine"},
        {"ID=CODICE\nVALORE=GRANDE*2\n(AGGIORNA=SI)\n", true, ""},
        // A quote anywhere makes the line a constant.
        {"ID=CODICE\nNOME=DESCR || 'x'\n(AGGIORNA=SI)\n", false, ""},
        {"ID=CODICE\nPOPOLACONGENERATORE=PROG;GEN_X\n(AGGIUNGI=SI)\n", false,
         "Il generatore \"GEN_X\" non è stato trovato nella tabella FDB Destinazione"},
        {"ID=CODICE\nFiltroTab2=ZZ;'1';Escludi\n(AGGIORNA=SI)\n", false,
         "Il campo \"ZZ\" non è stato trovato nella tabella FDB Destinazione"},
        {"ID=CODICE\n", false, "Nessuna condizione di AGGIORNA o AGGIUNGI - questo script non farà nulla"},
    };
    for (const Caso& c : casi) EXPECT_EQ(controlla(c.script, c.ignora), c.segnalazione) << c.script.toStdString();
}

TEST(ScriptAggiornamentoTest, OneParserServesBothVariants) {
    // Trace of the checks below: '30' loses its quotes, "CODICEFORN " loses its trailing space,
    // FiltroTab1 is an including source filter, and lower-case "escludi" on FiltroTab2 gives an
    // excluding filter that is not on the source.
    const auto f = ScriptAggiornamento::analizza(
        "Codice=CODICE\nPercSconto2='30'\nFiltroTab1=CODICEFORN ;'0272';Includi\n"
        "FiltroTab2=X;'A';escludi\nRICALCOLACAMPOTAB2=PercSconto2;(PercSconto2+1);((A='45'))\n"
        "POPOLACONGENERATORE=ID;IDTAB2COUNTER\n(AGGIORNA=SI)\n",
        VarianteScript::FdbFdb, {"CODICE"});
    ASSERT_EQ(f.istruzioni.size(), 5u);
    EXPECT_EQ(f.istruzioni[1].costante, "30");
    EXPECT_EQ(f.istruzioni[2].nome, "CODICEFORN");
    EXPECT_TRUE(f.istruzioni[2].filtroOrigine && f.istruzioni[2].includi);
    EXPECT_FALSE(f.istruzioni[3].filtroOrigine || f.istruzioni[3].includi);
    EXPECT_EQ(f.filtriOrigine, 1);
    // The key list {"CODICE"} matches the assignment "Codice=CODICE" case-insensitively, giving
    // one key whose source field is CODICE.
    ASSERT_EQ(f.chiavi.size(), 1u);
    EXPECT_EQ(f.chiavi[0].campoOrigine, "CODICE");
    ASSERT_EQ(f.ricalcoli.size(), 1u);
    EXPECT_EQ(f.ricalcoli[0].formula, "(PercSconto2+1)");
    EXPECT_EQ(f.ricalcoli[0].filtro, "((A='45'))");
    EXPECT_EQ(f.generatore, "IDTAB2COUNTER");
    EXPECT_TRUE(f.aggiorna());
    // Only AGGIORNA was given, so adding is off.
    EXPECT_FALSE(f.aggiungi());

    // The Paradox variant: its own keywords, the index after the locate list, no generator.
    const auto b = ScriptAggiornamento::analizza(
        "LocateSecondario=Cod,Anno;Secondario 1\nCod=CODICE\nFiltroFDB=A;'1';Includi\nFiltroTab1=X\n",
        VarianteScript::FdbBde, {"Cod"});
    EXPECT_TRUE(b.locateSecondario);
    EXPECT_EQ(b.indiceSecondario, "Secondario 1");
    ASSERT_EQ(b.locate.size(), 2u);
    EXPECT_TRUE(b.locate[0].trovato);
    EXPECT_FALSE(b.locate[1].trovato);
    // FiltroFDB is counted as a source filter here.
    EXPECT_EQ(b.filtriOrigine, 1);
    // "FiltroTab1=X" is an assignment there.
    EXPECT_EQ(b.istruzioni.back().nome, "FiltroTab1");
}

}  // namespace
