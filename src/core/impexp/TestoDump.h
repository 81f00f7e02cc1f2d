#pragma once
// The text of an SQL dump: its header and section lines, and the literals of its
// INSERT lines, written and read back byte for byte. Files are CP1252 with CR LF.
//
// The files this writer makes carry the mark "-- Formato 2" in their header. In them a
// text goes between quotes with "'" doubled, "\" written "\\", CR LF "\r\n", a lone CR
// "\r" and a lone LF "\n"; an empty text is '' and NULL is NULL; binary values are
// x'...'. Files without the mark come from the older writer, which only turned CR LF
// into the four characters \r\n and wrote everything else as it was.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "fb/Types.h"

namespace qg {

enum class FormatoDump { Precedente, Versione2 };
// "MM/GG/AAAA (Firebird)" or "AAAA/MM/GG (MySQL)".
enum class FormatoDate { Firebird, MySql };

namespace TestoDump {

inline const QString kIntestazioneDatabase = QStringLiteral("-- Esportazione tabelle dal database ");
inline const QString kMarcaFormato = QStringLiteral("-- Formato 2");
inline const QString kIntestazioneTabella = QStringLiteral("-- Dump dei dati per la tabella ");

// The table a section header line names (a line that begins with "-- Dump dei dati
// per la tabella " and the name), nothing for any other line: a data line that merely
// holds those words is data.
std::optional<QString> tabellaSezione(QByteArrayView riga);
// An empty line or a comment ("--" after any blanks).
bool commentoOVuota(QByteArrayView riga);
// A line that begins, after any blanks, with "INSERT INTO " in any case.
bool iniziaConInsert(QByteArrayView riga);

// Appends 'text' for a text already in CP1252, escaped as Formato 2 writes it.
void appendiTesto(QByteArray& riga, QByteArrayView cp1252);
// Appends x'...' (hex digits in upper case).
void appendiBinario(QByteArray& riga, QByteArrayView byte);
// Appends 'text' for UTF-8 text, in CP1252 and escaped; false (and nothing appended)
// when a character has no byte in CP1252 or the text is not UTF-8.
bool appendiTestoUtf8(QByteArray& riga, std::string_view utf8);

// Numbers and dates as the writer puts them between the quotes.
void appendiIntero(QByteArray& out, int64_t v);
// The shortest text that reads back as the same number.
void appendiDouble(QByteArray& out, double v);
void appendiFloat(QByteArray& out, float v);
void appendiData(QByteArray& out, const fb::Date& d, FormatoDate formato);
// hh:mm:ss, with the fraction (up to four digits, no trailing zeros) when not zero.
void appendiOra(QByteArray& out, const fb::Time& t);

// The text between the quotes of a literal, as found in the file, unescaped by the
// rules of its format: "''" is "'" in both; Formato 2 also reads "\\", "\r" and "\n";
// the older format only turns the four characters \r\n into CR LF.
QByteArray testoLetterale(QByteArrayView tra, FormatoDump formato);
// CP1252 bytes as UTF-8.
std::string utf8(QByteArrayView cp1252);

// A whole text as a floating-point number, read exactly; nothing when it is not one.
std::optional<double> leggiDouble(QByteArrayView testo);
std::optional<float> leggiFloat(QByteArrayView testo);

}  // namespace TestoDump

}  // namespace qg
