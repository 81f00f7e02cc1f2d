#pragma once
// A fresh embedded database in a temporary folder, dropped afterwards.
#include <filesystem>
#include <memory>
#include <string>

#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qgtest {

// A temporary folder removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

class TempDatabase {
public:
    explicit TempDatabase(const std::string& charset = "WIN1252",
                          const std::string& defaultCharset = {});
    ~TempDatabase();

    fb::Database& db() { return *db_; }
    const std::string& path() const { return path_; }
    const TempDir& dir() const { return dir_; }
    // A second attachment to the same file (the embedded engine shares it
    // within this process).
    std::unique_ptr<fb::Database> attachAgain(const std::string& charset = "WIN1252") const;

    // Runs statements separated by ";" at the end of a line, each committed.
    void exec(const std::string& script);
    // The first column of the first row, as text ("" for NULL or no row).
    std::string scalar(const std::string& sql);

private:
    TempDir dir_;
    std::string path_;
    std::unique_ptr<fb::Database> db_;
};

// Where the test server listens ("127.0.0.1/port"), empty when none runs.
std::string testServer();
std::string testServerPassword();
// A folder the test server can write into, empty when none runs.
std::string testServerDataDir();

}  // namespace qgtest
