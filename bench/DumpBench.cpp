// SQL dumps, 100,000 rows (half of --rows) of 8 fields whose texts need no escapes, so
// that both sides store the same rows:
// - export against fetching the same rows raw and writing them as semicolon lines in the
//   same process (a bare statement, each value's neutral text, the CSV writer);
// - import ("Aggiungi") against isql-fb running the same file on a fresh copy of the
//   same empty database: a child process started after this process detached from its
//   copy, its CPU time read when it ends (the embedded engine works inside it, as ours
//   works inside this process).
// Ratios on CPU time. Both copies are compared afterwards, row by row.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QFile>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Bench.h"
#include "BenchPrompter.h"
#include "core/common/Progress.h"
#include "core/impexp/EsportazioneDump.h"
#include "core/impexp/ImportazioneDump.h"
#include "core/impexp/RiepilogoDump.h"
#include "core/impexp/TFileCSVWrite.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

extern char** environ;

namespace {

const char* const kTabella =
    "CREATE TABLE DUMPBENCH (CODICE INTEGER NOT NULL PRIMARY KEY, RAGSOC VARCHAR(40),"
    " CITTA VARCHAR(30), IMPORTO NUMERIC(15,2), DATADOC DATE, AGGIORNATO TIMESTAMP,"
    " STATO SMALLINT, PESO DOUBLE PRECISION)";
const char* const kSelect =
    "SELECT CODICE, RAGSOC, CITTA, IMPORTO, DATADOC, AGGIORNATO, STATO, PESO FROM DUMPBENCH";

void esegui(fb::Database& db, const std::string& sql) {
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql(sql);
    st.execute();
    tr.commit();
}

void apri(fb::Database& db, const std::string& file) {
    db.setDatabaseName(file);
    db.setUser("SYSDBA");
    db.setCharset("WIN1252");
}

// A database holding the empty table, left detached.
void crea(const std::string& file) {
    fb::Database db;
    apri(db, file);
    db.createDatabase(8192, "WIN1252");
    esegui(db, kTabella);
    // Forced writes off: the benchmark measures the rows' way, not the disk's sync.
    db.disconnect();
    try {
        qgbench::asyncWrites(file);
    } catch (const fb::Error& e) {
        std::printf("forced writes stay on: %s\n", e.what());
    }
}

void elimina(const std::string& file) {
    fb::Database db;
    apri(db, file);
    db.connect();
    db.dropDatabase();
}

void riempi(fb::Database& db, int righe) {
    esegui(db, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " +
                   std::to_string(righe) +
                   ") DO BEGIN INSERT INTO DUMPBENCH VALUES (:I, 'Rossi e figli srl ' || :I,"
                   " IIF(MOD(:I, 3) = 0, 'Città', 'Torino'), :I * 1.25,"
                   " DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'),"
                   " DATEADD(:I SECOND TO TIMESTAMP '2020-01-01 08:00:00'), MOD(:I, 7),"
                   " :I / 3.0); I = I + 1; END END");
}

void grezzo(fb::Database& db, const QString& file) {
    fb::Transaction tr(db, fb::TransactionOptions::concurrency().readOnly());
    fb::Statement st(db, tr);
    st.setSql(kSelect);
    qg::TFileCSVWrite w;
    w.FileName = file;
    w.Open(true);
    for (st.execute(); !st.eof(); st.next()) {
        w.ClearValues();
        for (int i = 0; i < st.fieldCount(); ++i) {
            const std::string s = st.field(i).value().asString();
            w.SetValueBytes(i, QByteArrayView(s.data(), qsizetype(s.size())));
        }
        w.WriteLine();
    }
    w.Close();
    tr.commit();
}

// isql-fb on `database` reading `script`; the child's CPU seconds, or -1.
double isql(const std::string& script, const std::string& database) {
    const char* argv[] = {"isql-fb", "-q", "-user", "SYSDBA", "-ch", "WIN1252", "-i",
                          script.c_str(), database.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "isql-fb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1;
    int stato = 0;
    rusage uso{};
    if (wait4(pid, &stato, 0, &uso) != pid || !WIFEXITED(stato)) return -1;
    const auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return s(uso.ru_utime) + s(uso.ru_stime);
}

std::string contenuto(fb::Database& db) {
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.setSql(std::string(kSelect) + " ORDER BY CODICE");
    std::string s;
    for (st.execute(); !st.eof(); st.next()) {
        for (int i = 0; i < st.fieldCount(); ++i) s += st.field(i).value().asString() + ';';
        s += '\n';
    }
    tr.commit();
    return s;
}

void benchDump(qgbench::Context& ctx) {
    const int righe = std::max(1, ctx.rows / 2);
    const std::string cartella = ctx.tempDir + "/dump";
    std::filesystem::create_directories(cartella);
    const QString dump = QString::fromStdString(cartella + "/DUMPBENCH.SQL");

    // ---- export
    crea(cartella + "/sorgente.fdb");
    fb::Database sorgente;
    apri(sorgente, cartella + "/sorgente.fdb");
    sorgente.connect();
    riempi(sorgente, righe);
    qgbench::BenchPrompter prompter("dump");
    qgbench::Timing base, nostra;
    bool ok = true;
    for (int run = 0; run < 3; ++run) {
        base.keepBest(qgbench::measure(
            [&] { grezzo(sorgente, QString::fromStdString(cartella + "/grezzo.csv")); }));
        nostra.keepBest(qgbench::measure([&] {
            qg::EsportazioneDump e(sorgente, prompter);
            ok &= e.scrivi({"DUMPBENCH"}, dump, qg::FormatoDate::Firebird);
        }));
    }
    if (!ok) std::printf("dump: the export failed\n");
    qgbench::printValue("dump export raw fetch + csv (cpu)", righe / base.cpu, "rows/cpu-s");
    qgbench::printValue("dump export (cpu)", righe / nostra.cpu, "rows/cpu-s");
    qgbench::printRatio("dump export/raw csv", base.cpu / nostra.cpu, ">=", 0.8);
    sorgente.dropDatabase();

    // ---- import: two copies of the same empty database
    crea(cartella + "/vuoto.fdb");
    const std::string nostro = cartella + "/nostro.fdb", suo = cartella + "/isql.fdb";
    std::filesystem::copy_file(cartella + "/vuoto.fdb", nostro);
    std::filesystem::copy_file(cartella + "/vuoto.fdb", suo);
    fb::Database db;
    apri(db, nostro);
    db.connect();
    QString errore;
    auto riepilogo = qg::RiepilogoDump::leggi(dump, errore);
    qg::ImportazioneDump::Esito esito = qg::ImportazioneDump::Esito::Fallita;
    const qgbench::Timing importa = qgbench::measure([&] {
        qg::ImportazioneDump i(db, prompter, dump, riepilogo ? *riepilogo : qg::RiepilogoDump{});
        esito = i.esegui(qg::ImportazioneDump::Modo::Aggiungi);
    });
    if (esito != qg::ImportazioneDump::Esito::Completata) std::printf("dump: the import failed\n");
    const std::string nostre = contenuto(db);
    db.disconnect();

    const std::string script = cartella + "/isql.sql";
    {
        QFile f(QString::fromStdString(script));
        if (f.open(QIODevice::WriteOnly))
            f.write("INPUT '" + dump.toUtf8() + "';\nCOMMIT;\n");
    }
    const double cpuIsql = isql(script, suo);
    if (cpuIsql < 0) {
        std::printf("dump import: isql-fb did not run (firebird3.0-utils)\n");
        elimina(nostro);
        return;
    }
    fb::Database copia;
    apri(copia, suo);
    copia.connect();
    if (contenuto(copia) != nostre) std::printf("dump import: the two copies differ\n");
    qgbench::printValue("dump import isql-fb (child cpu)", righe / cpuIsql, "rows/cpu-s");
    qgbench::printValue("dump import (cpu)", righe / importa.cpu, "rows/cpu-s");
    qgbench::printRatio("dump import/isql-fb", cpuIsql / importa.cpu, ">=", 2.5);
    copia.dropDatabase();
    elimina(nostro);
    elimina(cartella + "/vuoto.fdb");
}

QG_BENCHMARK("dump", benchDump);

}  // namespace
