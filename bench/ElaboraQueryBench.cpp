// "Elabora Query" of the query result: a result of 200,000 rows x 10 columns copied into
// the attachment's support table (catalogue types, DDL runner, row loader), against a
// bare copy in the same process: the same table made by a plain CREATE and the same
// rows written by one prepared INSERT executed per row. Both read the same fetched
// result; embedded, ratios on the process's CPU time.
#include <cstdio>
#include <string>

#include "Bench.h"
#include "BenchPrompter.h"
#include "core/common/Progress.h"
#include "core/maintenance/CopiaRisultato.h"
#include "core/schema/EsecutoreDdl.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

const char* const kTabella =
    "(CODICE INTEGER, RAGSOC VARCHAR(40), INDIRIZZO VARCHAR(40), CITTA CHAR(20),"
    " IMPORTO NUMERIC(15,2), SALDO NUMERIC(18,4), DATADOC DATE, AGGIORNATO TIMESTAMP,"
    " GRANDE BIGINT, NOTE VARCHAR(200))";

void esegui(fb::Database& db, const std::string& sql) {
    qg::EsecutoreDdl(db).eseguiOEccezione(QString::fromStdString(sql));
}

// The bare copy: a plain CREATE, then one prepared INSERT per row.
void copiaNuda(fb::Database& db, fb::Dataset& ds, const std::string& tabella) {
    esegui(db, "CREATE TABLE " + tabella + " " + kTabella);
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.setSql("INSERT INTO " + tabella + " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.prepare();
    const int colonne = ds.fieldCount();
    for (int r = 0; r < ds.recordCount(); ++r) {
        for (int c = 0; c < colonne; ++c) st.paramAt(c).setValue(ds.rowValue(r, c));
        st.execute();
    }
    tr.commit();
}

void elaboraQuery(qgbench::Context& ctx) {
    fb::Database db;
    db.setDatabaseName(ctx.tempDir + "/elabora.fdb");
    db.setUser("SYSDBA");
    db.createDatabase(8192, "WIN1252");
    db.disconnect();
    try {
        qgbench::asyncWrites(db.databaseName());
    } catch (const fb::Error& e) {
        std::printf("forced writes stay on: %s\n", e.what());
    }
    db.connect();
    esegui(db, std::string("CREATE TABLE SORGENTE ") + kTabella);
    fb::Transaction riempi(db);
    fb::Statement blocco(db, riempi);
    blocco.setParamCheck(false);
    blocco.setSql(
           "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(ctx.rows) +
               ") DO BEGIN INSERT INTO SORGENTE VALUES (:I, 'Rossi e figli ' || :I,"
               " 'via Garibaldi ' || MOD(:I, 300), 'Milano', :I * 1.25, :I / 7.0,"
               " DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'),"
               " DATEADD(:I SECOND TO TIMESTAMP '2020-01-01 00:00:00'),"
               " 9007199254740993 + :I, 'nota ''di prova'' numero ' || :I); I = I + 1; END END");
    blocco.execute();
    riempi.commit();

    fb::Transaction tr(db);
    fb::Dataset ds(db, tr);
    ds.setSql("SELECT * FROM SORGENTE");
    ds.open();
    ds.fetchAll();

    qgbench::BenchPrompter prompter("elabora query");
    qg::NullProgress progress;
    qgbench::Timing base, copia;
    for (int run = 0; run < 3; ++run) {
        const std::string b = "NUDA" + std::to_string(run);
        base.keepBest(qgbench::measure([&] { copiaNuda(db, ds, b); }));
        esegui(db, "DROP TABLE " + b);
        qg::CopiaRisultato c(db, prompter);
        copia.keepBest(qgbench::measure([&] {
            if (!c.copia(ds, progress) || c.righe() != ds.recordCount())
                throw fb::Error("the copy did not write every row");
        }));
        c.elimina();
    }
    ds.close();
    tr.commit();
    const double n = double(ctx.rows);
    qgbench::printValue("embedded bare create + prepared insert (cpu)", n / base.cpu, "rows/cpu-s");
    qgbench::printValue("embedded Elabora Query copy (cpu)", n / copia.cpu, "rows/cpu-s");
    qgbench::printRatio("embedded Elabora Query/bare copy", base.cpu / copia.cpu, ">=", 0.8);
    db.dropDatabase();
}

}  // namespace

QG_BENCHMARK("maintenance.elabora-query", elaboraQuery);
