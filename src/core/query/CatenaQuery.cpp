/*
 * Drives a stored query along its chain of steps: each step is read from the query history, run
 * through the engine, and its result is materialised in a per-user, per-level table that the next
 * step queries. livello_ and codicePasso_ say which step def_ holds. Level 0 is the stored query
 * itself (area_, codice_), and later levels live in the successive-steps area under their step
 * codes. Moving forward runs and materialises the current step before loading or creating the next
 * one, and moving back releases the result and follows the step's leading "QUERY PRECEDENTE" row.
 * CopiaTabellaCatena and CreaTabellaCatena also work on their own with any engine.
 */
#include "core/query/CatenaQuery.h"

#include <QSet>

#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/query/CodiciRaggruppamento.h"
#include "core/query/CondizioneQuery.h"
#include "core/query/QueryCollegate.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/session/DbUtils.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// Highest level whose chain table eliminaTabelleCatena drops; levels 0 to 30 are tried.
constexpr int kUltimoLivello = 30;

// Step codes are held as doubles but written into rows as integers: 1234.0 becomes "1234", with
// any fraction truncated toward zero.
QString codiceTesto(double codice) { return QString::number(qlonglong(codice)); }

// Index of the last "QUERY SUCCESSIVA" chain row, found by searching from the end; -1 when there
// is none.
int posizioneSuccessiva(const Definizione& def) {
    for (int i = int(def.size()); i-- > 0;)
        if (def[size_t(i)].Mostra == TipoRiga::Catena && def[size_t(i)].Nome == kQuerySuccessiva)
            return i;
    return -1;
}

}  // namespace

CatenaQuery::CatenaQuery(MotoreQuery& motore, Prompter& prompter, int utente,
                         const QString& tabella, int area, double codice,
                         const Definizione& iniziale)
    : motore_(&motore),
      prompter_(&prompter),
      utente_(utente),
      tabella_(tabella),
      area_(area),
      codice_(codice),
      def_(iniziale) {
    // When the history has no definition for (area, codice), carica leaves def_ as the initial
    // definition.
    carica(area_, codice_);
}

ParametriEsecuzione CatenaQuery::parametri() const {
    ParametriEsecuzione p;
    p.livello = livello_;
    p.tabellaPrincipale = tabella_;
    p.codicePasso = codicePasso_;
    p.area = area_;
    p.codice = codice_;
    p.storico = true;
    p.unione = StoricoQuery::flag(def_).unione;
    p.utente = utente_;
    return p;
}

bool CatenaQuery::esegui() {
    if (!TestQueryCollegate(motore_->database(), *prompter_, def_)) return false;
    return motore_->EseguiInterrogazione(def_, parametri());
}

void CatenaQuery::salva() {
    // Saves under areaCorrente/codiceCorrente, so at a level above 0 it writes the step, not the
    // stored query.
    StoricoQuery(motore_->database()).salvaInterrogazione(areaCorrente(), codiceCorrente(), def_);
}

bool CatenaQuery::carica(int area, double codice) {
    auto letta = StoricoQuery(motore_->database()).leggiInterrogazione(area, codice);
    if (!letta) return false;
    def_ = std::move(*letta);
    return true;
}

void CatenaQuery::rilasciaRisultato() {
    motore_->rilascia();
    fb::Transaction& tr = motore_->database().defaultTransaction();
    // The result is released before the default transaction is committed, and the commit happens
    // only when a transaction is open.
    if (tr.active()) tr.commit();
}

void CatenaQuery::eliminaTabelleCatena() {
    rilasciaRisultato();
    // Every level's table is dropped whether or not it exists; esegui is the call whose errors are
    // ignored, unlike eseguiOEccezione.
    for (int l = 0; l <= kUltimoLivello; ++l) {
        EsecutoreDdl(motore_->database())
            .esegui(QStringLiteral("DROP TABLE ") + MotoreQuery::nomeTabellaCatena(utente_, l));
    }
}

void CatenaQuery::creaTabellaCatena() {
    creaTabellaRisultato(MotoreQuery::nomeTabellaCatena(utente_, livello_));
}

bool CatenaQuery::OttieniUltimaRisposta() {
    // Each pass moves one level forward. The loop ends at the first step without a "QUERY
    // SUCCESSIVA" row, which is then run, or stops with false as soon as a move fails.
    while (posizioneSuccessiva(def_) >= 0)
        if (!PassaAQuerySuccessiva()) return false;
    return esegui();
}

namespace {

// The columns of the engine's result as a column list of CREATE TABLE.
QStringList colonneRisultato(MotoreQuery& motore) {
    // Each column is written as its quoted name followed by the SQL type that TipoColonnaSql
    // derives from the field definition.
    QStringList colonne;
    for (const fb::FieldDef& f : motore.risultato().fieldDefs())
        colonne << SqlText::quoteIdentifier(QString::fromStdString(f.name)) + u' ' + TipoColonnaSql(f);
    return colonne;
}

// The result's SELECT without the order a look appended.
QStringList sqlSenzaOrdine(const MotoreQuery& motore) {
    QStringList sql = motore.sql();
    // Cuts from the first line containing "ORDER BY" (any case) to the end, so any line after it
    // goes too; without one the SQL is returned whole.
    for (qsizetype i = 0; i < sql.size(); ++i)
        if (sql[i].contains(QLatin1StringView("ORDER BY"), Qt::CaseInsensitive)) {
            sql.erase(sql.begin() + i, sql.end());
            break;
        }
    return sql;
}

}  // namespace

void CatenaQuery::CopiaTabellaCatena(MotoreQuery& motore, fb::Database& destinazione,
                                     const QString& nome) {
    // Columns and SQL are read from the engine's result before rilascia releases it.
    const QStringList colonne = colonneRisultato(motore);
    const QStringList sql = sqlSenzaOrdine(motore);
    const int n = int(colonne.size());
    motore.rilascia();
    EsecutoreDdl(destinazione)
        .esegui(QStringLiteral("DROP TABLE ") + SqlText::quoteIdentifier(nome));
    EsecutoreDdl(destinazione)
        .eseguiOEccezione(QStringLiteral("CREATE TABLE ") + SqlText::quoteIdentifier(nome) +
                          QStringLiteral(" (") + colonne.join(QLatin1StringView(", ")) + u')');
    try {
        fb::Database& origine = motore.database();
        // The SELECT reads the source in its own read-only concurrency transaction, while the
        // inserts go through a separate transaction on the destination.
        fb::Transaction lettura(origine, fb::TransactionOptions::concurrency().readOnly());
        fb::Statement sel(origine, lettura);
        sel.setParamCheck(false);
        sel.setSql(sql.join(u'\n').toStdString());
        fb::Transaction scrittura(destinazione);
        fb::Statement ins(destinazione, scrittura);
        ins.setParamCheck(false);
        QStringList segnaposti;
        // One "?" per result column: three columns give "VALUES (?,?,?)".
        for (int i = 0; i < n; ++i) segnaposti << QStringLiteral("?");
        ins.setSql((QStringLiteral("INSERT INTO ") + SqlText::quoteIdentifier(nome) +
                    QStringLiteral(" VALUES (") + segnaposti.join(u',') + u')')
                       .toStdString());
        ins.prepare();
        for (sel.execute(); !sel.eof(); sel.next()) {
            // Values are copied by position, so the i-th selected column fills the i-th table
            // column.
            for (int i = 0; i < n; ++i) ins.paramAt(i).setValue(sel.field(i).value());
            ins.execute();
        }
        sel.close();
        lettura.commit();
        scrittura.commit();
    } catch (const fb::Error&) {
        // On a database error the new table is dropped, the rows inserted so far remain
        // uncommitted, and the error is rethrown.
        EsecutoreDdl(destinazione)
            .esegui(QStringLiteral("DROP TABLE ") + SqlText::quoteIdentifier(nome));
        throw;
    }
}

void CatenaQuery::CreaTabellaCatena(MotoreQuery& motore, const QString& nome) {
    const QStringList colonne = colonneRisultato(motore);
    const QStringList sql = sqlSenzaOrdine(motore);

    motore.rilascia();
    fb::Database& db = motore.database();
    // Unlike CopiaTabellaCatena, the rows are filled by one INSERT ... SELECT inside the same
    // database, after the default transaction is committed.
    if (db.defaultTransaction().active()) db.defaultTransaction().commit();
    EsecutoreDdl(db).esegui(QStringLiteral("DROP TABLE ") + SqlText::quoteIdentifier(nome));
    EsecutoreDdl(db).eseguiOEccezione(QStringLiteral("CREATE TABLE ") +
                                      SqlText::quoteIdentifier(nome) + QStringLiteral(" (") +
                                      colonne.join(QLatin1StringView(", ")) + u')');
    EsecutoreDdl(db).eseguiOEccezione(QStringLiteral("INSERT INTO ") +
                                      SqlText::quoteIdentifier(nome) + u'\n' + sql.join(u'\n'));
}

bool CatenaQuery::PassaAQuerySuccessiva() {
    // Entering the chain from the stored query first drops all of this user's old chain tables.
    if (livello_ == 0) eliminaTabelleCatena();
    StoricoQuery storico(motore_->database());
    const int pos = posizioneSuccessiva(def_);
    if (pos >= 0) {
        // The successor's step code is stored as text in the row's condition.
        const double successivo = def_[size_t(pos)].Condizione.toDouble();
        // The current step must run, and its successor must still fit the new result, before
        // anything is materialised or the level changes.
        if (!esegui() || !ValidazioneNuovaRisposta()) return false;
        creaTabellaCatena();
        ++livello_;
        codicePasso_ = successivo;
        carica(kAreaPassiSuccessivi, successivo);
        return true;
    }

    // With no successor yet, a new step code is taken from the history. A "QUERY SUCCESSIVA" row
    // pointing at it is appended (numbered after the last row, or 1 on an empty definition), and
    // the current step is saved with it before it runs.
    const double nuovo = storico.primoCodiceStoricoUtile();
    def_.push_back({def_.empty() ? 1 : def_.back().Numero + 1, kQuerySuccessiva, TipoRiga::Catena,
                    codiceTesto(nuovo)});
    salva();
    if (!esegui()) return false;
    const QStringList campi = motore_->nomiCampiRisultato();
    creaTabellaCatena();

    // The new step opens with a "QUERY PRECEDENTE" row naming the step just run (codiceCorrente is
    // read before the level changes), followed by one shown row per result field numbered from 2.
    // Fields A and B give the rows 1 precedente, 2 A and 3 B.
    Definizione nuova{{1, kQueryPrecedente, TipoRiga::Catena, codiceTesto(codiceCorrente())}};
    int n = 1;
    for (const QString& c : campi) nuova.push_back({++n, c, TipoRiga::Mostrato, {}});
    ++livello_;
    codicePasso_ = nuovo;
    def_ = std::move(nuova);
    // Saved under the new level and code, then read back from the history.
    salva();
    carica(kAreaPassiSuccessivi, nuovo);
    return true;
}

bool CatenaQuery::PassaAQueryPrecedente(bool chiedi) {
    if (livello_ == 0) return false;
    StoricoQuery storico(motore_->database());
    // The person is asked only when the stored copy differs from def_, and the definition is saved
    // only on Ok.
    if (chiedi && storico.interrogazioneCambiata(areaCorrente(), codiceCorrente(), def_) &&
        prompter_->question(kAggiornareStorico, Prompter::OkCancel) == Prompter::Answer::Ok)
        salva();
    rilasciaRisultato();
    // A step without a leading "QUERY PRECEDENTE" row stays at its level and returns false,
    // although its result has already been released.
    if (def_.empty() || def_.front().Mostra != TipoRiga::Catena ||
        def_.front().Nome != kQueryPrecedente)
        return false;
    const double precedente = def_.front().Condizione.toDouble();
    --livello_;
    // Back at level 0 the stored query itself is reloaded and the step code goes back to 0.
    if (livello_ > 0) {
        codicePasso_ = precedente;
        carica(kAreaPassiSuccessivi, precedente);
    } else {
        codicePasso_ = 0;
        carica(area_, codice_);
    }
    return true;
}

bool CatenaQuery::EliminaUltimaQuerySuccessiva() {
    if (livello_ == 0) return false;
    // A chain row at the end of the definition is taken as a link to a further step, so this step
    // cannot be removed.
    if (!def_.empty() && def_.back().Mostra == TipoRiga::Catena) {
        prompter_->warning(kSoloUltimaSuccessiva);
        return false;
    }
    // The step is deleted from the history before moving back; if moving back fails, the deletion
    // stays.
    StoricoQuery(motore_->database()).elimina(kAreaPassiSuccessivi, codicePasso_);
    if (!PassaAQueryPrecedente(false)) return false;
    const int pos = posizioneSuccessiva(def_);
    // The previous step loses its link to the removed step and is saved without it.
    if (pos >= 0) def_.erase(def_.begin() + pos);
    salva();
    return true;
}

bool CatenaQuery::ValidazioneNuovaRisposta() {
    StoricoQuery storico(motore_->database());
    if (!storico.interrogazioneCambiata(areaCorrente(), codiceCorrente(), def_)) return true;
    // Offers to save the changed step and in every case lets the caller go on.
    auto chiediESalva = [&] {
        if (prompter_->question(kAggiornareStorico, Prompter::OkCancel) == Prompter::Answer::Ok)
            salva();
        return true;
    };
    const int pos = posizioneSuccessiva(def_);
    if (pos < 0) return chiediESalva();
    const double successivo = def_[size_t(pos)].Condizione.toDouble();
    const auto letta = storico.leggiInterrogazione(kAreaPassiSuccessivi, successivo);
    // With no successor row, or no stored successor, only the save is offered.
    if (!letta) return chiediESalva();
    const Definizione& succ = *letta;

    const QStringList campi = motore_->nomiCampiRisultato();
    QSet<QString> nelRisultato;
    for (const QString& c : campi) nelRisultato.insert(c.toUpper());
    // The successor's own fields are those before its first joined table (left or
    // right join).
    size_t primaJoin = succ.size();
    for (size_t i = 0; i < succ.size(); ++i)
        if (succ[i].eJoin()) {
            primaJoin = i;
            break;
        }
    bool impossibile = false, daRicostruire = false;
    QSet<QString> nellaSuccessiva;
    // Checks the successor's hidden and shown rows before its first join. A field missing from the
    // new result forces a rebuild, and it makes the change impossible when its row is shown or
    // when any raw condition of the successor changes under qualificaNomeCampo for that field.
    for (size_t i = 0; i < primaJoin; ++i) {
        const RigaDefinizione& r = succ[i];
        if (r.Mostra != TipoRiga::Nascosto && r.Mostra != TipoRiga::Mostrato) continue;
        nellaSuccessiva.insert(r.Nome.toUpper());
        if (nelRisultato.contains(r.Nome.toUpper())) continue;
        if (r.Mostra == TipoRiga::Mostrato) impossibile = true;
        for (const RigaDefinizione& altra : succ)
            if (CondizioneQuery::eGrezza(altra.Condizione) &&
                CondizioneQuery::qualificaNomeCampo(altra.Condizione, r.Nome) != altra.Condizione)
                impossibile = true;
        daRicostruire = true;
    }
    // A result field that the successor does not list also forces a rebuild.
    for (const QString& c : campi)
        if (!nellaSuccessiva.contains(c.toUpper())) daRicostruire = true;

    if (impossibile) {
        prompter_->question(kModificaImpossibile, Prompter::Ok);
        // On refusal the current step's stored definition is reloaded, discarding the edits.
        carica(areaCorrente(), codiceCorrente());
        return false;
    }
    if (!daRicostruire) return chiediESalva();

    // The rebuilt successor keeps its "QUERY PRECEDENTE" row, then one row per result field in
    // result order, then its other non-field rows before the join, then every row from the first
    // join on. A field row is hidden unless a same-named field row before the join gives its type
    // and condition: a result X, Y with an old shown Y gives hidden X and shown Y.
    Definizione nuova;
    for (const RigaDefinizione& r : succ)
        if (r.Mostra == TipoRiga::Catena && r.Nome == kQueryPrecedente) {
            nuova.push_back(r);
            break;
        }
    for (const QString& c : campi) {
        RigaDefinizione riga{0, c, TipoRiga::Nascosto, {}};
        for (size_t i = 0; i < primaJoin; ++i)
            if (succ[i].eCampo() && succ[i].Nome.compare(c, Qt::CaseInsensitive) == 0) {
                riga.Mostra = succ[i].Mostra;
                riga.Condizione = succ[i].Condizione;
                break;
            }
        nuova.push_back(riga);
    }
    // Rows among the fields that are no field of the step (its lock, its own
    // "QUERY SUCCESSIVA") stay, in their order, and so does everything from the
    // first joined table on.
    for (size_t i = 0; i < primaJoin; ++i)
        if (!succ[i].eCampo() && !(succ[i].Mostra == TipoRiga::Catena && succ[i].Nome == kQueryPrecedente))
            nuova.push_back(succ[i]);
    for (size_t i = primaJoin; i < succ.size(); ++i) nuova.push_back(succ[i]);
    // Rows are renumbered from 1 in the new order; then the successor and the current step are
    // saved.
    int n = 0;
    for (RigaDefinizione& r : nuova) r.Numero = ++n;
    storico.salvaInterrogazione(kAreaPassiSuccessivi, successivo, nuova);
    salva();
    return true;
}

}  // namespace qg
