/*
 * Looks a file up in a folder without regard to ASCII case. The exact joined path is tried first
 * with stat. Otherwise the folder is scanned with readdir, comparing names byte by byte through
 * std::tolower. Matches are sorted so that the result is repeatable, and the first match that is a
 * regular file is returned.
 */
#include "paradox/FolderLookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace px {
namespace {

// Both strings must end at the same index; a prefix match is not equal.
bool equalNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && !b[i];
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string joinPath(const std::string& folder, const std::string& name) {
    // An empty folder means the current directory, so the name is returned unchanged.
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::optional<std::string> findFileNoCase(const std::string& folder, const std::string& name) {
    std::string exact = joinPath(folder, name);
    if (isRegularFile(exact)) return exact;
    // "." for an empty folder matches joinPath, which then returns bare names.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> matches;
    while (dirent* e = ::readdir(dir)) {
        if (equalNoCase(name, e->d_name)) matches.emplace_back(e->d_name);
    }
    ::closedir(dir);
    std::sort(matches.begin(), matches.end());  // the same choice every time
    for (const auto& m : matches) {
        std::string path = joinPath(folder, m);
        // Entries that match by name but are directories or other non-regular files are skipped.
        if (isRegularFile(path)) return path;
    }
    return std::nullopt;
}

}  // namespace px
