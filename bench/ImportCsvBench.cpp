// The CSV import against a hand-written import of the same file in the same process
// (100,000 lines x 10 columns unless --rows says otherwise): the file read, each line
// cut at ";" and its values converted in the system's formats, then a bare prepared
// INSERT per row (embedded, on CPU time) or EXECUTE BLOCK statements of 40 rows (over
// the test server, on the clock). Beside them: an update of every row, the duplicate
// check, and the counter import.
#include <QFile>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPrompter.h"
#include "InserimentiNudi.h"
#include "core/common/Cp1252.h"
#include "core/common/Formats.h"
#include "core/common/Progress.h"
#include "core/impexp/ControlloScript.h"
#include "core/impexp/ImportazioneCsv.h"
#include "core/impexp/ImportazioneCsvContatore.h"
#include "core/impexp/LettoreRighe.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace {

const char* const kTipi[] = {"INTEGER",       "VARCHAR(40)",   "VARCHAR(40)", "VARCHAR(40)",
                             "NUMERIC(15,2)", "NUMERIC(15,2)", "DATE",        "TIMESTAMP",
                             "SMALLINT",      "VARCHAR(200)"};
constexpr int kColonne = 10;
// Rows per EXECUTE BLOCK statement in the server's hand-written import; the printed labels say "of
// 40" on their own, so they must change with it.
constexpr int kRigheBlocco = 40;

// Builds "CREATE TABLE nome (C0 INTEGER, C1 VARCHAR(40), ...)" from kTipi. With chiave set, C0
// also gets NOT NULL PRIMARY KEY; only altri's tables ask for it, and the comparison tables in
// confronta stay unkeyed.
void creaTabella(fb::Database& db, const std::string& nome, bool chiave) {
    std::string sql = "CREATE TABLE " + nome + " (";
    for (int c = 0; c < kColonne; ++c)
        sql += std::string(c ? ", " : "") + "C" + std::to_string(c) + ' ' + kTipi[c] +
               (c == 0 && chiave ? " NOT NULL PRIMARY KEY" : "");
    qgbench::eseguiSql(db, sql + ")");
}

// The file: CP1252, CR LF, decimal ",", dates dd/MM/yyyy.
void scriviCsv(const QString& percorso, int n) {
    static const char* parole[] = {"Rossi", "Bianchi", "via",   "Roma",  "Milano", "srl",
                                   "città", "Verdi",   "corso", "Torino", "e figli"};
    QByteArray b;
    uint64_t seme = 42;
    // A 64-bit linear congruential step that returns the upper 31 bits of the state.
    auto caso = [&] {
        seme = seme * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(seme >> 33);
    };
    auto testo = [&](size_t massimo) {
        QString s;
        // Aims at a length from 4 to massimo - 1 and adds words while the text is more than 12
        // characters short of it. No word with its space exceeds 8 characters, so the text stays
        // under lunghezza - 4 and fits its VARCHAR. With lunghezza 20, words are added while the
        // size is under 8. Any lunghezza of 12 or less gives an empty field.
        const size_t lunghezza = 4 + caso() % (massimo - 4);
        while (size_t(s.size()) + 12 < lunghezza) s += QString(parole[caso() % 11]) + ' ';
        return s;
    };
    for (int i = 0; i < n; ++i) {
        // C0 is i + 1, so the keys are unique across the file. C5 is empty on every tenth line (i
        // % 10 == 0). Days run from 1 to 28, so every date is valid. Timestamps all fall in March
        // 2021.
        QString r = QString::number(i + 1) + ';' + testo(40) + ';' + testo(40) + ';' + testo(20) +
                    ';' + qg::Formats::formatDecimal(fb::Decimal{(int64_t(i) * 7919) % 100000000 - 1000000, 2}) +
                    ';' + (i % 10 ? qg::Formats::formatDecimal(fb::Decimal{(int64_t(i) * 104729) % 1000000, 2}) : QString()) +
                    ';' + QString("%1/%2/20%3").arg(1 + i % 28, 2, 10, QChar('0')).arg(1 + i % 12, 2, 10, QChar('0')).arg(10 + i % 14) +
                    ';' + QString("%1/03/2021 %2:%3:%4").arg(1 + i % 28, 2, 10, QChar('0')).arg(i % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')).arg((i * 7) % 60, 2, 10, QChar('0')) +
                    ';' + QString::number(i % 5) + ';' + testo(120);
        // The whole file is built in memory as CP1252 and written once; "città" puts a non-ASCII
        // character through the encoding.
        qg::Cp1252::appendEncoded(b, r);
        b += "\r\n";
    }
    QFile f(percorso);
    if (f.open(QIODevice::WriteOnly)) f.write(b);
}

// The hand-written import's values of one line.
std::vector<fb::Value> valori(const QString& linea) {
    // Plain split with no quoting; t.value(i) gives an empty string for a missing field instead of
    // failing.
    const QStringList t = linea.split(u';');
    std::vector<fb::Value> v(kColonne);
    auto testo = [&](int i) { return t.value(i); };
    v[0] = fb::Value(int64_t(testo(0).toLongLong()));
    for (int i : {1, 2, 3, 9}) v[size_t(i)] = fb::Value(testo(i).toStdString());
    for (int i : {4, 5})
        if (const auto d = qg::Formats::parseDecimal(testo(i), 2)) v[size_t(i)] = fb::Value(*d);
    const QDate d = qg::Formats::parseDate(testo(6));
    v[6] = fb::Value(fb::Date{d.year(), d.month(), d.day()});
    const QDateTime m = qg::Formats::parseTimestamp(testo(7));
    // The file carries whole seconds, so the fourth time field is 0.
    v[7] = fb::Value(fb::Timestamp{{m.date().year(), m.date().month(), m.date().day()},
                                   {m.time().hour(), m.time().minute(), m.time().second(), 0}});
    v[8] = fb::Value(int64_t(testo(8).toLongLong()));
    return v;
}

// The file's lines as the hand-written import reads them.
qgbench::ProssimaRiga leggiFile(const QString& csv) {
    // The reader and the row buffer are held by shared_ptr so that the returned lambda keeps them
    // alive after leggiFile returns. Each call overwrites the same vector, so a returned pointer
    // is good only until the next call; nullptr marks the end of the file.
    auto file = std::make_shared<qg::LettoreRighe>();
    file->apri(csv);
    auto v = std::make_shared<std::vector<fb::Value>>();
    return [file, v]() -> const std::vector<fb::Value>* {
        QString linea;
        if (!file->leggi(linea)) return nullptr;
        *v = valori(linea);
        return v.get();
    };
}

// The CSV import of the file under `regole`; the lines it took.
qint64 importa(fb::Database& db, const QString& csv, const QStringList& regole) {
    const auto script = qg::ScriptImportazione::leggi(regole);
    const qg::EsitoControllo c = qg::ControlloScript::controlla(script.parametri, db);
    // Every irregularity the check finds is thrown as one fb::Error, joined by spaces.
    if (!c.regolare()) throw fb::Error(c.irregolarita.join(' ').toStdString());
    qgbench::BenchPrompter p("import-csv", qg::Prompter::Answer::Yes);
    qg::NullProgress progress;
    qg::ImportazioneCsv imp(db, p, progress, [](const QString&) {});
    // Throws unless the import ended as Terminata with no failed line. The count returned is added
    // plus updated lines, so the AGGIUNGI=NO run counts its updates.
    if (imp.esegui(csv, c.piano) != qg::ImportazioneCsv::Esito::Terminata || imp.conteggi().falliti)
        throw fb::Error("the import did not take every line");
    return imp.conteggi().aggiunti + imp.conteggi().aggiornati;
}

// Counter import: C0 is numbered from the sequence GEN_BENCH, which altri creates beforehand;
// esegui's result is not checked, only the added count is returned.
qint64 contatore(fb::Database& db, const QString& csv, const QString& tabella) {
    qg::ScriptContatore s;
    s.tabella = tabella;
    s.numerati = {{"C0", "GEN_BENCH"}};
    qgbench::BenchPrompter p("import-csv-contatore", qg::Prompter::Answer::Yes);
    qg::NullProgress progress;
    qg::ImportazioneCsvContatore imp(db, p, progress, [](const QString&) {});
    imp.esegui(csv, s);
    return imp.conteggi().aggiunti;
}

// The import's other ways, one run each: every row updated, the duplicate check, the
// counter import.
void altri(fb::Database& db, const QString& csv, const char* dove, bool orologio) {
    creaTabella(db, "CHIAVE", true);
    qgbench::eseguiSql(db, "CREATE SEQUENCE GEN_BENCH");
    // An untimed first import fills CHIAVE, so the timed AGGIUNGI=NO run that follows finds every
    // line's row and applies the AUMENTOPERCENTUALE rule on C4.
    importa(db, csv, {"TABELLADESTINAZIONE=CHIAVE"});
    qint64 n = 0;
    // n is the count set by the last measured lambda, so each rate follows its measure. For
    // example, 100,000 rows in 2.5 s gives 40,000 rows/s.
    auto rate = [&](const qgbench::Timing& t) { return double(n) / (orologio ? t.wall : t.cpu); };
    const char* unita = orologio ? "rows/s" : "rows/cpu-s";
    // Each of these ways runs once, with no best-of-runs.
    auto t = qgbench::measure([&] {
        n = importa(db, csv, {"TABELLADESTINAZIONE=CHIAVE", "AGGIUNGI=NO",
                              "AUMENTOPERCENTUALE=C4;10"});
    });
    qgbench::printValue(std::string(dove) + " import updating every row", rate(t), unita);
    creaTabella(db, "DUPLICATI", true);
    t = qgbench::measure([&] {
        n = importa(db, csv, {"TABELLADESTINAZIONE=DUPLICATI", "CONTROLLODUPLICATI=SI"});
    });
    qgbench::printValue(std::string(dove) + " import with duplicate check", rate(t), unita);
    creaTabella(db, "CONTATORE", true);
    t = qgbench::measure([&] { n = contatore(db, csv, "CONTATORE"); });
    qgbench::printValue(std::string(dove) + " counter import", rate(t), unita);
}

// The import against the hand-written one, each on a table of its own, keeping the
// best of `runs` alternate runs so that neither pays alone for the file growing.
void confronta(qgbench::Context& ctx, bool server) {
    fb::Database db;
    if (!qgbench::creaDatabase(db, ctx, "importcsv", server)) return;
    // At most 100,000 lines: --rows 1000000 still writes 100,000, while a smaller value is used as
    // given.
    const int righe = std::min(ctx.rows, 100000);
    const QString csv = QString::fromStdString(ctx.tempDir + "/importcsv.csv");
    scriviCsv(csv, righe);
    const std::vector<std::string> tipi(kTipi, kTipi + kColonne);
    qgbench::Timing base, imp;
    // Each run gets fresh tables BASE<run> and IMPORT<run>, so no run inserts into a filled table.
    // The two sides alternate, and keepBest keeps the fastest of each.
    for (int run = 0; run < (server ? 2 : 3); ++run) {
        const std::string b = "BASE" + std::to_string(run), c = "IMPORT" + std::to_string(run);
        creaTabella(db, b, false);
        creaTabella(db, c, false);
        base.keepBest(qgbench::measure([&] {
            if (server)
                qgbench::inserisciABlocchi(db, b, tipi, kRigheBlocco, leggiFile(csv));
            else
                qgbench::inserisciPerRiga(db, b, kColonne, leggiFile(csv));
        }));
        imp.keepBest(qgbench::measure([&] {
            importa(db, csv, {"TABELLADESTINAZIONE=" + QString::fromStdString(c), "AGGIORNA=NO"});
        }));
    }
    const double n = righe;
    if (server) {
        qgbench::printValue("server hand-written import, execute block of 40", n / base.wall, "rows/s");
        qgbench::printValue("server csv import", n / imp.wall, "rows/s");
        // The ratio is the import's rate over the hand-written one's. On the server, 0.7 lets the
        // import be up to about 1.43 times slower; for example, base.wall 2.0 s against imp.wall
        // 2.5 s gives 0.8. Embedded, the import must be at least as fast on CPU time.
        qgbench::printRatio("server csv import/execute block of 40", base.wall / imp.wall, ">=", 0.7);
    } else {
        qgbench::printValue("embedded hand-written import, prepared insert (cpu)", n / base.cpu,
                            "rows/cpu-s");
        qgbench::printValue("embedded csv import (cpu)", n / imp.cpu, "rows/cpu-s");
        qgbench::printRatio("embedded csv import/prepared insert", base.cpu / imp.cpu, ">=", 1.0);
    }
    // Reuses the same database and file after the comparison, so altri's tables sit beside the
    // BASE and IMPORT ones until the drop.
    altri(db, csv, server ? "server" : "embedded", server);
    db.dropDatabase();
}

void embedded(qgbench::Context& ctx) { confronta(ctx, false); }
void server(qgbench::Context& ctx) { confronta(ctx, true); }

}  // namespace

QG_BENCHMARK("importcsv.1.embedded", embedded);
QG_BENCHMARK("importcsv.2.server", server);
