#pragma once
// The titles of a grid kept readable: each column at least as wide as its title, a
// title that still does not fit cut at its end (never at both), values on one line.
class QTableView;

namespace qg {

void TitoliLeggibili(QTableView* griglia);

}  // namespace qg
