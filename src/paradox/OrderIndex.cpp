/*
 * Sorts physical record numbers by keys made of parts, then finds keys in that order by binary
 * search. A text part keeps two forms of its bytes. One is folded byte by byte through a static
 * table, and the other holds the exact bytes. Comparison uses the folded form and falls back to
 * the exact bytes only on a tie. The constructor sorts once, and find depends on that sorted
 * order.
 */
#include "paradox/OrderIndex.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace px {
namespace {

// Code page 1252 byte -> sort letter: upper case without accents.
const std::array<unsigned char, 256>& foldTable() {
    // Built once, on the first call. Every byte starts as itself, ASCII lower case is raised, and
    // each listed byte is set to the letter given after it.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
        for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
        auto set = [&](const char* from, char to) {
            for (const char* p = from; *p; ++p) t[static_cast<unsigned char>(*p)] = to;
        };
        set("\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", 'A');
        set("\xC7\xE7", 'C');
        set("\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'E');
        set("\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'I');
        set("\xD1\xF1", 'N');
        set("\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", 'O');
        set("\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'U');
        set("\xDD\xFD\xFF\x9F", 'Y');
        set("\x8A\x9A", 'S');
        set("\x8E\x9E", 'Z');
        return t;
    }();
    return table;
}

// Null parts sort first and equal each other. Text is ordered by its folded bytes, and the exact
// bytes break ties, so "abc" < "ABC" only after both fold to "ABC".
int comparePart(const OrderIndex::Part& a, const OrderIndex::Part& b, bool textual) {
    if (a.null != b.null) return a.null ? -1 : 1;
    if (a.null) return 0;
    if (!textual) return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    if (int c = a.folded.compare(b.folded)) return c < 0 ? -1 : 1;
    if (int c = a.exact.compare(b.exact)) return c < 0 ? -1 : 1;
    return 0;
}

}  // namespace

// Trailing blanks are cut before anything else, so "abc  " gives exact "abc" and folded "ABC",
// while "   " gives a null part.
OrderIndex::Part OrderIndex::textPart(std::string_view cp1252) {
    while (!cp1252.empty() && cp1252.back() == ' ') cp1252.remove_suffix(1);
    Part p;
    if (cp1252.empty()) return p;
    p.null = false;
    p.exact.assign(cp1252);
    p.folded.resize(cp1252.size());
    const auto& fold = foldTable();
    for (size_t i = 0; i < cp1252.size(); ++i) {
        p.folded[i] = static_cast<char>(fold[static_cast<unsigned char>(cp1252[i])]);
    }
    return p;
}

OrderIndex::Part OrderIndex::numberPart(double value) {
    Part p;
    p.null = false;
    p.number = value;
    return p;
}

// Only the parts both keys have are compared, so a shorter key equals any longer key that starts
// with the same parts.
int OrderIndex::compare(const Key& a, const Key& b) noexcept {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // A part is textual when either side carries text.
        bool textual = !a[i].exact.empty() || !b[i].exact.empty();
        if (int c = comparePart(a[i], b[i], textual)) return c;
    }
    return 0;
}

// Records start as 0..n-1 and are stable-sorted. For keys "b","a","b" on records 0,1,2 this gives
// records_ [1,0,2], with equal keys kept in physical order.
OrderIndex::OrderIndex(std::vector<Key> keys) : keys_(std::move(keys)) {
    records_.resize(keys_.size());
    std::iota(records_.begin(), records_.end(), 0);
    std::stable_sort(records_.begin(), records_.end(),
                     [this](int a, int b) { return compare(keys_[a], keys_[b]) < 0; });
}

// Returns a position in the order, not a record number. With records_ [1,0,2] and key "b",
// lower_bound stops at position 1, and recordAt(1) is record 0.
int OrderIndex::find(const Key& key) const {
    auto it = std::lower_bound(records_.begin(), records_.end(), key,
                               [this](int rec, const Key& k) { return compare(keys_[rec], k) < 0; });
    if (it == records_.end() || compare(keys_[*it], key) != 0) return -1;
    return static_cast<int>(it - records_.begin());
}

}  // namespace px
