/*
 * Writes text to a POSIX file descriptor through one in-memory QByteArray. write, writeLine and
 * writeBytes append encoded bytes, and flushIfFull sends the buffer to the file once it reaches
 * kBlock. open resets every piece of state and must come first. close, which the destructor also
 * runs, flushes and then releases the descriptor. The first failure is kept in failed_, and from
 * then on each flush discards the buffer instead of writing it.
 */
#include "core/common/TextFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>

#include "core/common/Cp1252.h"
#include "core/common/ErroreFile.h"

namespace qg {

namespace {
// The buffer is flushed once it holds this many bytes. open reserves 4096 more, so the last append
// before a flush usually fits without a reallocation.
constexpr qsizetype kBlock = 1 << 20;
}

TextFileWriter::~TextFileWriter() noexcept {
    if (fd_ >= 0) close();
}

void TextFileWriter::fail(int code) {
    if (failed_) return;  // the first failure is the one worth telling
    failed_ = true;
    errorCode_ = code;
    error_ = ErroreFile::scrittura(shownName_.isEmpty() ? path_ : shownName_, code);
}

bool TextFileWriter::open(const QString& path, Encoding encoding, LineEnd lineEnd, bool append) {
    if (fd_ >= 0) close();
    encoding_ = encoding;
    eol_ = lineEnd == LineEnd::CrLf ? QByteArray("\r\n") : QByteArray("\n");
    error_.clear();
    errorCode_ = 0;
    failed_ = false;
    lines_ = 0;
    path_ = path;
    buffer_.clear();
    buffer_.reserve(kBlock + 4096);
    // With append, O_APPEND keeps what the file already holds; otherwise O_TRUNC empties it.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    // The open is retried for as long as a signal interrupts it (EINTR).
    do {
        fd_ = ::open(QFile::encodeName(path).constData(), flags, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        fail(errno);
        return false;
    }
    struct stat st {};
    // The BOM goes only into an empty file, so appending to a file that already has content puts
    // no BOM in the middle of it.
    if (encoding_ == Encoding::Utf8WithBom && ::fstat(fd_, &st) == 0 && st.st_size == 0)
        buffer_.append("\xEF\xBB\xBF");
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
    if (fd_ < 0) return !failed_;
    const char* p = buffer_.constData();
    // After a failure nothing more is written, but the buffer is still emptied so it does not
    // grow.
    qsizetype left = failed_ ? 0 : buffer_.size();
    while (left > 0) {
        // write can accept fewer bytes than asked, so the loop advances p by n until left reaches
        // 0.
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            break;
        }
        p += n;
        left -= n;
    }
    // resize, not clear: the block stays allocated for the next lines.
    buffer_.resize(0);
    return !failed_;
}

bool TextFileWriter::close() {
    if (fd_ < 0) return !failed_;
    flush();
    // Some file systems (network shares) report a failed write only here.
    if (::close(fd_) != 0 && errno != EINTR) fail(errno);
    fd_ = -1;
    return !failed_;
}

}  // namespace qg
