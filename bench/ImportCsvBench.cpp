// The CSV import against a hand-written import of the same file in the same process
// (100,000 lines x 10 columns unless --rows says otherwise): the file read, each line
// cut at ";" and its values converted in the system's formats, then a bare prepared
// INSERT per row (embedded, on CPU time) or EXECUTE BLOCK statements of 40 rows (over
// the test server, on the clock). Beside them: an update of every row, the duplicate
// check, and the counter import.
#include <unistd.h>

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPrompter.h"
#include "core/common/Cp1252.h"
#include "core/common/Formats.h"
#include "core/common/Progress.h"
#include "core/impexp/ControlloScript.h"
#include "core/impexp/ImportazioneCsv.h"
#include "core/impexp/ImportazioneCsvContatore.h"
#include "core/impexp/LettoreRighe.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

const char* const kTipi[] = {"INTEGER",       "VARCHAR(40)",   "VARCHAR(40)", "VARCHAR(40)",
                             "NUMERIC(15,2)", "NUMERIC(15,2)", "DATE",        "TIMESTAMP",
                             "SMALLINT",      "VARCHAR(200)"};
constexpr int kColonne = 10;
constexpr int kRigheBlocco = 40;

void esegui(fb::Database& db, const std::string& sql) {
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql(sql);
    st.execute();
    tr.commit();
}

void creaTabella(fb::Database& db, const std::string& nome, bool chiave) {
    std::string sql = "CREATE TABLE " + nome + " (";
    for (int c = 0; c < kColonne; ++c)
        sql += std::string(c ? ", " : "") + "C" + std::to_string(c) + ' ' + kTipi[c] +
               (c == 0 && chiave ? " NOT NULL PRIMARY KEY" : "");
    esegui(db, sql + ")");
}

// The file: CP1252, CR LF, decimal ",", dates dd/MM/yyyy.
void scriviCsv(const QString& percorso, int n) {
    static const char* parole[] = {"Rossi", "Bianchi", "via",   "Roma",  "Milano", "srl",
                                   "città", "Verdi",   "corso", "Torino", "e figli"};
    QByteArray b;
    uint64_t seme = 42;
    auto caso = [&] {
        seme = seme * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(seme >> 33);
    };
    auto testo = [&](size_t massimo) {
        QString s;
        const size_t lunghezza = 4 + caso() % (massimo - 4);
        while (size_t(s.size()) + 12 < lunghezza) s += QString(parole[caso() % 11]) + ' ';
        return s;
    };
    for (int i = 0; i < n; ++i) {
        QString r = QString::number(i + 1) + ';' + testo(40) + ';' + testo(40) + ';' + testo(20) +
                    ';' + qg::Formats::formatDecimal(fb::Decimal{(int64_t(i) * 7919) % 100000000 - 1000000, 2}) +
                    ';' + (i % 10 ? qg::Formats::formatDecimal(fb::Decimal{(int64_t(i) * 104729) % 1000000, 2}) : QString()) +
                    ';' + QString("%1/%2/20%3").arg(1 + i % 28, 2, 10, QChar('0')).arg(1 + i % 12, 2, 10, QChar('0')).arg(10 + i % 14) +
                    ';' + QString("%1/03/2021 %2:%3:%4").arg(1 + i % 28, 2, 10, QChar('0')).arg(i % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')).arg((i * 7) % 60, 2, 10, QChar('0')) +
                    ';' + QString::number(i % 5) + ';' + testo(120);
        qg::Cp1252::appendEncoded(b, r);
        b += "\r\n";
    }
    QFile f(percorso);
    if (f.open(QIODevice::WriteOnly)) f.write(b);
}

// The hand-written import's values of one line.
std::vector<fb::Value> valori(const QString& linea) {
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
    v[7] = fb::Value(fb::Timestamp{{m.date().year(), m.date().month(), m.date().day()},
                                   {m.time().hour(), m.time().minute(), m.time().second(), 0}});
    v[8] = fb::Value(int64_t(testo(8).toLongLong()));
    return v;
}

std::string insert(const std::string& tabella) {
    return "INSERT INTO " + tabella + " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

void perRiga(fb::Database& db, const std::string& tabella, const QString& csv) {
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.setSql(insert(tabella));
    st.prepare();
    qg::LettoreRighe file;
    file.apri(csv);
    QString linea;
    while (file.leggi(linea)) {
        const auto v = valori(linea);
        for (int c = 0; c < kColonne; ++c) st.paramAt(c).setValue(v[size_t(c)]);
        st.execute();
    }
    tr.commit();
}

void blocchiDa40(fb::Database& db, const std::string& tabella, const QString& csv) {
    std::string sql = "EXECUTE BLOCK (";
    for (int r = 0; r < kRigheBlocco; ++r)
        for (int c = 0; c < kColonne; ++c)
            sql += std::string(r || c ? ", " : "") + "P" + std::to_string(r) + "_" +
                   std::to_string(c) + ' ' + kTipi[c] + " = ?";
    sql += ") AS BEGIN\n";
    for (int r = 0; r < kRigheBlocco; ++r) {
        sql += "INSERT INTO " + tabella + " VALUES (";
        for (int c = 0; c < kColonne; ++c)
            sql += std::string(c ? ", " : "") + ":P" + std::to_string(r) + "_" + std::to_string(c);
        sql += ");\n";
    }
    sql += "END";
    fb::Transaction tr(db);
    fb::Statement blocco(db, tr), riga(db, tr);
    blocco.setParamCheck(false);
    blocco.setSql(sql);
    blocco.prepare();
    riga.setSql(insert(tabella));
    qg::LettoreRighe file;
    file.apri(csv);
    std::vector<std::vector<fb::Value>> attesa;
    QString linea;
    while (file.leggi(linea)) {
        attesa.push_back(valori(linea));
        if (attesa.size() < size_t(kRigheBlocco)) continue;
        for (int r = 0; r < kRigheBlocco; ++r)
            for (int c = 0; c < kColonne; ++c)
                blocco.paramAt(r * kColonne + c).setValue(attesa[size_t(r)][size_t(c)]);
        blocco.execute();
        attesa.clear();
    }
    for (const auto& v : attesa) {
        for (int c = 0; c < kColonne; ++c) riga.paramAt(c).setValue(v[size_t(c)]);
        riga.execute();
    }
    tr.commit();
}

// The CSV import of the file under `regole`; the lines it took.
qint64 importa(fb::Database& db, const QString& csv, const QStringList& regole) {
    const auto script = qg::ScriptImportazione::leggi(regole);
    const qg::EsitoControllo c = qg::ControlloScript::controlla(script.parametri, db);
    if (!c.regolare()) throw fb::Error(c.irregolarita.join(' ').toStdString());
    qgbench::BenchPrompter p("import-csv", qg::Prompter::Answer::Yes);
    qg::NullProgress progress;
    qg::ImportazioneCsv imp(db, p, progress, [](const QString&) {});
    if (imp.esegui(csv, c.piano) != qg::ImportazioneCsv::Esito::Terminata || imp.conteggi().falliti)
        throw fb::Error("the import did not take every line");
    return imp.conteggi().aggiunti + imp.conteggi().aggiornati;
}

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

void asincrono(fb::Database& db, const std::string& password) {
    db.disconnect();
    try {
        qgbench::asyncWrites(db.databaseName(), password);
    } catch (const fb::Error& e) {
        std::printf("forced writes stay on: %s\n", e.what());
    }
    db.connect();
}

// The import's other ways, one run each: every row updated, the duplicate check, the
// counter import.
void altri(fb::Database& db, const QString& csv, const char* dove, bool orologio) {
    creaTabella(db, "CHIAVE", true);
    esegui(db, "CREATE SEQUENCE GEN_BENCH");
    importa(db, csv, {"TABELLADESTINAZIONE=CHIAVE"});
    qint64 n = 0;
    auto rate = [&](const qgbench::Timing& t) { return double(n) / (orologio ? t.wall : t.cpu); };
    const char* unita = orologio ? "rows/s" : "rows/cpu-s";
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

void embedded(qgbench::Context& ctx) {
    fb::Database db;
    db.setDatabaseName(ctx.tempDir + "/importcsv.fdb");
    db.setUser("SYSDBA");
    db.createDatabase(8192, "WIN1252");
    asincrono(db, {});
    const int righe = std::min(ctx.rows, 100000);
    const QString csv = QString::fromStdString(ctx.tempDir + "/importcsv.csv");
    scriviCsv(csv, righe);
    qgbench::Timing base, imp;
    for (int run = 0; run < 3; ++run) {
        const std::string b = "BASE" + std::to_string(run), c = "IMPORT" + std::to_string(run);
        creaTabella(db, b, false);
        creaTabella(db, c, false);
        base.keepBest(qgbench::measure([&] { perRiga(db, b, csv); }));
        imp.keepBest(qgbench::measure([&] {
            importa(db, csv, {"TABELLADESTINAZIONE=" + QString::fromStdString(c)});
        }));
    }
    const double n = righe;
    qgbench::printValue("embedded hand-written import, prepared insert (cpu)", n / base.cpu, "rows/cpu-s");
    qgbench::printValue("embedded csv import (cpu)", n / imp.cpu, "rows/cpu-s");
    qgbench::printRatio("embedded csv import/prepared insert", base.cpu / imp.cpu, ">=", 1.0);
    altri(db, csv, "embedded", false);
    db.dropDatabase();
}

void server(qgbench::Context& ctx) {
    const char* host = std::getenv("QG_TEST_SERVER");
    const char* password = std::getenv("QG_TEST_SERVER_PASSWORD");
    const char* dati = std::getenv("QG_TEST_SERVER_DATA");
    if (!host || !*host || !dati || !*dati) {
        std::printf(
            "server part left out: QG_TEST_SERVER is not set (scripts/fbserver starts one)\n");
        return;
    }
    fb::Database db;
    db.setDatabaseName(std::string(host) + ":" + dati + "/importcsv-" + std::to_string(getpid()) +
                       ".fdb");
    db.setUser("SYSDBA");
    if (password) db.setPassword(password);
    db.createDatabase(8192, "WIN1252");
    asincrono(db, password ? password : "");
    const int righe = std::min(ctx.rows, 100000);
    const QString csv = QString::fromStdString(ctx.tempDir + "/importcsv-server.csv");
    scriviCsv(csv, righe);
    qgbench::Timing base, imp;
    for (int run = 0; run < 2; ++run) {
        const std::string b = "BASE" + std::to_string(run), c = "IMPORT" + std::to_string(run);
        creaTabella(db, b, false);
        creaTabella(db, c, false);
        base.keepBest(qgbench::measure([&] { blocchiDa40(db, b, csv); }));
        imp.keepBest(qgbench::measure([&] {
            importa(db, csv, {"TABELLADESTINAZIONE=" + QString::fromStdString(c)});
        }));
    }
    const double n = righe;
    qgbench::printValue("server hand-written import, execute block of 40", n / base.wall, "rows/s");
    qgbench::printValue("server csv import", n / imp.wall, "rows/s");
    qgbench::printRatio("server csv import/execute block of 40", base.wall / imp.wall, ">=", 0.7);
    altri(db, csv, "server", true);
    db.dropDatabase();
}

}  // namespace

QG_BENCHMARK("importcsv.1.embedded", embedded);
QG_BENCHMARK("importcsv.2.server", server);
