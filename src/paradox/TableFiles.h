#pragma once
// The files of one Paradox table: the .DB and, beside it with the same name,
// its primary index (.PX), memo file (.MB), secondary indexes (.Xnn/.Ynn for
// one field, .XGn/.YGn for the others) and validity checks (.VAL). Names are
// matched without regard to case, as Windows matches them.
//
// Rewriting a table writes each new file as "<name>.qgtmp" beside the old one
// and then publishes them: a journal "<table>.qgpub" listing the names is
// written and synced (from then on the new files count), the temporary files
// are renamed over the old ones, and the journal is removed. A crash before
// the journal leaves the old files as they were; after it, recover() run by
// the next writer completes the renames.
#include <string>
#include <string_view>
#include <vector>

namespace px {

class TableFiles {
public:
    static constexpr std::string_view kTempSuffix = ".qgtmp";
    static constexpr std::string_view kJournalSuffix = ".qgpub";

    // dbFileName as it is on disk.
    TableFiles(std::string folder, std::string dbFileName);

    const std::string& folder() const noexcept { return folder_; }
    const std::string& dbName() const noexcept { return dbName_; }
    // The name without its extension.
    const std::string& base() const noexcept { return base_; }

    // Name of the companion file with extension ext ("PX", "MB", "X02"): the
    // existing file's name when there is one (any case), otherwise the base
    // with ext in the case of the table's own extension.
    std::string companion(std::string_view ext) const;
    // The existing companions whose extension (in upper case) passes keep.
    std::vector<std::string> existing(bool (*keep)(std::string_view upperExt)) const;

    std::string path(std::string_view name) const;
    std::string tempPath(std::string_view name) const;

    // Publishes the temporary files of names (the .DB among them) as
    // described above. Throws Error; once the journal is written a failure
    // leaves it for recover().
    void publish(const std::vector<std::string>& names) const;
    // Completes an interrupted publish (true), or removes the temporary files
    // left by a rewrite that never reached its journal (false).
    bool recover() const;
    // Removes the temporary files and the journal of this table, and the
    // companions of a table that is being created anew.
    void removeAll() const;

    // Extensions of the index files: "X" and two hex digits for one field
    // (the field number), "XG" and one digit or letter for the others; the
    // same with "Y" for their own index files.
    static bool isSingleFieldIndex(std::string_view upperExt) noexcept;
    static bool isCompositeIndex(std::string_view upperExt) noexcept;
    static bool isIndexFile(std::string_view upperExt) noexcept;
    static bool isFamily(std::string_view upperExt) noexcept;
    // The number in an index file's extension: the field number of ".Xnn",
    // the index's number of ".XGn" (0-9, then A-Z for 10-35).
    static int indexNumber(std::string_view upperExt) noexcept;
    // A file name's extension in upper case; empty when it has none.
    static std::string upperExtension(std::string_view fileName);

private:
    void syncFolder() const;
    std::string journalPath() const;

    std::string folder_;
    std::string dbName_;
    std::string base_;
    bool lowerCase_ = false;
};

}  // namespace px
