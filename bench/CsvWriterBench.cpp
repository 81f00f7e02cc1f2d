// The semicolon writer against a plain buffered write of the same bytes: 1,000,000
// lines of 10 values, the writer cleaning and encoding each value from text, the
// baseline writing lines already joined and encoded through stdio's buffer. The
// baseline is little more than a memory copy, so the ratio measures the cleaning and
// the UTF-16 to CP1252 encoding of every value; what it guards is the buffering: a
// flush per line or an allocation per value brings it well under 0.05. The fixed
// line count ignores --rows.
#include <cstdio>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QString>

#include "Bench.h"
#include "core/common/Cp1252.h"
#include "core/impexp/TFileCSVWrite.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kValues = 10;
constexpr int kPool = 1024;  // distinct lines, cycled

struct Pool {
    std::vector<std::vector<QString>> text;  // the writer's input
    std::vector<std::string> bytes;          // the same lines, joined and encoded
};

Pool makePool() {
    static const char* words[] = {"Rossi", "Bianchi", "via Roma", "Milano", "srl",
                                  "fattura", "consegna", "Garibaldi", "ordine", "Torino"};
    Pool p;
    uint64_t seed = 7;
    auto rnd = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(seed >> 33);
    };
    for (int l = 0; l < kPool; ++l) {
        std::vector<QString> line;
        std::string joined;
        for (int v = 0; v < kValues; ++v) {
            QString s;
            switch (v % 3) {
                case 0: s = QString::number(rnd() % 1000000); break;
                case 1: s = QString::number(double(rnd() % 10000000) / 100.0, 'f', 2).replace('.', ','); break;
                default:
                    s = QString::fromLatin1(words[rnd() % 10]) + ' ' + QString::fromLatin1(words[rnd() % 10]);
                    if (rnd() % 4 == 0) s += QChar(0xE0);  // à
            }
            line.push_back(s);
            if (v > 0) joined += ';';
            joined += qg::Cp1252::encode(s).toStdString();
        }
        joined += "\r\n";
        p.text.push_back(std::move(line));
        p.bytes.push_back(std::move(joined));
    }
    return p;
}

void writeCsv(const Pool& p, const QString& path) {
    qg::TFileCSVWrite w;
    w.FileName = path;
    w.Open(true);
    for (int i = 0; i < kLines; ++i) {
        const auto& line = p.text[size_t(i % kPool)];
        w.ClearValues();
        for (int v = 0; v < kValues; ++v) w.SetValue(v, line[size_t(v)]);
        w.WriteLine();
    }
    w.Close();
}

void writePlain(const Pool& p, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    static char buffer[1 << 20];
    std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
    for (int i = 0; i < kLines; ++i) {
        const std::string& s = p.bytes[size_t(i % kPool)];
        std::fwrite(s.data(), 1, s.size(), f);
    }
    std::fclose(f);
}

void benchCsvWriter(qgbench::Context& ctx) {
    const Pool pool = makePool();
    const std::string plainPath = ctx.tempDir + "/plain.csv";
    const QString csvPath = QString::fromStdString(ctx.tempDir + "/writer.csv");
    qgbench::Timing plain, writer;
    for (int run = 0; run < 3; ++run) {
        plain.keepBest(qgbench::measure([&] { writePlain(pool, plainPath); }));
        writer.keepBest(qgbench::measure([&] { writeCsv(pool, csvPath); }));
    }
    const double mb = double(QFileInfo(csvPath).size()) / (1024.0 * 1024.0);
    if (QFileInfo(csvPath).size() != QFileInfo(QString::fromStdString(plainPath)).size())
        std::printf("csv writer: the two files differ in size\n");
    qgbench::printValue("csv plain buffered write", mb / plain.wall, "MB/s");
    qgbench::printValue("csv TFileCSVWrite", mb / writer.wall, "MB/s");
    qgbench::printValue("csv plain buffered write (cpu)", mb / plain.cpu, "MB/cpu-s");
    qgbench::printValue("csv TFileCSVWrite (cpu)", mb / writer.cpu, "MB/cpu-s");
    qgbench::printRatio("csv TFileCSVWrite/plain", plain.cpu / writer.cpu, ">=", 0.05);
}

QG_BENCHMARK("csv.1.writer", benchCsvWriter);

}  // namespace
