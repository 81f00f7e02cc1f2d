// "Travaso Tabelle" of a ten-column table from database A into database B, against a
// hand-written copy of the same rows A -> B: a plain SELECT on A and, on the embedded
// engine, a bare prepared INSERT executed per row on B (ratio on CPU time, aim >= 0.8);
// over the test server (QG_TEST_SERVER, left out when it is not set) the same row-by-row
// copy, which the transfer's blocks should beat at least four times (ratio on the clock).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPrompter.h"
#include "InserimentiNudi.h"
#include "core/common/Progress.h"
#include "core/transfer/RegistroTravaso.h"
#include "core/transfer/TravasoTabelle.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

const char* const kColonne[] = {"CODICE", "RAGSOC", "INDIRIZZO", "CITTA", "IMPORTO",
                                "SALDO",  "DATADOC", "STATO", "NOTE", "QUANTITA"};
const char* const kTipi[] = {"INTEGER",       "VARCHAR(40)", "VARCHAR(40)", "VARCHAR(20)",
                             "NUMERIC(15,2)", "NUMERIC(15,2)", "DATE", "SMALLINT",
                             "VARCHAR(200)",  "DOUBLE PRECISION"};
constexpr int kN = 10;

std::string tabella(const char* nome) {
    std::string sql = std::string("CREATE TABLE ") + nome + " (";
    for (int i = 0; i < kN; ++i) sql += std::string(i ? ", " : "") + kColonne[i] + ' ' + kTipi[i];
    return sql + ")";
}

void travaso(qgbench::Context& ctx, bool server) {
    fb::Database a, b;
    if (!qgbench::creaDatabase(a, ctx, "travaso-a", server)) return;
    if (!qgbench::creaDatabase(b, ctx, "travaso-b", server)) {
        a.dropDatabase();
        return;
    }
    qgbench::eseguiSql(a, tabella("ORIGINE"));
    qgbench::eseguiSql(b, tabella("NUDA"));
    qgbench::eseguiSql(b, tabella("ORIGINE"));
    const int righe = server ? std::min(ctx.rows, 50000) : ctx.rows;
    qgbench::eseguiSql(
        a, "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(righe) +
               ") DO BEGIN INSERT INTO ORIGINE VALUES (:I, 'Rossi e figli srl ' || :I,"
               " 'via Garibaldi ' || MOD(:I, 300), 'Milano', :I * 1.25, NULL,"
               " DATEADD(MOD(:I, 3000) DAY TO DATE '2020-01-01'), MOD(:I, 5),"
               " 'nota della riga ' || :I, :I / 7.0); I = I + 1; END END");

    std::string elenco;
    for (int i = 0; i < kN; ++i) elenco += std::string(i ? "," : "") + kColonne[i];
    auto nuda = [&] { qgbench::copiaPerRiga(a, "SELECT " + elenco + " FROM ORIGINE", b, "NUDA", kN); };
    qgbench::BenchPrompter prompter("travaso", qg::Prompter::Answer::Yes);
    qg::NullProgress progress;
    qg::RegistroTravaso registro;
    bool completato = true;
    auto copia = [&] {
        qg::TravasoTabelle t(&a, &b, prompter, progress, registro);
        completato = t.travasa({"ORIGINE"}, {}) == qg::TravasoTabelle::Esito::Completato && completato;
    };
    qgbench::Timing base, trav;
    for (int run = 0; run < (server ? 2 : 3); ++run) {
        qgbench::eseguiSql(b, "DELETE FROM NUDA");
        base.keepBest(qgbench::measure(nuda));
        // Emptied beforehand as the bare copy's table is: the transfer's own DELETE then
        // finds nothing.
        qgbench::eseguiSql(b, "DELETE FROM ORIGINE");
        trav.keepBest(qgbench::measure(copia));
    }
    if (!completato) std::printf("travaso: the transfer did not complete\n");
    if (server) {
        qgbench::printValue("server travaso row by row", double(righe) / base.wall, "rows/s");
        qgbench::printValue("server travaso", double(righe) / trav.wall, "rows/s");
        qgbench::printRatio("server travaso/row by row", base.wall / trav.wall, ">=", 4.0);
    } else {
        qgbench::printValue("travaso bare insert (cpu)", double(righe) / base.cpu, "rows/cpu-s");
        qgbench::printValue("travaso (cpu)", double(righe) / trav.cpu, "rows/cpu-s");
        qgbench::printRatio("travaso/bare insert", base.cpu / trav.cpu, ">=", 0.8);
    }
    a.dropDatabase();
    b.dropDatabase();
}

void embedded(qgbench::Context& ctx) { travaso(ctx, false); }
void server(qgbench::Context& ctx) { travaso(ctx, true); }

QG_BENCHMARK("travaso.1.embedded", embedded);
QG_BENCHMARK("travaso.2.server", server);

}  // namespace
