// A print source over a dataset of a real embedded database.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "core/query/CodiciRaggruppamento.h"
#include "fb/Dataset.h"
#include "report/PagineTesto.h"
#include "report/SorgenteStampaDataset.h"
#include "report/StampaQuery.h"
#include "report/UscitaPdf.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

using namespace qg;

TEST(SorgenteStampaDataset, KindsCodesAndTotalsOfAResult) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE MOV (ID SMALLINT, QTA INTEGER, PESO DOUBLE PRECISION, IMPORTO NUMERIC(12,2), "
        "DESCR VARCHAR(20), GIORNO DATE, NOTE BLOB SUB_TYPE 1);\n"
        "INSERT INTO MOV VALUES (1, 10, 1.5, 100.10, 'Primo', '2024-02-01', 'nota uno');\n"
        "INSERT INTO MOV VALUES (2, 20, 2.25, 200.25, 'Secondo', NULL, NULL);\n"
        "INSERT INTO MOV VALUES (3, 30, 0, 0.01, NULL, '2024-12-31', NULL);\n");
    fb::Dataset ds(t.db());
    ds.setSql("SELECT * FROM MOV ORDER BY ID");
    ds.open();
    ds.fetchAll();
    ds.moveTo(1);
    CodiciRaggruppamento codici;
    codici.imposta(1, 10);  // QTA: total
    codici.imposta(2, 1);   // PESO: two decimals
    codici.imposta(3, 10);  // IMPORTO: total

    SorgenteStampaDataset s(ds, &codici);
    const QList<CampoStampa> campi = s.campi();
    // There is one print field per table column, and each SQL type maps to its own kind. NUMERIC
    // becomes Bcd and BLOB SUB_TYPE 1 becomes Memo.
    ASSERT_EQ(campi.size(), 7);
    const TipoCampoStampa attesi[] = {TipoCampoStampa::SmallInt, TipoCampoStampa::Integer,
                                      TipoCampoStampa::Float,    TipoCampoStampa::Bcd,
                                      TipoCampoStampa::Testo,    TipoCampoStampa::Data,
                                      TipoCampoStampa::Memo};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(campi[i].tipo, attesi[i]) << i;
    // The scale of NUMERIC(12,2) carries over as 2.
    EXPECT_EQ(campi[3].scala, 2);
    EXPECT_TRUE(campi[1].totale);
    EXPECT_EQ(campi[2].cifre, 1);

    OpzioniPagineTesto o;
    const QStringList righe = componiPagineTesto(s, o).pagine[0];
    EXPECT_EQ(s.testo(0), "2");  // the current row is back where it was
    EXPECT_TRUE(righe[5].startsWith("|1 "));
    EXPECT_TRUE(righe[5].contains("|100,10"));
    EXPECT_TRUE(righe[5].contains("|01/02/2024"));
    EXPECT_TRUE(righe[5].contains("|nota uno"));
    // The NUMERIC total keeps its decimals.
    EXPECT_TRUE(righe[9].contains("|60 ")) << righe[9].toStdString();
    EXPECT_TRUE(righe[9].contains("|300,36 ")) << righe[9].toStdString();

    // The list way: dates are handed over as day serials and print as dates.
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;
    UscitaPdf uscita(dir.filePath("mov.pdf"));
    StampaQuery stampa(prompter, uscita);
    OpzioniStampaQuery oq;
    oq.cartellaLavoro = dir.filePath("lavoro");
    ASSERT_TRUE(stampa.stampa(s, oq));
    const QStringList lista = uscita.ultimoDocumento().pagine[0].righe;
    // The list holds three data rows plus one totals row, with cells split by tabs.
    ASSERT_EQ(lista.size(), 4);
    EXPECT_EQ(lista[0].split('\t').mid(0, 6),
              (QStringList{"1", "10", "1,50", "100,10", "Primo", "01/02/2024"}));
    // Columns without a total leave their cell empty on the totals row.
    EXPECT_EQ(lista[3].split('\t').mid(0, 4), (QStringList{"", "60", "", "300,36"}));
}
