// The order, totals and sum dialogs offscreen, on real results: the lists and the
// criterion of "Ordinamento e Totali" drive the order of the result, "Calcolo somma"
// shows the total, COUNT/SUM and "Inserimento somma" write their conditions.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../core/common/QtPrinters.h"
#include "../common/UiTestApp.h"
#include "core/query/MotoreQuery.h"
#include "core/query/OrdinamentoTotali.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "ui/export/TQIBEspForm.h"
#include "ui/query/TCalcSommaForm.h"
#include "ui/query/TIBLQueryForm.h"
#include "ui/query/TOrdETotForm.h"
#include "ui/query/TQRaggruppamentiForm.h"
#include "ui/query/TSommaForm.h"
#include "ui/report/TTitStForm.h"

using namespace qg;

namespace {

// Each test gets three MOVIMENTI rows, the third with a NULL IMPORTO, and an engine on the test
// database; t and prompter are declared before motore, which is built from both.
class TotaliDialoghiTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        t.exec(
            "CREATE TABLE MOVIMENTI (ID INTEGER, CAUSALE VARCHAR(10), IMPORTO NUMERIC(15,2),"
            " NOTE BLOB SUB_TYPE 1);\n"
            "INSERT INTO MOVIMENTI VALUES (1, 'V', 1000.5, NULL);\n"
            "INSERT INTO MOVIMENTI VALUES (2, 'A', 234, NULL);\n"
            "INSERT INTO MOVIMENTI VALUES (3, 'V', NULL, NULL);\n");
        p.tabellaPrincipale = "MOVIMENTI";
    }

    static QStringList voci(QListWidget* l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
    // Selects the single exact match and emits the double click, so the form moves whichever item
    // is selected; the ASSERT only leaves this helper.
    static void doppioClick(TOrdETotForm& f, QListWidget* l, const QString& testo) {
        l->clearSelection();
        const auto trovate = l->findItems(testo, Qt::MatchExactly);
        ASSERT_EQ(trovate.size(), 1) << testo.toStdString();
        trovate.first()->setSelected(true);
        emit l->itemDoubleClicked(trovate.first());
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
    ParametriEsecuzione p;
    MotoreQuery motore{t.db(), prompter};
};

TEST_F(TotaliDialoghiTest, OrderAndTotalsListsDriveTheOrderOfTheResult) {
    ASSERT_TRUE(motore.EseguiInterrogazione(DefinizioneIniziale({"ID", "CAUSALE", "IMPORTO", "NOTE"}), p));
    OrdinamentoTotali ord(OrdinamentoTotali::campiRisultato(motore), prompter);
    TOrdETotForm f(ord);
    EXPECT_EQ(f.windowTitle(), "Ordinamento e Totali");
    QStringList gruppi;
    for (auto* g : f.findChildren<QGroupBox*>()) gruppi << g->title();
    EXPECT_EQ(gruppi, (QStringList{"Chiave di ordinamento:", "Campi con totali alla fine:",
                                   "Criterio di ordinamento:"}));
    // The memo is no sort key; only numbers get totals.
    EXPECT_EQ(voci(f.ListaDisponibili), (QStringList{"ID", "CAUSALE", "IMPORTO"}));
    EXPECT_EQ(voci(f.ListaNumerici), (QStringList{"ID", "IMPORTO"}));
    EXPECT_TRUE(f.RadioCrescente->isChecked());

    // Double clicks move CAUSALE and then ID into the key in that order; IMPORTO goes to the
    // totals but stays among the available fields.
    doppioClick(f, f.ListaDisponibili, "CAUSALE");
    doppioClick(f, f.ListaDisponibili, "ID");
    doppioClick(f, f.ListaNumerici, "IMPORTO");
    EXPECT_EQ(voci(f.ListaChiave), (QStringList{"CAUSALE", "ID"}));
    EXPECT_EQ(voci(f.ListaDisponibili), QStringList{"IMPORTO"});
    EXPECT_EQ(voci(f.ListaTotali), QStringList{"IMPORTO"});
    f.RadioDecrescente->setChecked(true);
    f.ButtonAggiorna->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Applying rebuilds the SQL with ORDER BY on column positions, CAUSALE (2) before ID (1), both
    // descending.
    ASSERT_TRUE(ord.applica(motore));
    EXPECT_EQ(motore.sql().mid(motore.sql().size() - 3),
              (QStringList{"ORDER BY", "2 DESCENDING, ", "1 DESCENDING"}));
    fb::Dataset& ds = motore.risultato();
    ds.fetchAll();
    QStringList ids;
    for (int r = 0; r < ds.recordCount(); ++r) ids << QString::fromStdString(ds.rowValue(r, 0).asString());
    // Descending on CAUSALE puts 'V' before 'A'; within 'V', ID descending gives 3 then 1, then 2
    // for 'A'.
    EXPECT_EQ(ids, (QStringList{"3", "1", "2"}));

    // Opened again: descending is preset, the key and the totals are where they were;
    // "Ch&iudi" changes nothing.
    OrdinamentoTotali ancora(OrdinamentoTotali::campiRisultato(motore), prompter);
    TOrdETotForm g(ancora);
    EXPECT_TRUE(g.RadioDecrescente->isChecked());
    EXPECT_EQ(voci(g.ListaChiave), (QStringList{"CAUSALE", "ID"}));
    EXPECT_EQ(voci(g.ListaTotali), QStringList{"IMPORTO"});
    doppioClick(g, g.ListaChiave, "ID");
    g.ButtonChiudi->click();
    EXPECT_EQ(g.result(), QDialog::Rejected);
}

TEST_F(TotaliDialoghiTest, SumShowsTheTotalOfTheChosenField) {
    ASSERT_TRUE(motore.EseguiInterrogazione(DefinizioneIniziale({"ID", "CAUSALE", "IMPORTO", "NOTE"}), p));
    TSommaForm f(motore, prompter);
    EXPECT_EQ(f.windowTitle(), "Calcolo somma");
    // Only the numeric fields are listed, and the first is current.
    EXPECT_EQ(voci(f.ListaCampi), (QStringList{"ID", "IMPORTO"}));
    EXPECT_EQ(f.ListaCampi->currentRow(), 0);
    f.ListaCampi->setCurrentRow(1);
    f.ButtonCalcola->click();
    f.ListaCampi->setCurrentRow(0);
    f.ButtonCalcola->click();
    // IMPORTO sums 1000.5 and 234 to 1.234,50, skipping the NULL; ID sums 1+2+3 to 6,00.
    EXPECT_EQ(prompter.messages(), (QStringList{"info: 1.234,50", "info: 6,00"}));
}

TEST_F(TotaliDialoghiTest, CountAndSumColumnsAndTheSumWithTheCurrentGrouping) {
    Definizione def = DefinizioneIniziale({"ID", "CAUSALE", "IMPORTO"});
    // Cancel leaves the definition as it was.
    qgtest::whenModal<TQRaggruppamentiForm>([](TQRaggruppamentiForm* f) { f->reject(); });
    EXPECT_FALSE(TQRaggruppamentiForm::Esegui(def, 0, Aggregato::Conteggio, nullptr));
    EXPECT_EQ(def, DefinizioneIniziale({"ID", "CAUSALE", "IMPORTO"}));

    qgtest::whenModal<TQRaggruppamentiForm>([](TQRaggruppamentiForm* f) {
        EXPECT_EQ(f->windowTitle(), "COUNT");
        EXPECT_EQ(f->EditCampo->text(), "ID");
        EXPECT_EQ(f->EditNome->text(), "TOT");
        f->CheckDeseleziona->setChecked(true);
        f->accept();
    });
    ASSERT_TRUE(TQRaggruppamentiForm::Esegui(def, 0, Aggregato::Conteggio, nullptr));
    // Row 0 (ID) gets the COUNT named TOT, and the checked box hides every row; all three rows are
    // counted.
    EXPECT_EQ(def[0].Condizione, "(CALC (COUNT(ID)) AS TOT)");
    for (const auto& r : def) EXPECT_EQ(r.Mostra, TipoRiga::Nascosto) << r.Nome.toStdString();
    ASSERT_TRUE(motore.EseguiInterrogazione(def, p));
    EXPECT_EQ(motore.risultato().value(0).asInt64(), 3);

    // "Ok" waits for a field; then the row of that field gets the sum.
    Definizione somma = DefinizioneIniziale({"ID", "CAUSALE", "IMPORTO"});
    bool attesa = false;
    qgtest::whenModal<TCalcSommaForm>([&](TCalcSommaForm* f) {
        EXPECT_EQ(f->windowTitle(), "Inserimento somma");
        EXPECT_EQ(f->EditTitolo->text(), "Tot");
        f->ButtonOk->click();
        // Records whether the first Ok, with no field chosen yet, left the dialog open.
        attesa = f->isVisible();
        f->ComboCampo->setCurrentText("IMPORTO");
        f->ButtonOk->click();
    });
    ASSERT_TRUE(TCalcSommaForm::Esegui(somma, {"ID", "IMPORTO"}, nullptr));
    EXPECT_TRUE(attesa);
    // Row 2 is IMPORTO, the field chosen in the combo.
    EXPECT_EQ(somma[2].Condizione, "(Calc (Sum(IMPORTO)) as Tot)");
}

// The result toolbar's buttons open their dialogs on the window's result.
TEST_F(TotaliDialoghiTest, ResultToolbarOpensTheSumOrderPrintAndExportDialogs) {
    fb::Transaction tr(t.db());
    fb::Table tab(t.db(), tr);
    tab.setTableName("MOVIMENTI");
    tab.open();
    AperturaQuery a;
    a.utente = 1;
    a.nomeProgetto = "DEMO";
    a.directory = QString::fromStdString(t.dir().path().string());
    TIBLQueryForm f(t.db(), tab, a, prompter);
    f.show();
    ASSERT_TRUE(f.EseguiQuery());
    QStringList aperti;
    // Records each dialog's title and rejects it, so nothing is applied to the result.
    auto chiudi = [&](QDialog* d) {
        aperti << d->windowTitle();
        d->reject();
    };
    qgtest::whenModal<TSommaForm>(chiudi);
    f.pulsante("So&mma")->click();
    qgtest::whenModal<TOrdETotForm>(chiudi);
    f.pulsante("&Ord./Tot.")->click();
    qgtest::whenModal<TQIBEspForm>(chiudi);
    f.pulsante("&Esporta")->click();
    // The print dialog is recorded as "stampa" instead of by its title.
    qgtest::whenModal<TTitStForm>([&](TTitStForm* d) {
        aperti << "stampa";
        d->reject();
    });
    f.pulsante("&Stampa")->click();
    EXPECT_EQ(aperti, (QStringList{"Calcolo somma", "Ordinamento e Totali", "Esporta - Ditta: DEMO",
                                   "stampa"}));
}

}  // namespace
