/*
 * Turns values and names into SQL text for the engine. String literals get their quotes doubled,
 * labels get apostrophes replaced by kAcute, and identifiers are quoted only when the plain
 * upper-case form would not do. Matching helpers let a typed name find one stored with either
 * kAcute or an apostrophe. needsQuoting() ends in the reserved-word set, which it shares with
 * isReservedWord(). No state is kept besides that constant set.
 */
#include "core/common/SqlText.h"

#include <QSet>

namespace qg::SqlText {

namespace {

// The set is built once on first use and then shared by every call; isReservedWord() upper-cases
// its argument before looking it up here.
const QSet<QString>& reservedWords() {
    // The engine's reserved words (dialect 3), upper case.
    static const QSet<QString> words = {"ADD",
                                        "ADMIN",
                                        "ALL",
                                        "ALTER",
                                        "AND",
                                        "ANY",
                                        "AS",
                                        "AT",
                                        "AVG",
                                        "BEGIN",
                                        "BETWEEN",
                                        "BIGINT",
                                        "BIT_LENGTH",
                                        "BLOB",
                                        "BOOLEAN",
                                        "BOTH",
                                        "BY",
                                        "CASE",
                                        "CAST",
                                        "CHAR",
                                        "CHAR_LENGTH",
                                        "CHARACTER",
                                        "CHARACTER_LENGTH",
                                        "CHECK",
                                        "CLOSE",
                                        "COLLATE",
                                        "COLUMN",
                                        "COMMIT",
                                        "CONNECT",
                                        "CONSTRAINT",
                                        "CORR",
                                        "COUNT",
                                        "COVAR_POP",
                                        "COVAR_SAMP",
                                        "CREATE",
                                        "CROSS",
                                        "CURRENT",
                                        "CURRENT_CONNECTION",
                                        "CURRENT_DATE",
                                        "CURRENT_ROLE",
                                        "CURRENT_TIME",
                                        "CURRENT_TIMESTAMP",
                                        "CURRENT_TRANSACTION",
                                        "CURRENT_USER",
                                        "CURSOR",
                                        "DATE",
                                        "DAY",
                                        "DEC",
                                        "DECIMAL",
                                        "DECLARE",
                                        "DEFAULT",
                                        "DELETE",
                                        "DELETING",
                                        "DETERMINISTIC",
                                        "DISCONNECT",
                                        "DISTINCT",
                                        "DOUBLE",
                                        "DROP",
                                        "ELSE",
                                        "END",
                                        "ESCAPE",
                                        "EXECUTE",
                                        "EXISTS",
                                        "EXTERNAL",
                                        "EXTRACT",
                                        "FALSE",
                                        "FETCH",
                                        "FILTER",
                                        "FLOAT",
                                        "FOR",
                                        "FOREIGN",
                                        "FROM",
                                        "FULL",
                                        "FUNCTION",
                                        "GDSCODE",
                                        "GLOBAL",
                                        "GRANT",
                                        "GROUP",
                                        "HAVING",
                                        "HOUR",
                                        "IN",
                                        "INDEX",
                                        "INNER",
                                        "INSENSITIVE",
                                        "INSERT",
                                        "INSERTING",
                                        "INT",
                                        "INTEGER",
                                        "INTO",
                                        "IS",
                                        "JOIN",
                                        "KEY",
                                        "LEADING",
                                        "LEFT",
                                        "LIKE",
                                        "LONG",
                                        "LOWER",
                                        "MAX",
                                        "MERGE",
                                        "MIN",
                                        "MINUTE",
                                        "MONTH",
                                        "NATIONAL",
                                        "NATURAL",
                                        "NCHAR",
                                        "NO",
                                        "NOT",
                                        "NULL",
                                        "NUMERIC",
                                        "OCTET_LENGTH",
                                        "OF",
                                        "OFFSET",
                                        "ON",
                                        "ONLY",
                                        "OPEN",
                                        "OR",
                                        "ORDER",
                                        "OUTER",
                                        "OVER",
                                        "PARAMETER",
                                        "PLAN",
                                        "POSITION",
                                        "POST_EVENT",
                                        "PRECISION",
                                        "PRIMARY",
                                        "PROCEDURE",
                                        "RDB$DB_KEY",
                                        "RDB$RECORD_VERSION",
                                        "REAL",
                                        "RECORD_VERSION",
                                        "RECREATE",
                                        "RECURSIVE",
                                        "REFERENCES",
                                        "REGR_AVGX",
                                        "REGR_AVGY",
                                        "REGR_COUNT",
                                        "REGR_INTERCEPT",
                                        "REGR_R2",
                                        "REGR_SLOPE",
                                        "REGR_SXX",
                                        "REGR_SXY",
                                        "REGR_SYY",
                                        "RELEASE",
                                        "RETURN",
                                        "RETURNING_VALUES",
                                        "RETURNS",
                                        "REVOKE",
                                        "RIGHT",
                                        "ROLLBACK",
                                        "ROW",
                                        "ROW_COUNT",
                                        "ROWS",
                                        "SAVEPOINT",
                                        "SCROLL",
                                        "SECOND",
                                        "SELECT",
                                        "SENSITIVE",
                                        "SET",
                                        "SIMILAR",
                                        "SMALLINT",
                                        "SOME",
                                        "SQLCODE",
                                        "SQLSTATE",
                                        "START",
                                        "STDDEV_POP",
                                        "STDDEV_SAMP",
                                        "SUM",
                                        "TABLE",
                                        "THEN",
                                        "TIME",
                                        "TIMESTAMP",
                                        "TO",
                                        "TRAILING",
                                        "TRIGGER",
                                        "TRIM",
                                        "TRUE",
                                        "UNION",
                                        "UNIQUE",
                                        "UNKNOWN",
                                        "UPDATE",
                                        "UPDATING",
                                        "UPPER",
                                        "USER",
                                        "USING",
                                        "VALUE",
                                        "VALUES",
                                        "VAR_POP",
                                        "VAR_SAMP",
                                        "VARCHAR",
                                        "VARIABLE",
                                        "VARYING",
                                        "VIEW",
                                        "WHEN",
                                        "WHERE",
                                        "WHILE",
                                        "WITH",
                                        "YEAR"};
    // The one static set is returned by reference.
    return words;
}

}  // namespace

// Wraps the value in apostrophes and doubles each apostrophe inside, so "O'Neil" becomes 'O''Neil'
// and an empty value becomes ''.
QString quoteString(const QString& value) {
    QString out;
    // This leaves room for the two outer quotes; each doubled apostrophe makes the string grow
    // past it.
    out.reserve(value.size() + 2);
    out += u'\'';
    for (QChar c : value) {
        out += c;
        // The doubling follows the character itself, so a run of n apostrophes yields 2n.
        if (c == u'\'') out += u'\'';
    }
    out += u'\'';
    return out;
}

// Replaces every apostrophe with kAcute instead of escaping it, so the text needs no doubling
// inside a literal. "L'ACQUA" keeps its length, with kAcute as its second character.
QString systemLabel(const QString& value) {
    QString out = value;
    return out.replace(u'\'', kAcute);
}

// The label is wrapped in apostrophes, ready to embed; systemLabel() has already replaced every
// inner apostrophe.
QString systemLabelLiteral(const QString& value) { return u'\'' + systemLabel(value) + u'\''; }

// Case is ignored, so "select" and "Select" both match SELECT.
bool isReservedWord(const QString& name) { return reservedWords().contains(name.toUpper()); }

// True when the name must be double-quoted to keep its exact spelling. That is any name that is
// not an upper-case ASCII letter followed by upper-case letters, digits, "_" and "$", and any
// reserved word. "CLIENTI" and "RDB$FIELD_1" pass plain; "clienti", "1ABC", "A B" and "ORDER" need
// quotes.
bool needsQuoting(const QString& name) {
    // An empty name can only be written quoted.
    if (name.isEmpty()) return true;
    const QChar first = name.front();
    // Only ASCII A to Z may come first: a lower-case or accented letter, a digit or "_" in first
    // place forces quoting.
    if (!(first >= u'A' && first <= u'Z')) return true;
    for (QChar c : name) {
        const bool plain =
            (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
        // The loop checks the first character again; it has already passed as a letter, so only
        // later characters can fail here.
        if (!plain) return true;
    }
    // A name made only of plain characters still needs quotes when it is a reserved word such as
    // "DATE".
    return isReservedWord(name);
}

// A name that needs no quotes is returned as it is. Otherwise each inner double quote is doubled,
// so my"col becomes "my""col" and clienti becomes "clienti".
QString quoteIdentifier(const QString& name) {
    if (!needsQuoting(name)) return name;
    QString out = name;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

// Only leading and trailing blanks are dropped; letter case and inner spaces stay, so " CLIENTI  "
// gives "CLIENTI".
QString catalogueName(const QString& name) { return name.trimmed(); }

// A "$" anywhere counts, not only in a prefix: "RDB$RELATIONS" is a system object, and so is a
// user name such as "A$B".
bool isSystemObject(const QString& name) { return name.contains(u'$'); }

// Lists the spellings under which a typed name may be stored: the name itself first, then with
// every kAcute turned into an apostrophe, then with every apostrophe turned into kAcute,
// duplicates dropped. "L'ACQUA" yields two entries, the typed one and the kAcute one; a name
// holding both characters yields three.
QStringList acuteSpellings(const QString& typed) {
    QStringList out{typed};
    // Without either character there is nothing to swap, and the list holds only the typed name.
    if (!typed.contains(u'\'') && !typed.contains(kAcute)) return out;
    QString quotes = typed;
    quotes.replace(kAcute, u'\'');
    QString acutes = typed;
    acutes.replace(u'\'', kAcute);
    // contains() keeps the order stable and drops a variant equal to an earlier entry, as the
    // apostrophe variant is when the name had no kAcute.
    for (const QString& s : {quotes, acutes})
        if (!out.contains(s)) out << s;
    return out;
}

// Builds a LIKE pattern in which each apostrophe or kAcute becomes "_", the single-character
// wildcard, so one search finds the name stored with either. "L'ACQUA" gives "L_ACQUA", which
// would also match "LXACQUA".
QString likePatternMatchingAcute(const QString& typed) {
    QString out = typed;
    // Both replacements work on the same copy, so a name holding both characters gets a wildcard
    // at each of their positions.
    out.replace(u'\'', u'_');
    out.replace(kAcute, u'_');
    return out;
}

}  // namespace qg::SqlText
