/*
 * Reads the header of a secondary index file and turns it into an IndexInfo. The header is read
 * twice: first 4 bytes to learn its length, then the whole header. Type, version and encryption
 * are checked, then the field descriptors, with the hint field last. The field names are skipped,
 * and the per-field numbers, sort order and label are read. The count of leading fields that make
 * up the index is chosen and checked against the table's layout. Every rejection goes through one
 * path that returns the file name as name, no fields, and a reason; readAll applies read to each X
 * file, sorted.
 */
#include "paradox/SecondaryIndexReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

#include "paradox/Cp1252.h"
#include "paradox/RecordCodec.h"
#include "paradox/TableFiles.h"

namespace px {
namespace {

// Up to the first max bytes of a file.
std::string readHead(const std::string& path, size_t max) {
    // Loops on pread because one call may return fewer bytes than asked. The result is shorter
    // than max when the file is shorter, and it is empty when open fails.
    std::string bytes;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    bytes.resize(max);
    size_t done = 0;
    while (done < max) {
        ssize_t n = ::pread(fd, bytes.data() + done, max - done, static_cast<off_t>(done));
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

class Header {
public:
    explicit Header(std::string bytes) : b_(std::move(bytes)) {}
    size_t size() const { return b_.size(); }
    // at() throws std::out_of_range past the end, which is why read checks the header size before
    // each group of fields it reads.
    unsigned byte(size_t at) const { return static_cast<unsigned char>(b_.at(at)); }
    unsigned le16(size_t at) const { return byte(at) | (byte(at + 1) << 8); }
    uint32_t le32(size_t at) const { return le16(at) | (static_cast<uint32_t>(le16(at + 2)) << 16); }
    // A NUL-terminated string at pos, which moves past it; false when the
    // header ends first.
    bool string(size_t& pos, std::string& out) const {
        size_t end = b_.find('\0', pos);
        if (end == std::string::npos) return false;
        out = b_.substr(pos, end - pos);
        pos = end + 1;
        return true;
    }

private:
    std::string b_;
};

struct XField {
    unsigned type;
    unsigned size;
};

bool sameField(const XField& x, const RecordCodec& table, int i) {
    const FieldDef& f = table.fields()[i];
    // Blob kinds never match. For Bcd the stored size byte is compared with the declared size
    // rather than the stored length; every other type is compared with its length in the record.
    if (x.type != static_cast<unsigned char>(pxTypeOf(f.type)) || isBlobKind(f.type)) return false;
    return f.type == FieldType::Bcd ? static_cast<int>(x.size) == f.size
                                    : static_cast<int>(x.size) == table.length(i);
}

// Whether the index file's fields are the index fields numbers[0..m) of the
// table, then its key fields outside them, then the hint.
bool layoutFits(const std::vector<XField>& x, const std::vector<unsigned>& numbers, size_t m,
                const RecordCodec& table, int keyFields) {
    // Rejects field numbers that are 0, past the table, or repeated within the index.
    std::set<int> inIndex;
    for (size_t j = 0; j < m; ++j) {
        int field = static_cast<int>(numbers[j]) - 1;
        if (field < 0 || field >= table.fieldCount() || !inIndex.insert(field).second) return false;
        if (!sameField(x[j], table, field)) return false;
    }
    size_t j = m;
    for (int k = 0; k < keyFields; ++k) {
        if (inIndex.count(k)) continue;
        // The j + 1 bound keeps the last slot free for the hint. Example: 4 fields, m = 1 with
        // table field 2, and 2 key fields: k = 0 checks x[1], k = 1 checks x[2], j ends at 3, and
        // 3 + 1 == 4 fits.
        if (j + 1 >= x.size() || !sameField(x[j], table, k)) return false;
        ++j;
    }
    return j + 1 == x.size();
}

}  // namespace

IndexInfo SecondaryIndexReader::read(const std::string& folder, const std::string& fileName,
                                     const RecordCodec& table, int keyFields) {
    IndexInfo info;
    info.file = fileName;
    info.name = fileName;
    // Resets fields and name so that a failure never reports a partial result.
    auto fail = [&](const std::string& why) {
        info.problem = why;
        info.fields.clear();
        info.name = fileName;
        return info;
    };
    const std::string ext = TableFiles::upperExtension(fileName);
    const bool single = TableFiles::isSingleFieldIndex(ext);
    if (!single && !TableFiles::isCompositeIndex(ext)) return fail("nome di file non previsto");

    // The 16-bit value at offset 2 of the first 4 bytes is the header length, which sets how much
    // is read next.
    std::string head = readHead(TableFiles(folder, fileName).path(fileName), 4);
    if (head.size() < 4) return fail("file troppo corto");
    Header h(readHead(TableFiles(folder, fileName).path(fileName), Header(head).le16(2)));
    if (h.size() < 0x78) return fail("intestazione incompleta");

    const unsigned type = h.byte(4);
    if (type != 3 && type != 5 && type != 6 && type != 8) {
        return fail("tipo di file " + std::to_string(type) + " non gestito");
    }
    if (single != (type == 3 || type == 5)) return fail("tipo di file non corrispondente al nome");
    const unsigned version = h.byte(0x39);
    if (version < 5 || version > 12) return fail("versione " + std::to_string(version) + " non gestita");
    uint32_t encryption = h.le32(0x25);
    // When the value at 0x25 is this marker, the encryption word is taken from 0x5C instead.
    if (encryption == 0xFF00FF00u) encryption = h.le32(0x5C);
    if (encryption != 0) return fail("indice protetto da password");

    const size_t n = h.le16(0x21);
    // At least one index field plus the hint.
    if (n < 2 || n > 255) return fail("numero di campi non valido");
    size_t pos = 0x78;
    if (pos + 2 * n > h.size()) return fail("intestazione incompleta");
    std::vector<XField> fields;
    for (size_t i = 0; i < n; ++i) fields.push_back({h.byte(pos + 2 * i), h.byte(pos + 2 * i + 1)});
    if (fields.back().type != static_cast<unsigned char>(pxfShort)) return fail("campo Hint mancante");
    // Skips the type/size pairs, 4 bytes, 4 bytes per field and a version-dependent block, which
    // is 261 bytes for version 12 and 79 otherwise, landing on the field names.
    pos += 2 * n + 4 + 4 * n + (version == 12 ? 261 : 79);
    std::string ignored;
    for (size_t i = 0; i < n; ++i) {
        if (pos >= h.size() || !h.string(pos, ignored)) return fail("intestazione incompleta");
    }
    if (pos + 2 * n > h.size()) return fail("intestazione incompleta");
    std::vector<unsigned> numbers;
    for (size_t i = 0; i < n; ++i) numbers.push_back(h.le16(pos + 2 * i));
    pos += 2 * n;
    std::string sortOrder, label;
    // The label is read only when the sort order string was found; otherwise it stays empty.
    if (h.string(pos, sortOrder)) h.string(pos, label);

    // How many of the leading fields belong to the index: given exactly by
    // the field numbers when the others are 0, else the fewest that fit.
    std::vector<size_t> candidates;
    if (single) {
        // A single-field index may store 0 here, and then the number in the extension is used.
        // Either way exactly one leading field is tried.
        if (numbers[0] == 0) numbers[0] = static_cast<unsigned>(TableFiles::indexNumber(ext));
        if (static_cast<int>(numbers[0]) != TableFiles::indexNumber(ext)) {
            return fail("campo dell'indice diverso da quello del nome");
        }
        candidates = {1};
    } else {
        // k counts the leading nonzero numbers, never reaching the hint slot. Example: numbers
        // {3,1,0,0} give k = 2 with all the rest zero, so only m = 2 is tried. Otherwise every m
        // from 1 to n-1 is tried in order, and the first that fits is kept.
        size_t k = 0;
        while (k < n - 1 && numbers[k] != 0) ++k;
        bool zeros = std::all_of(numbers.begin() + static_cast<long>(k), numbers.end(),
                                 [](unsigned v) { return v == 0; });
        if (zeros && k > 0) {
            candidates = {k};
        } else {
            for (size_t m = 1; m < n; ++m) candidates.push_back(m);
        }
    }
    for (size_t m : candidates) {
        if (!layoutFits(fields, numbers, m, table, keyFields)) continue;
        // numbers[j] - 1 is in range here because layoutFits has already checked it.
        for (size_t j = 0; j < m; ++j) info.fields.push_back(table.fields()[numbers[j] - 1].name);
        // The stored label wins. Otherwise a single-field index takes its field's name, and a
        // composite keeps the file name.
        if (!label.empty()) {
            info.name = cp1252ToUtf8(label);
        } else if (single) {
            info.name = info.fields.front();
        }
        return info;
    }
    return fail("campi non corrispondenti a quelli della tabella");
}

std::vector<IndexInfo> SecondaryIndexReader::readAll(const std::string& folder,
                                                     const std::string& dbFileName,
                                                     const RecordCodec& table, int keyFields) {
    // Only the X files are listed; their Y companions are not read.
    auto names = TableFiles(folder, dbFileName).existing([](std::string_view e) {
        return TableFiles::isIndexFile(e) && e[0] == 'X';
    });
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string ea = TableFiles::upperExtension(a), eb = TableFiles::upperExtension(b);
        bool ga = TableFiles::isCompositeIndex(ea), gb = TableFiles::isCompositeIndex(eb);
        // Single-field files sort first, then by the number in the extension, then by name.
        if (ga != gb) return gb;  // one-field indexes first
        if (TableFiles::indexNumber(ea) != TableFiles::indexNumber(eb)) return TableFiles::indexNumber(ea) < TableFiles::indexNumber(eb);
        return a < b;
    });
    std::vector<IndexInfo> out;
    for (const auto& name : names) out.push_back(read(folder, name, table, keyFields));
    return out;
}

}  // namespace px
