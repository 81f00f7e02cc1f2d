// The sort key and totals of a result: the lists of the dialog built from the grouping
// codes, the 31-field limit, the new codes, and the order they give a real result.
#include <gtest/gtest.h>

#include "core/query/MotoreQuery.h"
#include "core/query/OrdinamentoTotali.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

TEST(OrdinamentoTotaliTest, ListsComeFromTheCodesAndAggiornaWritesThemBack) {
    test::ScriptedPrompter prompter;
    // CODICE sorted second with a total, NOME sorted first, IMPORTO with G = 3, NOTE a
    // memo, GRANDE a large integer.
    OrdinamentoTotali o({{0, "CODICE", ClasseCampo::Intero, 212},
                         {1, "NOME", ClasseCampo::Testo, 100},
                         {2, "IMPORTO", ClasseCampo::Scalato, 3},
                         {3, "NOTE", ClasseCampo::Blob, 0},
                         {4, "GRANDE", ClasseCampo::Grande, 0}},
                        prompter);
    EXPECT_EQ(o.chiave(), (QList<int>{1, 0}));
    EXPECT_EQ(o.disponibili(), (QList<int>{2, 4}));  // no memo
    EXPECT_EQ(o.totali(), QList<int>{0});
    EXPECT_EQ(o.numerici(), QList<int>{2});  // a large integer has no total
    EXPECT_FALSE(o.discendente());

    o.togliDallaChiave({1});
    o.aggiungiAllaChiave({2});
    o.aggiungiAiTotali({2});
    o.togliDaiTotali({0});
    o.setDiscendente(true);
    EXPECT_EQ(o.chiave(), (QList<int>{0, 2}));
    EXPECT_EQ(o.codiciAggiornati(), (std::vector<int>{10102, 0, 10213, 0, 0}));

    // A code above 9999 presets "Decrescente".
    OrdinamentoTotali d({{0, "A", ClasseCampo::Intero, 10100}}, prompter);
    EXPECT_TRUE(d.discendente());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST(OrdinamentoTotaliTest, TheKeyTakes31FieldsAndRefusesThe32nd) {
    test::ScriptedPrompter prompter;
    std::vector<CampoOrdinamento> campi;
    QList<int> tutti;
    for (int i = 0; i < 33; ++i) {
        campi.push_back({i, QString("F%1").arg(i), ClasseCampo::Intero, 0});
        tutti << i;
    }
    OrdinamentoTotali o(campi, prompter);
    EXPECT_FALSE(o.aggiungiAllaChiave(tutti));
    EXPECT_EQ(o.chiave().size(), 31);
    EXPECT_EQ(o.disponibili(), (QList<int>{31, 32}));
    EXPECT_EQ(prompter.messages(),
              QStringList{"warning: Attenzione: Troppi campi in Chiave di ordinamento"});
    EXPECT_EQ(CodiciRaggruppamento::posizione(o.codiciAggiornati()[30]), 31);
}

class OrdinamentoRisultatoTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE ARTICOLI (CODICE INTEGER, GRUPPO VARCHAR(10), PREZZO NUMERIC(15,2));\n"
            "INSERT INTO ARTICOLI VALUES (1, 'B', 10);\n"
            "INSERT INTO ARTICOLI VALUES (2, 'A', 30);\n"
            "INSERT INTO ARTICOLI VALUES (3, 'B', 20);\n"
            "INSERT INTO ARTICOLI VALUES (4, 'A', 5);\n");
    }

    QStringList colonna(MotoreQuery& m, int c) {
        QStringList out;
        fb::Dataset& ds = m.risultato();
        ds.fetchAll();
        for (int r = 0; r < ds.recordCount(); ++r)
            out << QString::fromStdString(ds.rowValue(r, c).asString());
        return out;
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
};

TEST_F(OrdinamentoRisultatoTest, DescendingKeyOrdersBySelectColumnsAndKeepsTheLook) {
    MotoreQuery m(t.db(), prompter);
    ParametriEsecuzione p;
    p.tabellaPrincipale = "ARTICOLI";
    ASSERT_TRUE(m.EseguiInterrogazione(DefinizioneIniziale({"CODICE", "GRUPPO", "PREZZO"}), p));
    // The person moved PREZZO to the front and hid CODICE before opening the dialog.
    fb::Dataset& ds = m.risultato();
    ds.setFieldPosition(2, 0);
    ds.fieldDef(0).visible = false;
    ds.fieldDef(1).displayWidth = 3;
    const std::vector<int> ordineVisto = ds.displayOrder();

    OrdinamentoTotali o(OrdinamentoTotali::campiRisultato(m), prompter);
    o.aggiungiAllaChiave({1});  // GRUPPO, then PREZZO
    o.aggiungiAllaChiave({2});
    o.setDiscendente(true);
    ASSERT_TRUE(o.applica(m));

    // The SELECT's column numbers, every key descending, as the stored look orders.
    EXPECT_EQ(m.sql().mid(m.sql().size() - 3),
              (QStringList{"ORDER BY", "2 DESCENDING, ", "3 DESCENDING"}));
    EXPECT_EQ(colonna(m, 0), (QStringList{"3", "1", "2", "4"}));
    EXPECT_EQ(m.raggruppa().codice(1), 10100);
    EXPECT_EQ(m.raggruppa().codice(2), 10200);
    EXPECT_EQ(m.SalvaAspetto()[1].Raggruppa, 10100);  // what STOASP.Raggruppa keeps
    // The look survives the reopen.
    EXPECT_EQ(ds.displayOrder(), ordineVisto);
    EXPECT_FALSE(ds.fieldDef(0).visible);
    EXPECT_EQ(ds.fieldDef(1).displayWidth, 3);
    EXPECT_EQ(ds.fieldDef(1).displayLabel, "GRU");

    // Ascending, then no key at all: the order goes and the result is reopened.
    OrdinamentoTotali asc(OrdinamentoTotali::campiRisultato(m), prompter);
    EXPECT_TRUE(asc.discendente());
    asc.setDiscendente(false);
    ASSERT_TRUE(asc.applica(m));
    EXPECT_EQ(m.sql().mid(m.sql().size() - 3), (QStringList{"ORDER BY", "2, ", "3"}));
    EXPECT_EQ(colonna(m, 0), (QStringList{"4", "2", "1", "3"}));

    OrdinamentoTotali nessuna(OrdinamentoTotali::campiRisultato(m), prompter);
    nessuna.togliDallaChiave(nessuna.chiave());
    ASSERT_TRUE(nessuna.applica(m));
    EXPECT_FALSE(m.sql().join('\n').contains("ORDER BY"));
    EXPECT_FALSE(m.ordineAggiunto());
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount() > 0, true);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

}  // namespace
