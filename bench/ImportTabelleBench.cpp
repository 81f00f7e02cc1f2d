// "Import Tabelle" against a hand-written copy of the same rows: the origin read by a
// plain SELECT and, on the embedded engine, each row written by a bare prepared INSERT
// (ratio on CPU time); over the test server (QG_TEST_SERVER, left out when it is not
// set), the rows written by bare EXECUTE BLOCK statements of 40 rows (ratio on the
// clock: the work is the server's and the wire's). Ten columns of every common kind,
// associated one to one: the import adds the typed copy of each value, its sizes check
// and its loader.
#include <cstdio>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPrompter.h"
#include "InserimentiNudi.h"
#include "core/common/Progress.h"
#include "core/impexp/ImportazioneTabelle.h"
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

constexpr int kRigheBlocco = 40;

void importTabelle(qgbench::Context& ctx, bool server) {
    fb::Database db;
    if (!qgbench::creaDatabase(db, ctx, "importtabelle", server)) return;
    qgbench::eseguiSql(db, tabella("ORIGINE"));
    qgbench::eseguiSql(db, tabella("NUDA"));
    qgbench::eseguiSql(db, tabella("DESTINAZIONE"));
    const int righe = ctx.rows;
    qgbench::eseguiSql(
        db, "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(righe) +
                ") DO BEGIN INSERT INTO ORIGINE VALUES (:I, 'Rossi e figli srl ' || :I,"
                " 'via Garibaldi ' || MOD(:I, 300), 'Milano', :I * 1.25, NULL,"
                " DATEADD(MOD(:I, 3000) DAY TO DATE '2020-01-01'), MOD(:I, 5),"
                " 'nota della riga ' || :I, :I / 7.0); I = I + 1; END END");

    std::vector<qg::AssociazioneCampi> associazioni;
    std::string elenco;
    for (int i = 0; i < kN; ++i) {
        associazioni.push_back({i + 1, kColonne[i], kColonne[i], {}});
        elenco += std::string(i ? "," : "") + kColonne[i];
    }
    auto nuda = [&] {
        fb::Transaction tr(db, fb::TransactionOptions::concurrency().readOnly());
        tr.start();
        fb::Statement st(db, tr);
        st.setSql("SELECT " + elenco + " FROM ORIGINE");
        st.execute();
        std::vector<fb::Value> riga(kN);
        auto prossima = [&]() -> const std::vector<fb::Value>* {
            if (st.eof()) return nullptr;
            for (int i = 0; i < kN; ++i) riga[size_t(i)] = st.field(i).value();
            st.next();
            return &riga;
        };
        if (server)
            qgbench::inserisciABlocchi(db, "NUDA", std::vector<std::string>(kTipi, kTipi + kN),
                                       kRigheBlocco, prossima);
        else
            qgbench::inserisciPerRiga(db, "NUDA", kN, prossima);
        st.close();
        tr.commit();
        qgbench::eseguiSql(db, "DELETE FROM NUDA");
    };
    qgbench::BenchPrompter prompter("import tabelle", qg::Prompter::Answer::Yes);
    qg::NullProgress progress;
    bool completata = true;
    auto importa = [&] {
        qg::ImportazioneTabelle i(db, prompter, progress, [](const QString&) {});
        completata = i.esegui("ORIGINE", "DESTINAZIONE", associazioni) ==
                         qg::ImportazioneTabelle::Esito::Completata && completata;
        qgbench::eseguiSql(db, "DELETE FROM DESTINAZIONE");
    };
    qgbench::Timing base, import;
    for (int run = 0; run < (server ? 2 : 3); ++run) {
        base.keepBest(qgbench::measure(nuda));
        import.keepBest(qgbench::measure(importa));
    }
    if (!completata) std::printf("import tabelle: the import did not complete\n");
    if (server) {
        qgbench::printValue("server import tabelle execute block of 40", double(righe) / base.wall,
                            "rows/s");
        qgbench::printValue("server import tabelle", double(righe) / import.wall, "rows/s");
        qgbench::printRatio("server import tabelle/execute block of 40", base.wall / import.wall,
                            ">=", 0.7);
        db.dropDatabase();
        return;
    }
    qgbench::printValue("import tabelle bare insert (cpu)", double(righe) / base.cpu, "rows/cpu-s");
    qgbench::printValue("import tabelle (cpu)", double(righe) / import.cpu, "rows/cpu-s");
    qgbench::printRatio("import tabelle/bare insert", base.cpu / import.cpu, ">=", 1.0);
}

void embedded(qgbench::Context& ctx) { importTabelle(ctx, false); }
void server(qgbench::Context& ctx) { importTabelle(ctx, true); }

QG_BENCHMARK("importtabelle.1.embedded", embedded);
QG_BENCHMARK("importtabelle.2.server", server);

}  // namespace
