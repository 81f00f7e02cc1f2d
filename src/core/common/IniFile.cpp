/*
 * Parses an INI file's bytes into a vector of lines, each keeping its raw bytes and its own line
 * end, and classifies each as section header, key or other. Lookups first find the first matching
 * section's line range, then the first matching key inside it. Writes either rewrite one line's
 * bytes after its value offset or insert new lines, and toBytes joins the mark, raw bytes and line
 * ends back together. bom_ chooses the text encoding for both decoding and encoding, modified_
 * decides whether save() writes at all, and refused_ carries a refused write through to the next
 * save().
 */
#include "core/common/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/common/Cp1252.h"
#include "core/common/SostituzioneFile.h"

namespace qg {

namespace {

// Only space and tab count as blanks; other whitespace stays part of a name or value.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// A file that cannot be opened leaves lines_ empty, existed_ false and newEol_ at its CR LF
// default.
IniFile::IniFile(const QString& path) : path_(path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        existed_ = true;
        parse(file.readAll());
    }
}

// existed_ stays false here even when bytes are given, since nothing was read from disk.
IniFile IniFile::fromBytes(const QByteArray& bytes, const QString& path) {
    IniFile ini;
    ini.path_ = path;
    ini.parse(bytes);
    return ini;
}

// bom_ must be set before any line is classified, which is why parse looks for the mark before
// splitting lines.
QString IniFile::decode(QByteArrayView bytes) const {
    return bom_.isEmpty() ? Cp1252::decode(bytes) : QString::fromUtf8(bytes);
}

QByteArray IniFile::encode(const QString& text) const {
    return bom_.isEmpty() ? Cp1252::encode(text) : text.toUtf8();
}

void IniFile::parse(const QByteArray& bytes) {
    lines_.clear();
    bool eolSeen = false;
    qsizetype pos = 0;
    // The mark is kept apart from the first line, so that line's name is matched without it and
    // toBytes writes it back unchanged.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bom_ = bytes.left(3);
        pos = 3;
    }
    // CR LF, LF and a CR alone (an old Macintosh editor's) each end a line.
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        Line line;
        line.raw = bytes.mid(pos, end - pos);
        // A last line with no line end keeps an empty eol, so toBytes gives back the file without
        // adding one.
        if (end < bytes.size()) {
            // CR LF counts only when both bytes are there: "a\r\rb" gives "a", an empty line, then
            // "b".
            const bool crLf =
                bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
            line.eol = crLf ? QByteArray("\r\n") : QByteArray(1, bytes[end]);
            // The first line end in the file becomes the one used for inserted lines; a file
            // without any keeps CR LF.
            if (!eolSeen) {
                newEol_ = line.eol;
                eolSeen = true;
            }
        }
        // Moves past the line end's 0, 1 or 2 bytes.
        pos = end + line.eol.size();
        classify(line);
        lines_.push_back(std::move(line));
    }
}

void IniFile::classify(Line& line) const {
    const QByteArray& raw = line.raw;
    qsizetype i = 0;
    while (i < raw.size() && isBlank(raw[i])) ++i;
    // A blank line or a ';' comment keeps Kind::Other.
    if (i == raw.size() || raw[i] == ';') return;
    if (raw[i] == '[') {
        // A header without ']' takes the rest of the line as its name; text after ']' is ignored,
        // so "[Db] ; note" is named "Db".
        const qsizetype close = raw.indexOf(']', i + 1);
        const qsizetype end = close < 0 ? raw.size() : close;
        line.kind = Kind::Section;
        line.name = decode(QByteArrayView(raw).sliced(i + 1, end - i - 1)).trimmed();
        return;
    }
    // The first '=' splits name from value, so "Nome = a=b" has name "Nome" and value "a=b"; a
    // line without '=' stays Other.
    const qsizetype eq = raw.indexOf('=', i);
    if (eq < 0) return;
    line.kind = Kind::Key;
    line.name = decode(QByteArrayView(raw).sliced(i, eq - i)).trimmed();
    qsizetype v = eq + 1;
    while (v < raw.size() && isBlank(raw[v])) ++v;
    // For "Porta = 3050" the '=' is at 6 and valueStart is 8; writeString keeps the bytes before
    // this offset.
    line.valueStart = v;
    // A ';' after the value is not stripped: "a=1 ;x" reads as "1 ;x".
    line.value = decode(QByteArrayView(raw).sliced(v)).trimmed();
}

// For the lines "[A]", "x=1", "", "[B]", looking up "a" gives header 0 and end 3; only the first
// matching header counts.
IniFile::Range IniFile::findSection(const QString& section) const {
    Range r;
    const QString wanted = section.trimmed();
    const int n = int(lines_.size());
    for (int i = 0; i < n; ++i) {
        if (lines_[size_t(i)].kind == Kind::Section && sameName(lines_[size_t(i)].name, wanted)) {
            r.header = i;
            break;
        }
    }
    if (r.header < 0) return r;
    r.end = r.header + 1;
    while (r.end < n && lines_[size_t(r.end)].kind != Kind::Section) ++r.end;
    return r;
}

// With duplicate keys in a section the first one wins; a missing section (header -1) finds
// nothing.
int IniFile::findKey(const Range& range, const QString& key) const {
    if (range.header < 0) return -1;
    const QString wanted = key.trimmed();
    for (int i = range.header + 1; i < range.end; ++i) {
        const Line& line = lines_[size_t(i)];
        if (line.kind == Kind::Key && sameName(line.name, wanted)) return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const int at = findKey(findSection(section), key);
    if (at < 0) return defaultValue;
    const QString& v = lines_[size_t(at)].value;
    // A value needs two characters to lose quotes: '"x"' reads as x, a lone '"' stays, and '"x''
    // keeps both quotes since the ends differ.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// "0x1F" gives 31 and "$ff" gives 255; "12abc", an empty value or a missing key all fail toInt and
// give the default.
int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const QString text = readString(section, key);
    bool ok = false;
    int value = 0;
    if (text.startsWith(u"0x", Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    // The default passes through as 1 or 0, so "yes" gives the default while "2" gives true.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::insertLine(int at, const QByteArray& raw) {
    // The line before the new one must end; a last line without a line end gets one.
    if (at > 0 && lines_[size_t(at - 1)].eol.isEmpty()) lines_[size_t(at - 1)].eol = newEol_;
    Line line;
    line.raw = raw;
    line.eol = newEol_;
    // Classifying the new line lets later lookups find it at once.
    classify(line);
    lines_.insert(lines_.begin() + at, std::move(line));
}

namespace {

// One line of the file: a line break inside a value would start a line of its own (a
// section of its own, when it begins with "["), so CR, LF and CR LF become one blank.
QString unaRiga(const QString& text) {
    // For "a\r\nb\nc " this gives "a b c".
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            // A CR LF pair becomes a single blank, not two.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u' ';
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

// The characters of `text` that code page 1252 cannot hold, each once.
QStringList nonCodificabili(const QString& text) {
    QStringList out;
    for (const char32_t cp : text.toUcs4()) {
        // The code treats a zero from byteFor as a character with no CP1252 byte; NUL itself is
        // skipped.
        if (cp == 0 || Cp1252::byteFor(cp) != 0) continue;
        const QString c = QString::fromUcs4(&cp, 1);
        if (!out.contains(c)) out << c;
    }
    return out;
}

}  // namespace

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString sectionName = unaRiga(section);
    const QString keyName = unaRiga(key);
    const QString newValue = unaRiga(value);
    // A file with the UTF-8 mark can hold any character, so only CP1252 files are checked.
    if (bom_.isEmpty()) {
        const QStringList bad = nonCodificabili(sectionName + keyName + newValue);
        if (!bad.isEmpty()) {
            // A later refusal replaces the message of an earlier one still waiting for save().
            refused_ = error_ =
                QStringLiteral(
                    "Il valore \"%1\" della voce %2 [%3] contiene caratteri che il "
                    "file delle impostazioni non può memorizzare: %4")
                    .arg(newValue, keyName, sectionName, bad.join(QStringLiteral(" ")));
            return false;
        }
    }
    Range range = findSection(sectionName);
    const int at = findKey(range, keyName);
    if (at >= 0) {
        Line& line = lines_[size_t(at)];
        // The comparison is with the value as stored, quotes included, so writing x over '"x"'
        // rewrites the line without quotes.
        if (line.value == newValue) return true;
        // "Porta = 3050 " written with 3051 becomes "Porta = 3051": the spacing before the value
        // stays, trailing blanks go.
        const QByteArray raw = line.raw.left(line.valueStart) + encode(newValue);
        line.raw = raw;
        classify(line);
        modified_ = true;
        return true;
    }
    // A new key is written as "Key=value", with no blanks around '='.
    const QByteArray raw = encode(keyName) + '=' + encode(newValue);
    // A missing section is appended with its key at the end of the file.
    if (range.header < 0) {
        insertLine(int(lines_.size()), '[' + encode(sectionName) + ']');
        insertLine(int(lines_.size()), raw);
    } else {
        int last = range.end - 1;
        while (last > range.header && lines_[size_t(last)].raw.trimmed().isEmpty()) --last;
        insertLine(last + 1, raw);
    }
    modified_ = true;
    return true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    // A refusal reported by writeString is dropped here, though save() still reports it.
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(section).header >= 0;
}

bool IniFile::keyExists(const QString& section, const QString& key) const {
    return findKey(findSection(section), key) >= 0;
}

// A section name repeated in another spelling is listed once, in its first spelling.
QStringList IniFile::sections() const {
    QStringList out;
    for (const Line& line : lines_)
        if (line.kind == Kind::Section && !out.contains(line.name, Qt::CaseInsensitive))
            out << line.name;
    return out;
}

// Only the first section with this name is searched.
QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    const Range r = findSection(section);
    if (r.header < 0) return out;
    for (int i = r.header + 1; i < r.end; ++i) {
        const Line& line = lines_[size_t(i)];
        if (line.kind == Kind::Key && !out.contains(line.name, Qt::CaseInsensitive))
            out << line.name;
    }
    return out;
}

// Only the first matching key is removed; a duplicate further on becomes the one found next.
void IniFile::eraseKey(const QString& section, const QString& key) {
    const int at = findKey(findSection(section), key);
    if (at < 0) return;
    lines_.erase(lines_.begin() + at);
    modified_ = true;
}

// Removes the header and every line up to the next header, comments and blanks included; a second
// section of the same name stays.
void IniFile::eraseSection(const QString& section) {
    const Range r = findSection(section);
    if (r.header < 0) return;
    lines_.erase(lines_.begin() + r.header, lines_.begin() + r.end);
    modified_ = true;
}

QByteArray IniFile::toBytes() const {
    QByteArray out = bom_;
    for (const Line& line : lines_) {
        out += line.raw;
        out += line.eol;
    }
    return out;
}

namespace {

// Temporary files of an older way of saving ("quadrel.ini.AbC123"), left by a process
// killed while saving; a save takes moments, so one older than an hour is a leftover.
void rimuoviVecchiTemporanei(const QString& reale) {
    // The glob picks candidates and the pattern confirms six letters or digits after the name and
    // a dot; any removal that fails is left alone.
    const QFileInfo fi(reale);
    const QRegularExpression nome(QStringLiteral("^") + QRegularExpression::escape(fi.fileName()) +
                                  QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDateTime limite = QDateTime::currentDateTime().addSecs(-3600);
    const QDir cartella = fi.absoluteDir();
    for (const QFileInfo& voce :
         cartella.entryInfoList({fi.fileName() + QStringLiteral(".??????")}, QDir::Files))
        if (nome.match(voce.fileName()).hasMatch() && voce.lastModified() < limite)
            QFile::remove(voce.absoluteFilePath());
}

}  // namespace

// A pending refusal is reported first and nothing is written; refused_ is cleared while modified_
// stays set, so the next save() writes the other changes.
bool IniFile::save() {
    error_.clear();
    if (!refused_.isEmpty()) {
        error_ = refused_;
        refused_.clear();
        return false;
    }
    // With nothing changed, the disk is not touched and a missing file stays missing.
    if (!modified_) return true;
    if (path_.isEmpty()) {
        error_ = QStringLiteral("Impossibile scrivere il file delle impostazioni: nome mancante");
        return false;
    }
    SostituzioneFile file(path_);
    // Create, write and confirm run in order, each only after the one before succeeds.
    if (!file.crea() || !file.scrivi(toBytes()) || !file.conferma()) {
        error_ = file.errore();
        return false;
    }
    // Leftovers are cleaned only after a successful save, beside the file actually written.
    rimuoviVecchiTemporanei(file.reale());
    modified_ = false;
    existed_ = true;
    return true;
}

}  // namespace qg
