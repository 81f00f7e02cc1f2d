// The result export against fetching the same rows raw and writing them as
// semicolon lines in the same process: 200,000 rows (--rows) of 10 columns of a
// temporary embedded database, exported by the "Formato Testo" and "Excel X" routes
// (counting the rows first when a progress window shows it, as the export does),
// and by a bare loop over a one-way statement that formats each value by hand. Two more
// loops write the same rows straight from a bare statement into an XLSX file, one with
// the libxlsxwriter library's typed calls, one with the sheet writer the "Excel X" route
// uses, and nothing else: the ceilings of the "Excel X" ratio, since a writer's XML and
// compression take most of its time.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "Bench.h"
#include "BenchPrompter.h"
#include "core/batch/UscitaRighe.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/export/EsportazioneRisultato.h"
#include "core/export/FoglioXlsx.h"
#include "core/export/SorgenteEsportazioneDataset.h"
#include "core/impexp/TFileCSVWrite.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// Every route reads the same ten columns in CODICE order, so each output holds the same rows in
// the same sequence.
const char* kSelect =
    "SELECT CODICE, RAGSOC, INDIRIZZO, CITTA, IMPORTO, SALDO, DATADOC, AGGIORNATO, STATO, PESO"
    " FROM EXPBENCH ORDER BY CODICE";

// The CREATE is committed in its own step before the EXECUTE BLOCK is set up, so the table already
// exists when the insert is sent. CODICE runs from 1 to rows. Every tenth row has a NULL SALDO and
// every third a CITTA with an accented letter, so the null and non-ASCII paths run in each route.
void fill(fb::Database& db, int rows) {
    fb::Transaction tr(db);
    fb::Statement ddl(db, tr);
    ddl.setSql(
        "CREATE TABLE EXPBENCH (CODICE INTEGER NOT NULL PRIMARY KEY, RAGSOC VARCHAR(40),"
        " INDIRIZZO VARCHAR(40), CITTA VARCHAR(30), IMPORTO NUMERIC(15,2), SALDO NUMERIC(15,2),"
        " DATADOC DATE, AGGIORNATO TIMESTAMP, STATO SMALLINT, PESO DOUBLE PRECISION)");
    ddl.execute();
    tr.commit();
    fb::Statement ins(db, tr);
    ins.setParamCheck(false);
    ins.setSql("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(rows) +
               ") DO BEGIN INSERT INTO EXPBENCH VALUES (:I, 'Rossi e figli srl ' || :I,"
               " 'via Garibaldi ' || MOD(:I, 300), IIF(MOD(:I, 3) = 0, 'Città', 'Torino'),"
               " :I * 1.25, IIF(MOD(:I, 10) = 0, NULL, MOD(:I, 977) * 0.5),"
               " DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'),"
               " DATEADD(:I SECOND TO TIMESTAMP '2020-01-01 08:00:00'), MOD(:I, 7), :I / 3.0);"
               " I = I + 1; END END");
    ins.execute();
    tr.commit();
}

// What anyone would write by hand: a one-way statement, each value read by its type and
// formatted with to_chars/snprintf into one buffer (decimal comma, dd/mm/yyyy, ";" CR LF),
// written a block at a time. No dataset, no value objects, no writer classes.
void raw(fb::Database& db, const QString& path) {
    // The file is opened in binary so the CR LF written per row reaches the file unchanged. If the
    // open fails, nothing is written and the transaction is not touched.
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out) return;
    std::string buf;
    // 128 KiB is reserved, twice the 64 KiB flush threshold, so the row that crosses the threshold
    // seldom makes the buffer grow.
    buf.reserve(1 << 17);
    char num[64];
    // Writes the last two decimal digits of v, tens first: due(5) gives "05" and due(23) gives
    // "23".
    auto due = [&](int v) {
        buf += char('0' + v / 10 % 10);
        buf += char('0' + v % 10);
    };
    // Writes dd/mm/yyyy with the year padded to four digits, so 9 January 2015 becomes
    // "09/01/2015".
    auto data = [&](const fb::Date& d) {
        due(d.day);
        buf += '/';
        due(d.month);
        buf += '/';
        buf.append(num, size_t(std::snprintf(num, sizeof num, "%04d", d.year)));
    };
    // The statement gets no transaction of its own; the work is ended by committing
    // db.defaultTransaction() after the statement is closed.
    fb::Statement st(db);
    st.setSql(kSelect);
    st.execute();
    const int n = st.fieldCount();
    for (; !st.eof(); st.next()) {
        for (int i = 0; i < n; ++i) {
            // The separator goes before every field except the first, so a NULL still leaves its
            // slot: two semicolons with nothing between them.
            if (i) buf += ';';
            const fb::Field f = st.field(i);
            if (f.isNull()) continue;
            switch (f.type().kind) {
                case fb::Kind::Char:
                case fb::Kind::Varchar:
                    f.appendText(buf);
                    break;
                case fb::Kind::SmallInt:
                case fb::Kind::Integer:
                case fb::Kind::BigInt: {
                    const int64_t v = f.integer();
                    // Firebird stores decimals as scaled integers with a negative scale, so
                    // NUMERIC(15,2) has scale -2 and gives scala 2 digits after the comma.
                    const int scala = -f.type().scale;
                    // SMALLINT, INTEGER and unscaled BIGINT values are written as plain integers.
                    if (scala <= 0) {
                        buf.append(num, std::to_chars(num, num + sizeof num, v).ptr);
                        break;
                    }
                    // The magnitude is taken in unsigned arithmetic, so even the most negative
                    // int64 value turns positive without signed overflow.
                    const uint64_t m = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
                    int len = int(std::to_chars(num, num + sizeof num, m).ptr - num);
                    if (v < 0) buf += '-';
                    // With scala 2, v = 5 gives "0,05" (zeros pad up to the scale), v = 12345
                    // gives "123,45", and v = -7 gives "-0,07".
                    if (len <= scala) {
                        buf += "0,";
                        buf.append(size_t(scala - len), '0');
                        buf.append(num, size_t(len));
                    } else {
                        buf.append(num, size_t(len - scala));
                        buf += ',';
                        buf.append(num + len - scala, size_t(scala));
                    }
                    break;
                }
                case fb::Kind::Date:
                    data(f.date());
                    break;
                // Only hours, minutes and whole seconds are written; any fraction of a second is
                // dropped.
                case fb::Kind::Timestamp: {
                    const fb::Timestamp t = f.timestamp();
                    data(t.date);
                    buf += ' ';
                    due(t.time.hour);
                    buf += ':';
                    due(t.time.minute);
                    buf += ':';
                    due(t.time.second);
                    break;
                }
                // Every other kind reaches this branch; here that is the DOUBLE PRECISION PESO. It
                // is printed with 15 significant digits and each '.' becomes ',', so 1/3.0 gives
                // "0,333333333333333".
                default: {
                    const int len = std::snprintf(num, sizeof num, "%.15g", f.real());
                    for (int k = 0; k < len; ++k) buf += num[k] == '.' ? ',' : num[k];
                }
            }
        }
        buf += "\r\n";
        // The buffer is flushed once it reaches 65536 bytes, after a whole row, so no row is split
        // between two writes.
        if (buf.size() >= (1 << 16)) {
            std::fwrite(buf.data(), 1, buf.size(), out);
            buf.clear();
        }
    }
    // Writes whatever is left after the last flush; this may be nothing.
    std::fwrite(buf.data(), 1, buf.size(), out);
    std::fclose(out);
    st.close();
    db.defaultTransaction().commit();
}

// The rows written with the XLSX writer and nothing of the export around it.
void xlsxNudo(fb::Database& db, const QString& cartella) {
    // cartella ends with '/', so file names are appended to it directly. The same folder also
    // serves as libxlsxwriter's temporary directory.
    const QByteArray nome = QFile::encodeName(cartella + "nudo.xlsx");
    const QByteArray temp = QFile::encodeName(cartella);
    lxw_workbook_options opzioni{};
    // In constant_memory mode libxlsxwriter streams each row out as soon as the next one starts,
    // so cells must arrive row by row in ascending order, as this loop writes them.
    opzioni.constant_memory = LXW_TRUE;
    // tmpdir only points into temp, which stays alive until the end of the function, past
    // workbook_close.
    opzioni.tmpdir = const_cast<char*>(temp.constData());
    lxw_workbook* wb = workbook_new_opt(nome.constData(), &opzioni);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // A single date format serves DATE and TIMESTAMP cells alike, so timestamps display only their
    // date part.
    lxw_format* data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    fb::Statement st(db);
    st.setSql(kSelect);
    st.execute();
    // libxlsxwriter numbers rows from zero; data starts at row 1 and row 0 is left without cells.
    for (lxw_row_t r = 1; !st.eof(); st.next(), ++r) {
        for (int i = 0; i < st.fieldCount(); ++i) {
            const fb::Field f = st.field(i);
            // A NULL leaves the cell absent rather than writing an empty one.
            if (f.isNull()) continue;
            const lxw_col_t c = lxw_col_t(i);
            switch (f.type().kind) {
                case fb::Kind::Char:
                case fb::Kind::Varchar:
                    worksheet_write_string(ws, r, c, f.asString().c_str(), nullptr);
                    break;
                case fb::Kind::Date:
                case fb::Kind::Timestamp: {
                    // Both DATE and TIMESTAMP go through asTimestamp and become Excel date-times
                    // carrying the dd/mm/yyyy format.
                    const fb::Timestamp t = f.asTimestamp();
                    lxw_datetime d{t.date.year, t.date.month,  t.date.day,
                                   t.time.hour, t.time.minute, double(t.time.second)};
                    worksheet_write_datetime(ws, r, c, &d, data);
                    break;
                }
                // Integers, scaled decimals and doubles are all written as plain numbers through
                // asDouble.
                default:
                    worksheet_write_number(ws, r, c, f.asDouble(), nullptr);
            }
        }
    }
    st.close();
    // workbook_close writes out the file; nothing created from wb is used after it.
    workbook_close(wb);
    db.defaultTransaction().commit();
}

// The same with the sheet writer of the "Excel X" route.
void foglioNudo(fb::Database& db, const QString& cartella) {
    // The sheet writer expects this order: apri first, then riga to start each row before its
    // cells, and chiudi at the end.
    qg::FoglioXlsx foglio;
    foglio.apri(cartella + "foglio-nudo.xlsx");
    fb::Statement st(db);
    st.setSql(kSelect);
    st.execute();
    // One string is reused for every text cell; it is cleared before each use because appendText
    // appends to it.
    std::string testo;
    for (; !st.eof(); st.next()) {
        foglio.riga();
        for (int i = 0; i < st.fieldCount(); ++i) {
            const fb::Field f = st.field(i);
            if (f.isNull()) continue;
            switch (f.type().kind) {
                case fb::Kind::Char:
                case fb::Kind::Varchar:
                    testo.clear();
                    f.appendText(testo);
                    foglio.testo(i, testo);
                    break;
                case fb::Kind::Date:
                case fb::Kind::Timestamp: {
                    const fb::Timestamp t = f.asTimestamp();
                    foglio.dataOra(i, t.date.year, t.date.month, t.date.day, t.time.hour,
                                   t.time.minute, t.time.second, qg::FoglioXlsx::kStileData);
                    break;
                }
                default:
                    foglio.numero(i, f.asDouble());
            }
        }
    }
    st.close();
    // The sheet is closed before the commit, so the file is complete even if the commit throws.
    foglio.chiudi();
    db.defaultTransaction().commit();
}

// The batch program's "sql" output: a one-way dataset written as lines to a file.
void righeBatch(fb::Database& db, const QString& path) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    fb::Dataset ds(db);
    // The dataset is switched to one-way before open, so it reads forward through the rows without
    // keeping them.
    ds.setUnidirectional(true);
    ds.setSql(kSelect);
    ds.open();
    qg::NullProgress progress;
    qg::UscitaRighe(out).scrivi(ds, progress);
    ds.close();
    db.defaultTransaction().commit();
}

// The result as the query window holds it: open on its first screen.
struct Risultato {
    // The result is opened in the constructor. benchExport builds it outside the timed lambda, so
    // opening the query is not counted in an export's time.
    explicit Risultato(fb::Database& db) : ds(db) {
        ds.setSql(kSelect);
        ds.open();
    }
    // Closing the dataset before committing the default transaction leaves the next Risultato a
    // fresh transaction and a freshly opened result.
    ~Risultato() {
        ds.close();
        ds.database().defaultTransaction().commit();
    }
    fb::Dataset ds;
};

// Returns true only when the export ends as Riuscito. The prompter is built with Answer::Yes, and
// the output file is cartella plus nome.
bool esporta(fb::Dataset& risultato, const QString& cartella, qg::FormatoEsportazione formato,
             const QString& nome) {
    qg::SorgenteEsportazioneDataset sorgente(risultato);
    qgbench::BenchPrompter prompter("export", qg::Prompter::Answer::Yes);
    qg::NullProgress progress;
    qg::EsportazioneRisultato e(prompter, progress);
    qg::OpzioniEsportazione o;
    o.formato = formato;
    o.cartella = cartella;
    o.nomeFile = nome;
    return e.esegui(sorgente, o) == qg::EsportazioneRisultato::Esito::Riuscito;
}

void benchExport(qgbench::Context& ctx) {
    fb::Database db;
    db.setDatabaseName(ctx.tempDir + "/export.fdb");
    db.setUser("SYSDBA");
    db.setCharset("WIN1252");
    db.createDatabase(8192);
    fill(db, ctx.rows);

    // The trailing '/' lets each route add its file name by simple concatenation.
    const QString cartella = QString::fromStdString(ctx.tempDir) + u'/';
    qgbench::Timing base, testo, xlsx, nudo, foglio, batch;
    bool ok = true;
    // The routes take turns inside each of the two runs and only the best time of each is kept, so
    // no route alone pays for a cold cache.
    for (int run = 0; run < 2; ++run) {
        base.keepBest(qgbench::measure([&] { raw(db, cartella + "raw.csv"); }));
        nudo.keepBest(qgbench::measure([&] { xlsxNudo(db, cartella); }));
        foglio.keepBest(qgbench::measure([&] { foglioNudo(db, cartella); }));
        batch.keepBest(qgbench::measure([&] { righeBatch(db, cartella + "batch.csv"); }));
        {
            // Each export gets its own scoped Risultato, which is closed and committed at the
            // brace before the next route runs.
            Risultato r(db);
            testo.keepBest(qgbench::measure([&] {
                ok &= esporta(r.ds, cartella, qg::FormatoEsportazione::Testo, "testo.csv");
            }));
        }
        {
            Risultato r(db);
            xlsx.keepBest(qgbench::measure([&] {
                ok &= esporta(r.ds, cartella, qg::FormatoEsportazione::ExcelX, "foglio.xlsx");
            }));
        }
    }
    if (!ok) std::printf("export: a route failed\n");
    // Rates use wall time, ratios use CPU time. For example, if raw uses 2 s of CPU and Formato
    // Testo 2.5 s, the ratio is 0.8 and falls below its 0.9 threshold.
    const double righe = ctx.rows;
    qgbench::printValue("export raw fetch + csv", righe / base.wall, "rows/s");
    qgbench::printValue("export Formato Testo", righe / testo.wall, "rows/s");
    qgbench::printValue("export Excel X", righe / xlsx.wall, "rows/s");
    qgbench::printValue("export batch sql lines", righe / batch.wall, "rows/s");
    qgbench::printRatio("export text/raw csv", base.cpu / testo.cpu, ">=", 0.9);
    qgbench::printRatio("export batch sql lines/raw csv", base.cpu / batch.cpu, ">=", 0.8);
    qgbench::printRatio("export xlsx/raw csv", base.cpu / xlsx.cpu, ">=", 0.4);
    // The two bare XLSX ratios are only printed, with no threshold to meet.
    std::printf("export bare libxlsxwriter/raw csv: %.2f (%.0f rows/s)\n", base.cpu / nudo.cpu,
                righe / nudo.wall);
    std::printf(
        "export bare sheet writer/raw csv: %.2f (%.0f rows/s, the ceiling of the xlsx ratio)\n",
        base.cpu / foglio.cpu, righe / foglio.wall);
    db.dropDatabase();
}

QG_BENCHMARK("export.1.result", benchExport);

}  // namespace
