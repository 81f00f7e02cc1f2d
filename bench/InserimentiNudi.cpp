/*
 * Creates the scratch databases and runs the hand-written row writers that the benchmarks compare
 * against. A writer pulls rows from a ProssimaRiga callback until it returns null, then commits
 * everything in one transaction. inserisciPerRiga binds each row to one prepared INSERT.
 * inserisciABlocchi packs the rows into a prepared EXECUTE BLOCK and sends the rows left over
 * through a plain INSERT. copiaPerRiga feeds inserisciPerRiga from a SELECT that stays open on
 * another database.
 */
#include "InserimentiNudi.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qgbench {

namespace {

// Gives one ? per column, e.g. tabella "NUDA" and 3 columns gives "INSERT INTO NUDA VALUES (?, ?,
// ?)", so the row values must come in table column order.
std::string insert(const std::string& tabella, int colonne) {
    std::string s = "INSERT INTO " + tabella + " VALUES (";
    for (int c = 0; c < colonne; ++c) s += c ? ", ?" : "?";
    return s + ")";
}

}  // namespace

bool creaDatabase(fb::Database& db, const Context& ctx, const std::string& nome, bool server) {
    std::string password;
    if (server) {
        const char* host = std::getenv("QG_TEST_SERVER");
        const char* pw = std::getenv("QG_TEST_SERVER_PASSWORD");
        const char* dati = std::getenv("QG_TEST_SERVER_DATA");
        // The host and the data folder are both required, and an empty value counts as unset; the
        // password may be missing and then becomes empty.
        if (!host || !*host || !dati || !*dati) {
            std::printf(
                "server part left out: QG_TEST_SERVER is not set (scripts/fbserver starts one)\n");
            return false;
        }
        password = pw ? pw : "";
        // The process id keeps separate runs on one server apart, e.g. host "srv", data "/data",
        // nome "sincro-a" and pid 4242 give "srv:/data/sincro-a-4242.fdb".
        db.setDatabaseName(std::string(host) + ":" + dati + "/" + nome + "-" +
                           std::to_string(getpid()) + ".fdb");
        db.setPassword(password);
    } else {
        db.setDatabaseName(ctx.tempDir + "/" + nome + ".fdb");
    }
    db.setUser("SYSDBA");
    db.createDatabase(8192, "WIN1252");
    // The new database is closed before asyncWrites and reopened after it; a failure there only
    // prints a line and the benchmark goes on.
    db.disconnect();
    try {
        asyncWrites(db.databaseName(), password);
    } catch (const fb::Error& e) {
        std::printf("forced writes stay on: %s\n", e.what());
    }
    db.connect();
    return true;
}

void eseguiSql(fb::Database& db, const std::string& sql) {
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    // Callers pass whole EXECUTE BLOCK bodies that refer to :I, so parameter checking is turned
    // off here.
    st.setParamCheck(false);
    st.setSql(sql);
    st.execute();
    tr.commit();
}

void inserisciPerRiga(fb::Database& db, const std::string& tabella, int colonne,
                      const ProssimaRiga& prossima) {
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.setSql(insert(tabella, colonne));
    st.prepare();
    // The pointer from prossima is valid only until the next call, so each row is bound to the
    // parameters before the loop asks for another one.
    while (const std::vector<fb::Value>* v = prossima()) {
        for (int c = 0; c < colonne; ++c) st.paramAt(c).setValue((*v)[size_t(c)]);
        st.execute();
    }
    tr.commit();
}

void inserisciABlocchi(fb::Database& db, const std::string& tabella,
                       const std::vector<std::string>& tipi, int righePerBlocco,
                       const ProssimaRiga& prossima) {
    const int colonne = int(tipi.size());
    std::string sql = "EXECUTE BLOCK (";
    // Declares the parameters P<r>_<c> in row-major order, so row r, column c is parameter
    // r*colonne+c; with 10 columns, row 2, column 3 is parameter 23.
    for (int r = 0; r < righePerBlocco; ++r)
        for (int c = 0; c < colonne; ++c)
            sql += std::string(r || c ? ", " : "") + "P" + std::to_string(r) + "_" +
                   std::to_string(c) + ' ' + tipi[size_t(c)] + " = ?";
    sql += ") AS BEGIN\n";
    for (int r = 0; r < righePerBlocco; ++r) {
        sql += "INSERT INTO " + tabella + " VALUES (";
        for (int c = 0; c < colonne; ++c)
            sql += std::string(c ? ", " : "") + ":P" + std::to_string(r) + "_" + std::to_string(c);
        sql += ");\n";
    }
    sql += "END";
    fb::Transaction tr(db);
    // riga, the single-row INSERT, runs only for the last rows that do not fill a whole block.
    fb::Statement blocco(db, tr), riga(db, tr);
    blocco.setParamCheck(false);
    blocco.setSql(sql);
    blocco.prepare();
    riga.setSql(insert(tabella, colonne));
    // Copies are kept because the callback's pointer would not last until the block is full.
    std::vector<std::vector<fb::Value>> attesa(static_cast<size_t>(righePerBlocco));
    int n = 0;
    while (const std::vector<fb::Value>* v = prossima()) {
        attesa[size_t(n)] = *v;
        if (++n < righePerBlocco) continue;
        for (int r = 0; r < righePerBlocco; ++r)
            for (int c = 0; c < colonne; ++c)
                blocco.paramAt(r * colonne + c).setValue(attesa[size_t(r)][size_t(c)]);
        blocco.execute();
        n = 0;
    }
    // Rows left over, e.g. 105 rows with blocks of 40 run two blocks and then 25 single inserts.
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < colonne; ++c) riga.paramAt(c).setValue(attesa[size_t(r)][size_t(c)]);
        riga.execute();
    }
    tr.commit();
}

void copiaPerRiga(fb::Database& da, const std::string& select, fb::Database& a,
                  const std::string& tabella, int colonne) {
    // The SELECT stays open in a read-only snapshot while inserisciPerRiga pulls rows from it, and
    // the row buffer is reused for every row.
    fb::Transaction tr(da, fb::TransactionOptions::concurrency().readOnly());
    tr.start();
    fb::Statement st(da, tr);
    st.setSql(select);
    st.execute();
    std::vector<fb::Value> riga(static_cast<size_t>(colonne));
    inserisciPerRiga(a, tabella, colonne, [&]() -> const std::vector<fb::Value>* {
        if (st.eof()) return nullptr;
        for (int i = 0; i < colonne; ++i) riga[size_t(i)] = st.field(i).value();
        st.next();
        return &riga;
    });
    st.close();
    tr.commit();
}

}  // namespace qgbench
