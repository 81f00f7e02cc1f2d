#pragma once
// Reads memo and blob values from a table's memo file (.MB).
//
// The last ten bytes of a memo field in the record locate the value: a 32-bit
// position (the block's file offset, with the entry number within the block in
// its low byte, 0xFF for a block that holds one value alone), the 32-bit
// length and a modification number. Values no longer than the rest of the
// field are kept whole in the record and need no memo file.
#include <string>
#include <string_view>

namespace px {

class MemoFile {
public:
    MemoFile() = default;
    ~MemoFile();
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    // Opens the file for reading; throws Error.
    void open(const std::string& path);
    bool isOpen() const noexcept { return fd_ >= 0; }

    // The value of a memo field whose record bytes are field (all of them,
    // leader included); empty when null. Throws Error when the value lives in
    // the memo file and that is missing or damaged.
    std::string read(std::string_view field) const;

private:
    void readAt(long offset, char* buf, size_t size) const;

    std::string path_;
    int fd_ = -1;
};

}  // namespace px
