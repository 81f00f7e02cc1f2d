#pragma once
// An open Paradox file: the descriptor that holds our advisory lock, and the
// file's bytes in memory behind a stdio stream that pxlib reads and writes.
//
// Locks are open-file-description locks (fcntl F_OFD_SETLK) on the whole file,
// so two opens conflict even inside one process, and they conflict with the
// classic fcntl locks of other programs. A reader takes a shared lock, a
// writer an exclusive one: a reader is refused while a writer holds the file,
// a writer while anyone holds it.
//
// pxlib seeks before nearly every read and write; on a real file descriptor
// that is a system call per access and appending a record costs about a
// hundred of them. On the memory image they are plain copies; the changed
// range goes back to the file on flush().
#include <cstdio>
#include <string>
#include <vector>

namespace px {

class FileImage {
public:
    enum class Mode { Read, Write, Create };

    // Read: the file must exist, shared lock. Write: exclusive lock, read and
    // write. Create: like Write, creating the file when missing and emptying
    // it (only after the lock is taken). Throws BusyError when the lock is
    // held elsewhere, Error for any other failure.
    FileImage(const std::string& path, Mode mode);
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    FILE* stream() const noexcept { return stream_; }
    const std::string& path() const noexcept { return path_; }
    bool writable() const noexcept { return mode_ != Mode::Read; }

    // Writes what changed since the last flush back to the file. Throws Error.
    void flush();
    // flush(), then waits until the file's bytes are on the disk. Throws Error.
    void sync();
    // Flushes and releases the file and its lock. Throws Error when the flush
    // fails (the file is released all the same).
    void close();

private:
    static ssize_t readFn(void* cookie, char* buf, size_t size);
    static ssize_t writeFn(void* cookie, const char* buf, size_t size);
    static int seekFn(void* cookie, off64_t* offset, int whence);
    static int closeFn(void* cookie);

    void release() noexcept;

    std::string path_;
    Mode mode_;
    int fd_ = -1;
    FILE* stream_ = nullptr;
    std::vector<char> data_;
    size_t pos_ = 0;
    size_t dirtyFrom_;      // first changed byte, data_.size() or more when none
    size_t fileSize_ = 0;   // size of the file on disk
};

}  // namespace px
