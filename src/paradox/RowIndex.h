#pragma once
// Records kept in the order of some of their fields (OrderIndex's order) while
// they are updated and added, for exact searches. Records are numbered from 0.
#include <set>
#include <vector>

#include "paradox/OrderIndex.h"

namespace px {

class RowIndex {
public:
    RowIndex() = default;
    RowIndex(const RowIndex&) = delete;
    RowIndex& operator=(const RowIndex&) = delete;

    // The record of a key: among equal keys, the lowest number first.
    int find(const OrderIndex::Key& key) const;
    // row must not be in the index yet.
    void insert(int row, OrderIndex::Key key);
    void erase(int row);
    int size() const noexcept { return static_cast<int>(order_.size()); }

private:
    struct Less {
        using is_transparent = void;
        const std::vector<OrderIndex::Key>* keys;
        bool operator()(int a, int b) const;
        bool operator()(int a, const OrderIndex::Key& b) const;
        bool operator()(const OrderIndex::Key& a, int b) const;
    };

    std::vector<OrderIndex::Key> keys_;  // by record number
    std::set<int, Less> order_{Less{&keys_}};
};

}  // namespace px
