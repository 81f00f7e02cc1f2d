/*
 * Writes semicolon-format lines. Values set by column into the shared Values slots are cleaned,
 * joined into buffer_ by WriteLine, and passed to the file a block at a time by writeBuffer, which
 * Close calls last. Every file error becomes an fb::Error carrying the file name and the system's
 * message.
 */
#include "core/impexp/TFileCSVWrite.h"

#include <cstring>

#include "core/common/Cp1252.h"
#include "fb/Error.h"

namespace qg {

namespace {

// Once the buffer holds at least this many bytes (1 MiB), it is written.
constexpr qsizetype kBlock = 1 << 20;

[[noreturn]] void fileError(const QString& what, const QFile& file) {
    throw fb::Error((what + file.fileName() + QStringLiteral("\n") + file.errorString())
                        .toStdString());
}

}  // namespace

TFileCSVWrite::~TFileCSVWrite() noexcept {
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; the caller who wants the error calls Close.
    }
}

void TFileCSVWrite::Open(bool overwrite) {
    // A file still open from an earlier Open is written out and released first, so its buffered
    // lines are kept.
    Close();
    auto file = std::make_unique<QFile>(FileName);
    const bool append = !overwrite && file->exists();
    const QIODevice::OpenMode mode =
        append ? QIODevice::ReadWrite | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!file->open(mode)) fileError(QStringLiteral("Impossibile aprire il file "), *file);
    Stream = std::move(file);
    LinesWritten = 0;
    buffer_.clear();
    // The extra 64 KiB leaves room for the line that crosses the threshold.
    buffer_.reserve(kBlock + 64 * 1024);
}

QByteArray& TFileCSVWrite::slot(int index) {
    // A negative index writes column 0.
    if (index < 0) index = 0;
    const size_t i = size_t(index);
    // With Count 1 and index 3, Values[1], Values[2] and Values[3] are emptied and Count becomes
    // 4. An index below Count leaves Count as it is.
    if (i >= Values.size()) Values.resize(i + 1);
    // Entries between the old end of the line and the index become empty values.
    for (; Count <= i; ++Count) Values[Count].resize(0);
    return Values[i];
}

void TFileCSVWrite::clean(QByteArray& v) const {
    // The separator, CR and LF are ASCII: in CP1252 and in UTF-8 alike they are single
    // bytes that never occur inside another character, so the bytes can be scanned.
    const char* p = v.constData();
    const qsizetype n = v.size();
    bool special = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == Separator || c == '\r' || c == '\n') {
            special = true;
            break;
        }
    }
    // Most values hold none of these bytes, and then nothing is allocated.
    if (!special) return;
    const QByteArray sep(1, Separator);
    const QByteArray lineBreak = Cp1252::encode(LineBreakReplacement);
    v.replace(sep, Cp1252::encode(SeparatorReplacement));
    // CR LF is replaced before the lone characters, so one line break gives one replacement and
    // not two.
    v.replace("\r\n", lineBreak);
    v.replace("\n", lineBreak);
    v.replace("\r", lineBreak);
}

void TFileCSVWrite::SetValue(int index, QStringView text) {
    QByteArray& v = slot(index);
    v.resize(0);
    Cp1252::appendEncoded(v, text);
    clean(v);
}

void TFileCSVWrite::SetValueBytes(int index, QByteArrayView bytes) {
    QByteArray& v = slot(index);
    v.resize(0);
    v.append(bytes);
    clean(v);
}

void TFileCSVWrite::WriteLine() {
    if (!Stream) throw fb::Error("File non aperto: " + FileName.toStdString());
    for (size_t i = 0; i < Count; ++i) {
        if (i > 0) buffer_.append(Separator);
        buffer_.append(Values[i]);
    }
    buffer_.append("\r\n", 2);
    ++LinesWritten;
    if (buffer_.size() >= kBlock) writeBuffer();
}

void TFileCSVWrite::writeBuffer() {
    if (buffer_.isEmpty() || !Stream) return;
    const qint64 size = buffer_.size();
    const qint64 n = Stream->write(buffer_);
    // The buffer is emptied before any error is thrown, so the same bytes are not written a second
    // time.
    buffer_.resize(0);
    if (n != size || !Stream->flush())
        fileError(QStringLiteral("Errore di scrittura sul file "), *Stream);
}

void TFileCSVWrite::Close() {
    if (!Stream) return;
    try {
        writeBuffer();
    } catch (...) {
        // The handle is released before the error goes on, so a later Close or the destructor
        // finds nothing to do.
        Stream.reset();
        throw;
    }
    Stream->close();
    // An error met while closing is reported too. Its message and the file name are read before
    // the handle is released.
    const bool failed = Stream->error() != QFileDevice::NoError;
    if (failed) {
        const QString message = Stream->errorString();
        const QString name = Stream->fileName();
        Stream.reset();
        throw fb::Error(("Errore di scrittura sul file " + name + "\n" + message).toStdString());
    }
    Stream.reset();
}

}  // namespace qg
