// "xml esporta" against fetching the same rows raw and writing them as semicolon lines
// in the same process: 200,000 rows (--rows) of 10 columns of a temporary embedded
// database. The export runs as the batch command does once the database is open: the
// table's catalogue, a one-way cursor, every value formatted and escaped, the document
// written as it is made through a temporary file renamed into place. The baseline reads each
// value's neutral text from a bare statement and writes it through stdio's buffer.
#include <cstdio>
#include <string>

#include <QString>

#include "Bench.h"
#include "BenchPrompter.h"
#include "core/xml/SorgenteXmlTabella.h"
#include "core/xml/TImpExpXmlForm.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

void fill(fb::Database& db, int rows) {
    fb::Transaction tr(db);
    fb::Statement ddl(db, tr);
    ddl.setSql(
        "CREATE TABLE XMLBENCH (CODICE INTEGER NOT NULL PRIMARY KEY, RAGSOC VARCHAR(40),"
        " INDIRIZZO VARCHAR(40), CITTA VARCHAR(30), IMPORTO NUMERIC(15,2), SALDO NUMERIC(15,2),"
        " DATADOC DATE, AGGIORNATO TIMESTAMP, STATO SMALLINT, NOTE VARCHAR(60))");
    ddl.execute();
    tr.commit();
    fb::Statement ins(db, tr);
    ins.setParamCheck(false);
    ins.setSql("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(rows) +
               ") DO BEGIN INSERT INTO XMLBENCH VALUES (:I, 'Rossi & figli srl ' || :I,"
               " 'via Garibaldi ' || MOD(:I, 300), IIF(MOD(:I, 3) = 0, 'Città', 'Torino'),"
               " :I * 1.25, IIF(MOD(:I, 10) = 0, NULL, MOD(:I, 977) * 0.5),"
               " DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'),"
               " DATEADD(:I SECOND TO TIMESTAMP '2020-01-01 08:00:00'), MOD(:I, 7),"
               " IIF(MOD(:I, 4) = 0, 'consegna <urgente>', 'nessuna nota'));"
               " I = I + 1; END END");
    ins.execute();
    tr.commit();
}

void raw(fb::Database& db, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    static char buffer[1 << 20];
    std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.setSql("SELECT * FROM XMLBENCH");
    std::string riga;
    for (st.execute(); !st.eof(); st.next()) {
        riga.clear();
        for (int i = 0; i < st.fieldCount(); ++i) {
            if (i) riga += ';';
            if (!st.field(i).isNull()) riga += st.field(i).asString();
        }
        riga += "\r\n";
        std::fwrite(riga.data(), 1, riga.size(), f);
    }
    st.close();
    tr.commit();
    std::fclose(f);
}

bool esporta(fb::Database& db, const QString& file) {
    qgbench::BenchPrompter prompter("xml", qg::Prompter::Answer::Yes);
    qg::SorgenteXmlTabella tabella(db, "XMLBENCH");
    auto xml = qg::TImpExpXmlForm::crea(prompter, 3, tabella.nome(), tabella.nome() + "DB",
                                        &tabella);
    if (xml && xml->WriteXmlByPath(file)) return true;
    if (xml) std::printf("xml: %s\n", xml->errore().toUtf8().constData());
    return false;
}

void benchXml(qgbench::Context& ctx) {
    fb::Database db;
    db.setDatabaseName(ctx.tempDir + "/xml.fdb");
    db.setUser("SYSDBA");
    db.setCharset("WIN1252");
    db.createDatabase(8192);
    fill(db, ctx.rows);

    const QString file = QString::fromStdString(ctx.tempDir) + "/xmlbench.xml";
    qgbench::Timing base, xml;
    bool ok = true;
    for (int run = 0; run < 2; ++run) {
        base.keepBest(qgbench::measure([&] { raw(db, ctx.tempDir + "/raw.csv"); }));
        xml.keepBest(qgbench::measure([&] { ok &= esporta(db, file); }));
    }
    if (!ok) std::printf("xml: the export failed\n");
    const double righe = ctx.rows;
    qgbench::printValue("xml raw fetch + csv", righe / base.wall, "rows/s");
    qgbench::printValue("xml esporta", righe / xml.wall, "rows/s");
    qgbench::printRatio("xml esporta/raw csv", base.cpu / xml.cpu, ">=", 0.6);
    db.dropDatabase();
}

QG_BENCHMARK("xml.1.esporta", benchXml);

}  // namespace
