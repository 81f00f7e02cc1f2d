// The grid on a table of a million rows: the CPU time to show its first 100 rows
// against fetching 100 rows with a bare statement in the same process, in both orders, and the
// memory the grid's rows hold then against the semicolon-file size of those rows.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Bench.h"
#include "BenchPrompter.h"
#include "Movimenti.h"
#include "core/grid/GridAspettoStore.h"
#include "core/grid/TVKSGridLogica.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

constexpr int kScreen = 100;

void benchGrid(qgbench::Context& ctx) {
    const int rows = ctx.rows == 200000 ? 1000000 : ctx.rows;  // a million unless asked otherwise
    const auto base = qgbench::creaMovimenti(ctx, "grid", rows);
    fb::Database& db = *base;
    qg::GridAspettoStore::creaTabelle(db);

    // Bare: a statement, 100 rows, every value read as text.
    auto raw = [&] {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql("SELECT * FROM MOVIMENTI");
        size_t bytes = 0;
        int n = 0;
        for (st.execute(); !st.eof() && n < kScreen; st.next(), ++n)
            for (int c = 0; c < st.fieldCount(); ++c) bytes += st.field(c).asString().size();
        st.close();
        tr.commit();
        return bytes;
    };
    // The grid: open, first screen through the model as a view asks for it.
    qgbench::BenchPrompter prompter("grid");
    size_t memoria = 0, csv = 0;
    bool salva = true;
    auto grid = [&] {
        fb::Dataset ds(db);
        qg::TVKSGridLogica g(prompter);
        g.CodiceProgetto = 526;
        g.setSituazione(1);
        g.Utente = 1;
        g.TabellaPiccola = true;
        g.SQLIniziale = QStringList{QStringLiteral("SELECT * FROM MOVIMENTI")};
        g.SorgenteDati(&ds);
        g.Apri();
        qg::GridModel* m = g.model();
        while (m->rowCount() < kScreen && m->canFetchMore({})) m->fetchMore({});
        size_t bytes = 0;
        for (int r = 0; r < kScreen; ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                bytes += m->index(r, c).data().toString().size();
        memoria = ds.memoryBytes();
        csv = 0;
        for (int r = 0; r < ds.recordCount(); ++r) {
            for (int c = 0; c < ds.fieldCount(); ++c)
                csv += ds.rowValue(r, c).asString().size() + (c + 1 < ds.fieldCount() ? 1 : 2);
        }
        if (salva) g.SalvaAspetto();
        return bytes;
    };
    // Let the engine settle after the fill: one full read sweeps the new pages, so that
    // neither side pays for the writes still going on behind the first one.
    {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql("SELECT COUNT(*) FROM MOVIMENTI");
        st.execute();
        st.close();
        tr.commit();
    }
    raw();
    grid();  // warm both up, and store the look once
    salva = false;
    // Both orders, so that neither side always runs in the other's wake; CPU time.
    qgbench::Timing rawPrima[2], gridPoi[2];
    for (int i = 0; i < 20; ++i) {
        const int ordine = i % 2;  // 0: the bare fetch first, 1: the grid first
        if (ordine == 0) rawPrima[0].keepBest(qgbench::measure([&] { raw(); }));
        gridPoi[ordine].keepBest(qgbench::measure([&] { grid(); }));
        if (ordine == 1) rawPrima[1].keepBest(qgbench::measure([&] { raw(); }));
    }
    const char* nomi[2] = {"bare fetch first", "grid first"};
    for (int o = 0; o < 2; ++o) {
        std::printf("grid.first %d rows, %s: raw %.0f us, grid %.0f us (CPU)\n", kScreen, nomi[o],
                    rawPrima[o].cpu * 1e6, gridPoi[o].cpu * 1e6);
        qgbench::printRatio(std::string("grid.first 100 rows/raw fetch, ") + nomi[o],
                            gridPoi[o].cpu / rawPrima[o].cpu, "<=", 1.5);
    }
    qgbench::printValue("grid.rows held (bytes)", double(memoria), "B");
    qgbench::printValue("grid.csv of the rows fetched (bytes)", double(csv), "B");
    qgbench::printRatio("grid.memory/csv", double(memoria) / double(std::max<size_t>(csv, 1)),
                        "<=", 2);
    db.dropDatabase();
}

QG_BENCHMARK("grid.1.first-screen", benchGrid);

}  // namespace
