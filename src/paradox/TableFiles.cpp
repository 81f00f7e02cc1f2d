/*
 * Names and manages the files of one table, matching names without regard to case. existing
 * filters directory entries by base name and upper-cased extension. companion reuses the case of a
 * file already on disk or follows the table's own extension. publish writes a journal through a
 * temporary name, renames it into place, moves each temporary file over its target, and removes
 * the journal, syncing the folder between steps. recover either replays a leftover journal or
 * deletes stray temporary files.
 */
#include "paradox/TableFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "paradox/Error.h"
#include "paradox/FolderLookup.h"
#include "paradox/RecordCodec.h"

namespace px {
namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalNoCase(s.substr(0, prefix.size()), prefix);
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    // An empty folder means the current directory; a folder that cannot be opened yields no
    // entries.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
    ::closedir(dir);
    return names;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

[[noreturn]] void systemFailure(const std::string& what, const std::string& path) {
    throw Error(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

TableFiles::TableFiles(std::string folder, std::string dbFileName)
    : folder_(std::move(folder)), dbName_(std::move(dbFileName)) {
    auto dot = dbName_.rfind('.');
    base_ = dot == std::string::npos ? dbName_ : dbName_.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : dbName_.substr(dot + 1);
    // True only when the extension has letters and all of them are lower case: "db" yes, "DB" and
    // "Db" no, and an extension of digits alone no.
    lowerCase_ = !ext.empty() && ext == lower(ext) && ext != upper(ext);
}

bool TableFiles::isSingleFieldIndex(std::string_view e) noexcept {
    return e.size() == 3 && (e[0] == 'X' || e[0] == 'Y') &&
           std::isxdigit(static_cast<unsigned char>(e[1])) &&
           std::isxdigit(static_cast<unsigned char>(e[2]));
}

bool TableFiles::isCompositeIndex(std::string_view e) noexcept {
    return e.size() == 3 && (e[0] == 'X' || e[0] == 'Y') && e[1] == 'G' &&
           std::isalnum(static_cast<unsigned char>(e[2]));
}

bool TableFiles::isIndexFile(std::string_view e) noexcept {
    return isSingleFieldIndex(e) || isCompositeIndex(e);
}

int TableFiles::indexNumber(std::string_view e) noexcept {
    auto digit = [](char c) {
        // Letters are read as upper case, so "X1A" gives 1 * 16 + 10 = 26 and "XGB" gives 11.
        return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10;
    };
    return isCompositeIndex(e) ? digit(e[2]) : digit(e[1]) * 16 + digit(e[2]);
}

std::string TableFiles::upperExtension(std::string_view fileName) {
    auto dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string() : upper(fileName.substr(dot + 1));
}

bool TableFiles::isFamily(std::string_view e) noexcept {
    return e == "PX" || e == "MB" || e == "VAL" || isIndexFile(e);
}

std::string TableFiles::path(std::string_view name) const {
    return joinPath(folder_, std::string(name));
}

std::string TableFiles::tempPath(std::string_view name) const {
    return path(name) + std::string(kTempSuffix);
}

std::string TableFiles::journalPath() const { return path(dbName_) + std::string(kJournalSuffix); }

std::string TableFiles::companion(std::string_view ext) const {
    std::string wanted = base_ + "." + std::string(ext);
    if (auto found = findFileNoCase(folder_, wanted)) {
        // Keeps only the file name from the found path, so the on-disk case is kept.
        return found->substr(found->find_last_of('/') + 1);
    }
    return base_ + "." + (lowerCase_ ? lower(ext) : upper(ext));
}

std::vector<std::string> TableFiles::existing(bool (*keep)(std::string_view)) const {
    std::vector<std::string> out;
    for (const auto& name : folderEntries(folder_)) {
        // The dot right after the base keeps "ORDERS2.DB" out when the base is "ORDERS", and the
        // length check requires an extension.
        if (name.size() <= base_.size() + 1 || name[base_.size()] != '.') continue;
        if (!startsWithNoCase(name, base_)) continue;
        if (keep(upper(std::string_view(name).substr(base_.size() + 1)))) out.push_back(name);
    }
    return out;
}

void TableFiles::syncFolder() const {
    int fd = ::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void TableFiles::publish(const std::vector<std::string>& names) const {
    const std::string journal = journalPath();
    const std::string pending = journal + std::string(kTempSuffix);
    {
        // The journal is written under a temporary name and renamed, so it is either complete or
        // absent.
        int fd = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) systemFailure("Impossibile scrivere", pending);
        std::string text;
        for (const auto& n : names) text += n + "\n";
        bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fsync(fd) == 0;
        // close may change errno, so it is saved and restored for the error message.
        int err = errno;
        ::close(fd);
        if (!ok) {
            ::unlink(pending.c_str());
            errno = err;
            systemFailure("Impossibile scrivere", pending);
        }
    }
    if (::rename(pending.c_str(), journal.c_str()) != 0) {
        ::unlink(pending.c_str());
        systemFailure("Impossibile scrivere", journal);
    }
    // The journal's rename is made durable before any table file is replaced.
    syncFolder();
    // From here on the new files count: a failure is completed by recover().
    for (const auto& n : names) {
        // A failure here throws and leaves the journal behind, so recover finishes the renames
        // later.
        if (::rename(tempPath(n).c_str(), path(n).c_str()) != 0) {
            systemFailure("Impossibile sostituire", path(n));
        }
    }
    syncFolder();
    ::unlink(journal.c_str());
    syncFolder();
}

bool TableFiles::recover() const {
    const std::string journal = journalPath();
    if (exists(journal)) {
        std::ifstream in(journal);
        std::string name;
        while (std::getline(in, name)) {
            // Only files of this table, in this folder.
            if (name.find('/') != std::string::npos || !startsWithNoCase(name, base_ + ".")) continue;
            // Entries whose temporary file is already gone were renamed before, so recover can run
            // again after a partial run.
            if (exists(tempPath(name)) && ::rename(tempPath(name).c_str(), path(name).c_str()) != 0) {
                systemFailure("Impossibile sostituire", path(name));
            }
        }
        syncFolder();
        ::unlink(journal.c_str());
        syncFolder();
        return true;
    }
    // Without a journal no new file counts yet, and leftover temporary files are deleted.
    for (const auto& name : folderEntries(folder_)) {
        if (endsWith(name, kTempSuffix) && startsWithNoCase(name, base_ + ".")) {
            ::unlink(path(name).c_str());
        }
    }
    return false;
}

void TableFiles::removeAll() const {
    ::unlink(journalPath().c_str());
    recover();  // no journal now: removes the temporary files
    for (const auto& name : existing(&TableFiles::isFamily)) ::unlink(path(name).c_str());
}

}  // namespace px
