// The query window offscreen: definition keys and their refusals, running a query and
// counting its rows, digit grouping in the result, the record view, the SQL copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "../common/UiTestApp.h"
#include "core/query/MotoreQuery.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/query/DefinizioneModel.h"
#include "ui/query/RisultatoModel.h"
#include "ui/query/TIBFQuerForm.h"
#include "ui/query/TIBLQueryForm.h"
#include "ui/query/VistaRecord.h"

using namespace qg;

namespace {

// Each test starts from a fresh temporary database whose ARTICOLI table holds 1234 rows, with
// CODICE running from 1 to 1234, DESCR set to 'Art ' plus the number, PREZZO 0 and NOTE null, and
// whose table object is already open for apri to hand to the form.
class QueryFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        // The loop fills 1234 rows so that counting the records passes a thousand and shows the
        // digit grouping, as in "1.234".
        t.exec(
            "CREATE TABLE ARTICOLI (CODICE INTEGER NOT NULL, DESCR VARCHAR(40), PREZZO DOUBLE "
            "PRECISION, NOTE BLOB SUB_TYPE TEXT);\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1234) DO BEGIN INSERT INTO "
            "ARTICOLI VALUES (:I, 'Art ' || :I, 0, NULL); I = I + 1; END END\n");
        // tab is built on tr, so the transaction is started, and the table name set, before the
        // table is opened.
        tr.start();
        tab.setTableName("ARTICOLI");
        tab.open();
    }

    // Builds the window for user 1 and project DEMO, the name that shows up in the titles, and
    // shows it so key clicks and visibility checks act on a live window; the caller owns it and it
    // is destroyed when the pointer goes out of scope.
    std::unique_ptr<TIBLQueryForm> apri() {
        AperturaQuery a;
        a.utente = 1;
        a.nomeProgetto = QStringLiteral("DEMO");
        a.directory = t.dir().path().c_str();
        auto f = std::make_unique<TIBLQueryForm>(t.db(), tab, a, prompter);
        f->show();
        return f;
    }

    // Makes the cell current before sending the key, so the form's key handling acts on that row
    // and column of the grid.
    static void tasto(QTableView* g, int riga, int colonna, Qt::Key k) {
        g->setCurrentIndex(g->model()->index(riga, colonna));
        QTest::keyClick(g, k);
    }

    // Linear search of the definition by field name; gives -1 when no row has that name.
    static int riga(const Definizione& d, const QString& nome) {
        for (size_t i = 0; i < d.size(); ++i)
            if (d[i].Nome == nome) return int(i);
        return -1;
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
    // Members are initialised in declaration order, so t must come before tr and tab, which both
    // use t.db().
    fb::Transaction tr{t.db()};
    fb::Table tab{t.db(), tr};
};

TEST_F(QueryFormTest, F3TogglesFieldRowsAndIsRefusedOnLockedQueriesAndJoinRows) {
    auto f = apri();
    QTableView* g = f->grigliaDefinizione();
    // One definition row per column of ARTICOLI.
    ASSERT_EQ(f->definizione().size(), 4u);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Query - Ditta: DEMO"));

    // F3 pressed twice goes from Mostrato to Nascosto and back.
    tasto(g, 1, DefinizioneModel::ColNome, Qt::Key_F3);
    EXPECT_EQ(f->definizione()[1].Mostra, TipoRiga::Nascosto);
    tasto(g, 1, DefinizioneModel::ColNome, Qt::Key_F3);
    EXPECT_EQ(f->definizione()[1].Mostra, TipoRiga::Mostrato);

    // F5 appends the field name; F4 closes an opened parenthesis.
    f->definizione()[0].Condizione = QStringLiteral("(");
    // Starting from "(", F5 adds the field name and F4 the closing parenthesis, giving "(CODICE)".
    tasto(g, 0, DefinizioneModel::ColNome, Qt::Key_F5);
    tasto(g, 0, DefinizioneModel::ColNome, Qt::Key_F4);
    EXPECT_EQ(f->definizione()[0].Condizione, QStringLiteral("(CODICE)"));

    // A join row is neither toggled nor editable.
    f->definizione().push_back({5, QStringLiteral("CLIENTI = A"), TipoRiga::JoinSinistro, {}});
    auto* m = static_cast<DefinizioneModel*>(g->model());
    // The definition was changed behind the model's back, so ricarica is needed for row 4 to exist
    // in the grid.
    m->ricarica();
    tasto(g, 4, DefinizioneModel::ColNome, Qt::Key_F3);
    EXPECT_EQ(f->definizione()[4].Mostra, TipoRiga::JoinSinistro);
    const QModelIndex cond = m->index(4, DefinizioneModel::ColCondizione);
    EXPECT_FALSE(m->flags(cond) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(cond, QStringLiteral("P")));
    EXPECT_TRUE(m->flags(m->index(1, DefinizioneModel::ColCondizione)) & Qt::ItemIsEditable);
    // Rows come only from the definition; the model refuses to insert any.
    EXPECT_FALSE(m->insertRows(0, 1));

    // Locked: F3 and "Deselez. Tutto" are refused with the lock message.
    f->definizione().push_back({6, kQueryBloccata, TipoRiga::Blocco, {}});
    // The lock row is appended after the join row; from here both F3 and the button must leave row
    // 1 Mostrato and warn once each.
    m->ricarica();
    tasto(g, 1, DefinizioneModel::ColNome, Qt::Key_F3);
    QTest::mouseClick(f->pulsante(QStringLiteral("&Deselez. Tutto")), Qt::LeftButton);
    EXPECT_EQ(f->definizione()[1].Mostra, TipoRiga::Mostrato);
    EXPECT_EQ(prompter.messages(),
              QStringList(2, QStringLiteral("warning: ") + kMsgQueryBloccata));
}

TEST_F(QueryFormTest, RunShowsTheResultAndCountsItsRecords) {
    auto f = apri();
    // Hiding every row and then showing row 0 again leaves CODICE as the query's only field.
    QTest::mouseClick(f->pulsante(QStringLiteral("&Deselez. Tutto")), Qt::LeftButton);
    tasto(f->grigliaDefinizione(), 0, DefinizioneModel::ColNome, Qt::Key_F3);
    QTest::mouseClick(f->pulsante(QStringLiteral("&Esegui Query")), Qt::LeftButton);
    ASSERT_EQ(f->vista(), TIBLQueryForm::Vista::Risultato);
    EXPECT_EQ(f->modelloRisultato()->campi(), 1);
    EXPECT_EQ(f->modelloRisultato()->nomeCampo(0), QStringLiteral("CODICE"));
    // The count is shown with a dot as thousands separator, and afterwards the model holds all
    // 1234 rows.
    QTest::mouseClick(f->pulsante(QStringLiteral("N.Rec.")), Qt::LeftButton);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("info: Numero record presenti: 1.234")});
    EXPECT_EQ(f->modelloRisultato()->rowCount(), 1234);
    // No memo field: the result grid's popup stays empty.
    EXPECT_TRUE(f->popupRisultato()->actions().isEmpty());

    // Returning to the definition switches the view back without closing the window.
    QTest::mouseClick(f->pulsante(QStringLiteral("&Ritorna a Query")), Qt::LeftButton);
    EXPECT_EQ(f->vista(), TIBLQueryForm::Vista::Definizione);
}

TEST_F(QueryFormTest, F5CyclesDigitGroupingOnADoubleColumnAndF3KeepsOneColumn) {
    // Only row 1 gets a non-zero price; every other row keeps PREZZO 0.
    t.exec("UPDATE ARTICOLI SET PREZZO = 1234.56 WHERE CODICE = 1;");
    auto f = apri();
    // The condition limits the result to the two rows with CODICE 1 and 2.
    f->definizione()[0].Condizione = QStringLiteral("(XX.CODICE <= 2)");
    ASSERT_TRUE(f->EseguiQuery());
    QTableView* g = f->grigliaRisultato();
    RisultatoModel* m = f->modelloRisultato();
    ASSERT_EQ(m->rowCount(), 2) << f->motore().sql().join(u' ').toStdString();
    // All four fields are shown, so PREZZO is the third column, index 2.
    const int prezzo = 2;
    ASSERT_EQ(m->nomeCampo(prezzo), QStringLiteral("PREZZO"));
    auto cella = [&](int r) { return m->data(m->index(r, prezzo)).toString(); };
    const QString piano = cella(0);
    // Ungrouped, the value uses a comma as decimal separator and has no thousands separator.
    EXPECT_EQ(piano, QStringLiteral("1234,56"));
    const struct {
        const char* uno;
        const char* zero;
        int cifre;
    } attesi[] = {{"1.234,56", "", 1}, {"1.235", "", 2}, {"1234,56", "0", 0}};
    // The entries must stay in this order, because each press moves the cycle one step on.
    for (const auto& a : attesi) {
        tasto(g, 0, prezzo, Qt::Key_F5);
        EXPECT_EQ(cella(0), QString::fromUtf8(a.uno));
        EXPECT_EQ(cella(1), QString::fromUtf8(a.zero));
        // The engine's grouping code holds it, for the look, the print and the export.
        EXPECT_EQ(f->motore().raggruppa().codice(prezzo) % 10, a.cifre);
    }
    // Grouping does nothing to an integer column.
    tasto(g, 0, 0, Qt::Key_F5);
    // The CODICE of row 0 still reads "1" after F5.
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("1"));

    // F3 hides columns until one is left.
    for (int c = 0; c < 4; ++c) tasto(g, 0, c, Qt::Key_F3);
    // Four F3 presses, one per column, leave exactly one visible, so the press on the last visible
    // column is refused.
    int visibili = 0;
    for (int c = 0; c < 4; ++c) visibili += g->isColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(visibili, 1);
    // The print, the export and the stored look leave them out too.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(f->motore().risultato().fieldDefs()[size_t(c)].visible, !g->isColumnHidden(c)) << c;
    // F4 brings every column back.
    tasto(g, 0, 3, Qt::Key_F4);
    // A single F4 unhides all four columns in the grid and in the result's field definitions
    // alike.
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(g->isColumnHidden(c));
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(f->motore().risultato().fieldDefs()[size_t(c)].visible);
}

TEST_F(QueryFormTest, RecordViewWrapsMemosAtOneHundredCharacters) {
    // A 250-character memo on row 1 gives two full pieces of 100 and one of 50 in the record view.
    t.exec("UPDATE ARTICOLI SET NOTE = '" + std::string(250, 'x') + "' WHERE CODICE = 1;");
    auto f = apri();
    f->definizione()[0].Condizione = QStringLiteral("(XX.CODICE = 1)");
    ASSERT_TRUE(f->EseguiQuery());
    // The popup gets one entry per memo field of the result, here only NOTE.
    ASSERT_EQ(f->popupRisultato()->actions().size(), 1);
    EXPECT_EQ(f->popupRisultato()->actions()[0]->text(), QStringLiteral("Mostra campo NOTE"));

    // F7 on the result grid opens the record view, where the Somma button is hidden.
    QTest::keyClick(f->grigliaRisultato(), Qt::Key_F7);
    ASSERT_EQ(f->vista(), TIBLQueryForm::Vista::Record);
    EXPECT_FALSE(f->pulsante(QStringLiteral("So&mma"))->isVisible());
    QTableWidget* r = f->grigliaRecord();
    QStringList nomi;
    QList<int> lunghezze;
    // Collects every row label and, for the NOTE rows, the length of each piece, since a wrapped
    // memo takes one row per piece.
    for (int i = 0; i < r->rowCount(); ++i) {
        nomi << r->item(i, 0)->text();
        if (r->item(i, 0)->text() == QLatin1StringView("NOTE")) lunghezze << r->item(i, 1)->text().size();
    }
    EXPECT_EQ(nomi, (QStringList{"CODICE", "DESCR", "PREZZO", "NOTE", "NOTE", "NOTE"}));
    EXPECT_EQ(lunghezze, (QList<int>{100, 100, 50}));
    // Row 1 is DESCR of record 1.
    EXPECT_EQ(r->item(1, 1)->text(), QStringLiteral("Art 1"));

    // "Chiudi" leaves the record view first.
    f->Chiudi();
    // Chiudi from the record view goes back one step to the result and keeps the window open.
    EXPECT_EQ(f->vista(), TIBLQueryForm::Vista::Risultato);
    EXPECT_TRUE(f->isVisible());
}

TEST(VistaRecordTest, WrapsAtBlanksAndLineEndsAndCutsOtherValues) {
    // The two words plus the blank come to 121 characters, over the 100 limit, so the break falls
    // at the blank; the CRLF starts the third line "fine".
    const QString parole = QString(60, u'a') + u' ' + QString(60, u'b') + QStringLiteral("\r\nfine");
    EXPECT_EQ(VistaRecord::aCapo(parole),
              (QStringList{QString(60, u'a'), QString(60, u'b'), QStringLiteral("fine")}));
    // taglia turns the line end into one blank and cuts any longer value to 100 characters.
    EXPECT_EQ(VistaRecord::taglia(QStringLiteral("uno\r\ndue")), QStringLiteral("uno due"));
    EXPECT_EQ(VistaRecord::taglia(QString(150, u'z')).size(), 100);
}

TEST_F(QueryFormTest, CopySqlPutsTheStatementWithDoubledQuotesOnTheClipboard) {
    auto f = apri();
    const int descr = riga(f->definizione(), QStringLiteral("DESCR"));
    f->definizione()[size_t(descr)].Condizione = QStringLiteral("(XX.DESCR = 'Art 1')");
    // Emptying the clipboard first makes sure any text read later was put there by CopiaSql.
    QApplication::clipboard()->clear();
    // The support form shows the SQL; its "Ok" copies it.
    QString caption;
    // The dialog is modal, so its handler is registered before CopiaSql opens it; the handler
    // records the title and presses Ok.
    qgtest::whenModal<TIBFQuerForm>([&](TIBFQuerForm* a) {
        caption = a->windowTitle();
        a->ButtonOk->click();
    });
    f->CopiaSql();
    EXPECT_EQ(caption, QStringLiteral("Form di appoggio per funzioni query"));
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("info: Script SQL copiato!")});
    const QString sql = QApplication::clipboard()->text();
    EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT"))) << sql.toStdString();
    // The literal 'Art 1' comes back with each single quote doubled.
    EXPECT_TRUE(sql.contains(QStringLiteral("''Art 1''"))) << sql.toStdString();
    // Nothing ran: the window stays on the definition.
    EXPECT_EQ(f->vista(), TIBLQueryForm::Vista::Definizione);
}

// Outside history mode nothing is stored: a changed definition goes only when the
// user says so, whether the window is closed by Esc, the close box or "Chiudi", from
// the result view as from the definition view.
TEST_F(QueryFormTest, ClosingAChangedDefinitionAsksWhicheverWayTheWindowIsClosed) {
    auto f = apri();
    // Hiding row 1 is the change that makes every later close ask first.
    tasto(f->grigliaDefinizione(), 1, DefinizioneModel::ColNome, Qt::Key_F3);
    ASSERT_TRUE(f->EseguiQuery());
    ASSERT_EQ(f->vista(), TIBLQueryForm::Vista::Risultato);
    // One Cancel is queued for each of the three close attempts that follow.
    prompter.answer(Prompter::Answer::Cancel).answer(Prompter::Answer::Cancel).answer(
        Prompter::Answer::Cancel);
    QTest::keyClick(f->grigliaRisultato(), Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    f->close();
    EXPECT_TRUE(f->isVisible());
    QTest::mouseClick(f->pulsante(QStringLiteral("&Chiudi")), Qt::LeftButton);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(prompter.messages(), QStringList(3, "question: " + kChiudereQueryModificata));
    EXPECT_EQ(f->vista(), TIBLQueryForm::Vista::Risultato);
    // With Ok queued, the next Esc closes the window.
    prompter.answer(Prompter::Answer::Ok);
    QTest::keyClick(f->grigliaRisultato(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(QueryFormTest, AnUnchangedDefinitionClosesAtOnceAndF11AtTheFirstStepIsChiudi) {
    {
        auto f = apri();
        ASSERT_TRUE(f->EseguiQuery());
        QTest::keyClick(f->grigliaRisultato(), Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
    }
    auto f = apri();
    // "Precedente" shows its key and, with no previous step, closes too.
    QAction* precedente = nullptr;
    // The action is found by its text; if several had it, the last one found would be kept.
    for (QAction* a : f->findChildren<QAction*>())
        if (a->text() == QLatin1StringView("Precedente")) precedente = a;
    ASSERT_NE(precedente, nullptr);
    EXPECT_EQ(precedente->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_TRUE(precedente->isEnabled());
    // F11 on the definition grid, with no earlier step, closes the window without any question.
    tasto(f->grigliaDefinizione(), 0, DefinizioneModel::ColNome, Qt::Key_F11);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('\n').toStdString();
}

TEST_F(QueryFormTest, DefinitionGridHidesNumeroAndHoldsA31CharacterName) {
    auto f = apri();
    QTableView* g = f->grigliaDefinizione();
    const QString nome = QStringLiteral("CODICE_FISCALE_CLIENTE_FORNITOR");
    ASSERT_EQ(nome.size(), 31);
    // The checks run before and after Deselez. Tutto, so a change to the whole definition keeps
    // the hidden column, the header and the widths.
    auto controlla = [&] {
        EXPECT_TRUE(g->isColumnHidden(DefinizioneModel::ColNumero));
        EXPECT_EQ(g->model()->headerData(DefinizioneModel::ColMostra, Qt::Horizontal).toString(), "M");
        // The name column must be wider than a 31-character name drawn in the grid's font.
        EXPECT_GT(g->columnWidth(DefinizioneModel::ColNome), g->fontMetrics().horizontalAdvance(nome));
        EXPECT_LT(g->columnWidth(DefinizioneModel::ColMostra), g->columnWidth(DefinizioneModel::ColNome) / 4);
        // Condizione takes the rest of the grid.
        EXPECT_TRUE(g->horizontalHeader()->stretchLastSection());
    };
    controlla();
    QTest::mouseClick(f->pulsante(QStringLiteral("&Deselez. Tutto")), Qt::LeftButton);
    controlla();
}

TEST_F(QueryFormTest, ResultColumnsHoldTheirTitlesAndNumbersAreRightAligned) {
    auto f = apri();
    ASSERT_TRUE(f->EseguiQuery());
    QTableView* g = f->grigliaRisultato();
    RisultatoModel* m = f->modelloRisultato();
    // Widths are measured with the header font for the titles and with the width of '0' in the
    // grid font as one character.
    const QFontMetrics titoli(g->horizontalHeader()->font());
    const int carattere = QFontMetrics(g->font()).horizontalAdvance(u'0');
    for (int c = 0; c < m->campi(); ++c) {
        const QString titolo = m->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titolo, m->nomeCampo(c));
        EXPECT_GT(g->columnWidth(c), titoli.horizontalAdvance(titolo)) << c;
        // No column is wider than kLarghezzaMassima plus four characters.
        EXPECT_LE(g->columnWidth(c), (RisultatoModel::kLarghezzaMassima + 4) * carattere) << c;
    }
    // DESCR is VARCHAR(40): forty characters wide.
    EXPECT_GE(g->columnWidth(1), 40 * carattere);
    auto allineamento = [&](int c) {
        // Only the horizontal bits of the alignment are compared.
        return m->data(m->index(0, c), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(allineamento(0), Qt::AlignRight);  // INTEGER
    EXPECT_EQ(allineamento(2), Qt::AlignRight);  // DOUBLE, not grouped
    EXPECT_NE(allineamento(1), Qt::AlignRight);  // text

    // The result view's keys work with the focus on a toolbar button.
    g->setCurrentIndex(m->index(0, 2));
    QTest::keyClick(f->pulsante(QStringLiteral("So&mma")), Qt::Key_F5);
    EXPECT_EQ(m->tipoRaggruppamento(2), 1);
    QTest::keyClick(f->pulsante(QStringLiteral("N.Rec.")), Qt::Key_F7);
    EXPECT_EQ(f->vista(), TIBLQueryForm::Vista::Record);
}

// A row the server cannot deliver (a division by zero at row 150) stops the reading
// with the server's error instead of ending the program; the rows before it stay.
TEST_F(QueryFormTest, AFailingRowStopsTheReadingWithTheServersError) {
    auto f = apri();
    // 1/(CODICE-150) divides by zero only on the row with CODICE 150, so rows 1 to 149 can be
    // read.
    f->definizione()[0].Condizione = QStringLiteral("(CALC (1/(CODICE-150)) AS X)");
    ASSERT_TRUE(f->EseguiQuery()) << prompter.messages().join('\n').toStdString();
    RisultatoModel* m = f->modelloRisultato();
    while (m->canFetchMore({})) m->fetchMore({});
    EXPECT_EQ(m->rowCount(), 149);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith("error: ")) << prompter.messages()[0].toStdString();
    EXPECT_TRUE(prompter.messages()[0].contains("divide", Qt::CaseInsensitive) ||
                prompter.messages()[0].contains("zero", Qt::CaseInsensitive))
        << prompter.messages()[0].toStdString();
    // Counting the records does not try again.
    EXPECT_EQ(m->contaRecord(), 149);
    EXPECT_EQ(prompter.messages().size(), 1);
}

}  // namespace
