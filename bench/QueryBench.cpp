// The query engine on a table of a million rows: a filtered definition composed,
// run and read up to its first screen of rows, against the very SQL the engine
// composed run by a bare statement in the same process. The ratio is the engine's
// own cost (composition, dataset, look) over the server's.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Bench.h"
#include "BenchPrompter.h"
#include "Movimenti.h"
#include "core/query/MotoreQuery.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

constexpr int kScreen = 100;

void benchQuery(qgbench::Context& ctx) {
    const int rows = ctx.rows == 200000 ? 1000000 : ctx.rows;  // a million unless asked otherwise
    const auto base = qgbench::creaMovimenti(ctx, "query", rows);
    fb::Database& db = *base;

    // Clients whose name holds "7", of Milan, from 2016 on, with four fields shown.
    const qg::Definizione def{{1, "CODICE", 1, ""},
                              {2, "RAGSOC", 1, "7"},
                              {3, "CITTA", 0, "Milano"},
                              {4, "DATADOC", 1, "(DATADOC>='01/01/2016')"},
                              {5, "IMPORTO", 1, ""},
                              {6, "NOTE", 0, ""}};
    qg::ParametriEsecuzione p;
    p.tabellaPrincipale = QStringLiteral("MOVIMENTI");
    qgbench::BenchPrompter prompter("query");
    std::string sql;

    auto motore = [&] {
        qg::MotoreQuery m(db, prompter);
        if (!m.EseguiInterrogazione(def, p)) return size_t(0);
        fb::Dataset& r = m.risultato();
        size_t bytes = 0;
        int n = 0;
        for (r.first(); !r.eof() && n < kScreen; r.next(), ++n)
            for (int c = 0; c < r.fieldCount(); ++c) bytes += r.value(c).asString().size();
        sql = m.sql().join(u'\n').toStdString();
        m.rilascia();
        if (db.defaultTransaction().active()) db.defaultTransaction().commit();
        return bytes;
    };
    auto raw = [&] {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(sql);
        size_t bytes = 0;
        int n = 0;
        for (st.execute(); !st.eof() && n < kScreen; st.next(), ++n)
            for (int c = 0; c < st.fieldCount(); ++c) bytes += st.field(c).asString().size();
        st.close();
        tr.commit();
        return bytes;
    };
    const size_t letti = motore();  // warms up and gives the SQL
    if (letti == 0 || raw() == 0) {
        std::printf("query: the definition gave no rows\n");
        db.dropDatabase();
        return;
    }
    qgbench::Timing tMotore, tRaw;
    for (int i = 0; i < 5; ++i) {
        tRaw.keepBest(qgbench::measure([&] { raw(); }));
        tMotore.keepBest(qgbench::measure([&] { motore(); }));
    }
    qgbench::printValue("query.first 100 rows (raw, us)", tRaw.wall * 1e6, "us");
    qgbench::printValue("query.first 100 rows (engine, us)", tMotore.wall * 1e6, "us");
    qgbench::printRatio("query.engine/raw first screen", tMotore.cpu / tRaw.cpu, "<=", 1.5);
    db.dropDatabase();
}

}  // namespace

QG_BENCHMARK("query", benchQuery);
