#pragma once
// Shared pieces of the Paradox layer's tests: a temporary folder, the bytes
// of its files, and a table read by pxlib alone.
extern "C" {
#include <paradox.h>
}
#include <dirent.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace pxtest {

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qg_px_XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file of a folder with its bytes.
inline std::map<std::string, std::string> folderBytes(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        out[e.path().filename().string()] = fileBytes(e.path().string());
    }
    return out;
}

// A table as pxlib alone reads it: through its primary index when px is
// given (records in key order). (pxlib 0.6.8 overruns its stack opening a
// memo file of whole 4 KB blocks, as Paradox writes them, for reading: memos
// are read by the layer's own MemoFile.)
class PxlibReader {
public:
    explicit PxlibReader(const std::string& db, const std::string& px = {}) {
        doc_ = PX_new3(&PxlibReader::onError, nullptr, nullptr, nullptr, this);
        dbFile_ = std::fopen(db.c_str(), "rb");
        ok_ = dbFile_ && PX_open_fp(doc_, dbFile_) == 0;
        if (ok_ && !px.empty()) {
            index_ = PX_new3(&PxlibReader::onError, nullptr, nullptr, nullptr, this);
            pxFile_ = std::fopen(px.c_str(), "rb");
            void* ownBlocks = doc_->px_indexdata;  // the list pxlib built on opening
            ok_ = pxFile_ && PX_open_fp(index_, pxFile_) == 0 && PX_read_primary_index(index_) == 0 &&
                  PX_add_primary_index(doc_, index_) == 0;
            if (ok_) {
                index_ = nullptr;  // the table holds it now
                doc_->free(doc_, ownBlocks);  // replaced, and left by pxlib
            }
        }
    }
    ~PxlibReader() {
        // What pxlib leaves to its caller: the index entries' keys, the index.
        pxdoc_t* index = index_ ? index_ : doc_->px_pindex;
        PX_delete(doc_);
        if (index) {
            auto* entries = static_cast<pxpindex_t*>(index->px_data);
            for (int i = 0; entries && i < index->px_datalen; ++i) index->free(index, entries[i].data);
            PX_delete(index);
        }
        for (FILE* f : {dbFile_, pxFile_}) {
            if (f) std::fclose(f);
        }
    }
    PxlibReader(const PxlibReader&) = delete;
    PxlibReader& operator=(const PxlibReader&) = delete;

    bool ok() const { return ok_; }
    const std::string& errors() const { return errors_; }
    pxdoc_t* doc() const { return doc_; }
    int records() const { return PX_get_num_records(doc_); }
    int offset(int field) const {
        int at = 0;
        for (int i = 0; i < field; ++i) at += PX_get_field(doc_, i)->px_flen;
        return at;
    }
    std::vector<char> record(int recno) const {
        std::vector<char> rec(static_cast<size_t>(PX_get_recordsize(doc_)));
        if (!PX_get_record(doc_, recno, rec.data())) rec.clear();
        return rec;
    }
    // An Alpha field's bytes.
    std::string alpha(const std::vector<char>& rec, int field) const {
        const char* p = rec.data() + offset(field);
        return std::string(p, strnlen(p, static_cast<size_t>(PX_get_field(doc_, field)->px_flen)));
    }
    double number(const std::vector<char>& rec, int field) const {
        double v = 0;
        PX_get_data_double(doc_, const_cast<char*>(rec.data()) + offset(field), 8, &v);
        return v;
    }

private:
    static void onError(pxdoc_t*, int type, const char* msg, void* data) {
        if (type != PX_Warning && msg) static_cast<PxlibReader*>(data)->errors_ += std::string(msg) + "\n";
    }

    pxdoc_t* doc_ = nullptr;
    pxdoc_t* index_ = nullptr;
    FILE* dbFile_ = nullptr;
    FILE* pxFile_ = nullptr;
    bool ok_ = false;
    std::string errors_;
};

}  // namespace pxtest
