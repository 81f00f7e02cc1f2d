// "Elabora Query": a result copied into the attachment's own support table, with the
// result's names and types, every value unchanged, and the table dropped afterwards.
#include <gtest/gtest.h>

#include "core/common/Progress.h"
#include "core/maintenance/CopiaRisultato.h"
#include "core/schema/Catalogo.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

class CopiaRisultatoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows are chosen to catch lossy copies. The NUMERIC uses all 18 digits, and
        // 9007199254740993 cannot be held exactly by a double. The UTF8 note holds a quote, CR LF
        // and è, the date is a leap day, the timestamp has a fraction, and the blob text holds
        // quotes. The second row is nearly all NULL, with -0.0001 and a near-minimum BIGINT.
        t.exec(
            "CREATE TABLE R (SIGLA CHAR(3), IMPORTO NUMERIC(18,4), GRANDE BIGINT,"
            " NOTE VARCHAR(40) CHARACTER SET UTF8, NATO DATE, ORA TIMESTAMP, TESTO BLOB SUB_TYPE TEXT);\n"
            "INSERT INTO R VALUES ('AB', 12345678901234.5678, 9007199254740993,"
            " 'l''acqua' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'è', '2024-02-29',"
            " '2024-02-29 10:20:30.1234', 'lungo ''testo''');\n"
            "INSERT INTO R VALUES (NULL, -0.0001, -9223372036854775807, NULL, NULL, NULL, NULL);\n");
    }
    // The rows of a query as text, one line per row.
    static QStringList righe(fb::Database& db, const std::string& sql) {
        // Uses its own transaction, committed at the end, and renders NULL as "<null>" so it
        // cannot be confused with empty text.
        fb::Transaction tr(db);
        fb::Dataset ds(db, tr);
        ds.setSql(sql);
        ds.open();
        ds.fetchAll();
        QStringList r;
        for (int i = 0; i < ds.recordCount(); ++i) {
            QStringList v;
            for (int c = 0; c < ds.fieldCount(); ++c)
                v << (ds.rowIsNull(i, c) ? QStringLiteral("<null>")
                                         : QString::fromStdString(ds.rowValue(i, c).asString()));
            r << v.join(u'|');
        }
        ds.close();
        tr.commit();
        return r;
    }

    qgtest::TempDatabase t{"WIN1252", "WIN1252"};
    test::ScriptedPrompter p;
    NullProgress progress;
};

TEST_F(CopiaRisultatoTest, TheSupportTableHoldsTheResultsRowsWithItsTypes) {
    const std::string select =
        "SELECT SIGLA, IMPORTO, GRANDE, NOTE, NATO, ORA, TESTO, SIGLA, 1 + 1 AS n FROM R";
    // The source dataset stays open on its own transaction for the whole copy and is closed only
    // at the end.
    fb::Transaction tr(t.db());
    fb::Dataset ds(t.db(), tr);
    ds.setSql(select);
    ds.open();

    CopiaRisultato copia(t.db(), p);
    const QString nome = copia.nomeTabella();
    // The table name is "TMP_RIS_" followed by the attachment's CURRENT_CONNECTION.
    EXPECT_EQ(nome, "TMP_RIS_" + QString::fromStdString(t.scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")));
    ASSERT_TRUE(copia.copia(ds, progress)) << p.messages().join("\n").toStdString();
    EXPECT_EQ(copia.righe(), 2);
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();

    const Catalogo c = Catalogo::leggi(t.db());
    const TabellaCatalogo* tab = c.tabella(nome);
    ASSERT_NE(tab, nullptr);
    QStringList colonne;
    GeneratoreDdl g(c);
    for (const CampoCatalogo& f : tab->campi) colonne << f.nome + u' ' + g.tipoDdl(f);
    // The second SIGLA becomes SIGLA_1, and the alias n becomes N with the BIGINT type of 1 + 1.
    // The other types are kept, down to the character set and the blob segment size.
    EXPECT_EQ(colonne, (QStringList{"SIGLA CHAR(3)", "IMPORTO NUMERIC(18,4)", "GRANDE BIGINT",
                                    "NOTE VARCHAR(40) CHARACTER SET UTF8", "NATO DATE",
                                    "ORA TIMESTAMP", "TESTO BLOB SUB_TYPE TEXT SEGMENT SIZE 80",
                                    "SIGLA_1 CHAR(3)",
                                    "N BIGINT"}));
    const std::string q = nome.toStdString();
    // Both sides are ordered by GRANDE because the copy keeps no row order.
    EXPECT_EQ(righe(t.db(), "SELECT * FROM " + q + " ORDER BY GRANDE"),
              righe(t.db(), select + " ORDER BY GRANDE"));
    // An exact compare of the large BIGINT fails if the value passed through a double on the way.
    EXPECT_EQ(t.scalar("SELECT GRANDE FROM " + q + " WHERE SIGLA = 'AB'"), "9007199254740993");

    // elimina drops the table, checked by its absence from RDB$RELATIONS.
    EXPECT_TRUE(copia.elimina());
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + q + "'"),
              "0");
    ds.close();
    tr.commit();
}

TEST_F(CopiaRisultatoTest, EachAttachmentCopiesIntoATableOfItsOwn) {
    // Two attachments copy at the same time, each through its own prompter.
    auto altra = t.attachAgain();
    test::ScriptedPrompter p2;
    fb::Transaction tr1(t.db()), tr2(*altra);
    fb::Dataset ds1(t.db(), tr1), ds2(*altra, tr2);
    ds1.setSql("SELECT SIGLA FROM R WHERE SIGLA IS NOT NULL");
    ds2.setSql("SELECT GRANDE FROM R");
    ds1.open();
    ds2.open();
    CopiaRisultato c1(t.db(), p), c2(*altra, p2);
    ASSERT_TRUE(c1.copia(ds1, progress));
    ASSERT_TRUE(c2.copia(ds2, progress));
    const QString n1 = c1.nomeTabella(), n2 = c2.nomeTabella();
    // Different connection numbers give different table names, and each table holds only its own
    // result: 1 row and 2 rows.
    EXPECT_NE(n1, n2);
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM " + n1.toStdString()), "1");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM " + n2.toStdString()), "2");
    ds1.close();
    ds2.close();
    tr1.commit();
    tr2.commit();
}

TEST_F(CopiaRisultatoTest, AStoppedCopyLeavesNoTable) {
    fb::Transaction tr(t.db());
    fb::Dataset ds(t.db(), tr);
    ds.setSql("SELECT * FROM R");
    ds.open();
    // The copy is stopped at its first progress report. It returns false with a single info
    // message, and no table starting with TMP_RIS_ is left.
    test::StopAfterProgress ferma(0);
    CopiaRisultato copia(t.db(), p);
    EXPECT_FALSE(copia.copia(ds, ferma));
    EXPECT_EQ(p.messages(), QStringList{"info: Operazione interrotta"});
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH "
                       "'TMP_RIS_'"),
              "0");
    ds.close();
    tr.commit();
}

}  // namespace
