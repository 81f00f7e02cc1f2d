// The client layer against the bare client library: a prepared INSERT loop and
// a full fetch of a 10-column table, on a temporary embedded database.
#include <ibase.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Bench.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// Sizes the XSQLDAs and the indicator array of the bare loops, and has to match the ten columns of
// kCreate.
constexpr int kColumns = 10;

// %s receives the table name through snprintf in BenchDb::createTable.
const char* kCreate =
    "CREATE TABLE %s (CODICE INTEGER NOT NULL PRIMARY KEY, RAGSOC VARCHAR(40),\n"
    " INDIRIZZO VARCHAR(40), CITTA VARCHAR(40), IMPORTO NUMERIC(15,2), SALDO NUMERIC(15,2),\n"
    " DATADOC DATE, AGGIORNATO TIMESTAMP, STATO SMALLINT, NOTE VARCHAR(200))";

// One row of the benchmark, prepared before the clock starts: the text both in
// UTF-8 (for our layer) and in the connection's WIN1252 (for the bare loop).
struct Row {
    int32_t codice;
    std::string text[4];       // RAGSOC, INDIRIZZO, CITTA, NOTE as UTF-8
    std::string bytes[4];      // the same in WIN1252
    int64_t importo, saldo;    // cents
    fb::Date date;
    fb::Timestamp ts;
    int16_t stato;
    // True on every row whose index is a multiple of ten, the first row included; the row's SALDO
    // is then written as NULL.
    bool nullSaldo;
};

// Deterministic for a given seed. Words are added until the text holds at least len bytes, then it
// is cut to len. With accents, about one word in eight gets a two-byte "à" after it, so the UTF-8
// text can be longer in bytes than in characters.
std::string randomText(uint64_t& seed, size_t minLen, size_t maxLen, bool accents) {
    // Each call advances seed by a 64-bit multiply and add and returns its top 31 bits.
    auto rnd = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(seed >> 33);
    };
    static const char* words[] = {"Rossi", "Bianchi", "via", "Roma", "Milano", "srl", "spa",
                                  "Verdi", "piazza", "Garibaldi", "corso", "Torino", "e", "figli",
                                  "Napoli", "commerciale", "ordine", "consegna", "fattura"};
    std::string s;
    // For minLen 4 and maxLen 20, len is between 4 and 20. With minLen 0, len can be 0, and the
    // text is then empty.
    size_t len = minLen + rnd() % (maxLen - minLen + 1);
    while (s.size() < len) {
        if (!s.empty()) s += ' ';
        s += words[rnd() % (sizeof words / sizeof *words)];
        if (accents && rnd() % 8 == 0) s += "\xC3\xA0";  // à
    }
    // Cut on a character boundary.
    size_t n = std::min(len, s.size());
    while (n > 0 && (uint8_t(s[n]) & 0xC0) == 0x80) --n;
    // Stepping back over UTF-8 continuation bytes (10xxxxxx) means an "à" is never split in half.
    // Trimming the trailing spaces afterwards can make the text shorter than len.
    s.resize(n);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The fixed seed 42 makes every call produce the same rows. The WIN1252 bytes come from the
// database's codec, so the bare loop can send them without any conversion.
std::vector<Row> makeRows(const fb::Codec& codec, int n) {
    std::vector<Row> rows;
    rows.resize(size_t(n));
    uint64_t seed = 42;
    for (int i = 0; i < n; ++i) {
        Row& r = rows[size_t(i)];
        r.codice = i + 1;
        r.text[0] = randomText(seed, 8, 40, true);
        r.text[1] = randomText(seed, 10, 40, false);
        r.text[2] = randomText(seed, 4, 20, false);
        r.text[3] = randomText(seed, 0, 120, true);
        for (int k = 0; k < 4; ++k) r.bytes[k] = codec.fromUtf8(r.text[k]);
        // importo = (i·7919 mod 10⁸) − 10⁶ cents: row 0 gets −1,000,000 (−10000.00) and row 1 gets
        // −992,081; the largest possible value, 98,999,999, fits NUMERIC(15,2).
        r.importo = (int64_t(i) * 7919) % 100000000 - 1000000;
        r.saldo = (int64_t(i) * 104729) % 1000000;
        r.nullSaldo = i % 10 == 0;
        // The dates cycle through 3000 consecutive days and the timestamps through 1000. For i =
        // 25 the time is 01:25:55, since 25·7 mod 60 = 55.
        r.date = fb::Date::fromFirebirdDays(58000 + i % 3000);
        r.ts = fb::Timestamp{fb::Date::fromFirebirdDays(59000 + i % 1000),
                             fb::Time{i % 24, i % 60, (i * 7) % 60, 0}};
        r.stato = int16_t(i % 5);
    }
    return rows;
}

// Any nonzero return code from the client library becomes an fb::Error built from the status
// vector.
void check(ISC_STATUS* status, ISC_STATUS rc) {
    if (rc) throw fb::Error::fromStatus(status);
}

// The XSQLDA comes from calloc, so it is released with free.
struct XsqldaFree {
    void operator()(XSQLDA* p) const { std::free(p); }
};
// Allocates XSQLDA_LENGTH(n) zeroed bytes and sets sqln, the capacity, to n; sqld, the number in
// use, is set by the caller or by prepare.
std::unique_ptr<XSQLDA, XsqldaFree> newXsqlda(int n) {
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    p->version = SQLDA_VERSION1;
    p->sqln = short(n);
    return std::unique_ptr<XSQLDA, XsqldaFree>(p);
}

// A database shared by the benchmarks of this file.
struct BenchDb {
    // The database is disconnected so forced writes can be turned off, then reconnected. If that
    // step fails, the failure is only printed and the benchmark goes on.
    explicit BenchDb(const qgbench::Context& ctx) {
        const std::string path = ctx.tempDir + "/fbclient.fdb";
        db.setDatabaseName(path);
        db.setUser("SYSDBA");
        db.setCharset("WIN1252");
        db.createDatabase(8192);
        db.disconnect();
        try {
            qgbench::asyncWrites(path);
        } catch (const fb::Error& e) {
            std::printf("forced writes stay on: %s\n", e.what());
        }
        db.connect();
        rows = makeRows(db.codec(), ctx.rows);
    }
    // Exceptions thrown by the drop are swallowed, so a failure while cleaning up never escapes
    // the destructor.
    ~BenchDb() {
        try {
            db.dropDatabase();
        } catch (...) {
        }
    }
    // Each table is created and committed in its own transaction before any insert into it is
    // prepared.
    void createTable(const char* name) {
        char sql[1024];
        std::snprintf(sql, sizeof sql, kCreate, name);
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        tr.commit();
    }
    fb::Database db;
    std::vector<Row> rows;
    std::string filledTable;  // a table holding every row, once one was filled
};

// Built on the first call and shared by both benchmarks, so the first call's ctx.rows decides the
// row count. It is released at static destruction, which drops the database.
BenchDb& benchDb(const qgbench::Context& ctx) {
    static std::unique_ptr<BenchDb> db;
    if (!db) db = std::make_unique<BenchDb>(ctx);
    return *db;
}

const char* kInsert = "INSERT INTO %s VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// (a) the INSERT loop on the bare client library, the XSQLDA filled by hand.
void insertBare(BenchDb& b, const char* table) {
    // Runs its own transaction on the Database's handle, with dialect 3 for the prepare and the
    // executes, outside fb::Transaction.
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    check(st, isc_start_transaction(st, &tr, 1, b.db.handle(), 0, nullptr));
    isc_stmt_handle stmt = 0;
    check(st, isc_dsql_allocate_statement(st, b.db.handle(), &stmt));
    char sql[256];
    std::snprintf(sql, sizeof sql, kInsert, table);
    check(st, isc_dsql_prepare(st, &tr, &stmt, 0, sql, 3, nullptr));

    auto in = newXsqlda(kColumns);
    in->sqld = kColumns;
    short ind[kColumns] = {};
    int32_t codice;
    // Each buffer holds a two-byte length followed by up to 200 bytes, the SQL_VARYING layout,
    // sized for NOTE, the widest column.
    char vtext[4][2 + 200];
    int64_t importo, saldo;
    ISC_DATE date;
    ISC_TIMESTAMP ts;
    int16_t stato;
    // OR-ing 1 into the type marks the parameter as nullable, so the server reads its indicator.
    // IMPORTO and SALDO carry scale -2, so their cents become two decimals.
    auto set = [&](int i, short type, short len, void* data, short scale = 0) {
        XSQLVAR& v = in->sqlvar[i];
        v.sqltype = short(type | 1);
        v.sqllen = len;
        v.sqlscale = scale;
        v.sqldata = static_cast<char*>(data);
        v.sqlind = &ind[i];
        // Text tagged with the connection character set, as the server
        // describes the parameters: it converts into the column's own.
        if (type == SQL_VARYING) v.sqlsubtype = short(b.db.codec().charsetId());
    };
    set(0, SQL_LONG, 4, &codice);
    set(1, SQL_VARYING, 40, vtext[0]);
    set(2, SQL_VARYING, 40, vtext[1]);
    set(3, SQL_VARYING, 40, vtext[2]);
    set(4, SQL_INT64, 8, &importo, -2);
    set(5, SQL_INT64, 8, &saldo, -2);
    set(6, SQL_TYPE_DATE, sizeof date, &date);
    set(7, SQL_TIMESTAMP, sizeof ts, &ts);
    set(8, SQL_SHORT, 2, &stato);
    set(9, SQL_VARYING, 200, vtext[3]);
    // The XSQLDA points at fixed buffers, so each row only overwrites their contents before
    // execute.
    for (const Row& r : b.rows) {
        codice = r.codice;
        for (int k = 0; k < 4; ++k) {
            // The length is copied in host byte order ahead of the bytes, as the SQL_VARYING
            // layout expects.
            uint16_t len = uint16_t(r.bytes[k].size());
            std::memcpy(vtext[k], &len, 2);
            std::memcpy(vtext[k] + 2, r.bytes[k].data(), len);
        }
        importo = r.importo;
        saldo = r.saldo;
        // SALDO is the only column that can be NULL; an indicator of -1 marks it NULL and 0 clears
        // that from the row before.
        ind[5] = r.nullSaldo ? -1 : 0;
        date = r.date.toFirebirdDays();
        ts.timestamp_date = r.ts.date.toFirebirdDays();
        ts.timestamp_time = r.ts.time.toFirebirdTime();
        stato = r.stato;
        check(st, isc_dsql_execute(st, &tr, &stmt, 3, in.get()));
    }
    // DSQL_drop releases the statement handle before the transaction is committed.
    check(st, isc_dsql_free_statement(st, &stmt, DSQL_drop));
    check(st, isc_commit_transaction(st, &tr));
}

// (b) the same loop through fb::Statement, parameters set by name.
void insertStatement(BenchDb& b, const char* table) {
    fb::Transaction tr(b.db);
    fb::Statement st(b.db, tr);
    char sql[512];
    std::snprintf(sql, sizeof sql,
                  "INSERT INTO %s VALUES (:CODICE, :RAGSOC, :INDIRIZZO, :CITTA, :IMPORTO, :SALDO,\n"
                  " :DATADOC, :AGGIORNATO, :STATO, :NOTE)",
                  table);
    st.setSql(sql);
    st.prepare();
    // The UTF-8 texts are passed, not the prepared WIN1252 bytes, so any conversion done by the
    // layer falls inside the timed loop.
    for (const Row& r : b.rows) {
        st.param("CODICE").setInt(r.codice);
        st.param("RAGSOC").setString(r.text[0]);
        st.param("INDIRIZZO").setString(r.text[1]);
        st.param("CITTA").setString(r.text[2]);
        st.param("IMPORTO").setDecimal(fb::Decimal{r.importo, 2});
        if (r.nullSaldo)
            st.param("SALDO").setNull();
        else
            st.param("SALDO").setDecimal(fb::Decimal{r.saldo, 2});
        st.param("DATADOC").setDate(r.date);
        st.param("AGGIORNATO").setTimestamp(r.ts);
        st.param("STATO").setInt(r.stato);
        st.param("NOTE").setString(r.text[3]);
        st.execute();
    }
    tr.commit();
}

// Every run inserts into two new, empty tables, such as INS_BARE0 and INS_STMT0, so the bare and
// statement loops always start from the same state.
void benchInsert(qgbench::Context& ctx) {
    BenchDb& b = benchDb(ctx);
    // Alternate, and keep the best of three runs of each, so that neither pays
    // alone for the file growing, the cache warming or a busy machine.
    qgbench::Timing a, s;
    for (int run = 0; run < 3; ++run) {
        const std::string bare = "INS_BARE" + std::to_string(run);
        const std::string stmt = "INS_STMT" + std::to_string(run);
        b.createTable(bare.c_str());
        b.createTable(stmt.c_str());
        a.keepBest(qgbench::measure([&] { insertBare(b, bare.c_str()); }));
        s.keepBest(qgbench::measure([&] { insertStatement(b, stmt.c_str()); }));
    }
    const double n = double(b.rows.size());
    qgbench::printValue("insert bare", n / a.wall, "rows/s");
    qgbench::printValue("insert statement", n / s.wall, "rows/s");
    qgbench::printValue("insert bare (cpu)", n / a.cpu, "rows/cpu-s");
    qgbench::printValue("insert statement (cpu)", n / s.cpu, "rows/cpu-s");
    // The statement loop passes when its CPU rate is at least 0.9 times the bare loop's: with bare
    // at 1.8 s and statement at 2.0 s, the ratio is 0.9.
    qgbench::printRatio("insert statement/bare", a.cpu / s.cpu, ">=", 0.9);
    // The first run filled INS_STMT0 with every row, so benchFetch can read it without inserting
    // again.
    b.filledTable = "INS_STMT0";
}

// (c) every row fetched on the bare client library, each message copied into
// one vector.
size_t fetchBare(BenchDb& b, const std::string& table, size_t& rowsOut) {
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    check(st, isc_start_transaction(st, &tr, 1, b.db.handle(), 0, nullptr));
    isc_stmt_handle stmt = 0;
    check(st, isc_dsql_allocate_statement(st, b.db.handle(), &stmt));
    auto out = newXsqlda(kColumns);
    std::string sql = "SELECT * FROM " + table;
    check(st, isc_dsql_prepare(st, &tr, &stmt, 0, sql.c_str(), 3, out.get()));
    size_t size = 0;
    std::vector<size_t> offsets;
    // Each column starts at an offset rounded up to a multiple of 8, with 2 more bytes for a
    // VARYING's length. An INTEGER sits at 0, and a 40-byte VARCHAR at 8 ends at 50, so the next
    // column starts at 56.
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        size = (size + 7) / 8 * 8;
        offsets.push_back(size);
        size += size_t(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
    }
    const size_t dataSize = size;
    // One buffer holds the data area followed by one short indicator per column.
    std::vector<char> buf(dataSize + sizeof(short) * size_t(out->sqld));
    short* inds = reinterpret_cast<short*>(buf.data() + dataSize);
    for (int i = 0; i < out->sqld; ++i) {
        out->sqlvar[i].sqldata = buf.data() + offsets[size_t(i)];
        out->sqlvar[i].sqlind = &inds[i];
        // Every output column is marked nullable so the fetch fills its indicator.
        out->sqlvar[i].sqltype |= 1;
    }
    check(st, isc_dsql_execute(st, &tr, &stmt, 3, nullptr));
    std::vector<char> all;
    size_t n = 0;
    ISC_STATUS rc;
    // Each fetch overwrites buf, and the whole message is then appended to all. The code 100 ends
    // the loop normally; any other nonzero code is thrown below.
    while ((rc = isc_dsql_fetch(st, &stmt, 3, out.get())) == 0) {
        all.insert(all.end(), buf.begin(), buf.end());
        ++n;
    }
    if (rc != 100) throw fb::Error::fromStatus(st);
    check(st, isc_dsql_free_statement(st, &stmt, DSQL_drop));
    check(st, isc_commit_transaction(st, &tr));
    rowsOut = n;
    // Returns the capacity, the bytes actually reserved including the vector's spare room, which
    // serves as the bare memory figure.
    return all.capacity();
}

void benchFetch(qgbench::Context& ctx) {
    BenchDb& b = benchDb(ctx);
    // If benchInsert did not run first, the table is filled here with the bare insert loop.
    if (b.filledTable.empty()) {
        b.createTable("FETCH_T");
        insertBare(b, "FETCH_T");
        b.filledTable = "FETCH_T";
    }
    const std::string table = b.filledTable;
    size_t rawRows = 0, rawBytes = 0;
    // This first fetch is not measured.
    fetchBare(b, table, rawRows);  // warms the page cache

    qgbench::Timing c, d;
    size_t dsBytes = 0, csvBytes = 0;
    int dsRows = 0;
    for (int run = 0; run < 2; ++run) {
        c.keepBest(qgbench::measure([&] { rawBytes = fetchBare(b, table, rawRows); }));
        fb::Transaction tr(b.db);
        fb::Dataset ds(b.db, tr);
        ds.setSql("SELECT * FROM " + table);
        d.keepBest(qgbench::measure([&] {
            ds.open();
            ds.fetchAll();
        }));
        dsRows = ds.recordCount();
        dsBytes = ds.memoryBytes();
        // The CSV size is counted once, on the first run. Each value adds its text plus one
        // separator, and each row adds 1 more because CR LF takes two bytes in place of the last
        // ';'. Ten values with 100 bytes of text give 100 + 9 + 2 = 111 bytes.
        if (run == 0) {
            // The rows as semicolon text: values, ";" between them, CR LF after.
            for (int r = 0; r < dsRows; ++r) {
                for (int col = 0; col < ds.fieldCount(); ++col)
                    csvBytes += ds.rowValue(r, col).asString().size() + 1;
                csvBytes += 1;  // CR LF in place of the last ";"
            }
        }
        ds.close();
        tr.commit();
    }
    if (size_t(dsRows) != rawRows) throw fb::Error("the dataset fetched another number of rows");
    const double n = double(rawRows);
    qgbench::printValue("fetch bare", n / c.wall, "rows/s");
    qgbench::printValue("fetch dataset", n / d.wall, "rows/s");
    qgbench::printValue("fetch bare (cpu)", n / c.cpu, "rows/cpu-s");
    qgbench::printValue("fetch dataset (cpu)", n / d.cpu, "rows/cpu-s");
    qgbench::printRatio("fetch dataset/bare", c.cpu / d.cpu, ">=", 0.8);
    std::printf("memory per row: dataset %.1f bytes, csv %.1f bytes, bare buffers %.1f bytes\n",
                double(dsBytes) / n, double(csvBytes) / n, double(rawBytes) / n);
    // The dataset passes when its memory is at most twice the size of the same rows as semicolon
    // text.
    qgbench::printRatio("dataset memory/csv size", double(dsBytes) / double(csvBytes), "<=", 2.0);
}

QG_BENCHMARK("fb.1.insert", benchInsert);
QG_BENCHMARK("fb.2.fetch", benchFetch);

}  // namespace
