#pragma once
// Buffered writer of the text files the system leaves for the suite's other programs:
// CP1252 with CR LF by default, or UTF-8. Lines are collected in memory and written
// in large blocks, so millions of lines cost little more than the encoding itself.
// A failure is told as "Impossibile scrivere il file NAME: reason", in Italian.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace qg {

class TextFileWriter {
public:
    enum class Encoding { Cp1252, Utf8, Utf8WithBom };
    enum class LineEnd { CrLf, Lf };

    TextFileWriter() = default;
    ~TextFileWriter() noexcept;
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Creates (or, with `append`, extends) the file. False with errorString() set on
    // failure.
    bool open(const QString& path, Encoding encoding = Encoding::Cp1252,
              LineEnd lineEnd = LineEnd::CrLf, bool append = false);
    bool isOpen() const { return fd_ >= 0; }
    // The name the messages give the file (the target of a temporary file); the path
    // opened when empty. Set before open().
    void setShownName(const QString& name) { shownName_ = name; }

    void write(QStringView text);
    void writeLine(QStringView text = {});
    // Raw bytes, written as they are.
    void writeBytes(QByteArrayView bytes);

    // Writes what is buffered and closes; false when any write failed.
    bool close();
    bool flush();
    QString errorString() const { return error_; }
    // The errno of the first failure, 0 when none.
    int errorCode() const { return errorCode_; }
    qint64 lineCount() const { return lines_; }

private:
    void encodeInto(QStringView text);
    void flushIfFull();
    void fail(int code);

    int fd_ = -1;
    QString path_;
    QString shownName_;
    int errorCode_ = 0;
    QByteArray buffer_;
    Encoding encoding_ = Encoding::Cp1252;
    QByteArray eol_ = "\r\n";
    QString error_;
    qint64 lines_ = 0;
    bool failed_ = false;
};

}  // namespace qg
