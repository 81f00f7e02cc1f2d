#include "core/common/TextFileWriter.h"

#include "core/common/Cp1252.h"

namespace qg {

namespace {
constexpr qsizetype kBlock = 1 << 20;
}

TextFileWriter::~TextFileWriter() noexcept {
    if (file_.isOpen()) close();
}

bool TextFileWriter::open(const QString& path, Encoding encoding, LineEnd lineEnd, bool append) {
    if (file_.isOpen()) close();
    encoding_ = encoding;
    eol_ = lineEnd == LineEnd::CrLf ? QByteArray("\r\n") : QByteArray("\n");
    error_.clear();
    failed_ = false;
    lines_ = 0;
    buffer_.clear();
    buffer_.reserve(kBlock + 4096);
    file_.setFileName(path);
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!file_.open(mode)) {
        error_ = file_.errorString();
        return false;
    }
    if (encoding_ == Encoding::Utf8WithBom && file_.size() == 0) buffer_.append("\xEF\xBB\xBF");
    return true;
}

void TextFileWriter::encodeInto(QStringView text) {
    if (encoding_ == Encoding::Cp1252)
        Cp1252::appendEncoded(buffer_, text);
    else
        buffer_.append(text.toUtf8());
}

void TextFileWriter::write(QStringView text) {
    encodeInto(text);
    flushIfFull();
}

void TextFileWriter::writeLine(QStringView text) {
    encodeInto(text);
    buffer_.append(eol_);
    ++lines_;
    flushIfFull();
}

void TextFileWriter::writeBytes(QByteArrayView bytes) {
    buffer_.append(bytes);
    flushIfFull();
}

void TextFileWriter::flushIfFull() {
    if (buffer_.size() >= kBlock) flush();
}

bool TextFileWriter::flush() {
    if (!file_.isOpen()) return !failed_;
    if (!buffer_.isEmpty()) {
        if (file_.write(buffer_) != buffer_.size()) {
            failed_ = true;
            if (error_.isEmpty()) error_ = file_.errorString();
        }
        buffer_.clear();
    }
    return !failed_;
}

bool TextFileWriter::close() {
    if (!file_.isOpen()) return !failed_;
    flush();
    if (!file_.flush() && !failed_) {
        failed_ = true;
        error_ = file_.errorString();
    }
    file_.close();
    return !failed_;
}

}  // namespace qg
