#pragma once
// The records of a table in the order of one or more of its fields, built in
// memory (pxlib does not read secondary indexes).
//
// Order: per field, empty values first; numbers, dates and times by value;
// text as an international sort would: letters without accents and case
// first ("è" with "E"), then by the exact bytes, so that "abc" and "ABC" sit
// together; ties keep the physical record order.
// Search: exact, case-sensitive match on every field (text compared without
// trailing blanks, numbers by value).
#include <string>
#include <string_view>
#include <vector>

namespace px {

class OrderIndex {
public:
    struct Part {
        bool null = true;
        double number = 0;   // numeric, date, time and logical fields
        std::string folded;  // text fields: accents and case folded
        std::string exact;   // text fields: code page 1252 bytes, no trailing blanks
    };
    using Key = std::vector<Part>;

    // A text part from code page 1252 bytes; an empty text is a null part.
    static Part textPart(std::string_view cp1252);
    static Part numberPart(double value);
    // Negative, 0 or positive as a sorts before, with or after b.
    static int compare(const Key& a, const Key& b) noexcept;

    // keys[i] belongs to record i (physical number).
    explicit OrderIndex(std::vector<Key> keys);

    int size() const noexcept { return static_cast<int>(records_.size()); }
    int recordAt(int position) const { return records_.at(position); }
    // Position of the first record whose key equals key, or -1.
    int find(const Key& key) const;

private:
    std::vector<Key> keys_;    // by physical record number
    std::vector<int> records_; // physical record numbers in key order
};

}  // namespace px
