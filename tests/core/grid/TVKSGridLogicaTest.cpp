// The grid's logic on real embedded databases: sorting by title, searching, the
// saved look per user, its copy and reset, and rows read on demand.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/common/MemTable.h"
#include "core/grid/GridAspettoStore.h"
#include "core/grid/TVKSGridLogica.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

using namespace qg;

namespace {

// This is the warning expected when a non-indexed column of a large table is searched or sorted.
const QString kRifiuto = QStringLiteral(
    "Attenzione: Non è possibile eseguire la ricerca su un campo non indicizzato di una tabella di "
    "grandi "
    "dimensioni");

class GridTest : public ::testing::Test {
protected:
    // Six clients give case variants of Rossi and two quote spellings of D'Amico for the search
    // tests. RAGSOC has an index, and creaTabelle adds the look tables (STOASP1 and the others)
    // that the tests query directly.
    void SetUp() override {
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, RAGSOC VARCHAR(40),\n"
            " CITTA VARCHAR(30), DATADOC DATE, IMPORTO NUMERIC(15,2));\n"
            "CREATE INDEX CLIENTI_RAGSOC ON CLIENTI (RAGSOC);\n"
            "INSERT INTO CLIENTI VALUES (1, 'Rossi', 'Roma', '2024-01-10', 10.5);\n"
            "INSERT INTO CLIENTI VALUES (2, 'ROSSI', 'Milano', '2024-02-10', 20);\n"
            "INSERT INTO CLIENTI VALUES (3, 'Bianchi', 'Torino', '2024-03-10', 30);\n"
            "INSERT INTO CLIENTI VALUES (4, 'D''Amico', 'Napoli', '2024-04-10', 40);\n"
            "INSERT INTO CLIENTI VALUES (5, 'D\xC2\xB4"
            "Amico', 'Bari', '2024-05-10', 50);\n"
            "INSERT INTO CLIENTI VALUES (6, 'Verdi', 'Roma', '2024-06-10', 60);");
        GridAspettoStore::creaTabelle(t.db());
    }

    // A grid of user `utente` on a query over CLIENTI, opened.
    std::unique_ptr<TVKSGridLogica> griglia(fb::Dataset& ds, int utente = 1, bool piccola = true) {
        // The stored look is keyed by project 526, user and situation 1. CampiIndicizzati marks
        // CODICE and RAGSOC as indexed, and Apri runs only after the data source is set.
        auto g = std::make_unique<TVKSGridLogica>(prompter);
        g->CodiceProgetto = 526;
        g->setSituazione(1);
        g->Utente = utente;
        g->TabellaPiccola = piccola;
        g->CampiIndicizzati = QStringLiteral("CODICE;RAGSOC");
        g->SQLIniziale = QStringList{QStringLiteral("SELECT * FROM CLIENTI")};
        g->SorgenteDati(&ds);
        g->Apri();
        return g;
    }

    // Returns the column index of a field name, or -1 when the grid has no such column.
    int campo(TVKSGridLogica& g, const char* nome) {
        for (size_t i = 0; i < g.colonne().size(); ++i)
            if (g.colonne()[i].campo == QLatin1String(nome)) return int(i);
        return -1;
    }

    // The column RAGSOC of every row fetched so far (all of them).
    QStringList ragsoc(TVKSGridLogica& g) {
        // The model loads rows on demand, so it is drained before reading; otherwise only the
        // first block would be seen.
        auto* m = g.model();
        while (m->canFetchMore({})) m->fetchMore({});
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, campo(g, "RAGSOC")).data().toString();
        return r;
    }

    // Reads the stored sort value of one column. The result is an empty string when the column has
    // no sort stored.
    std::string ordinamento(int utente, const char* nomeCampo, int situazione = 1) {
        return t.scalar(
            "SELECT ORDINAMENTO FROM STOASP1 WHERE CODICEUTENTE=" + std::to_string(utente) +
            " AND CODICESITUAZIONE=" + std::to_string(situazione) + " AND NOMECAMPO='" + nomeCampo +
            "'");
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
};

TEST_F(GridTest, TitleDoubleClickSortsAscendingThenDescendingAndStoresIt) {
    fb::Dataset ds(t.db());
    auto g = griglia(ds);
    const int rs = campo(*g, "RAGSOC");
    const struct {
        const char* orderBy;
        const char* stored;
        const char* first;
    } passi[] = {
        {"ORDER BY CLIENTI.RAGSOC", "1", "Bianchi"},
        {"ORDER BY CLIENTI.RAGSOC DESC", "2", "Verdi"},
        {"ORDER BY CLIENTI.RAGSOC", "1", "Bianchi"},
    };
    // The three double-clicks sort ascending (stored "1"), then descending ("2"), then ascending
    // again. The sort column's title is red each time.
    for (const auto& p : passi) {
        ASSERT_TRUE(g->DoppioClickTitolo(rs, false));
        EXPECT_TRUE(QString::fromStdString(ds.sqlText()).endsWith(QLatin1String(p.orderBy)))
            << ds.sqlText();
        EXPECT_EQ(ordinamento(1, "RAGSOC"), p.stored);
        EXPECT_EQ(ragsoc(*g).first(), QLatin1String(p.first));
        EXPECT_EQ(g->coloriTitoli()[size_t(rs)], GridColori::kRosso);
    }
    // Another title takes the sort over; the first loses it.
    ASSERT_TRUE(g->DoppioClickTitolo(campo(*g, "CITTA"), false));
    EXPECT_EQ(ordinamento(1, "CITTA"), "1");
    EXPECT_EQ(ordinamento(1, "RAGSOC"), "");
    // Indexed columns that are not the sort column keep the indexed colour.
    EXPECT_EQ(g->coloriTitoli()[size_t(rs)], GridColori::kGiallo);
}

TEST_F(GridTest, CtrlDoubleClicksSortOnSeveralColumnsInClickOrder) {
    fb::Dataset ds(t.db());
    auto g = griglia(ds);
    const int citta = campo(*g, "CITTA"), rs = campo(*g, "RAGSOC"), cod = campo(*g, "CODICE");
    // With ctrl held, each click appends a column to the sort. The stored values 10, 20 and 30
    // follow the click order.
    ASSERT_TRUE(g->DoppioClickTitolo(citta, true));
    ASSERT_TRUE(g->DoppioClickTitolo(rs, true));
    ASSERT_TRUE(g->DoppioClickTitolo(cod, true));
    EXPECT_EQ(ordinamento(1, "CITTA"), "10");
    EXPECT_EQ(ordinamento(1, "RAGSOC"), "20");
    EXPECT_EQ(ordinamento(1, "CODICE"), "30");
    EXPECT_TRUE(
        QString::fromStdString(ds.sqlText())
            .endsWith(QLatin1String("ORDER BY CLIENTI.CITTA,CLIENTI.RAGSOC,CLIENTI.CODICE")));
    EXPECT_EQ(g->coloriTitoli()[size_t(citta)], GridColori::kRosso);
    // The second and third sort columns get title values of their own, different from the first
    // column's red. The model returns the same value through RuoloColoreTitolo.
    EXPECT_EQ(g->coloriTitoli()[size_t(rs)], 11842803);
    EXPECT_EQ(g->coloriTitoli()[size_t(cod)], 7841023);
    EXPECT_EQ(g->model()->headerData(rs, Qt::Horizontal, GridModel::RuoloColoreTitolo).toInt(),
              11842803);

    // Clicking a listed column toggles its direction.
    ASSERT_TRUE(g->DoppioClickTitolo(rs, true));
    EXPECT_EQ(ordinamento(1, "RAGSOC"), "-20");
    EXPECT_TRUE(QString::fromStdString(ds.sqlText())
                    .endsWith(QLatin1String("CLIENTI.RAGSOC DESC,CLIENTI.CODICE")));

    // A new grid decides from the stored look that it sorts on several columns.
    fb::Dataset ds2(t.db());
    auto g2 = griglia(ds2);
    // The stored values alone make the new grid sort on three columns (modo 2). CITTA comes first
    // in that sort, so the Bari row leads.
    EXPECT_EQ(g2->ordinamento().modo, 2);
    EXPECT_EQ(g2->ordinamento().lista.size(), 3u);
    EXPECT_EQ(QStringList(ragsoc(*g2)).first(), QStringLiteral("D\u00B4Amico"));  // Bari
}

TEST_F(GridTest, SearchMatchesUpperCaseAndBothQuoteSpellings) {
    fb::Dataset ds(t.db());
    auto g = griglia(ds);
    const struct {
        const char* typed;
        int tipo;
        bool upper;
        QStringList rows;
    } casi[] = {
        {"ros", ParametriRicerca::Contiene, true, {"Rossi", "ROSSI"}},
        {"ros", ParametriRicerca::Contiene, false, {}},
        {"Ro", ParametriRicerca::IniziaCon, false, {"Rossi"}},
        {"D'Amico", ParametriRicerca::Contiene, true, {"D'Amico", QStringLiteral("D\u00B4Amico")}},
        {"D\xC2\xB4"
         "am",
         ParametriRicerca::IniziaCon,
         true,
         {"D'Amico", QStringLiteral("D\u00B4Amico")}},
        {"x') OR (1=1", ParametriRicerca::Contiene, true, {}},
        {"V", ParametriRicerca::MaggioreUguale, false, {"Verdi"}},
    };
    // Each case starts a new search on RAGSOC. FineRicerca(false) keeps the condition, which later
    // steps rely on.
    for (const auto& c : casi) {
        ASSERT_TRUE(g->IniziaRicerca(campo(*g, "RAGSOC")));
        ParametriRicerca p;
        p.stringa = QString::fromUtf8(c.typed);
        p.tipo = c.tipo;
        p.upper = c.upper;
        // The typed text with quotes and parentheses is matched as a plain value and finds no row.
        // Without upper, "ros" matches neither Rossi nor ROSSI.
        p.ordinamento = ParametriRicerca::Crescente;
        ASSERT_TRUE(g->EseguiRicerca(p)) << c.typed;
        QStringList got = ragsoc(*g);
        QStringList want = c.rows;
        // Both lists are sorted because only which rows match is checked, not their order.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.typed;
        g->FineRicerca(false);
    }
    // The condition survives a refresh, and F6 drops it.
    EXPECT_FALSE(g->condizione().isEmpty());
    // The last condition, "V" and above, is still applied after reopening, leaving only Verdi.
    // AnnullaRicerca then restores all six rows.
    g->Apri();
    EXPECT_EQ(ragsoc(*g).size(), 1);
    g->AnnullaRicerca();
    EXPECT_EQ(ragsoc(*g).size(), 6);
    // None of the cases may have raised a warning.
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
}

TEST_F(GridTest, SearchValueThatDoesNotFitTheFieldGivesAMessage) {
    fb::Dataset ds(t.db());
    auto g = griglia(ds);
    ASSERT_TRUE(g->IniziaRicerca(campo(*g, "IMPORTO")));
    ParametriRicerca p;
    p.stringa = QStringLiteral("abc");
    // "abc" cannot be a value of the numeric IMPORTO. The search fails with one warning and leaves
    // all six rows shown.
    EXPECT_FALSE(g->EseguiRicerca(p));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0],
              QStringLiteral("warning: Il valore \"abc\" non è valido per il campo IMPORTO"));
    EXPECT_EQ(ragsoc(*g).size(), 6);
    // A number with the decimal comma is read as the system writes it.
    p.stringa = QStringLiteral("40,5");
    ASSERT_TRUE(g->EseguiRicerca(p));
    EXPECT_EQ(ragsoc(*g), (QStringList{QStringLiteral("D\u00B4Amico"), "Verdi"}));
    // LIKE on a number compares its text.
    p.stringa = QStringLiteral("0.5");
    p.tipo = ParametriRicerca::Contiene;
    ASSERT_TRUE(g->EseguiRicerca(p)) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(ragsoc(*g), QStringList{QStringLiteral("Rossi")});
}

TEST_F(GridTest, DateRangeSearchAndGenericSearch) {
    fb::Dataset ds(t.db());
    auto g = griglia(ds);
    ASSERT_TRUE(g->IniziaRicerca(campo(*g, "DATADOC")));
    ParametriRicerca p;
    p.data1 = QDate(2024, 2, 1);
    p.data2 = QDate(2024, 4, 10);
    // The range runs from 1 Feb to 10 Apr with both ends included. It matches 10 Feb (ROSSI), 10
    // Mar (Bianchi) and 10 Apr (D'Amico).
    ASSERT_TRUE(g->EseguiRicerca(p));
    EXPECT_EQ(ragsoc(*g), (QStringList{"ROSSI", "Bianchi", "D'Amico"}));
    // With the first date invalid, the search does nothing and returns false.
    p.data1 = QDate();  // an incomplete first date does nothing
    EXPECT_FALSE(g->EseguiRicerca(p));
    // FineRicerca(true) drops the filter, unlike FineRicerca(false), so all six rows return.
    g->FineRicerca(true);
    EXPECT_EQ(ragsoc(*g).size(), 6);

    // The generic search matches "roma" in the CITTA column without regard to case. "d'am" finds
    // both quote spellings.
    ASSERT_TRUE(g->RicercaGenerica(QStringLiteral("roma")));
    EXPECT_EQ(ragsoc(*g), (QStringList{"Rossi", "Verdi"}));
    ASSERT_TRUE(g->RicercaGenerica(QStringLiteral("d'am")));
    EXPECT_EQ(ragsoc(*g).size(), 2);
}

TEST_F(GridTest, NonIndexedColumnOfABigTableIsRefusedUnlessTheUserAllowsIt) {
    {
        fb::Dataset ds(t.db());
        // With the table not small, CITTA, which is outside CampiIndicizzati, is refused for both
        // search and sort. Each refusal gives one warning, and no sort is stored.
        auto g = griglia(ds, 1, /*piccola=*/false);
        const int citta = campo(*g, "CITTA");
        EXPECT_FALSE(g->IniziaRicerca(citta));
        EXPECT_FALSE(g->DoppioClickTitolo(citta, false));
        EXPECT_EQ(prompter.messages(),
                  (QStringList{"warning: " + kRifiuto, "warning: " + kRifiuto}));
        EXPECT_EQ(ordinamento(1, "CITTA"), "");
        EXPECT_TRUE(g->IniziaRicerca(campo(*g, "RAGSOC")));
        g->FineRicerca(false);
    }
    prompter.clearTranscript();
    // A SETGRID row for project 526 and user 1 with ABILITARICF5SEMPRE set lets the same
    // non-indexed column be searched and sorted without a warning.
    t.exec(
        "INSERT INTO SETGRID (CODICEPROGETTO, CODICEUTENTE, ABILITARICF5SEMPRE) VALUES (526, 1, "
        "1);");
    fb::Dataset ds(t.db());
    auto g = griglia(ds, 1, false);
    // The row sets no timer column, so timerRicerca is false.
    EXPECT_FALSE(g->impostazioni().timerRicerca);  // the row is there with no timer
    EXPECT_TRUE(g->IniziaRicerca(campo(*g, "CITTA")));
    g->FineRicerca(false);
    EXPECT_TRUE(g->DoppioClickTitolo(campo(*g, "CITTA"), false));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(GridTest, SavedLookIsAppliedAtTheNextOpenAndCopiedFromAnotherUser) {
    {
        fb::Dataset ds(t.db());
        auto g = griglia(ds, 1);
        // No stored look yet: the natural columns.
        EXPECT_EQ(g->colonne()[0].campo, QStringLiteral("CODICE"));
        // The display order starts as the identity over the five columns.
        EXPECT_EQ(g->ordineVisualizzazione(), (std::vector<int>{0, 1, 2, 3, 4}));
        g->setLarghezza(1, 150);
        g->setTitolo(1, QStringLiteral("Ragione sociale"));
        g->setVisibile(3, false);
        g->setOrdineVisualizzazione({2, 1, 0, 3, 4});
        // Width, title, visibility and display order are saved for user 1 and situation 1.
        g->SalvaAspetto();
        g->Chiudi();
    }
    {
        fb::Dataset ds(t.db());
        auto g = griglia(ds, 2);
        // User 2 saves column 4 with width 33, so a copy from user 2 can be recognised.
        g->setLarghezza(4, 33);
        g->SalvaAspetto();
    }
    fb::Dataset ds(t.db());
    auto g = griglia(ds, 1);
    EXPECT_EQ(g->colonne()[1].larghezza, 150);
    EXPECT_EQ(g->colonne()[1].titolo, QStringLiteral("Ragione sociale"));
    EXPECT_FALSE(g->colonne()[3].visibile);
    EXPECT_EQ(g->ordineVisualizzazione(), (std::vector<int>{2, 1, 0, 3, 4}));
    EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Ragione sociale"));

    // Only user 2 is listed; the grid's own user 1 is left out.
    EXPECT_EQ(g->UtentiConAspetto(), QList<int>{2});
    ASSERT_TRUE(g->AcquisisciAspettoDa(2));
    EXPECT_FALSE(g->AzzeramentoInCorso());
    // After the copy, all five of user 1's STOASP1 rows match user 2's rows on name, width and
    // position.
    EXPECT_EQ(
        t.scalar("SELECT COUNT(*) FROM STOASP1 S1 JOIN STOASP1 S2 ON S1.NOMECAMPO=S2.NOMECAMPO "
                 "AND S1.LARGHEZZA=S2.LARGHEZZA AND S1.POSIZIONE=S2.POSIZIONE "
                 "WHERE S1.CODICEUTENTE=1 AND S2.CODICEUTENTE=2"),
        "5");
    EXPECT_EQ(g->colonne()[4].larghezza, 33);
    // User 2 never reordered the columns, so the copied order is the natural one.
    EXPECT_EQ(g->ordineVisualizzazione(), (std::vector<int>{0, 1, 2, 3, 4}));

    // "Aspetto Base" stores the natural look again.
    g->setLarghezza(0, 300);
    g->SalvaAspetto();
    g->AspettoBase();
    EXPECT_FALSE(g->AzzeramentoInCorso());
    EXPECT_NE(t.scalar("SELECT LARGHEZZA FROM STOASP1 WHERE CODICEUTENTE=1 AND NOMECAMPO='CODICE'"),
              "300");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM STOASP1 WHERE CODICEUTENTE=1"), "5");
}

TEST_F(GridTest, FailedResetLeavesTheGridAbleToSaveAgain) {
    fb::Dataset ds(t.db());
    auto g = griglia(ds, 1);
    g->SalvaAspetto();
    // Dropping STOPOS1 makes AspettoBase throw. The reset flag must still be cleared, or the save
    // after it would not store 77.
    t.exec("DROP TABLE STOPOS1;");
    EXPECT_THROW(g->AspettoBase(), fb::Error);
    EXPECT_FALSE(g->AzzeramentoInCorso());
    g->setLarghezza(0, 77);
    g->SalvaAspetto();
    EXPECT_EQ(t.scalar("SELECT LARGHEZZA FROM STOASP1 WHERE CODICEUTENTE=1 AND NOMECAMPO='CODICE'"),
              "77");
    // A copy that fails names its step.
    t.exec("DROP TABLE STOASP1;");
    EXPECT_FALSE(g->AcquisisciAspettoDa(2));
    ASSERT_EQ(prompter.transcript().size(), 1);
    EXPECT_TRUE(prompter.transcript()[0].text.startsWith(
        QStringLiteral("Fallito azzeramento aspetto griglia:\r")));
    EXPECT_FALSE(g->AzzeramentoInCorso());
}

TEST_F(GridTest, DisabledLookMemoryKeepsTheStoredWidths) {
    {
        fb::Dataset ds(t.db());
        auto g = griglia(ds, 1);
        g->setLarghezza(1, 120);
        g->SalvaAspetto();
    }
    // With the DisabilitaMemPosGriglie row for user 1, Situazione stays 1 but the grid works in
    // situation -1.
    t.exec(
        "INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE) VALUES (1, 'DisabilitaMemPosGriglie', '1', "
        "1);");
    for (int volta = 0; volta < 2; ++volta) {
        fb::Dataset ds(t.db());
        auto g = griglia(ds, 1);
        // Both opens read width 120 from situation 1. The 40 saved in the first pass goes to
        // situation -1 and is never read back.
        EXPECT_EQ(g->colonne()[1].larghezza, 120);
        EXPECT_EQ(g->Situazione(), 1);
        EXPECT_EQ(g->situazioneInterna(), -1);
        g->setLarghezza(1, 40);
        g->SalvaAspetto();
    }
    EXPECT_EQ(
        t.scalar("SELECT LARGHEZZA FROM STOASP1 WHERE CODICESITUAZIONE=1 AND NOMECAMPO='RAGSOC'"),
        "120");
    EXPECT_EQ(
        t.scalar("SELECT LARGHEZZA FROM STOASP1 WHERE CODICESITUAZIONE=-1 AND NOMECAMPO='RAGSOC'"),
        "40");
}

TEST_F(GridTest, CustomFieldsSortOnTheirExpression) {
    fb::Dataset ds(t.db());
    auto g = std::make_unique<TVKSGridLogica>(prompter);
    g->CodiceProgetto = 526;
    g->setSituazione(2);
    g->Utente = 1;
    g->TabellaPiccola = true;
    // NOMECITTA is an alias in the query. CampiPersonalizzatiDecodifica gives the expression that
    // the ORDER BY uses for it.
    g->CampiPersonalizzati = QStringList{QStringLiteral("NOMECITTA")};
    g->CampiPersonalizzatiDecodifica = QStringList{QStringLiteral("UPPER(CITTA)")};
    g->SQLIniziale =
        QStringList{QStringLiteral("SELECT RAGSOC, UPPER(CITTA) AS NOMECITTA FROM CLIENTI")};
    g->SorgenteDati(&ds);
    g->Apri();
    ASSERT_TRUE(g->DoppioClickTitolo(campo(*g, "NOMECITTA"), false));
    EXPECT_TRUE(
        QString::fromStdString(ds.sqlText()).endsWith(QLatin1String("ORDER BY UPPER(CITTA)")));
    // UPPER(CITTA) sorts BARI first, so the D´Amico row from Bari leads.
    EXPECT_EQ(ragsoc(*g).first(), QStringLiteral("D\u00B4Amico"));
}

TEST_F(GridTest, TableAndMemoryTableSortAndFilter) {
    fb::Table tab(t.db());
    tab.setTableName("CLIENTI");
    tab.open();
    auto g = std::make_unique<TVKSGridLogica>(prompter);
    g->CodiceProgetto = 526;
    g->setSituazione(3);
    g->Utente = 1;
    g->SorgenteDati(&tab);
    g->Apri();
    // The table source reports TipoTabella 1. CampiIndicizzati was never set, yet it contains
    // RAGSOC, which is indexed in the database.
    EXPECT_EQ(g->TipoTabella(), 1);
    EXPECT_TRUE(g->CampiIndicizzati.contains(QStringLiteral("RAGSOC")));
    ASSERT_TRUE(g->DoppioClickTitolo(campo(*g, "RAGSOC"), false));
    EXPECT_EQ(ragsoc(*g).first(), QStringLiteral("Bianchi"));
    ASSERT_TRUE(g->IniziaRicerca(campo(*g, "RAGSOC")));
    ParametriRicerca p;
    p.stringa = QStringLiteral("d'a");
    p.tipo = ParametriRicerca::IniziaCon;
    ASSERT_TRUE(g->EseguiRicerca(p));
    EXPECT_EQ(ragsoc(*g).size(), 2);
    g->AnnullaRicerca();
    EXPECT_EQ(ragsoc(*g).size(), 6);

    MemTable mem;
    mem.addField(QStringLiteral("RAGSOC"), QMetaType(QMetaType::QString), 40);
    mem.addField(QStringLiteral("IMPORTO"), QMetaType(QMetaType::Double));
    for (auto [n, v] : {std::pair{"rossi", 3.0}, {"Bianchi", 1.0}, {"ROSSI", 2.0}})
        mem.appendRow({QString::fromUtf8(n), v});
    TVKSGridLogica gm(prompter);
    // The memory table's look is stored through DatabaseImpostazioni, which is why STOASP1 can be
    // read for situation 4 at the end.
    gm.DatabaseImpostazioni = &t.db();
    gm.CodiceProgetto = 526;
    gm.setSituazione(4);
    gm.Utente = 1;
    gm.SorgenteDati(&mem);
    gm.Apri();
    EXPECT_EQ(gm.TipoTabella(), 2);
    ASSERT_TRUE(gm.DoppioClickTitolo(0, false));
    // Ascending puts Bianchi first. The second click, descending, puts "rossi" first.
    EXPECT_EQ(ragsoc(gm), (QStringList{"Bianchi", "rossi", "ROSSI"}));
    ASSERT_TRUE(gm.DoppioClickTitolo(0, false));
    EXPECT_EQ(ragsoc(gm).first(), QStringLiteral("rossi"));
    ASSERT_TRUE(gm.IniziaRicerca(0));
    p.stringa = QStringLiteral("ros");
    p.tipo = ParametriRicerca::Contiene;
    p.upper = true;
    ASSERT_TRUE(gm.EseguiRicerca(p));
    EXPECT_EQ(gm.model()->rowCount(), 2);
    gm.FineRicerca(true);
    EXPECT_EQ(gm.model()->rowCount(), 3);
    // After the second click, descending is stored as "2".
    EXPECT_EQ(
        t.scalar("SELECT ORDINAMENTO FROM STOASP1 WHERE CODICESITUAZIONE=4 AND NOMECAMPO='RAGSOC'"),
        "2");
}

TEST_F(GridTest, ModelFetchesRowsAsTheViewAsks) {
    // Adds 2000 rows to the 6, so the model must load them block by block.
    t.exec(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 2100) DO BEGIN "
        "INSERT INTO CLIENTI (CODICE, RAGSOC) VALUES (:I, 'R' || :I); I = I + 1; END END;");
    fb::Dataset ds(t.db());
    auto g = griglia(ds);
    GridModel* m = g->model();
    // Right after opening, the model shows at most one row and the dataset has fetched fewer than
    // ten. One fetchMore adds about kBlocco rows.
    EXPECT_LE(m->rowCount(), 1);
    EXPECT_LT(ds.recordCount(), 10);
    ASSERT_TRUE(m->canFetchMore({}));
    m->fetchMore({});
    EXPECT_GE(m->rowCount(), GridModel::kBlocco);
    EXPECT_LE(m->rowCount(), GridModel::kBlocco + 1);
    EXPECT_LT(ds.recordCount(), 2 * GridModel::kBlocco);
    while (m->canFetchMore({})) m->fetchMore({});
    // Draining the model reaches all 2006 rows, and the dataset reports everything fetched.
    EXPECT_EQ(m->rowCount(), 2006);
    EXPECT_TRUE(ds.allFetched());
}

}  // namespace
