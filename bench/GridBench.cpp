// The grid on a table of a million rows: the time to show its first 100 rows
// against fetching 100 rows with a bare statement in the same process, and the
// memory the grid's rows hold then against the semicolon-file size of those rows.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Bench.h"
#include "core/common/Prompter.h"
#include "core/grid/GridAspettoStore.h"
#include "core/grid/TVKSGridLogica.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// The grid never asks anything here.
class SilentPrompter final : public qg::Prompter {
public:
    void info(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    Answer question(const QString&, Buttons) override { return Answer::Cancel; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputTwo(const QString&, const QString&, QString&, QString&) override { return false; }
    bool inputDate(const QString&, const QString&, QDate&) override { return false; }
    bool chooseOpenFile(const QString&, const QString&, QString&) override { return false; }
    bool chooseSaveFile(const QString&, const QString&, QString&) override { return false; }
    bool chooseFolder(const QString&, QString&) override { return false; }
    bool chooseTable(const QString&, const QStringList&, QString&) override { return false; }
};

constexpr int kScreen = 100;

void benchGrid(qgbench::Context& ctx) {
    const int rows = ctx.rows == 200000 ? 1000000 : ctx.rows;  // a million unless asked otherwise
    fb::Database db;
    db.setDatabaseName(ctx.tempDir + "/grid.fdb");
    db.setCharset("WIN1252");
    db.createDatabase(8192);
    {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(
            "CREATE TABLE MOVIMENTI (CODICE INTEGER NOT NULL PRIMARY KEY, RAGSOC VARCHAR(40),\n"
            " CITTA VARCHAR(30), DATADOC DATE, IMPORTO NUMERIC(15,2), NOTE VARCHAR(80))");
        st.execute();
        tr.commit();
        const double s = qgbench::seconds([&] {
            fb::Statement fill(db, tr);
            fill.setParamCheck(false);
            fill.setSql("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " +
                        std::to_string(rows) +
                        ") DO BEGIN INSERT INTO MOVIMENTI VALUES (:I, 'Cliente ' || :I, 'Milano', "
                        "DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'), :I * 1.25, "
                        "'Consegna ordine numero ' || :I); I = I + 1; END END");
            fill.execute();
            tr.commit();
        });
        qgbench::printValue("grid.fill " + std::to_string(rows) + " rows", s * 1000, "ms");
    }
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
    SilentPrompter prompter;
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
    raw();
    grid();  // warm both up, and store the look once
    salva = false;
    double tRaw = 1e9, tGrid = 1e9;
    for (int i = 0; i < 5; ++i) {
        tRaw = std::min(tRaw, qgbench::seconds([&] { raw(); }));
        tGrid = std::min(tGrid, qgbench::seconds([&] { grid(); }));
    }
    qgbench::printValue("grid.first 100 rows/raw fetch (raw, us)", tRaw * 1e6, "us");
    qgbench::printValue("grid.first 100 rows/raw fetch (grid, us)", tGrid * 1e6, "us");
    qgbench::printRatio("grid.first 100 rows/raw fetch", tGrid / tRaw, "<=", 2);
    qgbench::printValue("grid.rows held (bytes)", double(memoria), "B");
    qgbench::printValue("grid.csv of the rows fetched (bytes)", double(csv), "B");
    qgbench::printRatio("grid.memory/csv", double(memoria) / double(std::max<size_t>(csv, 1)),
                        "<=", 2);
    db.dropDatabase();
}

QG_BENCHMARK("grid.1.first-screen", benchGrid);

}  // namespace
