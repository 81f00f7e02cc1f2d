// The chart's source over a real Firebird result: which fields it offers for the axes
// (BIGINT and NUMERIC among the values), the values and texts it reads, and that
// reading leaves the result's current row where it was.
#include <gtest/gtest.h>

#include "core/common/MemTable.h"
#include "core/grafici/DatiGrafico.h"
#include "core/grafici/SceltaGrafico.h"
#include "core/grafici/SorgenteGraficoDataset.h"
#include "core/grafici/TabellaGrafico.h"
#include "fb/Dataset.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"

using namespace qg;

namespace {

TEST(SorgenteGraficoDataset, OffersTheResultsFieldsAndReadsItsRowsInPlace) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE VENDITE (ID INTEGER, CLIENTE VARCHAR(40), GIORNO DATE, ORA TIME, "
        "IMPORTO NUMERIC(15,2), PEZZI BIGINT, PESO DOUBLE PRECISION, NOTE BLOB SUB_TYPE TEXT);\n"
        "INSERT INTO VENDITE VALUES (1, 'Rossi', '2024-03-01', '10:00:00', 12.50, "
        "10000000000, 1.5, 'x');\n"
        "INSERT INTO VENDITE VALUES (2, NULL, '2023-11-30', NULL, NULL, 3, NULL, NULL);\n"
        "INSERT INTO VENDITE VALUES (3, 'Bianchi', '2024-01-15', '08:30:00', 7.25, 4, 2, NULL);\n");
    fb::Transaction tr(t.db());
    fb::Dataset ds(t.db(), tr);
    ds.setSql("SELECT * FROM VENDITE ORDER BY ID");
    ds.open();
    ds.fieldDef("PESO").visible = false;  // taken out of the result (F3)
    ds.moveTo(1);

    SorgenteGraficoDataset s(ds);
    SceltaGrafico scelta(s.campi());
    EXPECT_EQ(scelta.campiX(), QStringList({"ID", "CLIENTE", "GIORNO", "ORA", "IMPORTO", "PEZZI"}));
    scelta.scegliX("GIORNO");
    EXPECT_EQ(scelta.campiY(), QStringList({"ID", "IMPORTO", "PEZZI"}));

    ASSERT_EQ(s.righe(), 3);
    const int importo = scelta.campo("IMPORTO");
    EXPECT_EQ(s.testo(0, importo), "12,50");
    EXPECT_EQ(s.valore(0, importo).toDouble(), 12.5);
    EXPECT_TRUE(s.valore(1, importo).isNull());
    EXPECT_EQ(s.testo(1, scelta.campo("CLIENTE")), "");
    EXPECT_EQ(s.testo(2, scelta.campo("GIORNO")), "15/01/2024");

    // "Ordina" on the date, three series.
    MemTable g;
    TabellaGrafico::riempi(g, s, scelta.campo("GIORNO"), importo,
                           {scelta.campo("PEZZI"), scelta.campo("ID")}, OrdinamentoGrafico::Ordina);
    const DatiGrafico d = DatiGrafico::daTabella(g);
    EXPECT_EQ(d.categorie, QStringList({"30/11/2023", "15/01/2024", "01/03/2024"}));
    EXPECT_EQ(d.serie, QStringList({"IMPORTO", "PEZZI", "ID"}));
    EXPECT_EQ(d.valori[0], std::vector<double>({0, 7.25, 12.5}));
    EXPECT_EQ(d.valori[1], std::vector<double>({3, 4, 1e10}));

    EXPECT_EQ(ds.currentRow(), 1);
}

}  // namespace
