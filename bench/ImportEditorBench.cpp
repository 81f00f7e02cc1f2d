// The table editor's file import against a hand-written import of the same file in the
// same process (100,000 lines x 10 columns unless --rows says otherwise): the file read,
// each line cut at ";" and its values converted by the columns' types in the system's
// formats, then a bare prepared INSERT per row (embedded, on CPU time) or EXECUTE BLOCK
// statements of 40 rows (over the test server, on the clock).
#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPrompter.h"
#include "InserimentiNudi.h"
#include "core/common/Cp1252.h"
#include "core/common/Formats.h"
#include "core/common/Progress.h"
#include "core/editor/ImportazioneEditor.h"
#include "core/editor/ValoreDigitato.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace {

const char* const kTipi[] = {"INTEGER",       "VARCHAR(40)",   "VARCHAR(40)", "VARCHAR(40)",
                             "NUMERIC(15,2)", "NUMERIC(15,2)", "DATE",        "TIMESTAMP",
                             "SMALLINT",      "VARCHAR(200)"};
constexpr int kColonne = 10;

// Unkeyed table of the ten kTipi columns, named C0 to C9 to match the file's header.
void creaTabella(fb::Database& db, const std::string& nome) {
    std::string sql = "CREATE TABLE " + nome + " (";
    for (int c = 0; c < kColonne; ++c)
        sql += std::string(c ? ", " : "") + "C" + std::to_string(c) + ' ' + kTipi[c];
    qgbench::eseguiSql(db, sql + ")");
}

// CP1252, CR LF, a header line, decimal ",", dates dd/MM/yyyy.
void scriviCsv(const QString& percorso, int n) {
    static const char* parole[] = {"Rossi", "Bianchi", "via",   "Roma",  "Milano", "srl",
                                   "città", "Verdi",   "corso", "Torino", "e figli"};
    // The header names the columns C0 to C9; leggiFile skips it by starting at line index 1.
    QByteArray b = "C0;C1;C2;C3;C4;C5;C6;C7;C8;C9\r\n";
    // Fixed seed, so every run writes the same file.
    uint64_t seme = 7;
    auto caso = [&] {
        seme = seme * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(seme >> 33);
    };
    auto testo = [&](size_t massimo) {
        QString s;
        // The text stays under lunghezza - 4, since no word with its space exceeds 8 characters.
        // It therefore fits its VARCHAR, and a lunghezza of 12 or less gives an empty field.
        const size_t lunghezza = 4 + caso() % (massimo - 4);
        while (size_t(s.size()) + 12 < lunghezza) s += QString(parole[caso() % 11]) + ' ';
        return s;
    };
    for (int i = 0; i < n; ++i) {
        const QString r =
            QString::number(i + 1) + ';' + testo(40) + ';' + testo(40) + ';' + testo(20) + ';' +
            qg::Formats::formatDecimal(fb::Decimal{(int64_t(i) * 7919) % 100000000 - 1000000, 2}) + ';' +
            (i % 10 ? qg::Formats::formatDecimal(fb::Decimal{(int64_t(i) * 104729) % 1000000, 2}) : QString()) +
            ';' +
            QString("%1/%2/20%3").arg(1 + i % 28, 2, 10, QChar('0')).arg(1 + i % 12, 2, 10, QChar('0')).arg(10 + i % 14) +
            ';' +
            QString("%1/03/2021 %2:%3:%4")
                .arg(1 + i % 28, 2, 10, QChar('0'))
                .arg(i % 24, 2, 10, QChar('0'))
                .arg(i % 60, 2, 10, QChar('0'))
                .arg((i * 7) % 60, 2, 10, QChar('0')) +
            ';' + QString::number(i % 5) + ';' + testo(120);
        qg::Cp1252::appendEncoded(b, r);
        b += "\r\n";
    }
    QFile f(percorso);
    if (f.open(QIODevice::WriteOnly)) f.write(b);
}

// The hand-written import: the whole file read and decoded, each line converted.
qgbench::ProssimaRiga leggiFile(const QString& csv) {
    QFile f(csv);
    f.open(QIODevice::ReadOnly);
    // The whole file is read and decoded before the first row is handed out. Splitting at CR LF
    // leaves an empty last element after the final line break.
    auto righe = std::make_shared<QStringList>(qg::Cp1252::decode(f.readAll()).split(QStringLiteral("\r\n")));
    // Starts past the header line.
    auto i = std::make_shared<qsizetype>(1);  // the header
    auto v = std::make_shared<std::vector<fb::Value>>(kColonne);
    return [righe, i, v]() -> const std::vector<fb::Value>* {
        while (*i < righe->size() && righe->at(*i).isEmpty()) ++*i;
        if (*i >= righe->size()) return nullptr;
        const QStringList t = righe->at((*i)++).split(u';');
        // Every slot is reset first because the vector is reused. Without this, an empty C5 would
        // keep the previous row's decimal.
        for (int c = 0; c < kColonne; ++c) (*v)[size_t(c)] = fb::Value();
        (*v)[0] = fb::Value(int64_t(t.value(0).toLongLong()));
        for (int c : {1, 2, 3, 9}) (*v)[size_t(c)] = fb::Value(t.value(c).toStdString());
        for (int c : {4, 5})
            if (const auto d = qg::Formats::parseDecimal(t.value(c), 2)) (*v)[size_t(c)] = fb::Value(*d);
        const QDate d = qg::Formats::parseDate(t.value(6));
        (*v)[6] = fb::Value(fb::Date{d.year(), d.month(), d.day()});
        const QDateTime m = qg::Formats::parseTimestamp(t.value(7));
        (*v)[7] = fb::Value(fb::Timestamp{{m.date().year(), m.date().month(), m.date().day()},
                                          {m.time().hour(), m.time().minute(), m.time().second(), 0}});
        (*v)[8] = fb::Value(int64_t(t.value(8).toLongLong()));
        // The same vector is returned on each call, so a returned pointer is good only until the
        // next call; nullptr marks the end.
        return v.get();
    };
}

void importa(fb::Database& db, const QString& csv, const QString& tabella) {
    qgbench::BenchPrompter p("import-editor", qg::Prompter::Answer::Yes);
    qg::NullProgress progress;
    qg::ImportazioneEditor imp(db, p, progress);
    qg::OpzioniImportEditor o;
    o.file = csv;
    // Throws when importa returns false, when any line failed, or when any line was counted under
    // conNulli.
    if (!imp.importa(tabella, o) || imp.conteggi().fallite || imp.conteggi().conNulli)
        throw fb::Error("the import did not take every line whole");
}

void confronta(qgbench::Context& ctx, bool server) {
    fb::Database db;
    if (!qgbench::creaDatabase(db, ctx, "importeditor", server)) return;
    // At most 100,000 lines, whatever larger --rows is given.
    const int righe = std::min(ctx.rows, 100000);
    const QString csv = QString::fromStdString(ctx.tempDir + "/importeditor.csv");
    scriviCsv(csv, righe);
    const std::vector<std::string> tipi(kTipi, kTipi + kColonne);
    qgbench::Timing base, imp;
    // Two runs on the server, three embedded. Each run gets fresh BASE and EDITOR tables, and the
    // best of each side is kept.
    for (int run = 0; run < (server ? 2 : 3); ++run) {
        const std::string b = "BASE" + std::to_string(run), c = "EDITOR" + std::to_string(run);
        creaTabella(db, b);
        creaTabella(db, c);
        base.keepBest(qgbench::measure([&] {
            if (server)
                qgbench::inserisciABlocchi(db, b, tipi, 40, leggiFile(csv));
            else
                qgbench::inserisciPerRiga(db, b, kColonne, leggiFile(csv));
        }));
        imp.keepBest(qgbench::measure([&] { importa(db, csv, QString::fromStdString(c)); }));
    }
    const double n = righe;
    if (server) {
        qgbench::printValue("server hand-written import, execute block of 40", n / base.wall, "rows/s");
        qgbench::printValue("server editor import", n / imp.wall, "rows/s");
        // The import's rate over the hand-written one's. On the server, 0.7 allows the import up
        // to about 1.43 times the hand-written time. Embedded, it must be at least as fast on CPU
        // time.
        qgbench::printRatio("server editor import/execute block of 40", base.wall / imp.wall, ">=", 0.7);
    } else {
        qgbench::printValue("embedded hand-written import, prepared insert (cpu)", n / base.cpu, "rows/cpu-s");
        qgbench::printValue("embedded editor import (cpu)", n / imp.cpu, "rows/cpu-s");
        qgbench::printRatio("embedded editor import/prepared insert", base.cpu / imp.cpu, ">=", 1.0);
    }
    db.dropDatabase();
}

void embedded(qgbench::Context& ctx) { confronta(ctx, false); }
void server(qgbench::Context& ctx) { confronta(ctx, true); }

}  // namespace

QG_BENCHMARK("importeditor.1.embedded", embedded);
QG_BENCHMARK("importeditor.2.server", server);
