#pragma once
// The forms a definition row's condition takes, and how each becomes SQL text:
//   empty                  no filter;
//   "(...)"                a raw predicate: the row's field name is qualified with
//                          "XX." and dates 'dd/mm/yyyy' become 'mm/dd/yyyy';
//   other text             a "contains" filter on the field turned into text;
//   "... CALC ..."         a computed column (the text after CALC up to the
//                          parenthesis that closes the condition);
//   "... EXTRACT ..."      a date-part column (the whole text in upper case).
// Words are looked for outside quoted literals, so a literal 'CALCIO' or a filter
// value never turns a condition into a column.
#include <QString>

namespace qg::CondizioneQuery {

// The longest computed-column text taken from a condition.
inline constexpr int kLunghezzaMassimaCalc = 255;

// The condition holds the word CALC (any case, outside literals).
bool eCalc(const QString& condizione);
// The condition holds the word EXTRACT and no CALC.
bool eExtract(const QString& condizione);
// A raw predicate: the condition starts with "(" and is neither CALC nor EXTRACT.
bool eGrezza(const QString& condizione);
// A plain filter (raw or "contains"): not empty, neither CALC nor EXTRACT.
bool eFiltro(const QString& condizione);

// The text after CALC up to the first ")" that closes more parentheses than were
// opened after it (or the end), at most 255 characters, without surrounding blanks.
// Empty when the condition has no CALC.
QString parteCalc(const QString& condizione);

// Dates written 'd/m/y' (one or two digits for day and month, two or four for the
// year) inside the text become 'm/d/y'.
QString convertiDate(const QString& testo);

// Every whole-word occurrence of `nome` outside quoted literals and quoted names
// becomes "XX." + nome, when the text qualifies no name at all (no "." followed by
// a name outside literals).
QString qualificaNomeCampo(const QString& testo, const QString& nome);

// A raw predicate as it goes into the statement: qualified and with its dates turned.
QString predicatoGrezzo(const QString& condizione, const QString& nome);

// The "contains" predicate of a typed text on a field (already qualified):
//   (UPPER (CAST(field AS CHARACTER(256)) ) LIKE UPPER('%text%'))
// or, for memo and blob fields that cannot be cast,
//   (UPPER(field) LIKE ('%TEXT%'))
// The text is written as a quoted literal; a quote or an acute accent typed in it
// matches both spellings.
QString predicatoContiene(const QString& campo, const QString& testo, bool memo);

}  // namespace qg::CondizioneQuery
