// "Importa" of a Paradox table against a hand-written copy of the same rows: the table
// (ten columns of the common Paradox kinds, keyed, written by the Paradox layer) read
// with the layer and, on the embedded engine, each row written by a bare prepared
// INSERT (ratio on CPU time); over the test server (QG_TEST_SERVER, left out when it is
// not set), by bare EXECUTE BLOCK statements of 40 rows (ratio on the clock). The import
// adds reading every row before writing, the table's creation and the register.
#include <cstdio>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPrompter.h"
#include "InserimentiNudi.h"
#include "core/common/Progress.h"
#include "core/impexp/ImportazionePx.h"
#include "core/impexp/TipiParadox.h"
#include "fb/Database.h"
#include "paradox/ParadoxTable.h"

namespace {

using px::FieldType;

const std::vector<px::FieldDef> kCampi = {
    {"CODICE", FieldType::Alpha, 10},  {"RAGSOC", FieldType::Alpha, 40},
    {"CITTA", FieldType::Alpha, 20},   {"IMPORTO", FieldType::Currency, 0},
    {"SALDO", FieldType::Number, 0},   {"STATO", FieldType::Short, 0},
    {"NUMERO", FieldType::Long, 0},    {"DATADOC", FieldType::Date, 0},
    {"ATTIVO", FieldType::Logical, 0}, {"QUANTITA", FieldType::Bcd, 2},
};
const std::vector<std::string> kTipi = {"VARCHAR(10)", "VARCHAR(40)", "VARCHAR(20)",
                                        "DOUBLE PRECISION", "DOUBLE PRECISION", "SMALLINT",
                                        "INTEGER", "DATE", "SMALLINT", "NUMERIC(18,2)"};
constexpr int kRigheBlocco = 40;

void scriviTabella(const std::string& cartella, int righe) {
    px::ParadoxTable t;
    t.create(cartella, "CLIENTI.DB", kCampi, 1);
    char codice[16], data[16], qta[24];
    for (int i = 0; i < righe; ++i) {
        std::snprintf(codice, sizeof codice, "C%08d", i);
        std::snprintf(data, sizeof data, "20%02d-%02d-%02d", 10 + i % 10, 1 + i % 12, 1 + i % 28);
        std::snprintf(qta, sizeof qta, "%d.%02d", i / 3, i % 100);
        t.append({codice, "Rossi e figli srl " + std::to_string(i), "Milano",
                  std::to_string(i * 1.25), std::to_string(i / 7.0), std::to_string(i % 5),
                  std::to_string(i), data, i % 2 ? "True" : "False", qta});
    }
    t.close();
}

void importPx(qgbench::Context& ctx, bool server) {
    fb::Database db;
    if (!qgbench::creaDatabase(db, ctx, "importpx", server)) return;
    const int righe = ctx.rows;
    scriviTabella(ctx.tempDir, righe);
    // The table the import makes: the same types, the key on CODICE.
    std::string crea = "CREATE TABLE NUDA (";
    for (size_t i = 0; i < kCampi.size(); ++i)
        crea += std::string(i ? ", " : "") + kCampi[i].name + ' ' + kTipi[i] + (i ? "" : " NOT NULL");
    qgbench::eseguiSql(db, crea + ", PRIMARY KEY (CODICE))");

    auto nuda = [&] {
        px::ParadoxTable t;
        t.open(ctx.tempDir, "CLIENTI.DB");
        std::vector<fb::ColumnType> tipi;
        for (const auto& f : kCampi) tipi.push_back(qg::TipiParadox::colonna(f));
        std::vector<fb::Value> riga(kCampi.size());
        t.first();
        auto prossima = [&]() -> const std::vector<fb::Value>* {
            if (t.eof()) return nullptr;
            for (int i = 0; i < int(kCampi.size()); ++i)
                riga[size_t(i)] = qg::TipiParadox::valore(t, i, kCampi[size_t(i)], tipi[size_t(i)]);
            t.next();
            return &riga;
        };
        if (server)
            qgbench::inserisciABlocchi(db, "NUDA", kTipi, kRigheBlocco, prossima);
        else
            qgbench::inserisciPerRiga(db, "NUDA", int(kCampi.size()), prossima);
        t.close();
    };
    qgbench::BenchPrompter prompter("import px", qg::Prompter::Answer::Yes);
    qg::NullProgress progress;
    qg::ImportazionePx importazione(db, prompter, progress);
    importazione.setChiediConferma(false);
    int id = 0;
    bool completata = true;
    auto importa = [&] {
        completata = importazione.importa(id) == qg::ImportazionePx::Esito::Completata && completata;
    };
    qgbench::Timing base, import;
    for (int run = 0; run < (server ? 2 : 3); ++run) {
        base.keepBest(qgbench::measure(nuda));
        qgbench::eseguiSql(db, "DELETE FROM NUDA");
        id = importazione.registra(QString::fromStdString(ctx.tempDir + "/CLIENTI.DB"),
                                   QStringLiteral("CLIENTI")).value_or(0);
        import.keepBest(qgbench::measure(importa));
        qgbench::eseguiSql(db, "DROP TABLE CLIENTI");
        qgbench::eseguiSql(db, "DELETE FROM STOBDE");
    }
    if (!completata) std::printf("import px: the import did not complete\n");
    if (server) {
        qgbench::printValue("server import px execute block of 40", double(righe) / base.wall, "rows/s");
        qgbench::printValue("server import px", double(righe) / import.wall, "rows/s");
        qgbench::printRatio("server import px/execute block of 40", base.wall / import.wall, ">=", 0.7);
        db.dropDatabase();
        return;
    }
    qgbench::printValue("import px bare insert (cpu)", double(righe) / base.cpu, "rows/cpu-s");
    qgbench::printValue("import px (cpu)", double(righe) / import.cpu, "rows/cpu-s");
    qgbench::printRatio("import px/layer read and bare insert", base.cpu / import.cpu, ">=", 1.0);
}

void embedded(qgbench::Context& ctx) { importPx(ctx, false); }
void server(qgbench::Context& ctx) { importPx(ctx, true); }

QG_BENCHMARK("importpx.1.embedded", embedded);
QG_BENCHMARK("importpx.2.server", server);

}  // namespace
