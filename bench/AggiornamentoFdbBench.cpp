// "Aggiornamenti da FDB a FDB" updating every row of a five-column keyed table of
// database B from the company database A, against a bare prepared UPDATE by key
// executed per row (embedded, ratio on CPU time, aim >= 0.8).
#include <cstdio>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPrompter.h"
#include "InserimentiNudi.h"
#include "core/common/Progress.h"
#include "core/transfer/AggiornamentoFdb.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// Builds one EXECUTE BLOCK that inserts keys 0 to righe-1 in a single statement. For righe = 3 it
// gives CODICE 0, 1 and 2, PREZZO 0, 1.25 and 2.5, and SCONTO MOD(I, 7). Both databases get the
// same rows, so every key read from A has a match in B.
std::string riempi(const char* tabella, int righe) {
    return std::string("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < ") + std::to_string(righe) +
           ") DO BEGIN INSERT INTO " + tabella +
           " VALUES (:I, 'articolo ' || :I, :I * 1.25, MOD(:I, 7), 'nota ' || :I); I = I + 1; END END";
}

void aggiornamento(qgbench::Context& ctx) {
    fb::Database a, b;
    if (!qgbench::creaDatabase(a, ctx, "aggfdb-a", false)) return;
    // A already exists at this point, so it is dropped before giving up.
    if (!qgbench::creaDatabase(b, ctx, "aggfdb-b", false)) {
        a.dropDatabase();
        return;
    }
    const char* ddl = " (CODICE INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(40), PREZZO NUMERIC(15,2), "
                      "SCONTO SMALLINT, NOTE VARCHAR(100))";
    qgbench::eseguiSql(a, std::string("CREATE TABLE ARTICOLI") + ddl);
    qgbench::eseguiSql(b, std::string("CREATE TABLE ARTICOLI") + ddl);
    // Both tables hold this many rows, and the script's update count is checked against it at the
    // end.
    const int righe = ctx.rows;
    qgbench::eseguiSql(a, riempi("ARTICOLI", righe));
    qgbench::eseguiSql(b, riempi("ARTICOLI", righe));
    a.connect();
    b.connect();

    // The baseline reads A in a read-only concurrency transaction and writes B in a separate one.
    // Each row rebinds the prepared UPDATE and executes it, and both transactions commit only
    // after the whole loop.
    auto nuda = [&] {
        fb::Transaction lettura(a, fb::TransactionOptions::concurrency().readOnly());
        lettura.start();
        fb::Transaction scrittura(b, fb::TransactionOptions::concurrency());
        scrittura.start();
        fb::Statement st(a, lettura);
        st.setSql("SELECT CODICE, DESCR, PREZZO, SCONTO, NOTE FROM ARTICOLI");
        fb::Statement up(b, scrittura);
        up.setSql("UPDATE ARTICOLI SET DESCR = ?, PREZZO = ?, SCONTO = ?, NOTE = ? WHERE CODICE = ?");
        up.prepare();
        for (st.execute(); !st.eof(); st.next()) {
            // Fields 1 to 4 (DESCR to NOTE) fill parameters 0 to 3, the SET values. Field 0,
            // CODICE, goes to parameter 4, the WHERE key.
            for (int i = 1; i < 5; ++i) up.paramAt(i - 1).setValue(st.field(i).value());
            up.paramAt(4).setValue(st.field(0).value());
            up.execute();
        }
        // The cursor is closed before its read transaction commits.
        st.close();
        lettura.commit();
        scrittura.commit();
    };
    // Any question the update asks is answered Yes.
    qgbench::BenchPrompter prompter("aggiornamento", qg::Prompter::Answer::Yes);
    qg::NullProgress progress;
    qg::LavoroAggFdbFdb l;
    l.tabellaOrigine = "ARTICOLI";
    l.tabellaDestinazione = "ARTICOLI";
    // Each column of the source is mapped onto the column of the same name in the destination.
    l.script = "CODICE=CODICE\nDESCR=DESCR\nPREZZO=PREZZO\nSCONTO=SCONTO\nNOTE=NOTE\n(AGGIORNA=SI)\n";
    qint64 aggiornati = 0;
    auto script = [&] {
        qg::AggiornamentoFdbFdb agg(a, b, prompter, progress, {});
        agg.esegui(l);
        // Each run overwrites this count, so it holds the last run's figure.
        aggiornati = agg.conteggi().aggiornati;
    };
    qgbench::Timing base, t;
    // The baseline and the script alternate, and each keeps its best of three runs.
    for (int run = 0; run < 3; ++run) {
        base.keepBest(qgbench::measure(nuda));
        t.keepBest(qgbench::measure(script));
    }
    // A message is printed only when the script's count differs from the row count.
    if (aggiornati != righe) std::printf("aggiornamento: %lld rows updated\n", (long long)aggiornati);
    qgbench::printValue("aggiornamento bare update (cpu)", double(righe) / base.cpu, "rows/cpu-s");
    qgbench::printValue("aggiornamento (cpu)", double(righe) / t.cpu, "rows/cpu-s");
    // The ratio is base.cpu / t.cpu. For example, a baseline of 2 s against 2.5 s for the script
    // gives 0.8, exactly at the target.
    qgbench::printRatio("aggiornamento/bare update", base.cpu / t.cpu, ">=", 0.8);
    a.dropDatabase();
    b.dropDatabase();
}

QG_BENCHMARK("aggiornamento.fdb.embedded", aggiornamento);

}  // namespace
