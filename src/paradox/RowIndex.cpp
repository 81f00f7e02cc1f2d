/*
 * Keeps record numbers in a std::set ordered by their keys, which are held in keys_ by record
 * number. The comparator reads keys_ through a pointer, so a row's key must be in place before the
 * row enters the set.
 */
#include "paradox/RowIndex.h"

namespace px {

bool RowIndex::Less::operator()(int a, int b) const {
    int c = OrderIndex::compare((*keys)[static_cast<size_t>(a)], (*keys)[static_cast<size_t>(b)]);
    // Ties fall to the lower record number, so equal keys coexist, and lower_bound in find reaches
    // the lowest-numbered one.
    return c != 0 ? c < 0 : a < b;
}

bool RowIndex::Less::operator()(int a, const OrderIndex::Key& b) const {
    return OrderIndex::compare((*keys)[static_cast<size_t>(a)], b) < 0;
}

bool RowIndex::Less::operator()(const OrderIndex::Key& a, int b) const {
    return OrderIndex::compare(a, (*keys)[static_cast<size_t>(b)]) < 0;
}

int RowIndex::find(const OrderIndex::Key& key) const {
    auto it = order_.lower_bound(key);
    if (it == order_.end() || OrderIndex::compare(keys_[static_cast<size_t>(*it)], key) != 0) return -1;
    return *it;
}

void RowIndex::insert(int row, OrderIndex::Key key) {
    if (static_cast<size_t>(row) >= keys_.size()) keys_.resize(static_cast<size_t>(row) + 1);
    keys_[static_cast<size_t>(row)] = std::move(key);
    order_.insert(row);
}

void RowIndex::erase(int row) {
    // The set entry goes first, because erasing it compares by the key still in keys_.
    order_.erase(row);
    keys_[static_cast<size_t>(row)].clear();
}

}  // namespace px
