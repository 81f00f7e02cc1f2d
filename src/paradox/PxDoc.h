#pragma once
// Owns one pxlib document and keeps the last error pxlib reported about it,
// for the layer's messages.
extern "C" {
#include <paradox.h>
}

#include <string>
#include <vector>

#include "paradox/FieldDef.h"

namespace px {

class PxDoc {
public:
    // Throws Error when pxlib cannot allocate it.
    PxDoc();
    ~PxDoc();
    PxDoc(const PxDoc&) = delete;
    PxDoc& operator=(const PxDoc&) = delete;

    pxdoc_t* get() const noexcept { return doc_; }
    // pxlib's last error (warnings left out); empty when none.
    const std::string& lastError() const noexcept { return lastError_; }
    void clearError() noexcept { lastError_.clear(); }
    // what, followed by pxlib's last error when there is one.
    std::string message(const std::string& what) const;

    // Creates a file on stream (owned by the caller) with the first count of
    // fields; type is one of pxlib's file types. Throws Error.
    void create(FILE* stream, const std::vector<FieldDef>& fields, int count, int type);
    // Header values; they reach the file with the next header pxlib writes.
    pxhead_t* head() const noexcept { return doc_->px_head; }
    // Sets the table name, which also writes the header. Throws Error.
    void setTableName(const std::string& cp1252);
    // pxlib writes the header again after every record it stores, padding
    // the table name to its field one byte at a time, which makes up most of
    // the cost of a record. A name that fills the field spares those writes
    // while records are stored; the real name is set when they are done.
    void setPlaceholderName() { setTableName(std::string(260, 'x')); }

    // pxlib keeps the last block it wrote in memory until it moves to
    // another block or closes the file; this writes it out, for the file to
    // be read by other means. Throws Error.
    static void flush(pxdoc_t* doc);
    void flush() { flush(doc_); }

private:
    static void onError(pxdoc_t*, int type, const char* msg, void* data);

    pxdoc_t* doc_ = nullptr;
    std::string lastError_;
};

}  // namespace px
