// "Sincro database" on a ten-column keyed table from database A into database B, with
// 0%, 1% and 100% of the keys missing in B, against a bare prepared INSERT of every row
// A -> B. Embedded (ratio on CPU time; aim at 100% missing >= 0.8) and over the test
// server (QG_TEST_SERVER, left out when it is not set; ratio on the clock, aim at 100%
// missing >= 4, the rows never leaving the server).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Bench.h"
#include "InserimentiNudi.h"
#include "core/transfer/SincroDB.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

const char* const kColonne[] = {"CODICE", "RAGSOC", "INDIRIZZO", "CITTA", "IMPORTO",
                                "SALDO",  "DATADOC", "STATO", "NOTE", "QUANTITA"};
// Unlike the other table benchmarks, CODICE is a primary key here.
const char* const kTipi[] = {"INTEGER NOT NULL PRIMARY KEY", "VARCHAR(40)", "VARCHAR(40)", "VARCHAR(20)",
                             "NUMERIC(15,2)", "NUMERIC(15,2)", "DATE", "SMALLINT",
                             "VARCHAR(200)",  "DOUBLE PRECISION"};
constexpr int kN = 10;

std::string tabella(const char* nome) {
    std::string sql = std::string("CREATE TABLE ") + nome + " (";
    for (int i = 0; i < kN; ++i) sql += std::string(i ? ", " : "") + kColonne[i] + ' ' + kTipi[i];
    return sql + ")";
}

// The rows of the origin whose key satisfies `condizione` (of :I).
std::string riempi(const char* nome, int righe, const std::string& condizione) {
    return "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(righe) +
           ") DO BEGIN IF (" + condizione + ") THEN INSERT INTO " + nome +
           " VALUES (:I, 'Rossi e figli srl ' || :I,"
           " 'via Garibaldi ' || MOD(:I, 300), 'Milano', :I * 1.25, NULL,"
           " DATEADD(MOD(:I, 3000) DAY TO DATE '2020-01-01'), MOD(:I, 5),"
           " 'nota della riga ' || :I, :I / 7.0); I = I + 1; END END";
}

void sincro(qgbench::Context& ctx, bool server) {
    fb::Database a, b;
    if (!qgbench::creaDatabase(a, ctx, "sincro-a", server)) return;
    // A is already created when B fails, so A is dropped before returning.
    if (!qgbench::creaDatabase(b, ctx, "sincro-b", server)) {
        a.dropDatabase();
        return;
    }
    // On the server the row count is capped, e.g. 200000 requested rows become 50000.
    const int righe = server ? std::min(ctx.rows, 50000) : ctx.rows;
    qgbench::eseguiSql(a, tabella("ORIGINE"));
    qgbench::eseguiSql(b, tabella("NUDA"));
    // B holds both NUDA, the target of the bare copy, and ORIGINE, the target of the
    // synchronisation.
    qgbench::eseguiSql(b, tabella("ORIGINE"));
    qgbench::eseguiSql(a, riempi("ORIGINE", righe, "1 = 1"));

    std::string elenco;
    for (int i = 0; i < kN; ++i) elenco += std::string(i ? "," : "") + kColonne[i];
    auto nuda = [&] { qgbench::copiaPerRiga(a, "SELECT " + elenco + " FROM ORIGINE", b, "NUDA", kN); };
    qgbench::Timing base;
    // NUDA is emptied before each run so that every run inserts all the rows, and the faster run
    // is kept.
    for (int run = 0; run < 2; ++run) {
        qgbench::eseguiSql(b, "DELETE FROM NUDA");
        base.keepBest(qgbench::measure(nuda));
    }

    // Only the server run reads a password; the embedded credentials get an empty one.
    const char* pw = server ? std::getenv("QG_TEST_SERVER_PASSWORD") : nullptr;
    qg::Credenziali credenziali{QStringLiteral("SYSDBA"), QString::fromUtf8(pw ? pw : "")};
    const struct {
        const char* nome;
        const char* presenti;  // the keys B holds before a run
    } casi[] = {{"0%", "1 = 1"}, {"1%", "MOD(:I, 100) <> 0"}, {"100%", "1 = 0"}};
    for (const auto& caso : casi) {
        qgbench::Timing t;
        bool ok = true;
        for (int run = 0; run < 2; ++run) {
            // B is emptied and refilled before every run, so both runs start with the same keys
            // present.
            qgbench::eseguiSql(b, "DELETE FROM ORIGINE");
            qgbench::eseguiSql(b, riempi("ORIGINE", righe, caso.presenti));
            qg::TSincroDB motore(credenziali);
            motore.GiraMancanti = true;
            motore.DBOrigine = QString::fromStdString(a.databaseName());
            motore.TabellaOrigine = QStringLiteral("ORIGINE");
            motore.DBDestinazione = QString::fromStdString(b.databaseName());
            motore.TabellaDestinazione = QStringLiteral("ORIGINE");
            QString errore;
            // Verifica runs outside the timing; if it fails, the case stops and prints no result.
            if (!motore.Verifica(errore)) {
                std::printf("sincro: %s\n", errore.toUtf8().constData());
                ok = false;
                break;
            }
            // Only Esegui is timed, and ok is combined across runs so that one failure marks the
            // whole case.
            t.keepBest(qgbench::measure([&] { ok = motore.Esegui(errore) && ok; }));
            if (!ok) std::printf("sincro: %s\n", errore.toUtf8().constData());
        }
        if (!ok) continue;
        const std::string nome = std::string(server ? "server " : "") + "sincro " + caso.nome + " missing";
        if (server) {
            qgbench::printValue(nome, double(righe) / t.wall, "rows/s");
            // The ratio is printed only for "100%", the one case where every row of A is missing,
            // as in the baseline's full copy; the server uses clock time and the embedded engine
            // CPU time.
            if (std::string(caso.nome) == "100%")
                qgbench::printRatio(nome + "/row by row", base.wall / t.wall, ">=", 4.0);
        } else {
            qgbench::printValue(nome + " (cpu)", double(righe) / t.cpu, "rows/cpu-s");
            if (std::string(caso.nome) == "100%")
                qgbench::printRatio(nome + "/bare insert", base.cpu / t.cpu, ">=", 0.8);
        }
    }
    // Both databases are dropped after all three cases.
    a.dropDatabase();
    b.dropDatabase();
}

void embedded(qgbench::Context& ctx) { sincro(ctx, false); }
void server(qgbench::Context& ctx) { sincro(ctx, true); }

QG_BENCHMARK("sincro.1.embedded", embedded);
QG_BENCHMARK("sincro.2.server", server);

}  // namespace
