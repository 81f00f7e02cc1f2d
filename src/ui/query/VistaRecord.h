#pragma once
// The text of the record view: values cut or wrapped to the width of its value
// column (100 characters).
#include <QString>
#include <QStringList>

namespace qg::VistaRecord {

inline constexpr int kLarghezza = 100;

// A memo or blob text in rows of at most `larghezza` characters: a new row at every
// line end, long lines broken at their last blank within the width (a piece without
// blanks is cut at the width).
QStringList aCapo(const QString& testo, int larghezza = kLarghezza);
// Any other value: line breaks become blanks and the text is cut to the width.
QString taglia(const QString& testo, int larghezza = kLarghezza);

}  // namespace qg::VistaRecord
