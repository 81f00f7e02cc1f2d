/*
 * Builds the throwaway databases for the tests. TempDir creates a unique folder under TMPDIR, or
 * under /tmp, and removes it with its contents. TempDatabase creates test.fdb inside that folder
 * as SYSDBA and drops the file in its own destructor. dir_ is declared first, so it is destroyed
 * last, after db_, and the folder outlives the database it holds. exec runs a script one statement
 * at a time and commits each one; scalar reads a single value.
 */
#include "support/TempDatabase.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace qgtest {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the XXXXXX in place, which is why it is
    // handed the string's writable buffer.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/qgtest-XXXXXX";
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TempDatabase::TempDatabase(const std::string& charset, const std::string& defaultCharset)
    : path_(dir_.file("test.fdb")), db_(std::make_unique<fb::Database>()) {
    db_->setDatabaseName(path_);
    db_->setUser("SYSDBA");
    db_->setCharset(charset);
    db_->createDatabase(4096, defaultCharset);
}

TempDatabase::~TempDatabase() {
    try {
        // The database is dropped only while still attached, and every exception is swallowed. If
        // a test disconnected, the file is left for TempDir to delete.
        if (db_->connected()) db_->dropDatabase();
    } catch (...) {
    }
}

std::unique_ptr<fb::Database> TempDatabase::attachAgain(const std::string& charset) const {
    auto db = std::make_unique<fb::Database>();
    db->setDatabaseName(path_);
    db->setUser("SYSDBA");
    db->setCharset(charset);
    db->connect();
    return db;
}

void TempDatabase::exec(const std::string& script) {
    fb::Transaction tr(*db_);
    std::string current;
    // Text that is only whitespace is discarded instead of executed, so blank lines after the last
    // ";" run nothing.
    auto flush = [&] {
        auto first = current.find_first_not_of(" \r\n\t");
        if (first == std::string::npos) {
            current.clear();
            return;
        }
        fb::Statement st(*db_, tr);
        st.setParamCheck(false);
        st.setSql(current);
        st.execute();
        // Every statement is committed before the next one runs, so later statements can use
        // tables that earlier ones created.
        tr.commit();
        current.clear();
    };
    size_t start = 0;
    while (start < script.size()) {
        size_t nl = script.find('\n', start);
        std::string line = script.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? script.size() : nl + 1;
        auto end = line.find_last_not_of(" \r\t");
        // Only a ";" at the end of a line, ignoring trailing spaces, tabs and CR, ends a
        // statement, and the ";" itself is dropped. For example, "CREATE TABLE A (X INTEGER);\r"
        // sends "CREATE TABLE A (X INTEGER)". A ";" in the middle of a line does not split it.
        if (end != std::string::npos && line[end] == ';') {
            current += line.substr(0, end);
            flush();
        } else {
            current += line + "\n";
        }
    }
    // Runs a final statement that has no closing ";".
    flush();
}

std::string TempDatabase::scalar(const std::string& sql) {
    fb::Transaction tr(*db_);
    fb::Statement st(*db_, tr);
    st.setSql(sql);
    st.execute();
    // No row gives "", and only column 0 of the first row is read.
    std::string r = st.eof() ? std::string() : st.field(0).asString();
    st.close();
    tr.commit();
    return r;
}

std::string testServer() {
    // Each of these three returns "" when its environment variable is unset.
    const char* s = std::getenv("QG_TEST_SERVER");
    return s ? s : "";
}
std::string testServerPassword() {
    const char* s = std::getenv("QG_TEST_SERVER_PASSWORD");
    return s ? s : "";
}
std::string testServerDataDir() {
    const char* s = std::getenv("QG_TEST_SERVER_DATA");
    return s ? s : "";
}

}  // namespace qgtest
