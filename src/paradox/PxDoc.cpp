/*
 * Wraps one pxlib document. The constructor hands pxlib this object as the error callback's data,
 * so each non-warning message pxlib reports lands in lastError_, and message() can append it to
 * the layer's own text. create builds pxlib's field array from FieldDefs and creates the file.
 * flush writes pxlib's buffered block straight to the stream, so other code can read the file
 * before pxlib writes that block itself.
 */
#include "paradox/PxDoc.h"

#include "paradox/Cp1252.h"
#include "paradox/Error.h"
#include "paradox/RecordCodec.h"

namespace px {

PxDoc::PxDoc() {
    doc_ = PX_new3(&PxDoc::onError, nullptr, nullptr, nullptr, this);
    if (!doc_) throw Error("Memoria insufficiente per la tabella");
}

PxDoc::~PxDoc() {
    // pxlib frees the stream and header of a memo file only when it opened
    // the file itself.
    if (pxblob_t* blob = doc_->px_blob; blob && blob->mb_stream && !blob->mb_stream->close) {
        doc_->free(doc_, blob->mb_stream);
        blob->mb_stream = nullptr;
        if (blob->mb_head) doc_->free(doc_, blob->mb_head);
        blob->mb_head = nullptr;
    }
    PX_delete(doc_);
}

void PxDoc::onError(pxdoc_t*, int type, const char* msg, void* data) {
    auto* self = static_cast<PxDoc*>(data);
    if (type != PX_Warning && msg) self->lastError_ = msg;
}

std::string PxDoc::message(const std::string& what) const {
    return lastError_.empty() ? what : what + " (" + lastError_ + ")";
}

// fields must hold at least count entries. Names go to code page 1252, and only Bcd fields carry a
// decimal count in px_fdc.
void PxDoc::create(FILE* stream, const std::vector<FieldDef>& fields, int count, int type) {
    // pxlib takes the array and its names and frees them with the document.
    auto* defs = static_cast<pxfield_t*>(
        doc_->malloc(doc_, static_cast<size_t>(count) * sizeof(pxfield_t), "PxDoc::create"));
    if (!defs) throw Error("Memoria insufficiente per la tabella");
    for (int i = 0; i < count; ++i) {
        const FieldDef& f = fields[static_cast<size_t>(i)];
        defs[i].px_fname = PX_strdup(doc_, utf8ToCp1252(f.name).c_str());
        defs[i].px_ftype = pxTypeOf(f.type);
        defs[i].px_flen = physicalLength(f);
        defs[i].px_fdc = f.type == FieldType::Bcd ? f.size : 0;
    }
    if (PX_create_fp(doc_, defs, count, stream, type) < 0) {
        throw Error(message("Impossibile creare il file della tabella"));
    }
}

void PxDoc::setTableName(const std::string& cp1252) {
    if (PX_set_parameter(doc_, "tablename", cp1252.c_str()) < 0) {
        throw Error(message("Impossibile scrivere l'intestazione della tabella"));
    }
}

}  // namespace px

namespace px {

// A block sits after the header and the blocks before it. With px_maxtablesize 4 a block is 4096
// bytes, so block 3 starts at px_headersize + 8192. Clearing the flag makes a repeated call return
// at once until pxlib marks the block dirty again.
void PxDoc::flush(pxdoc_t* doc) {
    if (!doc || !doc->curblockdirty || !doc->curblock || !doc->px_head || !doc->px_stream) return;
    const pxhead_t* h = doc->px_head;
    if (h->px_encryption != 0) throw Error("Scrittura di una tabella protetta da password");
    const long blockSize = h->px_maxtablesize * 0x400L;
    FILE* stream = doc->px_stream->s.fp;
    if (std::fseek(stream, h->px_headersize + (doc->curblocknr - 1) * blockSize, SEEK_SET) != 0 ||
        std::fwrite(doc->curblock, 1, static_cast<size_t>(blockSize), stream) != static_cast<size_t>(blockSize)) {
        throw Error("Errore di scrittura della tabella");
    }
    doc->curblockdirty = 0;
}

}  // namespace px
