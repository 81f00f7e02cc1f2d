/*
 * Opens a table file, takes the fcntl lock, loads the whole file into data_ and wraps it in a
 * stdio stream made with fopencookie. The four static callbacks serve that stream from data_, with
 * pos_ as the cursor. writeFn records the lowest changed offset in dirtyFrom_. flush first pushes
 * stdio's buffer into data_, then writes data_ from dirtyFrom_ to the end and truncates the file
 * to data_'s size. release closes the stream before the descriptor, and closing the descriptor
 * drops the lock.
 */
#include "paradox/FileImage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "paradox/BusyError.h"
#include "paradox/Error.h"

namespace px {
namespace {

// Larger than any data_ size, so "dirtyFrom_ < data_.size()" is false until a write happens.
constexpr size_t kNothingDirty = std::numeric_limits<size_t>::max();

std::string systemError(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Returns false when the lock is held elsewhere. File systems without locks
// (ENOLCK) count as unlocked: there is nobody to tell.
bool tryLock(int fd, bool exclusive) {
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // A length of 0 locks from l_start to the end of the file however it grows, that is, the whole
    // file.
    fl.l_len = 0;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EINVAL) {
        // A kernel without descriptor locks: the classic per-process ones.
        fl.l_pid = 0;
        if (fcntl(fd, F_SETLK, &fl) == 0) return true;
    }
    if (errno == EAGAIN || errno == EACCES) return false;
    // Any other failure, such as ENOLCK, counts as a lock taken.
    return true;
}

}  // namespace

FileImage::FileImage(const std::string& path, Mode mode)
    : path_(path), mode_(mode), dirtyFrom_(kNothingDirty) {
    int flags = O_CLOEXEC | (mode == Mode::Read ? O_RDONLY : O_RDWR);
    // There is no O_TRUNC: emptying waits for the ftruncate below, after the lock is held.
    if (mode == Mode::Create) flags |= O_CREAT;
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) {
        int err = errno;
        if (err == ENOENT) throw Error("Tabella inesistente: " + path);
        throw Error(systemError("Impossibile aprire la tabella", path, err));
    }
    if (!tryLock(fd_, mode != Mode::Read)) {
        release();
        throw BusyError("Tabella in uso da un altro programma: " + path);
    }
    if (mode == Mode::Create) {
        if (::ftruncate(fd_, 0) != 0) {
            int err = errno;
            release();
            throw Error(systemError("Impossibile svuotare la tabella", path, err));
        }
    } else {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            int err = errno;
            release();
            throw Error(systemError("Impossibile leggere la tabella", path, err));
        }
        // The file is read into memory whole. A pread of 0 before the end counts as EIO, and EINTR
        // retries.
        data_.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < data_.size()) {
            ssize_t n = ::pread(fd_, data_.data() + done, data_.size() - done,
                                static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                int err = n < 0 ? errno : EIO;
                release();
                throw Error(systemError("Impossibile leggere la tabella", path, err));
            }
            done += static_cast<size_t>(n);
        }
        // For Create, data_ stays empty and fileSize_ stays 0, matching the truncated file.
        fileSize_ = data_.size();
    }
    cookie_io_functions_t io{};
    io.read = &FileImage::readFn;
    // Without a write function, any write through a Read stream fails.
    io.write = mode == Mode::Read ? nullptr : &FileImage::writeFn;
    io.seek = &FileImage::seekFn;
    io.close = &FileImage::closeFn;
    // "r+" opens the stream without truncation. closeFn does nothing because the descriptor
    // belongs to release().
    stream_ = fopencookie(this, mode == Mode::Read ? "r" : "r+", io);
    if (!stream_) {
        release();
        throw Error("Memoria insufficiente per la tabella " + path);
    }
    // pxlib seeks before each write, often of a single byte, and stdio fills
    // its buffer anew after every seek: a small buffer keeps that cheap.
    std::setvbuf(stream_, nullptr, _IOFBF, 512);
}

FileImage::~FileImage() {
    try {
        // Errors are swallowed here; callers who need to see them must call close() first.
        flush();
    } catch (...) {
    }
    release();
}

void FileImage::release() noexcept {
    if (stream_) {
        // fclose can still push buffered bytes into data_, but nothing reaches the file after this
        // point, so flush() has to come before release().
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);  // drops the lock
        fd_ = -1;
    }
}

void FileImage::flush() {
    if (!stream_ || mode_ == Mode::Read) return;
    // This moves stdio's buffered bytes into data_ through writeFn before the dirty range is read.
    if (std::fflush(stream_) != 0) throw Error("Errore di scrittura della tabella " + path_);
    // Everything from the first changed byte to the end is written. For example, changing byte 100
    // of a 4096-byte image writes 3996 bytes.
    if (dirtyFrom_ < data_.size()) {
        size_t done = dirtyFrom_;
        while (done < data_.size()) {
            ssize_t n = ::pwrite(fd_, data_.data() + done, data_.size() - done,
                                 static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                throw Error(systemError("Errore di scrittura della tabella", path_,
                                        n < 0 ? errno : EIO));
            }
            done += static_cast<size_t>(n);
        }
    }
    // pwrite has already grown the file when data_ grew; the truncate makes the disk size equal
    // data_'s size in every case.
    if (fileSize_ != data_.size()) {
        if (::ftruncate(fd_, static_cast<off_t>(data_.size())) != 0) {
            throw Error(systemError("Errore di scrittura della tabella", path_, errno));
        }
        fileSize_ = data_.size();
    }
    // This is reset only after every step succeeded, so a failed flush writes the same range again
    // next time.
    dirtyFrom_ = kNothingDirty;
}

void FileImage::sync() {
    flush();
    if (fd_ >= 0 && ::fsync(fd_) != 0) {
        throw Error(systemError("Errore di scrittura della tabella", path_, errno));
    }
}

void FileImage::close() {
    try {
        flush();
    } catch (...) {
        // The file and lock are released even when the flush fails; the error then propagates.
        release();
        throw;
    }
    release();
}

ssize_t FileImage::readFn(void* cookie, char* buf, size_t size) {
    auto* self = static_cast<FileImage*>(cookie);
    // pos_ may lie past the end after a seek, and a read there returns 0, which is end of file.
    if (self->pos_ >= self->data_.size()) return 0;
    size_t n = std::min(size, self->data_.size() - self->pos_);
    std::memcpy(buf, self->data_.data() + self->pos_, n);
    self->pos_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t FileImage::writeFn(void* cookie, const char* buf, size_t size) {
    auto* self = static_cast<FileImage*>(cookie);
    size_t end = self->pos_ + size;
    size_t oldSize = self->data_.size();
    if (end > oldSize) {
        // Growing to at least twice the old size keeps repeated appends from reallocating on every
        // record.
        if (end > self->data_.capacity()) self->data_.reserve(std::max(end, oldSize * 2));
        self->data_.resize(end);  // a gap left by a seek past the end reads as zeros
    }
    std::memcpy(self->data_.data() + self->pos_, buf, size);
    // oldSize is included so that a zero-filled gap between the old end and pos_ is written too.
    // For example, with size 100, seeking to 200 and writing 10 bytes makes dirtyFrom_ 100.
    self->dirtyFrom_ = std::min({self->dirtyFrom_, self->pos_, oldSize});
    self->pos_ = end;
    return static_cast<ssize_t>(size);
}

int FileImage::seekFn(void* cookie, off64_t* offset, int whence) {
    auto* self = static_cast<FileImage*>(cookie);
    off64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<off64_t>(self->pos_)
                                        : static_cast<off64_t>(self->data_.size());
    off64_t target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    // There is no upper bound: a seek past the end is allowed, and only a later write extends
    // data_.
    self->pos_ = static_cast<size_t>(target);
    *offset = target;
    return 0;
}

int FileImage::closeFn(void*) { return 0; }

}  // namespace px
