/*
 * Reads and rewrites the STOINT and STOASP rows of a stored query's chain of steps, always through
 * statements on the caller's transaction tr_. successivo reads a step's "QUERY SUCCESSIVA" row.
 * EliminaDaStorico and eliminaCatena walk the chain by that row and delete as they go.
 * DuplicaQuerySuStorico copies the chain step by step and asks nuovoCodicePasso for each new step
 * code. rinumera moves the first step to another code. The only state kept between calls is
 * ultimoPasso_, so step codes handed out in one transaction do not repeat, even before their rows
 * are written.
 */
#include "core/storico/CatenaPassi.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/query/RigaDefinizione.h"
#include "core/query/StoricoQuery.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// A chain that points back into itself would never end.
constexpr int kPassiMassimi = 10000;

// Appends the WHERE on the step key, with :AREA and :CODICE as the default names bound later;
// callers add further conditions that start with AND.
void chiave(fb::Statement& st, const char* a = "AREA", const char* c = "CODICE") {
    st.addLine(std::string("WHERE (Codice1=:") + a + ")AND");
    st.addLine(std::string("(Codice2=:") + c + ")");
}

}  // namespace

// Whole numbers below 1e15 in size are written with no decimal point, e.g. 2000.0 gives "2000".
// Other values use up to 15 significant digits, e.g. 12.5 gives "12.5". The 1e15 bound keeps the
// cast inside qint64.
QString CatenaPassi::testoCodice(double codice) {
    if (std::floor(codice) == codice && std::fabs(codice) < 1e15)
        return QString::number(qint64(codice));
    return QString::number(codice, 'g', 15);
}

// Parses the Condizione text of the step's kind-4 "QUERY SUCCESSIVA" row, trimmed, as a number.
// Only the first row returned is read; no row, or text that is not a number, gives nothing.
std::optional<double> CatenaPassi::successivo(int area, double codice) {
    fb::Statement st(tr_->database(), *tr_);
    st.addLine("SELECT Condizione FROM \"STOINT\"");
    chiave(st);
    st.addLine("AND Mostra=4 AND Nome='QUERY SUCCESSIVA'");
    st.param("AREA").setInt(area);
    st.param("CODICE").setDouble(codice);
    st.execute();
    std::optional<double> r;
    if (!st.eof()) {
        bool ok = false;
        const double v = QString::fromStdString(st.field(0).asString()).trimmed().toDouble(&ok);
        if (ok) r = v;
    }
    st.close();
    return r;
}

double CatenaPassi::EliminaDaStorico(int area, double codice) {
    // The successor is read before the deletes because the row that holds it is among those
    // removed.
    const double prossimo = successivo(area, codice).value_or(0);
    for (const char* t : {"STOINT", "STOASP"}) {
        fb::Statement st(tr_->database(), *tr_);
        st.addLine(std::string("DELETE FROM \"") + t + "\"");
        chiave(st);
        st.param("AREA").setInt(area);
        st.param("CODICE").setDouble(codice);
        st.execute();
    }
    return prossimo;
}

// The first step is in area kAreaQuery and every later one in kAreaPassiSuccessivi. The walk stops
// at a zero successor, after kPassiMassimi steps, or when a successive step code comes round
// again.
void CatenaPassi::eliminaCatena(double codice) {
    int area = kAreaQuery;
    std::set<double> visti;
    for (int i = 0; i < kPassiMassimi && codice != 0; ++i) {
        // Only successive step codes are recorded: the first step's code lives in the other area,
        // so an equal number there is no loop.
        if (area == kAreaPassiSuccessivi && !visti.insert(codice).second) break;
        codice = EliminaDaStorico(area, codice);
        area = kAreaPassiSuccessivi;
    }
}

// Takes the larger of the stored maximum plus 1 and the last code given out plus 1, e.g. a stored
// max of 7 and ultimoPasso_ 9 give 10, since earlier codes of this transaction may not be written
// yet. An empty area reads as 0, so the first code is 1.
double CatenaPassi::nuovoCodicePasso() {
    fb::Statement st(tr_->database(), *tr_);
    st.addLine("SELECT MAX(Codice2) FROM \"STOINT\"");
    st.addLine("WHERE Codice1=2000");
    st.execute();
    const double massimo = st.eof() || st.field(0).isNull() ? 0 : st.field(0).asDouble();
    st.close();
    ultimoPasso_ = std::max(massimo + 1, ultimoPasso_ + 1);
    return ultimoPasso_;
}

// Four statements are built once and rebound for each step. Two INSERT ... SELECT statements copy
// the step's STOASP and STOINT rows under the destination key. Two UPDATEs rewrite the copy's
// kind-4 chain rows so they name destination codes, not source ones.
void CatenaPassi::DuplicaQuerySuStorico(double vecchio, double nuovo) {
    fb::Database& db = tr_->database();
    fb::Statement asp(db, *tr_);
    asp.addLine(
        "INSERT INTO \"STOASP\" (Codice1, Codice2, NCampo, NomeCampo, Dim, Vis, Pos, Raggruppa)");
    asp.addLine(
        "SELECT :NAREA, :NCODICE, NCampo, NomeCampo, Dim, Vis, Pos, Raggruppa FROM \"STOASP\"");
    chiave(asp);
    fb::Statement in(db, *tr_);
    in.addLine("INSERT INTO \"STOINT\" (Codice1, Codice2, Numero, Nome, Mostra, Condizione)");
    in.addLine("SELECT :NAREA, :NCODICE, Numero, Nome, Mostra, Condizione FROM \"STOINT\"");
    chiave(in);
    // The chain rows of the copy: "QUERY SUCCESSIVA" and the other kind-4 row,
    // the "QUERY PRECEDENTE" of a successive step.
    fb::Statement avanti(db, *tr_);
    avanti.addLine("UPDATE \"STOINT\" SET Condizione=:CONDIZIONE");
    chiave(avanti);
    avanti.addLine("AND Mostra=4 AND Nome='QUERY SUCCESSIVA'");
    fb::Statement indietro(db, *tr_);
    indietro.addLine("UPDATE \"STOINT\" SET Condizione=:CONDIZIONE");
    chiave(indietro);
    indietro.addLine("AND Mostra=4 AND Nome<>'QUERY SUCCESSIVA'");

    int areaOrig = kAreaQuery, areaDest = kAreaQuery;
    double orig = vecchio, dest = nuovo;
    std::optional<double> destPrecedente;
    std::set<double> visti;
    for (int i = 0; i < kPassiMassimi; ++i) {
        // Both copies run for each step, STOASP first; the STOINT count is read next to decide
        // whether the source step exists.
        for (fb::Statement* st : {&asp, &in}) {
            st->param("NAREA").setInt(areaDest);
            st->param("NCODICE").setDouble(dest);
            st->param("AREA").setInt(areaOrig);
            st->param("CODICE").setDouble(orig);
            st->execute();
        }
        // A source step with no STOINT rows ends the copy.
        if (in.rowsAffected() == 0) break;
        const auto prossimo = successivo(areaOrig, orig);
        std::optional<double> destProssimo;
        // The next copy's code is taken before the rewrite so the current copy's "QUERY
        // SUCCESSIVA" row can name it. E.g. a chain 0/5 → 2000/3 with stored max 3 becomes 0/new →
        // 2000/4.
        if (prossimo) destProssimo = nuovoCodicePasso();
        auto riscrivi = [&](fb::Statement& st, double condizione) {
            st.param("CONDIZIONE").setString(testoCodice(condizione).toStdString());
            st.param("AREA").setInt(areaDest);
            st.param("CODICE").setDouble(dest);
            st.execute();
        };
        if (destProssimo) riscrivi(avanti, *destProssimo);
        // destPrecedente is set only from the second step on, so the first copy's other kind-4
        // rows keep the copied text.
        if (destPrecedente) riscrivi(indietro, *destPrecedente);
        if (!prossimo || !visti.insert(*prossimo).second) break;
        destPrecedente = dest;
        areaOrig = areaDest = kAreaPassiSuccessivi;
        orig = *prossimo;
        dest = *destProssimo;
    }
}

// Counts the first-step rows (CODICE1=0) with that CODICE2 in the named table; the table name is
// spliced into the text as given.
bool CatenaPassi::occupato(const char* tabella, double codice) {
    fb::Statement st(tr_->database(), *tr_);
    st.addLine("SELECT COALESCE(COUNT(*),0) TOT");
    st.addLine(std::string("FROM ") + tabella + " WHERE CODICE1=0 AND CODICE2=:CODICE");
    st.param("CODICE").setDouble(codice);
    st.execute();
    const bool r = st.field(0).asInt64() >= 1;
    st.close();
    return r;
}

void CatenaPassi::rinumera(double vecchio, double nuovo) {
    fb::Database& db = tr_->database();
    // The successor is read under the old code before the updates move the rows away from it.
    const auto prossimo = successivo(kAreaQuery, vecchio);
    for (const char* t : {"STOINT", "STOASP"}) {
        fb::Statement st(db, *tr_);
        st.addLine(std::string("UPDATE ") + t + " SET CODICE2=:NUOVO ");
        st.addLine("WHERE CODICE1=0 AND CODICE2=:VECCHIO");
        st.param("NUOVO").setDouble(nuovo);
        st.param("VECCHIO").setDouble(vecchio);
        st.execute();
    }
    if (!prossimo) return;
    // Only the successive step of this chain points back to it: another chain's
    // step code may be written the same way.
    fb::Statement st(db, *tr_);
    st.addLine("UPDATE STOINT SET CONDIZIONE=:NUOVO ");
    st.addLine("WHERE NOME='QUERY PRECEDENTE' AND CONDIZIONE=:VECCHIO");
    st.addLine("AND CODICE1=2000 AND CODICE2=:PASSO");
    // Both codes are compared as text in testoCodice's form, the way chain rows store them.
    st.param("NUOVO").setString(testoCodice(nuovo).toStdString());
    st.param("VECCHIO").setString(testoCodice(vecchio).toStdString());
    st.param("PASSO").setDouble(*prossimo);
    st.execute();
}

}  // namespace qg
