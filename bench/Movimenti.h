#pragma once
// The table the grid and query benchmarks read: MOVIMENTI with `righe` rows of
// clients, cities (a quarter Milano, the rest Roma), dates over about eight years,
// amounts and notes, in a new database of the benchmark's temporary folder.
#include <memory>
#include <string>

#include "Bench.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qgbench {

inline std::unique_ptr<fb::Database> creaMovimenti(const Context& ctx, const std::string& nome,
                                                   int righe) {
    auto db = std::make_unique<fb::Database>();
    db->setDatabaseName(ctx.tempDir + "/" + nome + ".fdb");
    db->setCharset("WIN1252");
    db->createDatabase(8192);
    fb::Transaction tr(*db);
    fb::Statement st(*db, tr);
    st.setParamCheck(false);
    st.setSql(
        "CREATE TABLE MOVIMENTI (CODICE INTEGER NOT NULL PRIMARY KEY, RAGSOC VARCHAR(40),\n"
        " CITTA VARCHAR(30), DATADOC DATE, IMPORTO NUMERIC(15,2), NOTE VARCHAR(80))");
    st.execute();
    tr.commit();
    const double s = seconds([&] {
        fb::Statement fill(*db, tr);
        fill.setParamCheck(false);
        fill.setSql("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " +
                    std::to_string(righe) +
                    ") DO BEGIN INSERT INTO MOVIMENTI VALUES (:I, 'Cliente ' || :I, "
                    "IIF(MOD(:I, 4) = 0, 'Milano', 'Roma'), "
                    "DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'), :I * 1.25, "
                    "'Consegna ordine numero ' || :I); I = I + 1; END END");
        fill.execute();
        tr.commit();
    });
    printValue(nome + ".fill " + std::to_string(righe) + " rows", s * 1000, "ms");
    return db;
}

}  // namespace qgbench
