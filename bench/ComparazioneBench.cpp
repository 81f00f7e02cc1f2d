// "Comparazione Tabelle" and "Archiviazione" of a ten-column table.
//
// comparazione: the rows of a table without counterpart in a copy that lacks every
// tenth row, compared on the primary key, against a hand-written merge of the two
// tables read in key order in the same process (ratio on CPU time, aim >= 0.7); and the
// comparison's time on twice the rows over its time on the rows (aim <= 2.4: linear).
//
// archiviazione: the flagged rows copied into another database, against a bare prepared
// INSERT per row of the same rows (embedded, CPU time, aim >= 0.8); over the test server
// (QG_TEST_SERVER) against the same row-by-row copy, which the loader's blocks should
// beat at least four times (clock).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPrompter.h"
#include "InserimentiNudi.h"
#include "core/archivio/Archiviazione.h"
#include "core/common/Progress.h"
#include "core/compare/ComparazioneTabelle.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

const char* const kColonne[] = {"CODICE", "RAGSOC", "INDIRIZZO", "CITTA", "IMPORTO",
                                "SALDO",  "DATADOC", "STATO", "NOTE", "FLAGARCHIVIAZIONE"};
const char* const kTipi[] = {"INTEGER NOT NULL PRIMARY KEY", "VARCHAR(40)", "VARCHAR(40)",
                             "VARCHAR(20)", "NUMERIC(15,2)", "NUMERIC(15,2)", "DATE", "SMALLINT",
                             "VARCHAR(200)", "SMALLINT"};
constexpr int kN = 10;

std::string tabella(const char* nome) {
    std::string sql = std::string("CREATE TABLE ") + nome + " (";
    for (int i = 0; i < kN; ++i) sql += std::string(i ? ", " : "") + kColonne[i] + ' ' + kTipi[i];
    return sql + ")";
}

void riempi(fb::Database& db, const char* nome, int da, int a, int salta) {
    qgbench::eseguiSql(
        db, std::string("EXECUTE BLOCK AS DECLARE I INTEGER = ") + std::to_string(da) +
                "; BEGIN WHILE (I < " + std::to_string(a) + ") DO BEGIN IF (" +
                (salta ? "MOD(I, " + std::to_string(salta) + ") <> 0" : "1 = 1") + ") THEN INSERT INTO " +
                nome +
                " VALUES (:I, 'Rossi e figli srl ' || :I, 'via Garibaldi ' || MOD(:I, 300), 'Milano',"
                " :I * 1.25, NULL, DATEADD(MOD(:I, 3000) DAY TO DATE '2020-01-01'), MOD(:I, 5),"
                " 'nota della riga ' || :I, 2); I = I + 1; END END");
}

void comparazione(qgbench::Context& ctx) {
    fb::Database a;
    if (!qgbench::creaDatabase(a, ctx, "comparazione", false)) return;
    qgbench::eseguiSql(a, tabella("PRINCIPALE"));
    qgbench::eseguiSql(a, tabella("COPIA"));
    const int righe = ctx.rows;
    riempi(a, "PRINCIPALE", 0, righe / 2, 0);
    riempi(a, "COPIA", 0, righe / 2, 10);

    qint64 trovate = 0;
    // The baseline: both tables in key order, merged, the reported rows read whole.
    auto fusione = [&] {
        fb::Transaction tr(a, fb::TransactionOptions::concurrency().readOnly());
        fb::Statement p(a, tr), c(a, tr);
        p.setSql("SELECT * FROM PRINCIPALE ORDER BY CODICE");
        c.setSql("SELECT CODICE FROM COPIA ORDER BY CODICE");
        std::vector<fb::Value> riga(kN);
        qint64 n = 0;
        c.execute();
        for (p.execute(); !p.eof(); p.next()) {
            const int64_t k = p.field(0).integer();
            while (!c.eof() && c.field(0).integer() < k) c.next();
            if (!c.eof() && c.field(0).integer() == k) continue;
            for (int i = 0; i < kN; ++i) riga[size_t(i)] = p.field(i).value();
            ++n;
        }
        trovate = n;
    };
    qg::NullProgress progress;
    qint64 confronto = 0;
    auto sistema = [&] {
        qg::ComparazioneTabelle cmp(a, a, progress);
        cmp.confronta({"PRINCIPALE", "COPIA", {"CODICE"}, {"CODICE"}, false},
                      [](const std::vector<fb::Value>&, qint64) { return true; });
        confronto = cmp.righe();
    };
    qgbench::Timing base, cmp, meta;
    for (int run = 0; run < 3; ++run) meta.keepBest(qgbench::measure(sistema));
    riempi(a, "PRINCIPALE", righe / 2, righe, 0);
    riempi(a, "COPIA", righe / 2, righe, 10);
    for (int run = 0; run < 3; ++run) {
        qgbench::Timing b = qgbench::measure(fusione), c = qgbench::measure(sistema);
        base.keepBest(b);
        cmp.keepBest(c);
    }
    if (trovate != confronto) std::printf("comparazione: %lld rows against %lld\n", (long long)confronto,
                                          (long long)trovate);
    qgbench::printValue("comparazione merge (cpu)", double(righe) / base.cpu, "rows/cpu-s");
    qgbench::printValue("comparazione (cpu)", double(righe) / cmp.cpu, "rows/cpu-s");
    qgbench::printRatio("comparazione/merge", base.cpu / cmp.cpu, ">=", 0.7);
    qgbench::printRatio("comparazione 2N/N", cmp.cpu / meta.cpu, "<=", 2.4);
    a.dropDatabase();
}

void archiviazione(qgbench::Context& ctx, bool server) {
    fb::Database a, b;
    if (!qgbench::creaDatabase(a, ctx, "archivia-a", server)) return;
    if (!qgbench::creaDatabase(b, ctx, "archivia-b", server)) {
        a.dropDatabase();
        return;
    }
    qgbench::eseguiSql(a, tabella("ORIGINE"));
    qgbench::eseguiSql(b, tabella("NUDA"));
    qgbench::eseguiSql(b, tabella("ORIGINE"));
    const int righe = server ? std::min(ctx.rows, 50000) : ctx.rows;
    riempi(a, "ORIGINE", 0, righe, 0);  // flag 2: copied, so every run finds them again

    std::string elenco;
    for (int i = 0; i < kN; ++i) elenco += std::string(i ? "," : "") + kColonne[i];
    auto nuda = [&] { qgbench::copiaPerRiga(a, "SELECT " + elenco + " FROM ORIGINE WHERE FLAGARCHIVIAZIONE <> '0'", b, "NUDA", kN); };
    qgbench::BenchPrompter prompter("archiviazione");
    qg::NullProgress progress;
    bool completata = true;
    auto archivia = [&] {
        qg::Archiviazione arc(a, b, prompter, progress, [](const QString&) {});
        completata = arc.archivia({"ORIGINE"}) == qg::Archiviazione::Esito::Completata && completata;
    };
    qgbench::Timing base, arc;
    for (int run = 0; run < (server ? 2 : 3); ++run) {
        qgbench::eseguiSql(b, "DELETE FROM NUDA");
        base.keepBest(qgbench::measure(nuda));
        qgbench::eseguiSql(b, "DELETE FROM ORIGINE");
        arc.keepBest(qgbench::measure(archivia));
    }
    if (!completata) std::printf("archiviazione: the run did not complete\n");
    if (server) {
        qgbench::printValue("server archiviazione row by row", double(righe) / base.wall, "rows/s");
        qgbench::printValue("server archiviazione", double(righe) / arc.wall, "rows/s");
        qgbench::printRatio("server archiviazione/row by row", base.wall / arc.wall, ">=", 4.0);
    } else {
        qgbench::printValue("archiviazione bare insert (cpu)", double(righe) / base.cpu, "rows/cpu-s");
        qgbench::printValue("archiviazione (cpu)", double(righe) / arc.cpu, "rows/cpu-s");
        qgbench::printRatio("archiviazione/bare insert", base.cpu / arc.cpu, ">=", 0.8);
    }
    a.dropDatabase();
    b.dropDatabase();
}

void archEmbedded(qgbench::Context& ctx) { archiviazione(ctx, false); }
void archServer(qgbench::Context& ctx) { archiviazione(ctx, true); }

QG_BENCHMARK("comparazione.1.embedded", comparazione);
QG_BENCHMARK("archiviazione.1.embedded", archEmbedded);
QG_BENCHMARK("archiviazione.2.server", archServer);

}  // namespace
