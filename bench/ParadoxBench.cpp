// The Paradox layer writing and reading a keyed table of 100,000 rows of 10
// columns (key, texts, money, logical, BCD, date, time, timestamp, long, memo)
// against pxlib's own loops in the same process.
//
// Writing: the layer takes every value as text, in an order that is not the
// key's, and at close writes the table anew in key order with its primary
// index; the baseline is pxlib's bare append loop of records already encoded
// and sorted, without an index, on the same in-memory file image the layer
// writes through (on a plain FILE pxlib's header rewrite after every record
// costs it some thirty times more). Reading: the layer's cursor gives every
// value as text; the baseline reads the same records with pxlib and decodes
// each field into a number or its bytes. The fixed row count ignores --rows.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Bench.h"
#include "paradox/FileImage.h"
#include "paradox/ParadoxTable.h"

namespace {

constexpr int kRows = 100000;

const std::vector<px::FieldDef>& fields() {
    static const std::vector<px::FieldDef> f = {
        {"CODICE", px::FieldType::Alpha, 10},   {"DESCR", px::FieldType::Alpha, 30},
        {"PREZZO", px::FieldType::Currency, 0}, {"ATTIVO", px::FieldType::Logical, 0},
        {"QTA", px::FieldType::Bcd, 2},         {"DATA", px::FieldType::Date, 0},
        {"ORA", px::FieldType::Time, 0},        {"AGGIORNATO", px::FieldType::Timestamp, 0},
        {"PEZZI", px::FieldType::Long, 0},      {"NOTE", px::FieldType::Memo, 20},
    };
    return f;
}

std::vector<std::vector<std::string>> makeRows() {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        int k = (i * 7919) % kRows;  // not in key order
        char code[16], descr[40], qta[24], date[16], time[16];
        std::snprintf(code, sizeof code, "A%07d", k);
        std::snprintf(descr, sizeof descr, "articolo numero %d", k * 13 % 1000);
        std::snprintf(qta, sizeof qta, "%d.%02d", k % 1000, k % 100);
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", k % 30, 1 + k % 12, 1 + k % 28);
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", k % 24, k % 60, k % 60);
        rows.push_back({code, descr, std::to_string(k % 5000) + ".25", k % 2 ? "True" : "False", qta,
                        date, time, std::string(date) + " " + time, std::to_string(k),
                        "nota " + std::to_string(k)});
    }
    return rows;
}

void writeLayer(const std::string& folder, const std::vector<std::vector<std::string>>& rows) {
    px::ParadoxTable t;
    t.create(folder, "LAYER.DB", fields(), 1);
    for (const auto& row : rows) t.append(row);
    t.close();
}

// The same records encoded once, sorted by key, for pxlib's loop.
std::vector<std::string> encodeForPxlib(const std::string& folder) {
    std::vector<std::string> records;
    records.reserve(kRows);
    pxdoc_t* doc = PX_new();
    FILE* f = std::fopen((folder + "/LAYER.DB").c_str(), "rb");
    PX_open_fp(doc, f);
    std::string rec(static_cast<size_t>(PX_get_recordsize(doc)), '\0');
    for (int r = 0; r < PX_get_num_records(doc); ++r) {
        PX_get_record(doc, r, rec.data());
        records.push_back(rec);
    }
    PX_delete(doc);
    std::fclose(f);
    return records;
}

void writePxlib(const std::string& path, const std::vector<std::string>& records) {
    pxdoc_t* doc = PX_new();
    const auto& defs = fields();
    auto* f = static_cast<pxfield_t*>(doc->malloc(doc, defs.size() * sizeof(pxfield_t), "bench"));
    const char types[] = {pxfAlpha, pxfAlpha, pxfCurrency, pxfLogical, pxfBCD,
                          pxfDate,  pxfTime,  pxfTimestamp, pxfLong,   pxfMemoBLOb};
    const int lengths[] = {10, 30, 8, 1, 17, 4, 4, 8, 4, 30};
    for (size_t i = 0; i < defs.size(); ++i) {
        f[i] = {PX_strdup(doc, defs[i].name.c_str()), types[i], lengths[i], i == 4 ? 2 : 0};
    }
    px::FileImage image(path, px::FileImage::Mode::Create);
    PX_create_fp(doc, f, static_cast<int>(defs.size()), image.stream(), pxfFileTypIndexDB);
    PX_set_value(doc, "numprimkeys", 1);
    for (size_t r = 0; r < records.size(); ++r) {
        PX_put_recordn(doc, const_cast<char*>(records[r].data()), static_cast<int>(r));
    }
    PX_delete(doc);
    image.close();
}

long long readLayer(const std::string& folder) {
    px::ParadoxTable t;
    t.open(folder, "LAYER.DB");
    long long chars = 0;
    for (; !t.eof(); t.next()) {
        for (int i = 0; i < t.fieldCount(); ++i) chars += static_cast<long long>(t.fieldAsString(i).size());
    }
    return chars;
}

long long readPxlib(const std::string& path) {
    pxdoc_t* doc = PX_new();
    px::FileImage image(path, px::FileImage::Mode::Read);
    PX_open_fp(doc, image.stream());
    std::string rec(static_cast<size_t>(PX_get_recordsize(doc)), '\0');
    long long sum = 0;
    for (int r = 0; r < PX_get_num_records(doc); ++r) {
        PX_get_record(doc, r, rec.data());
        char* p = rec.data();
        double d = 0;
        long l = 0;
        char b = 0;
        char* bcd = nullptr;
        sum += static_cast<long long>(strnlen(p, 10) + strnlen(p + 10, 30));
        PX_get_data_double(doc, p + 40, 8, &d);
        PX_get_data_byte(doc, p + 48, 1, &b);
        if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(p + 49), 2, &bcd) > 0) doc->free(doc, bcd);
        PX_get_data_long(doc, p + 66, 4, &l);
        PX_get_data_long(doc, p + 70, 4, &l);
        PX_get_data_double(doc, p + 74, 8, &d);
        PX_get_data_long(doc, p + 82, 4, &l);
        sum += l + static_cast<long long>(d) + b + static_cast<long long>(strnlen(p + 86, 20));
    }
    PX_delete(doc);
    return sum;
}

void benchParadox(qgbench::Context& ctx) {
    const auto rows = makeRows();
    writeLayer(ctx.tempDir, rows);
    const auto records = encodeForPxlib(ctx.tempDir);
    const std::string pxlibPath = ctx.tempDir + "/PXLIB.DB";
    qgbench::Timing bare, layer, bareRead, layerRead;
    long long checksum = 0;
    for (int run = 0; run < 3; ++run) {
        bare.keepBest(qgbench::measure([&] { writePxlib(pxlibPath, records); }));
        layer.keepBest(qgbench::measure([&] { writeLayer(ctx.tempDir, rows); }));
        bareRead.keepBest(qgbench::measure([&] { checksum += readPxlib(pxlibPath); }));
        layerRead.keepBest(qgbench::measure([&] { checksum += readLayer(ctx.tempDir); }));
    }
    if (checksum == 0) std::printf("paradox: nothing read\n");
    qgbench::printValue("paradox write pxlib append loop", kRows / bare.wall, "rows/s");
    qgbench::printValue("paradox write layer, key order and .PX", kRows / layer.wall, "rows/s");
    qgbench::printValue("paradox read pxlib records", kRows / bareRead.wall, "rows/s");
    qgbench::printValue("paradox read layer texts", kRows / layerRead.wall, "rows/s");
    qgbench::printRatio("paradox write layer/pxlib", bare.cpu / layer.cpu, ">=", 0.4);
    qgbench::printRatio("paradox read layer/pxlib", bareRead.cpu / layerRead.cpu, ">=", 0.4);
}

QG_BENCHMARK("paradox.1.write-read", benchParadox);

}  // namespace
