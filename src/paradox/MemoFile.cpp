/*
 * Reads the value of a memo or blob field. The record's field bytes end in a 10-byte leader
 * holding a little-endian position and length. A value no longer than the bytes before the leader
 * is taken from the record itself; a longer one is read from the memo file with pread. The
 * position's low byte chooses the layout: 0xFF means a block of its own, with a type-2 header; any
 * other value selects a slot in a type-3 block.
 */
#include "paradox/MemoFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "paradox/Error.h"

namespace px {
namespace {

uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}

// The trailing 10 bytes of a memo field: position at offset 0, length at offset 4, and two bytes
// that are not read.
constexpr size_t kLeader = 10;

}  // namespace

MemoFile::~MemoFile() {
    if (fd_ >= 0) ::close(fd_);
}

void MemoFile::open(const std::string& path) {
    // Calling open() again closes the file opened before.
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        throw Error("Impossibile aprire il file memo " + path + ": " + std::strerror(errno));
    }
}

void MemoFile::readAt(long offset, char* buf, size_t size) const {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd_, buf + done, size - done, offset + static_cast<long>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw Error("File memo danneggiato: " + path_);
        done += static_cast<size_t>(n);
    }
}

std::string MemoFile::read(std::string_view field) const {
    // A field too short to hold a leader yields an empty value, as does a length of 0.
    if (field.size() < kLeader) return {};
    const char* leader = field.data() + field.size() - kLeader;
    uint32_t position = le32(leader);
    uint32_t length = le32(leader + 4);
    size_t inRecord = field.size() - kLeader;
    if (length == 0) return {};
    if (length <= inRecord) return std::string(field.substr(0, length));
    if (fd_ < 0) throw Error("File memo mancante per la tabella");
    // The low byte is the entry and the rest is the block's offset. For example, a position of
    // 0x1203 gives block 0x1200 and entry 3.
    long block = static_cast<long>(position & 0xFFFFFF00u);
    unsigned entry = position & 0xFFu;
    long start = 0;
    char head[9];
    readAt(block, head, sizeof head);
    if (entry == 0xFF) {
        // A single-value block must be of type 2, and the length stored at head+3 must cover the
        // length the record asks for.
        if (head[0] != 2 || le32(head + 3) < length) throw Error("File memo danneggiato: " + path_);
        start = block + 9;
    } else {
        char slot[5];
        if (head[0] != 3) throw Error("File memo danneggiato: " + path_);
        // Slots are 5 bytes each, starting 12 bytes into the block, and slot[0] counts 16-byte
        // units from the block start. For example, entry 3 reads at block+27, and a slot[0] of 4
        // gives a start of block+64.
        readAt(block + 12 + 5 * static_cast<long>(entry), slot, sizeof slot);
        start = block + 16 * static_cast<long>(static_cast<unsigned char>(slot[0]));
    }
    std::string value(length, '\0');
    readAt(start, value.data(), length);
    return value;
}

}  // namespace px
