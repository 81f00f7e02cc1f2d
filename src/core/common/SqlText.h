#pragma once
// SQL literals and identifiers. Business data keeps its quotes: a quote is doubled
// inside the literal. The system's own labels and settings rows store a typed quote as
// the acute accent "´" (U+00B4), which the suite's other programs expect; since older
// rows hold "´" where a person typed "'", a value typed for a search matches both.
#include <QString>
#include <QStringList>

namespace qg::SqlText {

inline constexpr QChar kAcute = QChar(0x00B4);

// 'O''Brien' for O'Brien.
QString quoteString(const QString& value);
// The text as the system stores its own labels: every "'" becomes "´".
QString systemLabel(const QString& value);
// A label as a literal: 'O´Brien'.
QString systemLabelLiteral(const QString& value);

// True for names that must be written between double quotes: empty names, names with
// lower case letters, blanks or other characters outside A-Z 0-9 _ $, names starting
// with a digit, _ or $, and reserved words.
bool needsQuoting(const QString& name);
bool isReservedWord(const QString& name);
// The name as it goes into a statement: unchanged when it can be, otherwise between
// double quotes with any double quote inside doubled.
QString quoteIdentifier(const QString& name);

// A name read from the catalogue, without the blanks that pad it.
QString catalogueName(const QString& name);
// Objects of the engine itself (RDB$..., MON$..., and any name holding "$"), which
// the lists offered to the user leave out.
bool isSystemObject(const QString& name);

// The spellings of a typed value that must all match: with "'" and with "´" for every
// quote or accent in it, the typed spelling first; one entry when it holds neither.
QStringList acuteSpellings(const QString& typed);
// A LIKE pattern that matches both spellings: every "'" and "´" becomes the
// one-character wildcard "_"; the typed "%" and "_" keep their meaning.
QString likePatternMatchingAcute(const QString& typed);

}  // namespace qg::SqlText
