// The row loader against hand-written loops on the same rows (200,000 x 10 columns):
// embedded, against a bare prepared INSERT executed per row; over the test server
// (QG_TEST_SERVER, QG_TEST_SERVER_PASSWORD, QG_TEST_SERVER_DATA; left out when they
// are not set), against bare EXECUTE BLOCK statements of 40 rows and against the
// prepared INSERT per row, whose round trip per row the blocks are there to save.
// Embedded ratios are taken on the process's CPU time; over the server the work is
// the server's and the wire's, so its ratios are taken on the clock.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Bench.h"
#include "InserimentiNudi.h"
#include "core/bulk/CaricatoreRighe.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Transaction.h"

namespace {

const char* const kColonne[] = {"CODICE", "RAGSOC",  "INDIRIZZO",  "CITTA", "IMPORTO",
                                "SALDO",  "DATADOC", "AGGIORNATO", "STATO", "NOTE"};
const char* const kTipi[] = {"INTEGER",       "VARCHAR(40)",   "VARCHAR(40)", "VARCHAR(40)",
                             "NUMERIC(15,2)", "NUMERIC(15,2)", "DATE",        "TIMESTAMP",
                             "SMALLINT",      "VARCHAR(200)"};
constexpr int kColonneN = 10;
constexpr int kRigheBlocco = 40;

using Riga = std::vector<fb::Value>;

std::vector<Riga> righe(int n) {
    static const char* parole[] = {"Rossi", "Bianchi", "via",    "Roma",   "Milano",
                                   "srl",   "città",   "Verdi",  "piazza", "Garibaldi",
                                   "corso", "Torino",  "e figli"};
    uint64_t seme = 42;
    auto caso = [&] {
        seme = seme * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(seme >> 33);
    };
    auto testo = [&](size_t massimo) {
        std::string s;
        const size_t lunghezza = 4 + caso() % (massimo - 4);
        while (s.size() + 12 < lunghezza) s += std::string(parole[caso() % 13]) + ' ';
        return s;
    };
    std::vector<Riga> r(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        r[size_t(i)] = {
            fb::Value(i + 1),
            fb::Value(testo(40)),
            fb::Value(testo(40)),
            fb::Value(testo(20)),
            fb::Value(fb::Decimal{(int64_t(i) * 7919) % 100000000 - 1000000, 2}),
            i % 10 ? fb::Value(fb::Decimal{(int64_t(i) * 104729) % 1000000, 2}) : fb::Value(),
            fb::Value(fb::Date::fromFirebirdDays(58000 + i % 3000)),
            fb::Value(fb::Timestamp{fb::Date::fromFirebirdDays(59000 + i % 1000),
                                    fb::Time{i % 24, i % 60, (i * 7) % 60, 0}}),
            fb::Value(int64_t(i % 5)),
            fb::Value(testo(120))};
    return r;
}

void creaTabella(fb::Database& db, const std::string& nome) {
    std::string sql = "CREATE TABLE " + nome + " (";
    for (int c = 0; c < kColonneN; ++c)
        sql += std::string(c ? ", " : "") + kColonne[c] + ' ' + kTipi[c] +
               (c ? "" : " NOT NULL PRIMARY KEY");
    qgbench::eseguiSql(db, sql + ")");
}

// The rows one after the other, for the hand-written loops.
qgbench::ProssimaRiga scorri(const std::vector<Riga>& rr) {
    return [&rr, i = size_t(0)]() mutable { return i < rr.size() ? &rr[i++] : nullptr; };
}

// The hand-written loop: one prepared INSERT, executed per row.
void perRiga(fb::Database& db, const std::string& tabella, const std::vector<Riga>& rr) {
    qgbench::inserisciPerRiga(db, tabella, kColonneN, scorri(rr));
}

// The hand-written blocks: EXECUTE BLOCK of 40 rows with the types written out.
void blocchiDa40(fb::Database& db, const std::string& tabella, const std::vector<Riga>& rr) {
    qgbench::inserisciABlocchi(db, tabella, std::vector<std::string>(kTipi, kTipi + kColonneN),
                               kRigheBlocco, scorri(rr));
}

int caricatore(fb::Database& db, const std::string& tabella, const std::vector<Riga>& rr) {
    QStringList colonne;
    for (const char* c : kColonne) colonne << QString::fromLatin1(c);
    fb::Transaction tr(db);
    qg::CaricatoreRighe c(db, tr, QString::fromStdString(tabella), colonne);
    qint64 n = 0;
    for (const Riga& r : rr) c.aggiungi(r, ++n);
    if (!c.termina() || c.conteggi().inserite != qint64(rr.size()))
        throw fb::Error("the loader did not write every row");
    tr.commit();
    return c.righePerBlocco();
}

void embedded(qgbench::Context& ctx) {
    fb::Database db;
    qgbench::creaDatabase(db, ctx, "caricatore", false);
    const std::vector<Riga> rr = righe(ctx.rows);
    // Alternate, keeping the best of three runs of each, so that neither pays alone
    // for the file growing or a busy machine.
    qgbench::Timing base, car;
    for (int run = 0; run < 3; ++run) {
        const std::string b = "BASE" + std::to_string(run), c = "CARICO" + std::to_string(run);
        creaTabella(db, b);
        creaTabella(db, c);
        base.keepBest(qgbench::measure([&] { perRiga(db, b, rr); }));
        car.keepBest(qgbench::measure([&] { caricatore(db, c, rr); }));
    }
    const double n = double(rr.size());
    qgbench::printValue("embedded prepared insert per row (cpu)", n / base.cpu, "rows/cpu-s");
    qgbench::printValue("embedded loader (cpu)", n / car.cpu, "rows/cpu-s");
    qgbench::printRatio("embedded loader/prepared insert", base.cpu / car.cpu, ">=", 1.0);
    db.dropDatabase();
}

void server(qgbench::Context& ctx) {
    fb::Database db;
    if (!qgbench::creaDatabase(db, ctx, "caricatore", true)) return;
    const std::vector<Riga> rr = righe(ctx.rows);
    qgbench::Timing blocchi, car, riga;
    int perBlocco = 0;
    for (int run = 0; run < 2; ++run) {
        const std::string b = "BLOCCHI" + std::to_string(run), c = "CARICO" + std::to_string(run);
        creaTabella(db, b);
        creaTabella(db, c);
        blocchi.keepBest(qgbench::measure([&] { blocchiDa40(db, b, rr); }));
        car.keepBest(qgbench::measure([&] { perBlocco = caricatore(db, c, rr); }));
    }
    creaTabella(db, "RIGA");
    riga = qgbench::measure([&] { perRiga(db, "RIGA", rr); });
    const double n = double(rr.size());
    std::printf("loader block: %d rows\n", perBlocco);
    qgbench::printValue("server prepared insert per row", n / riga.wall, "rows/s");
    qgbench::printValue("server execute block of 40", n / blocchi.wall, "rows/s");
    qgbench::printValue("server loader", n / car.wall, "rows/s");
    qgbench::printRatio("server loader/execute block of 40", blocchi.wall / car.wall, ">=", 0.7);
    qgbench::printRatio("server loader/prepared insert per row", riga.wall / car.wall, ">=", 4.0);
    db.dropDatabase();
}

}  // namespace

QG_BENCHMARK("bulk.1.embedded", embedded);
QG_BENCHMARK("bulk.2.server", server);
