/*
 * Reads and writes a step's history in STOINT (definition rows) and STOASP (result look), with
 * every statement filtered by Codice1 = area and Codice2 = code. A save deletes the step's rows
 * and inserts the new ones in one transaction, so a step is always replaced as a whole. Reads use
 * a reading transaction and return rows in order, and the "changed" checks re-read the stored rows
 * and compare them. flag touches no database and only inspects a definition's chain and lock rows.
 * Two helpers write the shared key clause and bind its parameters, and callers must add every text
 * line before binding.
 */
#include "core/query/StoricoQuery.h"

#include <algorithm>

#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// Writes the key clause only; callers append any ORDER BY after it and then bind the values with
// legaStep.
void chiaveStep(fb::Statement& st) {
    st.addLine("WHERE (Codice1=:AREA)AND");
    st.addLine("(Codice2=:CODICE)");
}

// After the last line: changing the text drops the values bound.
void legaStep(fb::Statement& st, int area, double codice) {
    // These names match the :AREA and :CODICE placeholders written by chiaveStep.
    st.param("AREA").setInt(area);
    st.param("CODICE").setDouble(codice);
}

void eliminaStep(fb::Database& db, fb::Transaction& tr, const char* tabella, int area,
                 double codice) {
    fb::Statement st(db, tr);
    st.addLine(std::string("DELETE FROM \"") + tabella + "\"");
    chiaveStep(st);
    legaStep(st, area, codice);
    // Runs in the caller's transaction and does not commit, so the delete and the inserts that
    // follow take effect or fail together.
    st.execute();
}

QString testo(fb::Statement& st, const char* campo) {
    return QString::fromStdString(st.field(campo).asString());
}

// Shared by the three reading methods.
const fb::TransactionOptions kLettura = fb::TransactionOptions::reading();

}  // namespace

FlagDefinizione StoricoQuery::flag(const Definizione& def) {
    FlagDefinizione f;
    // A first row "QUERY PRECEDENTE" means this step follows another one.
    if (!def.empty() && def.front().Mostra == TipoRiga::Catena &&
        def.front().Nome == kQueryPrecedente)
        f.successiva = true;
    // The first lock row is skipped for the union test; after it every row except a chain row sets
    // unione. [field, lock, field] gives bloccata and unione, while [field, lock, "QUERY
    // SUCCESSIVA"] gives bloccata, catena and haSuccessiva. A second lock row also sets unione.
    bool dopoBlocco = false;
    for (const RigaDefinizione& r : def) {
        if (r.Mostra == TipoRiga::Blocco) {
            f.bloccata = true;
            if (!dopoBlocco) {
                dopoBlocco = true;
                continue;
            }
        }
        if (dopoBlocco && r.Mostra != TipoRiga::Catena) f.unione = true;
        if (r.Mostra == TipoRiga::Catena) {
            f.catena = true;
            if (r.Nome == kQuerySuccessiva) f.haSuccessiva = true;
        }
    }
    return f;
}

void StoricoQuery::salvaInterrogazione(int area, double codice, const Definizione& def) {
    fb::Transaction tr(*db_);
    tr.start();
    eliminaStep(*db_, tr, "STOINT", area, codice);
    fb::Statement ins(*db_, tr);
    ins.setSql(
        "INSERT INTO \"STOINT\" (Codice1, Codice2, Numero, Nome, Mostra, Condizione) "
        "VALUES (:AREA, :CODICE, :NUMERO, :NOME, :MOSTRA, :CONDIZIONE)");
    // Prepared once and executed once per row, with all six parameters set again on each pass.
    ins.prepare();
    for (const RigaDefinizione& r : def) {
        ins.param("AREA").setInt(area);
        ins.param("CODICE").setDouble(codice);
        ins.param("NUMERO").setInt(r.Numero);
        ins.param("NOME").setString(r.Nome.toStdString());
        ins.param("MOSTRA").setInt(r.Mostra);
        // An empty condition is stored as NULL.
        if (r.Condizione.isEmpty())
            ins.param("CONDIZIONE").setNull();
        else
            ins.param("CONDIZIONE").setString(r.Condizione.toStdString());
        ins.execute();
    }
    tr.commit();
}

std::optional<Definizione> StoricoQuery::leggiInterrogazione(int area, double codice) {
    fb::Transaction tr(*db_, kLettura);
    tr.start();
    fb::Statement st(*db_, tr);
    st.addLine("SELECT * FROM \"STOINT\"");
    chiaveStep(st);
    st.addLine("ORDER BY Numero");
    legaStep(st, area, codice);
    st.execute();
    Definizione def;
    for (; !st.eof(); st.next())
        def.push_back({int(st.field("NUMERO").asInt64()), testo(st, "NOME"),
                       int(st.field("MOSTRA").asInt64()), testo(st, "CONDIZIONE")});
    st.close();
    tr.commit();
    // No rows gives nullopt, so callers can tell "nothing stored" from a definition that was read.
    if (def.empty()) return std::nullopt;
    return def;
}

bool StoricoQuery::interrogazioneCambiata(int area, double codice, const Definizione& def) {
    const auto salvata = leggiInterrogazione(area, codice);
    // A size mismatch answers before any copy or sort is made.
    if (!salvata || salvata->size() != def.size()) return true;
    Definizione corrente = def;
    // Stored rows come back in Numero order, so the copy is sorted the same way: rows numbered 2
    // and 1, otherwise identical to stored rows 1 and 2, count as unchanged.
    std::stable_sort(corrente.begin(), corrente.end(),
                     [](const auto& a, const auto& b) { return a.Numero < b.Numero; });
    // The defaulted == compares all four members of every row.
    return *salvata != corrente;
}

void StoricoQuery::salvaAspetto(int area, double codice, const std::vector<RigaAspetto>& righe) {
    fb::Transaction tr(*db_);
    tr.start();
    eliminaStep(*db_, tr, "STOASP", area, codice);
    fb::Statement ins(*db_, tr);
    ins.setSql(
        "INSERT INTO \"STOASP\" (Codice1, Codice2, NCampo, NomeCampo, Dim, Vis, Pos, Raggruppa) "
        "VALUES (:AREA, :CODICE, :NCAMPO, :NOMECAMPO, :DIM, :VIS, :POS, :RAGGRUPPA)");
    ins.prepare();
    for (const RigaAspetto& r : righe) {
        ins.param("AREA").setInt(area);
        ins.param("CODICE").setDouble(codice);
        ins.param("NCAMPO").setInt(r.NCampo);
        ins.param("NOMECAMPO").setString(r.NomeCampo.toStdString());
        ins.param("DIM").setInt(r.Dim);
        ins.param("VIS").setInt(r.Vis);
        ins.param("POS").setInt(r.Pos);
        ins.param("RAGGRUPPA").setInt(r.Raggruppa);
        ins.execute();
    }
    tr.commit();
}

std::vector<RigaAspetto> StoricoQuery::leggiAspetto(int area, double codice) {
    fb::Transaction tr(*db_, kLettura);
    tr.start();
    fb::Statement st(*db_, tr);
    st.addLine("SELECT * FROM \"STOASP\"");
    chiaveStep(st);
    // Both codes are fixed by the key, so the rows come back in NCampo order.
    st.addLine("ORDER BY CODICE1,CODICE2,NCampo");
    legaStep(st, area, codice);
    st.execute();
    std::vector<RigaAspetto> out;
    for (; !st.eof(); st.next())
        out.push_back({int(st.field("NCAMPO").asInt64()), testo(st, "NOMECAMPO"),
                       int(st.field("DIM").asInt64()), int(st.field("VIS").asInt64()),
                       int(st.field("POS").asInt64()), int(st.field("RAGGRUPPA").asInt64())});
    st.close();
    tr.commit();
    return out;
}

bool StoricoQuery::aspettoCambiato(int area, double codice, const std::vector<RigaAspetto>& righe) {
    const auto salvato = leggiAspetto(area, codice);
    // The vectors are compared in order, so righe must also be in NCampo order to count as equal.
    // An empty stored look counts as changed even when righe is empty too.
    return salvato.empty() || salvato != righe;
}

// Both deletes share one transaction and commit together.
void StoricoQuery::elimina(int area, double codice) {
    fb::Transaction tr(*db_);
    tr.start();
    eliminaStep(*db_, tr, "STOINT", area, codice);
    eliminaStep(*db_, tr, "STOASP", area, codice);
    tr.commit();
}

double StoricoQuery::primoCodiceStoricoUtile() {
    fb::Transaction tr(*db_, kLettura);
    tr.start();
    fb::Statement st(*db_, tr);
    st.addLine("SELECT MAX(Codice2) FROM \"STOINT\"");
    // Only area 2000 is searched; codes of other areas play no part.
    st.addLine("WHERE Codice1=2000");
    st.execute();
    // No rows gives a NULL MAX, taken as 0, so the first code is 1; a largest code of 41 gives 42.
    const double massimo = st.eof() || st.field(0).isNull() ? 0 : st.field(0).asDouble();
    st.close();
    tr.commit();
    return massimo + 1;
}

}  // namespace qg
