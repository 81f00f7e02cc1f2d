// The row loader on embedded databases, row by row and in blocks (the way rows go to
// a server): the same table either way, refused rows reported exactly while the good
// ones stay, updates, upserts and deletes by key, commits every N rows and stops.
#include <gtest/gtest.h>

#include "core/bulk/CaricatoreRighe.h"
#include "fb/Error.h"
#include "support/RigheCarico.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Invio = CaricatoreRighe::Invio;
using Stato = CaricatoreRighe::Stato;

namespace {

const Invio kModi[] = {Invio::RigaPerRiga, Invio::ABlocchi};

const char* nome(Invio m) { return m == Invio::RigaPerRiga ? "riga per riga" : "a blocchi"; }

class CaricatoreRigheTest : public ::testing::Test {
protected:
    int conta(const std::string& tabella) {
        return std::stoi(t.scalar("SELECT COUNT(*) FROM " + tabella));
    }

    qgtest::TempDatabase t;
};

TEST_F(CaricatoreRigheTest, RowByRowAndInBlocksGiveTheSameTable) {
    t.exec(qgtest::kTabellaCarico);
    std::string prima;
    for (Invio modo : kModi) {
        SCOPED_TRACE(nome(modo));
        t.exec("DELETE FROM CARICO");
        fb::Transaction tr(t.db());
        CaricatoreRighe c(t.db(), tr, "CARICO", qgtest::colonneCarico());
        c.setInvio(modo);
        for (int i = 1; i <= 10000; ++i) ASSERT_TRUE(c.aggiungi(qgtest::rigaCarico(i), i));
        ASSERT_TRUE(c.termina());
        tr.commit();
        EXPECT_EQ(c.conteggi().inserite, 10000);
        EXPECT_EQ(c.conteggi().rifiutate, 0);
        if (modo == Invio::ABlocchi) {
            EXPECT_GT(c.righePerBlocco(), 1);
        }
        const std::string tabella = qgtest::contenutoCarico(t.db());
        if (prima.empty())
            prima = tabella;
        else
            EXPECT_TRUE(tabella == prima) << "the two loads differ";
    }
    // What went in is what came out, and text values were read as the server reads
    // the same literal.
    EXPECT_EQ(t.scalar("SELECT TESTO FROM CARICO WHERE K = 2"), "riga\r\nseconda riga2");
    EXPECT_EQ(t.scalar("SELECT TESTO FROM CARICO WHERE K = 6"), "O'Brien6");
    EXPECT_EQ(t.scalar("SELECT TESTO FROM CARICO WHERE K = 1"), "città ´ più1");
    EXPECT_EQ(t.scalar("SELECT FISSO || '|' FROM CARICO WHERE K = 1"), "ab    |");
    EXPECT_EQ(t.scalar("SELECT FISSO FROM CARICO WHERE K = 2"), "àbcdef");
    EXPECT_EQ(t.scalar("SELECT NOTE FROM CARICO WHERE K = 1"), "nota 1\r\nè lunga x");
    EXPECT_EQ(t.scalar("SELECT IMPORTO FROM CARICO WHERE K = 5"), "922337203685477.5807");
    EXPECT_EQ(t.scalar("SELECT IMPORTO FROM CARICO WHERE K = 6"), "-922337203685477.5808");
    EXPECT_EQ(t.scalar("SELECT GRANDE FROM CARICO WHERE K = 4"), "9223372036854775807");
    EXPECT_EQ(t.scalar("SELECT GRANDE FROM CARICO WHERE K = 5"), "-9223372036854775808");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM CARICO WHERE TESTO IS NULL"), "1428");
    EXPECT_EQ(t.scalar("SELECT DATA_TESTO FROM CARICO WHERE K = 1"), "2023-12-31");
    EXPECT_EQ(t.scalar("SELECT DATA_TESTO FROM CARICO WHERE K = 3"), "2024-02-29");
    EXPECT_EQ(t.scalar("SELECT CIFRA_TESTO FROM CARICO WHERE K = 7"),
              t.scalar("SELECT CAST('7.125' AS NUMERIC(9,2)) FROM RDB$DATABASE"));
}

TEST_F(CaricatoreRigheTest, RefusedRowsAreReportedExactlyAndTheOthersWrittenInOneTransaction) {
    t.exec("CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20), CHECK (S <> 'no'))");
    for (Invio modo : kModi) {
        SCOPED_TRACE(nome(modo));
        t.exec("DELETE FROM T");
        fb::Transaction tr(t.db());
        CaricatoreRighe c(t.db(), tr, "T", {"K", "S"}, CaricatoreRighe::Operazione::Inserisci,
                          {"K"});
        c.setInvio(modo);
        QList<qint64> avvisate;
        c.setSuRifiuto([&](const RigaRifiutata& r) { avvisate << r.etichetta; });
        // Rows 3 and 9,999 repeat an earlier key, row 517 fails the CHECK. The tag is
        // the row's line in its file, after a header line.
        for (int i = 1; i <= 10000; ++i) {
            const int k = i == 3 ? 1 : i == 9999 ? 5 : i;
            ASSERT_TRUE(
                c.aggiungi({fb::Value(k), fb::Value(std::string(i == 517 ? "no" : "sì"))}, i + 1));
        }
        ASSERT_TRUE(c.termina());
        EXPECT_EQ(avvisate, (QList<qint64>{4, 518, 10000}));
        ASSERT_EQ(c.rifiutate().size(), 3u);
        const auto& r = c.rifiutate();
        EXPECT_NE(r[0].messaggio.indexOf("violation of PRIMARY or UNIQUE KEY constraint"), -1)
            << r[0].messaggio.toStdString();
        EXPECT_NE(r[0].messaggio.indexOf("Problematic key value is (\"K\" = 1)"), -1)
            << r[0].messaggio.toStdString();
        EXPECT_NE(r[1].messaggio.indexOf("CHECK constraint"), -1) << r[1].messaggio.toStdString();
        EXPECT_NE(r[2].messaggio.indexOf("Problematic key value is (\"K\" = 5)"), -1)
            << r[2].messaggio.toStdString();
        EXPECT_EQ(r[0].chiave, std::vector<fb::Value>{fb::Value(1)});
        EXPECT_EQ(r[1].chiave, std::vector<fb::Value>{fb::Value(517)});
        EXPECT_EQ(c.conteggi().inserite, 9997);
        EXPECT_EQ(c.conteggi().rifiutate, 3);
        // Nothing was committed: another transaction sees no row yet.
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T"), "0");
        tr.commit();
        EXPECT_EQ(conta("T"), 9997);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T WHERE K IN (3, 517, 9999)"), "0");
    }
}

TEST_F(CaricatoreRigheTest, UpdateUpsertAndDeleteByKey) {
    t.exec(
        "CREATE TABLE T (A INTEGER NOT NULL, B VARCHAR(5) NOT NULL, V NUMERIC(9,2), N VARCHAR(10),"
        " PRIMARY KEY (A, B))");
    using Op = CaricatoreRighe::Operazione;
    const QStringList colonne{"A", "B", "V", "N"};
    const QStringList chiave{"B", "A"};
    auto carica = [&](Invio modo, Op op, int da, int a, const std::string& n) {
        fb::Transaction tr(t.db());
        CaricatoreRighe c(t.db(), tr, "T", colonne, op, chiave);
        c.setInvio(modo);
        for (int i = da; i <= a; ++i)
            EXPECT_TRUE(c.aggiungi({fb::Value(i), fb::Value(std::string(i % 2 ? "x" : "y")),
                                    fb::Value(fb::Decimal{i * 100 + 25, 2}), fb::Value(n)},
                                   i));
        EXPECT_TRUE(c.termina());
        tr.commit();
        return c.conteggi();
    };
    for (Invio modo : kModi) {
        SCOPED_TRACE(nome(modo));
        t.exec("DELETE FROM T");
        EXPECT_EQ(carica(modo, Op::Inserisci, 1, 150, "primo").inserite, 150);
        // Keys 101..300: 50 already there, 150 missing (which an update passes over).
        auto u = carica(modo, Op::AggiornaPerChiave, 101, 300, "agg");
        EXPECT_EQ(u.aggiornate, 50);
        EXPECT_EQ(u.inserite, 0);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T WHERE N = 'agg'"), "50");
        u = carica(modo, Op::InserisciOAggiorna, 141, 240, "ups");
        EXPECT_EQ(u.aggiornate, 10);
        EXPECT_EQ(u.inserite, 90);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) || '/' || SUM(V) FROM T WHERE N = 'ups'"),
                  "100/19075.00");
        u = carica(modo, Op::EliminaPerChiave, 1, 120, "");
        EXPECT_EQ(u.eliminate, 120);
        EXPECT_EQ(t.scalar("SELECT COUNT(*) || '/' || MIN(A) FROM T"), "120/121");
    }
}

// Per row: an update when the key is there, else an insert numbered by a generator;
// an insert only when the key is missing; an update whose count is each row's own.
TEST_F(CaricatoreRigheTest, RowsThatChooseBetweenUpdateAndInsertTellWhatEachDid) {
    t.exec(
        "CREATE TABLE T (ID INTEGER, K VARCHAR(5) NOT NULL, D VARCHAR(10), N VARCHAR(10),"
        " V NUMERIC(9,2), CHECK (D <> 'no'));\n"
        "CREATE SEQUENCE G;\n");
    using Op = CaricatoreRighe::Operazione;
    OpzioniCaricamento o;
    o.espressioni = {{"ID", "GEN_ID(G, 1)"}};
    o.nonAggiornate = {"D"};
    o.esiti = true;
    struct Esiti {
        QStringList righe;
        CaricatoreRighe::Conteggi conteggi;
    };
    auto carica = [&](Invio modo, Op op, const std::vector<std::vector<fb::Value>>& righe) {
        fb::Transaction tr(t.db());
        CaricatoreRighe c(t.db(), tr, "T", {"K", "D", "N", "V"}, op, {"K"}, o);
        c.setInvio(modo);
        Esiti e;
        c.setSuEsito([&](qint64 r, const CaricatoreRighe::EsitoRiga& x) {
            e.righe << QStringLiteral("%1:%2/%3%4").arg(r).arg(x.inserite).arg(x.aggiornate).arg(
                           x.presente ? "P" : "");
        });
        c.setSuRifiuto([&](const RigaRifiutata& x) { e.righe << QStringLiteral("%1:X").arg(x.etichetta); });
        qint64 n = 0;
        for (const auto& r : righe) EXPECT_TRUE(c.aggiungi(r, ++n));
        EXPECT_TRUE(c.termina());
        tr.commit();
        e.conteggi = c.conteggi();
        return e;
    };
    auto riga = [](const char* k, const char* d, const char* n) {
        return std::vector<fb::Value>{fb::Value(k), fb::Value(d), fb::Value(n),
                                      fb::Value(fb::Decimal{150, 2})};
    };
    for (Invio modo : kModi) {
        SCOPED_TRACE(nome(modo));
        t.exec("DELETE FROM T;\nALTER SEQUENCE G RESTART WITH 0;\n");
        Esiti e = carica(modo, Op::InserisciSeAssente,
                         {riga("A", "a", "1"), riga("B", "b", "1"), riga("A", "x", "2"),
                          riga("C", "no", "1")});
        EXPECT_EQ(e.righe, QStringList({"1:1/0", "2:1/0", "3:0/0P", "4:X"}));
        EXPECT_EQ(e.conteggi.inserite, 2);
        EXPECT_EQ(e.conteggi.presenti, 1);
        EXPECT_EQ(t.scalar("SELECT LIST(K || D || N, ',') FROM (SELECT * FROM T ORDER BY K)"),
                  "Aa1,Bb1");
        t.exec("INSERT INTO T (ID, K, D) VALUES (99, 'B', 'b2')");
        // B twice: both rows updated; D left alone, ID untouched on update.
        e = carica(modo, Op::AggiornaOInserisci,
                   {riga("B", "z", "3"), riga("D", "d", "3"), riga("D", "no", "4"),
                    riga("E", "no", "4")});
        EXPECT_EQ(e.righe, QStringList({"1:0/2", "2:1/0", "3:0/1", "4:X"}));
        EXPECT_EQ(e.conteggi.aggiornate, 3);
        EXPECT_EQ(e.conteggi.inserite, 1);
        EXPECT_EQ(e.conteggi.rifiutate, 1);
        EXPECT_EQ(t.scalar("SELECT LIST(K || D || N, ',') FROM (SELECT * FROM T ORDER BY K, D)"),
                  "Aa1,Bb3,Bb23,Dd4");
        // Numbered on insert only, from the generator (a refused block draws again).
        EXPECT_EQ(t.scalar("SELECT COUNT(DISTINCT ID) || '/' || COUNT(*) FROM T"), "4/4");
        EXPECT_EQ(t.scalar("SELECT ID FROM T WHERE D = 'b2'"), "99");
        e = carica(modo, Op::AggiornaPerChiave, {riga("B", "", "5"), riga("Z", "", "5")});
        EXPECT_EQ(e.righe, QStringList({"1:0/2", "2:0/0"}));
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T WHERE N = '5'"), "2");
    }
}

// A loader of the one column K of T, rows sent one way or the other.
class CaricatoreSuT : public ::testing::TestWithParam<Invio> {
protected:
    void SetUp() override {
        t.exec("CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY)");
        c.setInvio(GetParam());
    }
    qgtest::TempDatabase t;
    fb::Transaction tr{t.db()};
    CaricatoreRighe c{t.db(), tr, "T", {"K"}};
};

INSTANTIATE_TEST_SUITE_P(Modi, CaricatoreSuT, ::testing::ValuesIn(kModi), [](const auto& i) {
    return std::string(i.param == Invio::RigaPerRiga ? "RigaPerRiga" : "ABlocchi");
});

TEST_P(CaricatoreSuT, TheFirstRefusedRowCanStopTheLoad) {
    c.setFermaAlPrimoErrore(true);
    bool avanti = true;
    for (int i = 1; i <= 300 && avanti; ++i) avanti = c.aggiungi({fb::Value(i == 200 ? 1 : i)}, i);
    avanti = avanti && c.termina();
    EXPECT_FALSE(avanti);
    EXPECT_EQ(c.stato(), Stato::FermatoSuErrore);
    ASSERT_EQ(c.rifiutate().size(), 1u);
    EXPECT_EQ(c.rifiutate()[0].etichetta, 200);
    // The rows before it stay written, none after it is.
    EXPECT_EQ(c.conteggi().inserite, 199);
    tr.commit();
    EXPECT_EQ(t.scalar("SELECT COUNT(*) || '/' || MAX(K) FROM T"), "199/199");
    EXPECT_FALSE(c.aggiungi({fb::Value(1000)}, 1000));
}

TEST_P(CaricatoreSuT, CommitsEveryNRowsWhenAskedAndNeverOtherwise) {
    c.setCommitOgni(100);
    for (int i = 1; i <= 250; ++i) ASSERT_TRUE(c.aggiungi({fb::Value(i)}, i));
    ASSERT_TRUE(c.termina());
    tr.rollback();
    EXPECT_EQ(t.scalar("SELECT COUNT(*) || '/' || MAX(K) FROM T"), "200/200");
}

TEST_P(CaricatoreSuT, AStopRequestEndsTheLoadBetweenBlocks) {
    test::StopAfterProgress stop(2);
    c.setProgress(&stop);
    bool avanti = true;
    for (int i = 1; i <= 1000 && avanti; ++i) avanti = c.aggiungi({fb::Value(i)}, i);
    EXPECT_FALSE(avanti && c.termina());
    EXPECT_EQ(c.stato(), Stato::Interrotto);
    EXPECT_EQ(c.conteggi().inserite, 2 * c.righePerBlocco());
    tr.commit();
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM T"), std::to_string(2 * c.righePerBlocco()));
}

TEST_F(CaricatoreRigheTest, AStatementThatCannotBeWrittenIsAnErrorOfTheWholeLoad) {
    t.exec("CREATE TABLE T (K INTEGER)");
    fb::Transaction tr(t.db());
    EXPECT_THROW(
        CaricatoreRighe(t.db(), tr, "T", {"K"}, CaricatoreRighe::Operazione::AggiornaPerChiave),
        fb::Error);
    CaricatoreRighe c(t.db(), tr, "T", {"K", "MANCA"});
    EXPECT_THROW(c.aggiungi({fb::Value(1), fb::Value(2)}, 1), fb::Error);
    CaricatoreRighe d(t.db(), tr, "T", {"K"});
    EXPECT_THROW(d.aggiungi({fb::Value(1), fb::Value(2)}, 1), fb::Error);
}

}  // namespace
