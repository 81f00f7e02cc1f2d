#pragma once
// File tests and operations, without state. Paths may be written as Windows wrote
// them ("\" separators, any letter case); they are read as local paths.
#include <QString>

namespace qg {

class TFile {
public:
    TFile() = delete;

    static bool Exists(const QString& path);
    // Copies, overwriting an existing target; true on success. A failed copy leaves
    // an existing target as it was.
    static bool Copy(const QString& source, const QString& target);
    static bool Delete(const QString& path);
    // Gives the file a new name in its own folder. Nothing happens when the new name
    // differs from the old one only in letter case. The file is never lost: the old
    // name goes only once the file is there under the new one. True when the file was
    // renamed.
    static bool Rename(const QString& path, const QString& newName);
    // False when the file does not exist; true when it cannot be opened for reading,
    // or another open of it holds a lock (an exclusive or shared lock of flock, a
    // write lock of fcntl), or the office suite's lock file ".~lock.<name>#" lies
    // beside it.
    static bool IsInUse(const QString& path);
};

}  // namespace qg
