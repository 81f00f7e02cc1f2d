// The definition dialogs of the query window offscreen: joining a table, ranges,
// the value key, the key lock, a union built through the advanced dialog, and the
// refusals of the chain actions outside history mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "../common/UiTestApp.h"
#include "core/query/BloccoQuery.h"
#include "core/query/ElabAvanzate.h"
#include "core/query/ModificaDefinizione.h"
#include "core/query/UnioneQuery.h"
#include "core/query/MotoreQuery.h"
#include "core/batch/EsecuzioneDefinizione.h"
#include "core/session/TSemaforiSituazioni.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TabelleStorico.h"
#include "support/TempDatabase.h"
#include "ui/query/DefinizioneModel.h"
#include "ui/query/RisultatoModel.h"
#include "core/query/CatenaQuery.h"
#include "ui/query/TBloccaQForm.h"
#include "ui/query/TElabAvanForm.h"
#include "ui/query/TIBAggForm.h"
#include "ui/common/DentroSchermo.h"
#include "ui/query/TIBCamVisForm.h"
#include "ui/query/TIBFQuerForm.h"
#include "ui/query/TIBLQueryForm.h"
#include "ui/query/TEditCondForm.h"
#include "ui/query/TFormuleForm.h"
#include "ui/query/TRaggMesiForm.h"
#include "ui/query/TRangeForm.h"

#include "../../core/common/QtPrinters.h"

using namespace qg;

namespace {

// The acute accent U+00B4, used below as the second spelling of an apostrophe in a name.
const QString kAcute = QString(QChar(0x00B4));

// Fixture: a temporary database with CLIENTI (two customers, one with an apostrophe) and ORDINI
// (four orders across two customers and two years); tab reads through tr.
class DialoghiDefinizioneTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL, NOME VARCHAR(30), IMPORTO DOUBLE "
            "PRECISION);\n"
            "CREATE TABLE ORDINI (NUMERO INTEGER, CODCLI INTEGER, DATA DATE);\n"
            "INSERT INTO CLIENTI VALUES (1, 'D''Amico', 50);\n"
            "INSERT INTO CLIENTI VALUES (2, 'ROSSI', 150);\n"
            "INSERT INTO ORDINI VALUES (10, 1, '2024-01-05');\n"
            "INSERT INTO ORDINI VALUES (11, 1, '2024-02-05');\n"
            "INSERT INTO ORDINI VALUES (12, 2, '2024-01-31');\n"
            "INSERT INTO ORDINI VALUES (13, 2, '2023-12-31');\n");
        // tr is declared before tab, so tab can be built on it; it is started here, before any
        // apri.
        tr.start();
    }

    // With `codice`, the stored query of that code in history mode.
    std::unique_ptr<TIBLQueryForm> apri(const char* tabella = "CLIENTI", double codice = 0) {
        // tab is reopened on every apri; a test that calls apri twice closes it in between.
        tab.setTableName(tabella);
        tab.open();
        AperturaQuery a;
        a.utente = 1;
        a.nomeProgetto = QStringLiteral("DEMO");
        // The database's temporary directory is passed as the query's directory.
        a.directory = t.dir().path().c_str();
        // codice decides the mode: 0 opens a fresh definition, a positive code opens that stored
        // query in history mode.
        a.storico = codice > 0;
        a.codice = codice;
        auto f = std::make_unique<TIBLQueryForm>(t.db(), tab, a, prompter);
        // Shown, so that key presses, clicks and isVisible behave as on screen.
        f->show();
        return f;
    }

    // The function keys act on the current row, so the current cell is set on that row's name
    // column before the key is sent.
    static void tasto(TIBLQueryForm& f, int riga, Qt::Key k) {
        QTableView* g = f.grigliaDefinizione();
        g->setCurrentIndex(g->model()->index(riga, DefinizioneModel::ColNome));
        QTest::keyClick(g, k);
    }

    static void premi(TIBLQueryForm& f, const char* testo) {
        // Looks a button up by its caption, & included, and fails the test with the caption when
        // none matches.
        QPushButton* b = f.pulsante(QString::fromUtf8(testo));
        ASSERT_NE(b, nullptr) << testo;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The result's rows, each as its values joined by "|", sorted.
    static QStringList righe(TIBLQueryForm& f) {
        QStringList out;
        RisultatoModel* m = f.modelloRisultato();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList v;
            for (int c = 0; c < m->campi(); ++c) v << m->data(m->index(r, c)).toString();
            out << v.join('|');
        }
        // Sorting makes the checks independent of the order the query returns.
        out.sort();
        return out;
    }

    // Opens "Elab. a&vanzate" and presses one of its buttons; `poi` runs on the
    // dialog that the action opens, if any.
    template <class D = QDialog>
    void avanzate(TIBLQueryForm& f, QPushButton* TElabAvanForm::*pulsante,
                  std::function<void(D*)> poi = {}) {
        // The handler for D is registered before the click, since the action opens its dialog
        // during that click.
        qgtest::whenModal<TElabAvanForm>([pulsante, poi](TElabAvanForm* d) {
            if (poi) qgtest::whenModal<D>(poi);
            QTest::mouseClick(d->*pulsante, Qt::LeftButton);
            // A refused action leaves the advanced dialog open; rejecting it lets premi return.
            if (d->isVisible()) d->reject();  // refused: the dialog stays open
        });
        premi(f, "Elab. a&vanzate");
    }

    void unisciOrdini(TIBLQueryForm& f) {
        // The table name answers the chooseTable prompt that ButtonTabella raises.
        prompter.table("ORDINI");
        qgtest::whenModal<TIBAggForm>([](TIBAggForm* d) {
            QTest::mouseClick(d->ButtonTabella, Qt::LeftButton);
            // The settings part appears only once a table has been accepted.
            ASSERT_TRUE(d->impostazioneVisibile());
            d->ListCampiPrincipale->setCurrentItem(d->ListCampiPrincipale->findItems("CODICE", Qt::MatchExactly)[0]);
            d->ListCampiCollegata->setCurrentItem(d->ListCampiCollegata->findItems("CODCLI", Qt::MatchExactly)[0]);
            // Links CODICE of the main table to CODCLI of ORDINI.
            QTest::mouseClick(d->ButtonAggiungi, Qt::LeftButton);
            // F3 on row 2, DATA, marks it shown, so it becomes the shown row of the join.
            d->GridCampi->setCurrentCell(2, 1);  // DATA
            QTest::keyClick(d->GridCampi, Qt::Key_F3);
            QTest::mouseClick(d->ButtonRiporta, Qt::LeftButton);
            // If Riporta was refused the dialog is still open; rejecting it keeps the test from
            // waiting.
            if (d->isVisible()) d->reject();
        });
        premi(f, "&Aggiungi tabella");
    }

    // Declaration order matters: t must exist before tr, and tr before tab.
    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
    fb::Transaction tr{t.db()};
    fb::Table tab{t.db(), tr};
};

TEST_F(DialoghiDefinizioneTest, JoiningOrdiniAddsThreeRowsAndRuns) {
    auto f = apri();
    unisciOrdini(*f);
    const Definizione& d = f->definizione();
    // The three CLIENTI rows plus the join, link and shown-field rows.
    ASSERT_EQ(d.size(), 6u) << prompter.messages().join('\n').toStdString();
    // The join row names ORDINI with alias A, and the joined table's fields are then written
    // A.field.
    EXPECT_EQ(d[3], (RigaDefinizione{4, "ORDINI = A", TipoRiga::JoinSinistro, ""}));
    EXPECT_EQ(d[4], (RigaDefinizione{5, "A.CODCLI", TipoRiga::Collegamento, "CODICE"}));
    EXPECT_EQ(d[5], (RigaDefinizione{6, "A.DATA", TipoRiga::Mostrato, ""}));
    EXPECT_EQ(f->grigliaDefinizione()->model()->rowCount(), 6);

    // Again: refused, and "Ch&iudi" leaves the definition as it was.
    prompter.table("ORDINI");
    // A second join of ORDINI is refused: the settings stay hidden and the table box empty.
    qgtest::whenModal<TIBAggForm>([](TIBAggForm* d) {
        QTest::mouseClick(d->ButtonTabella, Qt::LeftButton);
        EXPECT_FALSE(d->impostazioneVisibile());
        EXPECT_TRUE(d->EditTabella->text().isEmpty());
        QTest::mouseClick(d->ButtonChiudi, Qt::LeftButton);
    });
    premi(*f, "&Aggiungi tabella");
    // One chooseTable prompt for each attempt, then the already-present warning for the second.
    EXPECT_EQ(prompter.messages(), (QStringList{"chooseTable: ", "chooseTable: ",
                                                 "warning: " + kTabellaGiaPresente}));
    EXPECT_EQ(f->definizione().size(), 6u);

    // With IMPORTO hidden, each row holds the code, the name and one order date.
    tasto(*f, 2, Qt::Key_F3);  // IMPORTO hidden
    ASSERT_TRUE(f->EseguiQuery());
    // Dates come back as dd/mm/yyyy, one row for each order.
    EXPECT_EQ(righe(*f), (QStringList{"1|D'Amico|05/01/2024", "1|D'Amico|05/02/2024",
                                      "2|ROSSI|31/01/2024", "2|ROSSI|31/12/2023"}));
}

TEST_F(DialoghiDefinizioneTest, RangesOnNumbersAndDates) {
    auto f = apri();
    // Only the upper bound is given, so the condition has only <=.
    qgtest::whenModal<TRangeForm>([](TRangeForm* d) {
        d->EditFinale->setText("100");
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    // F6 on row 2, IMPORTO, opens the range dialog.
    tasto(*f, 2, Qt::Key_F6);
    EXPECT_EQ(f->definizione()[2].Condizione, "(IMPORTO<=100)");

    // A range that is none: said, and nothing written.
    qgtest::whenModal<TRangeForm>([](TRangeForm* d) {
        d->EditIniziale->setText("10");
        d->EditFinale->setText("9");
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    tasto(*f, 2, Qt::Key_F6);
    EXPECT_EQ(prompter.messages(), QStringList{"warning: " + kRangeErrato});
    EXPECT_EQ(f->definizione()[2].Condizione, "(IMPORTO<=100)");
    ASSERT_TRUE(f->EseguiQuery());
    // Only D'Amico's 50 is within <=100; ROSSI's 150 is out.
    EXPECT_EQ(righe(*f), QStringList{"1|D'Amico|50"});
}

TEST_F(DialoghiDefinizioneTest, DateRangeOfJanuaryReturnsJanuaryRows) {
    auto f = apri("ORDINI");
    qgtest::whenModal<TRangeForm>([](TRangeForm* d) {
        // The start is typed without padding; the condition stores both dates padded, as
        // dd/mm/yyyy.
        d->EditIniziale->setText("1/1/2024");
        d->EditFinale->setText("31/01/2024");
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    tasto(*f, 2, Qt::Key_F6);
    EXPECT_EQ(f->definizione()[2].Condizione, "(DATA>='01/01/2024')AND(DATA<='31/01/2024')");
    ASSERT_TRUE(f->EseguiQuery());
    // Both bounds are inclusive: orders 10 and 12 fall in January 2024, while 11 (February) and 13
    // (2023) fall outside.
    EXPECT_EQ(righe(*f), (QStringList{"10|1|05/01/2024", "12|2|31/01/2024"}));
}

TEST_F(DialoghiDefinizioneTest, FormulaCastYearsAndMonthsAndTheConditionEditor) {
    auto f = apri("ORDINI");
    qgtest::whenModal<TFormuleForm>([](TFormuleForm* d) {
        EXPECT_EQ(d->ListCampi->currentItem()->text(), "DATA");
        // The text "cast" asks for a target type in a further dialog, where DATETIME becomes
        // CAST(... AS TIMESTAMP).
        d->EditFormula->setText(" cast ");
        qgtest::whenModal<QDialog>([](QDialog* c) {
            EXPECT_EQ(c->windowTitle(), kTitoloTipoCast);
            c->findChild<QComboBox*>()->setCurrentText("DATETIME");
            c->accept();
        });
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    tasto(*f, 2, Qt::Key_F7);
    EXPECT_EQ(f->definizione()[2].Condizione, "(CALC (CAST(DATA AS TIMESTAMP)))");

    qgtest::whenModal<TRaggMesiForm>([](TRaggMesiForm* d) {
        // ORDINI has one date field, DATA. The first OK, with no field chosen, gives the warning
        // checked below.
        ASSERT_EQ(d->ListCampi->count(), 1);  // the date fields only
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
        d->ListCampi->setCurrentRow(0);
        // Index 1 extracts the month and names the column Mese.
        d->ComboDato->setCurrentIndex(1);
        EXPECT_EQ(d->EditNome->text(), "Mese");
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    tasto(*f, 1, Qt::Key_F8);
    EXPECT_EQ(f->definizione()[1].Condizione, "(EXTRACT (MONTH from DATA)) AS Mese");

    qgtest::whenModal<TEditCondForm>([](TEditCondForm* d) {
        // The editor joins lines broken by \n and by \r\n with single spaces.
        d->MemoCondizione->setPlainText("(NUMERO>10\nAND\r\nNUMERO<13)");
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    tasto(*f, 0, Qt::Key_F9);
    EXPECT_EQ(f->definizione()[0].Condizione, "(NUMERO>10 AND NUMERO<13)");
    EXPECT_EQ(prompter.messages(), QStringList{"warning: " + kSelezionareCampoData});

    ASSERT_TRUE(f->EseguiQuery());
    EXPECT_EQ(f->modelloRisultato()->campi(), 5);
    // NUMERO 11 and 12 satisfy the condition, so two rows come back.
    EXPECT_EQ(f->modelloRisultato()->rowCount(), 2);
}

TEST_F(DialoghiDefinizioneTest, ValueWithAQuoteFindsBothSpellings) {
    // Adds a third customer whose name has the acute accent where the others have an apostrophe.
    t.exec("INSERT INTO CLIENTI VALUES (3, 'D\xC2\xB4" "Amico', 1);\n");
    auto f = apri();
    prompter.text("D'Amico");
    // F10 on NOME asks for the value with the prompt "Inserisci il valore:".
    tasto(*f, 1, Qt::Key_F10);
    EXPECT_EQ(prompter.transcript().back().detail, "Inserisci il valore:");
    // The typed apostrophe is doubled for SQL, and an OR adds the acute spelling, so both
    // customers match.
    EXPECT_EQ(f->definizione()[1].Condizione, "(NOME='D''Amico' OR NOME='D" + kAcute + "Amico')");
    ASSERT_TRUE(f->EseguiQuery());
    EXPECT_EQ(righe(*f), (QStringList{"1|D'Amico|50", "3|D" + kAcute + "Amico|1"}));
}

TEST_F(DialoghiDefinizioneTest, KeyLockRefusesF3AndAWrongKey) {
    auto f = apri();
    // Locks the query with key abc123: Accetta takes the key and OK applies the lock.
    avanzate<TBloccaQForm>(*f, &TElabAvanForm::ButtonBlocca, [](TBloccaQForm* b) {
        b->CheckBloccata->setChecked(true);
        b->CheckChiave->setChecked(true);
        EXPECT_TRUE(b->PanelChiave->isVisibleTo(b));
        b->EditChiave->setText("abc123");
        QTest::mouseClick(b->ButtonAccetta, Qt::LeftButton);
        QTest::mouseClick(b->ButtonOK, Qt::LeftButton);
    });
    ASSERT_TRUE(f->bloccata());
    // The key is kept in the definition's last row, in the form that BloccoQuery::cripta gives.
    EXPECT_EQ(f->definizione().back().Condizione, BloccoQuery::cripta("abc123"));
    // F3 on a locked query is refused, and NOME stays shown.
    tasto(*f, 1, Qt::Key_F3);
    EXPECT_EQ(f->definizione()[1].Mostra, TipoRiga::Mostrato);

    // A wrong key: refused, and the lock cannot be taken off.
    avanzate<TBloccaQForm>(*f, &TElabAvanForm::ButtonBlocca, [](TBloccaQForm* b) {
        // While locked, the lock box is disabled; a wrong key leaves it so, and the unchecked box
        // is ignored.
        EXPECT_FALSE(b->CheckBloccata->isEnabled());
        b->EditChiave->setText("wrong1");
        QTest::mouseClick(b->ButtonAccetta, Qt::LeftButton);
        b->CheckBloccata->setChecked(false);
        QTest::mouseClick(b->ButtonOK, Qt::LeftButton);
        b->reject();
    });
    EXPECT_TRUE(f->bloccata());
    // In order: the new-key info, F3 refused as locked, the wrong key on Accetta, the invalid key
    // on OK.
    EXPECT_EQ(prompter.messages(),
              (QStringList{"info: " + kNuovaChiave, "warning: " + kMsgQueryBloccata,
                           "warning: " + kChiaveErrata, "warning: " + kChiaveNonValida}));

    // The right key takes it off.
    avanzate<TBloccaQForm>(*f, &TElabAvanForm::ButtonBlocca, [](TBloccaQForm* b) {
        b->EditChiave->setText("abc123");
        QTest::mouseClick(b->ButtonAccetta, Qt::LeftButton);
        b->CheckBloccata->setChecked(false);
        QTest::mouseClick(b->ButtonOK, Qt::LeftButton);
    });
    EXPECT_FALSE(f->bloccata());
}

TEST_F(DialoghiDefinizioneTest, UnionBuiltThroughTheDialogsRuns) {
    auto f = apri();
    // Not locked: the union is refused.
    avanzate(*f, &TElabAvanForm::ButtonAggiungiAffiancata);
    EXPECT_EQ(prompter.messages(), QStringList{"warning: " + kMsgDeveEssereBloccata});
    prompter.clearTranscript();

    // Locked without a key, so no key row is checked here.
    avanzate<TBloccaQForm>(*f, &TElabAvanForm::ButtonBlocca, [](TBloccaQForm* b) {
        b->CheckBloccata->setChecked(true);
        QTest::mouseClick(b->ButtonOK, Qt::LeftButton);
    });
    avanzate(*f, &TElabAvanForm::ButtonAggiungiAffiancata);
    Definizione& d = f->definizione();
    // Nine rows: the first block's four, the UNION row at index 4, then the second block's four.
    ASSERT_EQ(d.size(), 9u) << prompter.messages().join('\n').toStdString();
    EXPECT_EQ(d[4], (RigaDefinizione{5, "CLIENTI", TipoRiga::JoinSinistro, "UNION"}));
    EXPECT_EQ(d[0].Mostra, TipoRiga::MostratoUnione);
    // The IMPORTO conditions of the two blocks, rows 2 and 7, split the customers so each comes
    // from one block.
    d[2].Condizione = "(IMPORTO<100)";
    d[7].Condizione = "(IMPORTO>100)";
    d[1].Condizione = "(NOME<>'X')";
    ASSERT_TRUE(f->EseguiQuery());
    EXPECT_EQ(righe(*f), (QStringList{"1|D'Amico|50", "2|ROSSI|150"}));

    // "Copia Sql nel clipboard" copies the statement the run sent, both blocks.
    // (the support form shows it in a text box, which keeps its lines with LF)
    QString eseguita = f->motore().sql().join("\n");
    ASSERT_TRUE(eseguita.contains("UNION")) << eseguita.toStdString();
    QApplication::clipboard()->clear();
    // Confirms the support form that shows the statement before it is copied.
    qgtest::whenModal<TIBFQuerForm>([](TIBFQuerForm* a) { a->ButtonOk->click(); });
    f->CopiaSql();
    // The clipboard is expected to hold the statement with every apostrophe doubled.
    EXPECT_EQ(QApplication::clipboard()->text(), eseguita.replace("'", "''"));
    prompter.clearTranscript();

    premi(*f, "&Ritorna a Query");
    // Ok answers the removal question; the definition goes back to four rows and the first row to
    // Mostrato.
    prompter.answer(Prompter::Answer::Ok);
    avanzate(*f, &TElabAvanForm::ButtonTogliAffiancata);
    EXPECT_EQ(f->definizione().size(), 4u);
    EXPECT_EQ(f->definizione()[0].Mostra, TipoRiga::Mostrato);
    EXPECT_EQ(prompter.messages(), QStringList{"question: " + kEliminoAffiancata});
}

TEST_F(DialoghiDefinizioneTest, VisibleFieldsDropAHiddenFieldRow) {
    auto f = apri();
    // Marked hidden so that the visible-fields dialog may drop it.
    tasto(*f, 2, Qt::Key_F3);  // IMPORTO hidden: it may leave the definition
    avanzate<TIBCamVisForm>(*f, &TElabAvanForm::ButtonCampiVisibili, [](TIBCamVisForm* d) {
        EXPECT_EQ(d->windowTitle(), "Elaborazione Campi Visibili - Ditta: DEMO");
        // Mostra with no table marked warns, and that is the one message expected below.
        QTest::mouseClick(d->ButtonMostra, Qt::LeftButton);  // no table marked
        d->GridTabelle->setCurrentCell(0, 1);
        // F3 on the first table marks it; its field rows show 1 in column 0 when shown.
        QTest::keyClick(d->GridTabelle, Qt::Key_F3);
        QTest::mouseClick(d->ButtonMostra, Qt::LeftButton);
        ASSERT_EQ(d->GridCampi->rowCount(), 4);
        EXPECT_EQ(d->GridCampi->item(3, 0)->text(), "1");
        d->GridCampi->setCurrentCell(3, 1);
        // Clearing row 3's flag and pressing Aggiorna is expected to leave only CODICE and NOME in
        // the definition.
        QTest::keyClick(d->GridCampi, Qt::Key_F3);
        EXPECT_EQ(d->GridCampi->item(3, 0)->text(), "0");
        QTest::mouseClick(d->ButtonAggiorna, Qt::LeftButton);
    });
    EXPECT_EQ(f->definizione(), (Definizione{{1, "CODICE", 1, ""}, {2, "NOME", 1, ""}}));
    EXPECT_EQ(prompter.messages(), QStringList{"warning: " + kSelezionareTabella});
}

TEST_F(DialoghiDefinizioneTest, ChainActionsOutsideHistoryMode) {
    auto f = apri();
    // Outside history mode Precedente and Successiva each give one message, in the order checked
    // below.
    avanzate(*f, &TElabAvanForm::ButtonPrecedente);
    avanzate(*f, &TElabAvanForm::ButtonSuccessiva);
    EXPECT_EQ(prompter.messages(),
              (QStringList{"warning: " + kMsgNonSuccessiva, "info: " + kMsgSoloStorico}));
}

TEST_F(DialoghiDefinizioneTest, F12GoesForwardUnderTheSemaphoreAndF11GoesBack) {
    // The history tables let apri open the stored query with code 7.
    t.exec(qgtest::kTabelleStorico);
    auto f = apri("CLIENTI", 7);
    {
        // Another session of the same user holds the chain.
        auto altro = t.attachAgain();
        TSemaforiSituazioni s(nullptr, 1, *altro);
        QString errore;
        ASSERT_TRUE(s.CreaTabelle(errore)) << errore.toStdString();
        // While the other session holds QUERY_SUCC_0001, F12 is refused and the window stays on
        // level 0 in the definition view.
        ASSERT_TRUE(s.Occupa(QStringLiteral("QUERY_SUCC_0001")));
        tasto(*f, 0, Qt::Key_F12);
        EXPECT_EQ(prompter.messages(), QStringList{"warning: " + kSemaforoSuccessive});
        EXPECT_EQ(f->livello(), 0);
        EXPECT_EQ(f->vista(), TIBLQueryForm::Vista::Definizione);
        // Released before the block ends, so the next F12 can take it.
        s.Libera();
    }
    prompter.clearTranscript();
    tasto(*f, 0, Qt::Key_F12);
    // Forward goes to level 1 and the result view; the new step's first row reads the previous
    // query.
    ASSERT_EQ(f->livello(), 1) << prompter.messages().join('\n').toStdString();
    EXPECT_EQ(f->vista(), TIBLQueryForm::Vista::Risultato);
    EXPECT_EQ(f->definizione()[0].Nome, kQueryPrecedente);
    // Cancel answers the question asked on leaving the result; leftovers are allowed since it may
    // not be asked.
    prompter.answer(Prompter::Answer::Cancel).allowLeftovers();
    premi(*f, "&Ritorna a Query");
    // F11 goes back to level 0, whose last row now names the following query.
    tasto(*f, 0, Qt::Key_F11);
    EXPECT_EQ(f->livello(), 0);
    EXPECT_EQ(f->definizione().back().Nome, kQuerySuccessiva);
}

TEST_F(DialoghiDefinizioneTest, AVisibleHistoryWindowGoesWithAnEditorOpenInItsGrid) {
    // The grid may still ask its model while the window's children go: the model must
    // not outlive the chain's definition it reads (the sanitizer run checks the reads).
    t.exec(qgtest::kTabelleStorico);
    auto f = apri("CLIENTI", 7);
    QTableView* g = f->grigliaDefinizione();
    ASSERT_GT(g->model()->rowCount(), 0);
    // Opens an editor on the condition cell, so the grid holds a live editor when the window goes.
    g->setCurrentIndex(g->model()->index(0, DefinizioneModel::ColCondizione));
    g->setFocus();
    g->edit(g->currentIndex());
    // Events are processed before and after the reset, so deferred deletes and focus changes run
    // during the test.
    QApplication::processEvents();
    f.reset();
    QApplication::processEvents();
    // The test passes if the window is destroyed without a crash or a bad read.
    SUCCEED();
}

TEST_F(DialoghiDefinizioneTest, ClosingAChangedStepWithASuccessorValidatesItFirst) {
    t.exec(qgtest::kTabelleStorico);
    auto f = apri("CLIENTI", 7);
    // Builds a two-step chain, leaves the result and returns to the first step.
    tasto(*f, 0, Qt::Key_F12);
    ASSERT_EQ(f->livello(), 1) << prompter.messages().join('\n').toStdString();
    prompter.answer(Prompter::Answer::Cancel);
    premi(*f, "&Ritorna a Query");
    tasto(*f, 0, Qt::Key_F11);
    ASSERT_EQ(f->livello(), 0);
    prompter.clearTranscript();

    // A filter on the first step keeps every field its successor reads: the step runs,
    // is stored and the window closes.
    f->definizione()[0].Condizione = "(CODICE>1)";
    // One Ok for the validation question and one for updating the history; leftovers cover any
    // later prompt.
    prompter.answer(Prompter::Answer::Ok).answer(Prompter::Answer::Ok).allowLeftovers();
    f->Chiudi();
    ASSERT_GE(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages().mid(0, 2),
              (QStringList{"question: " + kControlloValidazione, "question: " + kAggiornareStorico}));
    EXPECT_FALSE(f->isVisible());
    // The condition stored for code 7, step 1, is the one just written.
    EXPECT_EQ(t.scalar("SELECT Condizione FROM STOINT WHERE Codice1=0 AND Codice2=7 AND Numero=1"),
              "(CODICE>1)");
}

// History mode: closing from the result view asks about the result's look and the
// changed definition as "Ritorna a Query" and the definition view would; Annulla
// keeps what is stored, OK stores it.
TEST_F(DialoghiDefinizioneTest, ClosingFromTheResultViewAsksAboutAChangedDefinition) {
    t.exec(qgtest::kTabelleStorico);
    const QStringList domande{"question: " + kAggiornareAspetto, "question: " + kAggiornareStorico};
    {
        // First pass: Cancel to both questions and Escape from the result grid; nothing is
        // expected in STOINT or STOASP.
        auto f = apri("CLIENTI", 7);
        f->definizione()[0].Condizione = "(CODICE>1)";
        ASSERT_TRUE(f->EseguiQuery()) << prompter.messages().join('\n').toStdString();
        prompter.answer(Prompter::Answer::Cancel).answer(Prompter::Answer::Cancel);
        QTest::keyClick(f->grigliaRisultato(), Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(prompter.messages(), domande);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOINT"), "0");
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP"), "0");
    }
    prompter.clearTranscript();
    // Closed so that apri can open the table again.
    tab.close();
    auto f = apri("CLIENTI", 7);
    f->definizione()[0].Condizione = "(CODICE>1)";
    ASSERT_TRUE(f->EseguiQuery());
    // Second pass: Ok to both and Chiudi; the condition and 3 STOASP rows are expected to be
    // stored.
    prompter.answer(Prompter::Answer::Ok).answer(Prompter::Answer::Ok);
    premi(*f, "&Chiudi");
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(prompter.messages(), domande);
    EXPECT_EQ(t.scalar("SELECT Condizione FROM STOINT WHERE Codice1=0 AND Codice2=7 AND Numero=1"),
              "(CODICE>1)");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP WHERE Codice1=0 AND Codice2=7"), "3");
}

// "Aggiungi tabella" grows after the choice of a table and stays on the screen,
// even when it was left near the screen's corner.
TEST_F(DialoghiDefinizioneTest, TheGrownJoinDialogStaysOnTheScreen) {
    std::string ddl = "CREATE TABLE LARGA (";
    // Sixty long-named fields make the grown dialog tall.
    for (int i = 1; i <= 60; ++i)
        ddl += (i > 1 ? ", CAMPO_DELLA_TABELLA_LARGA_" : "CAMPO_DELLA_TABELLA_LARGA_") + std::to_string(i) +
               " INTEGER";
    t.exec(ddl + ");\n");
    auto f = apri();
    QRect schermo, prima, dopo;
    bool cresciuta = false;
    qgtest::whenModal<TIBAggForm>([&](TIBAggForm* d) {
        schermo = d->screen()->availableGeometry();
        // Moved 40 pixels in from the bottom right corner, so it would run off the screen if it
        // grew in place.
        d->move(schermo.right() - 40, schermo.bottom() - 40);
        prima = d->frameGeometry();
        // Choosing the table grows the dialog; the checks expect it taller and still inside the
        // available area.
        d->ImpostaTabella("LARGA");
        cresciuta = d->impostazioneVisibile();
        dopo = d->frameGeometry();
        d->reject();
    });
    premi(*f, "&Aggiungi tabella");
    ASSERT_TRUE(cresciuta);
    EXPECT_GT(dopo.height(), prima.height());
    EXPECT_TRUE(schermo.contains(dopo)) << dopo.x() << "," << dopo.y() << " " << dopo.width() << "x"
                                        << dopo.height() << " in " << schermo.width() << "x"
                                        << schermo.height();
}

}  // namespace
