#include "core/common/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include "core/common/Cp1252.h"

namespace qg {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        existed_ = true;
        parse(file.readAll());
    }
}

IniFile IniFile::fromBytes(const QByteArray& bytes, const QString& path) {
    IniFile ini;
    ini.path_ = path;
    ini.parse(bytes);
    return ini;
}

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
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bom_ = bytes.left(3);
        pos = 3;
    }
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        Line line;
        if (nl < 0) {
            line.raw = bytes.mid(pos);
            pos = bytes.size();
        } else {
            const bool cr = nl > pos && bytes[nl - 1] == '\r';
            line.raw = bytes.mid(pos, nl - pos - (cr ? 1 : 0));
            line.eol = cr ? QByteArray("\r\n") : QByteArray("\n");
            if (!eolSeen) {
                newEol_ = line.eol;
                eolSeen = true;
            }
            pos = nl + 1;
        }
        classify(line);
        lines_.push_back(std::move(line));
    }
}

void IniFile::classify(Line& line) const {
    const QByteArray& raw = line.raw;
    qsizetype i = 0;
    while (i < raw.size() && isBlank(raw[i])) ++i;
    if (i == raw.size() || raw[i] == ';') return;
    if (raw[i] == '[') {
        const qsizetype close = raw.indexOf(']', i + 1);
        const qsizetype end = close < 0 ? raw.size() : close;
        line.kind = Kind::Section;
        line.name = decode(QByteArrayView(raw).sliced(i + 1, end - i - 1)).trimmed();
        return;
    }
    const qsizetype eq = raw.indexOf('=', i);
    if (eq < 0) return;
    line.kind = Kind::Key;
    line.name = decode(QByteArrayView(raw).sliced(i, eq - i)).trimmed();
    qsizetype v = eq + 1;
    while (v < raw.size() && isBlank(raw[v])) ++v;
    line.valueStart = v;
    line.value = decode(QByteArrayView(raw).sliced(v)).trimmed();
}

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
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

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
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::insertLine(int at, const QByteArray& raw) {
    // The line before the new one must end; a last line without a line end gets one.
    if (at > 0 && lines_[size_t(at - 1)].eol.isEmpty()) lines_[size_t(at - 1)].eol = newEol_;
    Line line;
    line.raw = raw;
    line.eol = newEol_;
    classify(line);
    lines_.insert(lines_.begin() + at, std::move(line));
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    const QString newValue = value.trimmed();
    Range range = findSection(sectionName);
    const int at = findKey(range, keyName);
    if (at >= 0) {
        Line& line = lines_[size_t(at)];
        if (line.value == newValue) return;
        const QByteArray raw = line.raw.left(line.valueStart) + encode(newValue);
        line.raw = raw;
        classify(line);
        modified_ = true;
        return;
    }
    const QByteArray raw = encode(keyName) + '=' + encode(newValue);
    if (range.header < 0) {
        insertLine(int(lines_.size()), '[' + encode(sectionName) + ']');
        insertLine(int(lines_.size()), raw);
    } else {
        int last = range.end - 1;
        while (last > range.header && lines_[size_t(last)].raw.trimmed().isEmpty()) --last;
        insertLine(last + 1, raw);
    }
    modified_ = true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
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

QStringList IniFile::sections() const {
    QStringList out;
    for (const Line& line : lines_)
        if (line.kind == Kind::Section && !out.contains(line.name, Qt::CaseInsensitive))
            out << line.name;
    return out;
}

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

void IniFile::eraseKey(const QString& section, const QString& key) {
    const int at = findKey(findSection(section), key);
    if (at < 0) return;
    lines_.erase(lines_.begin() + at);
    modified_ = true;
}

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

bool IniFile::save() {
    error_.clear();
    if (!modified_) return true;
    if (path_.isEmpty()) {
        error_ = QStringLiteral("no file name");
        return false;
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return false;
    }
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error_ = file.errorString();
        return false;
    }
    modified_ = false;
    existed_ = true;
    return true;
}

}  // namespace qg
