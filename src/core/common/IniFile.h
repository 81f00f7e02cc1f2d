#pragma once
// A Windows INI file, read and written the way Windows does it, without rewriting what
// it does not touch: sections and keys are matched case-insensitively, the text is
// CP1252, the file's own line ends (CR LF, LF or CR alone) are kept, and every line
// that is not written keeps its bytes. A written key keeps its place, a new key goes after the last
// non-blank line of its section, a new section at the end of the file. A file that
// begins with a UTF-8 byte order mark (one saved by a Linux editor) is read and written
// as UTF-8, its mark kept.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace qg {

class IniFile {
public:
    // Reads the file when it exists; a missing file reads as empty and is created by
    // the first save() after a change.
    explicit IniFile(const QString& path);
    // An in-memory file from its bytes (path empty: save() fails).
    static IniFile fromBytes(const QByteArray& bytes, const QString& path = {});

    const QString& path() const { return path_; }
    bool existed() const { return existed_; }

    // The value of the first matching key of the first matching section, blanks around
    // it removed and one pair of enclosing quotes (" or ') dropped, as Windows reads it.
    // `defaultValue` only when the key is missing: an empty value reads as empty.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // Decimal, or hexadecimal after "0x" or "$"; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // A number other than 0 is true; text that is not a number gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // A value is one line: its line breaks become blanks. A value the file's encoding
    // cannot hold (a character outside CP1252) is refused rather than damaged: false,
    // the old value kept, errorString() names the characters, and the next save()
    // writes nothing and fails with that message.
    bool writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool keyExists(const QString& section, const QString& key) const;
    // Names as spelled in the file, in file order, each once.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    void eraseKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    bool isModified() const { return modified_; }
    // Writes the file, atomically (SostituzioneFile: a symbolic link followed, the mode
    // and owner kept), only when something changed; true when nothing needed writing or
    // the write succeeded. errorString() names the file and the reason in Italian.
    bool save();
    QString errorString() const { return error_; }
    QByteArray toBytes() const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray raw;  // without its line end
        QByteArray eol;  // "\r\n", "\n" or "" for a last line without one
        Kind kind = Kind::Other;
        QString name;              // section name or key, trimmed
        QString value;             // key value, trimmed
        qsizetype valueStart = 0;  // byte offset of the value in raw
    };
    struct Range {
        int header = -1;  // the section's line; -1 when missing
        int end = -1;     // one past its last line
    };

    IniFile() = default;
    void parse(const QByteArray& bytes);
    void classify(Line& line) const;
    QString decode(QByteArrayView bytes) const;
    QByteArray encode(const QString& text) const;
    Range findSection(const QString& section) const;
    int findKey(const Range& range, const QString& key) const;
    void insertLine(int at, const QByteArray& raw);

    QString path_;
    std::vector<Line> lines_;
    QByteArray newEol_ = "\r\n";
    QByteArray bom_;  // a UTF-8 byte order mark that began the file
    QString error_;
    QString refused_;  // the message for a value refused since the last save
    bool existed_ = false;
    bool modified_ = false;
};

}  // namespace qg
