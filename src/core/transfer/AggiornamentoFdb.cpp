/*
 * Runs the "FDB to FDB" jobs: it creates and reads the STOAGGFDBFDB job table, checks a job's
 * script against the two catalogues, and then runs it. controlla resets and refills script_,
 * tabO_, tabD_, generatore_ and colonneD_, and esegui calls it first and builds every statement
 * from that state. The run reads the origin through one cursor and, for each row, binds the values
 * to a prepared lookup, UPDATE or INSERT in a single destination transaction. The recalculations
 * then run, followed by one commit or rollback. Errors from the server arrive as fb::Error and are
 * caught, logged and turned into an outcome.
 */
#include "core/transfer/AggiornamentoFdb.h"

#include <cmath>

#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/session/DbUtils.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

// Identifiers placed into generated SQL go through SqlText::quoteIdentifier.
QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }
// Wraps a name in double quotes, but only for the messages shown to the user.
QString v(const QString& x) { return u'"' + x + u'"'; }
// The statement API takes std::string, so the text is passed as UTF-8 bytes.
std::string sql(const QString& s) { return s.toUtf8().toStdString(); }
QString testo(const fb::Error& e) { return QString::fromStdString(e.text()); }

// The name as the catalogue holds it: as given, else in upper case; empty when absent.
QString tabellaEsistente(fb::Database& db, fb::Transaction& tr, const QString& nome) {
    fb::Statement st(db, tr);
    // Asks for both spellings at once, so that a quoted mixed-case name and an unquoted name
    // (which the catalogue stores in upper case) can both be found.
    st.setSql("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? "
              "OR RDB$RELATION_NAME = ? ORDER BY 1 DESC");
    st.paramAt(0).setString(sql(nome.trimmed()));
    st.paramAt(1).setString(sql(nome.trimmed().toUpper()));
    st.execute();
    if (st.eof()) return {};
    QString trovato;
    for (; !st.eof(); st.next()) {
        const QString n = QString::fromStdString(st.field(0).asString());
        // An exact match with the trimmed name wins over any other row; otherwise the first row is
        // kept. For example, "Clienti" with only CLIENTI in the catalogue returns "CLIENTI".
        if (n == nome.trimmed() || trovato.isEmpty()) trovato = n;
    }
    return trovato;
}

QStringList colonne(fb::Database& db, fb::Transaction& tr, const QString& tabella) {
    fb::Statement st(db, tr);
    // Returns the column names in their declared order; an unknown table gives an empty list.
    st.setSql("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
              "ORDER BY RDB$FIELD_POSITION");
    st.paramAt(0).setString(sql(tabella));
    QStringList c;
    for (st.execute(); !st.eof(); st.next()) c << QString::fromStdString(st.field(0).asString());
    return c;
}

QStringList chiavePrimaria(fb::Database& db, fb::Transaction& tr, const QString& tabella) {
    fb::Statement st(db, tr);
    st.setSql("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS S JOIN RDB$RELATION_CONSTRAINTS C "
              "ON C.RDB$INDEX_NAME = S.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = ? "
              "AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION");
    st.paramAt(0).setString(sql(tabella));
    QStringList c;
    for (st.execute(); !st.eof(); st.next()) {
        const QString n = QString::fromStdString(st.field(0).asString());
        // Segment names that contain '$' are left out of the key.
        if (!n.contains(u'$')) c << n;
    }
    return c;
}

// The generator's name as the catalogue holds it; empty when absent.
QString generatoreEsistente(fb::Database& db, fb::Transaction& tr, const QString& nome) {
    fb::Statement st(db, tr);
    st.setSql("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ? "
              "OR RDB$GENERATOR_NAME = ?");
    st.paramAt(0).setString(sql(nome.trimmed()));
    st.paramAt(1).setString(sql(nome.trimmed().toUpper()));
    st.execute();
    // Takes the first row returned. Unlike tabellaEsistente, it does not prefer the spelling as
    // given.
    return st.eof() ? QString() : QString::fromStdString(st.field(0).asString());
}

// `nome` among `elenco` without regard to case: the listed spelling, or empty.
QString trova(const QStringList& elenco, const QString& nome) {
    // Only `nome` is trimmed; the entries of the list are compared as they are stored.
    for (const QString& e : elenco)
        if (e.compare(nome.trimmed(), Qt::CaseInsensitive) == 0) return e;
    return {};
}

// A value as the log writes it inside a statement.
QString letterale(const fb::Value& x) {
    switch (x.kind()) {
        case fb::Value::Kind::Null: return QStringLiteral("NULL");
        case fb::Value::Kind::Int:
        case fb::Value::Kind::Decimal:
        case fb::Value::Kind::Double:
        // Numbers and booleans are written bare. Every other kind, such as text or dates, goes
        // through quoteString.
        case fb::Value::Kind::Bool: return QString::fromStdString(x.asString());
        default: return SqlText::quoteString(QString::fromStdString(x.asString()));
    }
}

// The statement with its "?" replaced by the values in order.
QString conValori(const QString& istruzione, const std::vector<fb::Value>& valori) {
    QString t;
    size_t n = 0;
    // Each '?' takes the next value in order. A '?' that is left over once the values run out
    // stays in the text.
    for (const QChar c : istruzione) {
        if (c == u'?' && n < valori.size())
            t += letterale(valori[n++]);
        else
            t += c;
    }
    return t;
}

// Drops trailing blanks only, so that a space-padded CHAR value such as "AB   " compares equal to
// a constant "AB".
QString senzaCoda(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------- job table

void CreaTabellaAggFdbFdb(fb::Database& db, fb::Transaction& tr) {
    // Idempotent: an existing table is left untouched.
    if (EsisteTabella(QStringLiteral("STOAGGFDBFDB"), db, tr)) return;
    fb::Statement st(db, tr);
    // The DDL has no parameters, so the parameter check is switched off before executing it.
    st.setParamCheck(false);
    st.setSql(
        "CREATE TABLE STOAGGFDBFDB (CODICE INTEGER NOT NULL, TITOLO VARCHAR(40), "
        "NOMETABELLAFDB1 VARCHAR(31), ARCHIVIOTABELLAFDB2 VARCHAR(128), NOMETABELLAFDB2 VARCHAR(31), "
        "NOTE BLOB SUB_TYPE TEXT, SCRIPT BLOB SUB_TYPE TEXT, "
        "CONSTRAINT STOAGGFDBFDB_PK PRIMARY KEY (CODICE))");
    st.execute();
    // Commits the DDL but keeps the caller's transaction open for the reads that follow.
    tr.commitRetaining();
}

std::vector<LavoroAggFdbFdb> LeggiLavoriAggFdbFdb(fb::Database& db, fb::Transaction& tr) {
    std::vector<LavoroAggFdbFdb> lavori;
    fb::Statement st(db, tr);
    st.setSql("SELECT CODICE, TITOLO, NOMETABELLAFDB1, ARCHIVIOTABELLAFDB2, NOMETABELLAFDB2, NOTE, SCRIPT "
              "FROM STOAGGFDBFDB ORDER BY CODICE");
    // Turns a NULL column into an empty string. ignoraControllo is not stored in the table, so it
    // keeps its default of false.
    auto t = [&st](int i) {
        return st.field(i).isNull() ? QString() : QString::fromStdString(st.field(i).asString());
    };
    for (st.execute(); !st.eof(); st.next()) {
        LavoroAggFdbFdb l;
        l.codice = int(st.field(0).asInt64());
        l.titolo = t(1);
        // Table names are trimmed because tabellaEsistente and the empty-name checks compare them
        // as typed.
        l.tabellaOrigine = t(2).trimmed();
        l.archivioDestinazione = t(3);
        l.tabellaDestinazione = t(4).trimmed();
        l.note = t(5);
        l.script = t(6);
        lavori.push_back(std::move(l));
    }
    return lavori;
}

// ---------------------------------------------------------------------- check

AggiornamentoFdbFdb::AggiornamentoFdbFdb(fb::Database& origine, fb::Database& destinazione,
                                         Prompter& prompter, Progress& progress,
                                         std::function<void(const QString&)> registro)
    : o_(&origine), d_(&destinazione), prompter_(&prompter), progress_(&progress),
      registro_(std::move(registro)) {}

// The checks run in a fixed order, and the first one that fails is returned, so only one finding
// is ever reported.
ControlloAggiornamento AggiornamentoFdbFdb::controlla(const LavoroAggFdbFdb& l) {
    using E = ControlloAggiornamento::Esito;
    auto blocca = [](const QString& s) { return ControlloAggiornamento{E::Bloccante, s}; };
    // Cleared first, so that a check ending early leaves no script or generator from an earlier
    // job.
    script_ = {};
    generatore_.clear();
    if (l.script.trimmed().isEmpty()) return blocca(QStringLiteral("Non è stato scritto uno script"));
    if (l.tabellaOrigine.trimmed().isEmpty())
        return blocca(QStringLiteral("Non è stata specificata nessuna tabella FDB Origine"));
    if (l.tabellaDestinazione.trimmed().isEmpty())
        return blocca(QStringLiteral("Non è stata specificata nessuna tabella FDB Destinazione"));
    QStringList colO, colD, chiaveD;
    try {
        fb::Transaction trO(*o_, fb::TransactionOptions::reading());
        trO.start();
        // The catalogue's spelling is kept in tabO_ and tabD_ so that generated statements name
        // the table exactly.
        tabO_ = tabellaEsistente(*o_, trO, l.tabellaOrigine);
        if (tabO_.isEmpty()) return blocca(QStringLiteral("La tabella FDB Origine specificata non esiste"));
        colO = colonne(*o_, trO, tabO_);
        trO.commit();
        fb::Transaction trD(*d_, fb::TransactionOptions::reading());
        trD.start();
        tabD_ = tabellaEsistente(*d_, trD, l.tabellaDestinazione);
        if (tabD_.isEmpty()) return blocca(QStringLiteral("La tabella FDB Destinazione specificata non esiste"));
        colD = colonne(*d_, trD, tabD_);
        chiaveD = chiavePrimaria(*d_, trD, tabD_);
        // The script is parsed against the destination's primary key. This is what fills the
        // chiavi that are compared with the key below.
        script_ = ScriptAggiornamento::analizza(l.script, VarianteScript::FdbFdb, chiaveD);
        // The generator is looked up only when the script names one. An empty generatore_ later
        // blocks a script that has a generator column.
        if (!script_.generatore.isEmpty()) generatore_ = generatoreEsistente(*d_, trD, script_.generatore);
        trD.commit();
    } catch (const fb::Error& e) {
        return blocca(testo(e));
    }
    // colonneD_ is set only once both catalogues have been read without error.
    colonneD_ = colD;
    const ScriptAggiornamento& s = script_;
    if (s.istruzioni.empty() && s.ricalcoli.empty() && !s.locateSecondario && s.campoGeneratore.isEmpty())
        return blocca(QStringLiteral("Script invalido: non è stata riconosciuta nessuna indicazione"));
    if (!s.locateSecondario) {
        if (s.chiavi.empty())
            return blocca(QStringLiteral(
                "Script incompleto: non è stato coinvolto nessun campo chiave nelle assegnazioni o in "
                "alternativa non risulta implementato un locate secondario"));
        // Every key column must be covered, and no more than that. For example, a key (A,B) with a
        // script that assigns only A gives 1 ≠ 2, so the job is blocked.
        bool tutti = int(s.chiavi.size()) == chiaveD.size();
        for (const QString& k : chiaveD) {
            bool c = false;
            for (const ChiaveScript& r : s.chiavi) c = c || r.campoDestinazione == k;
            tutti = tutti && c;
        }
        if (!tutti)
            return blocca(QStringLiteral(
                "Script incompleto: è necessario coinvolgere tutti i campi chiave della Tabella FDB "
                "Destinazione"));
    } else {
        // With a secondary locate, each locate field has to be among the assignments, because its
        // value comes from the origin row.
        for (const LocateScript& x : s.locate)
            if (!x.trovato)
                return blocca(QStringLiteral(
                    "Script incompleto: non tutti i campi del LocateSecondario sono presenti nell'elenco "
                    "delle assegnazioni"));
    }
    const QString nonInDest = QStringLiteral(" non è stato trovato nella tabella FDB Destinazione");
    const QString nonInOrig = QStringLiteral(" non è stato trovato nella tabella FDB Origine");
    for (const IstruzioneScript& i : s.istruzioni) {
        if (i.tipo == IstruzioneScript::Tipo::Assegnazione) {
            // An assignment needs either a constant or a source expression.
            if (!i.haCostante && i.valore.isEmpty())
                return blocca(QStringLiteral("Il campo ") + i.nome +
                              QStringLiteral(" non è stato associato a nessun campo o costante"));
            if (trova(colD, i.nome).isEmpty()) return blocca(QStringLiteral("Il campo ") + v(i.nome) + nonInDest);
            // With ignoraControllo set, the source may be any expression of the origin query
            // rather than a column.
            if (!l.ignoraControllo && !i.haCostante && trova(colO, i.valore).isEmpty())
                return blocca(QStringLiteral("Il campo ") + v(i.valore) + nonInOrig);
        } else if (i.tipo == IstruzioneScript::Tipo::Filtro) {
            // A destination filter is checked against the destination columns. An origin filter is
            // checked against the origin columns, unless ignoraControllo is set.
            if (!i.filtroOrigine && trova(colD, i.nome).isEmpty())
                return blocca(QStringLiteral("Il campo ") + v(i.nome) + nonInDest);
            if (i.filtroOrigine && !l.ignoraControllo && trova(colO, i.nome).isEmpty())
                return blocca(QStringLiteral("Il campo ") + v(i.nome) + nonInOrig);
        }
    }
    // Recalculation fields are checked only when ignoraControllo is off.
    if (!l.ignoraControllo)
        for (const RicalcoloScript& r : s.ricalcoli)
            if (trova(colD, r.campo).isEmpty()) return blocca(QStringLiteral("Il campo ") + v(r.campo) + nonInDest);
    if (!s.campoGeneratore.isEmpty() && trova(colD, s.campoGeneratore).isEmpty())
        return blocca(QStringLiteral("Il campo ") + v(s.campoGeneratore) + nonInDest);
    // The generator column may exist while its generator does not. That case is blocked here,
    // because the INSERT relies on GEN_ID.
    if (!s.campoGeneratore.isEmpty() && generatore_.isEmpty())
        return blocca(QStringLiteral("Il generatore ") + v(s.generatore) +
                      QStringLiteral(" non è stato trovato nella tabella FDB Destinazione"));
    // A script with neither AGGIORNA nor AGGIUNGI passes the check, but the caller is warned.
    if (!s.aggiorna() && !s.aggiungi())
        return {E::NonBloccante,
                QStringLiteral("Nessuna condizione di AGGIORNA o AGGIUNGI - questo script non farà nulla")};
    // A default-constructed result means Corretto, with no message.
    return {};
}

// ---------------------------------------------------------------------- run

AggiornamentoFdbFdb::Esito AggiornamentoFdbFdb::esegui(const LavoroAggFdbFdb& l) {
    // Reset first, so the counters read 0 whenever the run ends without executing.
    conteggi_ = {};
    log(QStringLiteral("Inizio controllo validità script..."));
    const ControlloAggiornamento c = controlla(l);
    if (c.esito == ControlloAggiornamento::Esito::Bloccante) {
        log(c.segnalazione);
        return Esito::NonEseguita;
    }
    if (c.esito == ControlloAggiornamento::Esito::NonBloccante) {
        log(c.segnalazione);
        // The warning asks the user whether to go on. Any answer other than Yes cancels the job
        // before anything is read or written.
        if (prompter_->question(QStringLiteral("Attenzione:\r\r") + c.segnalazione +
                                    QStringLiteral("\r\rContinuare lo stesso?"),
                                Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
            return Esito::NonEseguita;
    }
    const ScriptAggiornamento& s = script_;
    const auto assegnazioni = s.assegnazioniInOrdine();

    // The origin query: one item per assignment, named after its destination column.
    QStringList voci, nomi, condizioniO;
    // The origin query has one item per assignment, in the order of assegnazioniInOrdine. nomi
    // keeps the same order, and the row values are bound by that position.
    for (const IstruzioneScript* a : assegnazioni) {
        const QString nome = trova(colonneD_, a->nome);
        nomi << nome;
        // Each item is wrapped in parentheses, so that an expression can be aliased. For example,
        // a constant "A" becomes ('A') AS "COL".
        voci << (a->haCostante ? u'(' + SqlText::quoteString(a->costante) + u')' : u'(' + a->valore + u')') +
                    QStringLiteral(" AS ") + q(nome);
    }
    for (const IstruzioneScript& i : s.istruzioni)
        if (i.tipo == IstruzioneScript::Tipo::Filtro && i.filtroOrigine) {
            const QString k = SqlText::quoteString(i.costante);
            // An excluding filter also lets NULL through. For example, STATO with 'X' gives
            // ((STATO<>'X')OR(STATO IS NULL)), since a bare <> would drop the NULL rows. The field
            // name is inserted as written.
            condizioniO << (i.includi ? u'(' + i.nome + u'=' + k + u')'
                                      : QStringLiteral("((") + i.nome + QStringLiteral("<>") + k +
                                            QStringLiteral(")OR(") + i.nome + QStringLiteral(" IS NULL))"));
        }
    // Origin conditions are joined with AND, and the query has no ORDER BY.
    QString lettura = QStringLiteral("SELECT ") + voci.join(u',') + QStringLiteral(" FROM ") + q(tabO_);
    if (!condizioniO.isEmpty()) lettura += QStringLiteral(" WHERE ") + condizioniO.join(QStringLiteral(" AND "));

    // Where a destination row is looked for: the locate columns, or the key's.
    QStringList cerca;
    // The match columns are the locate fields in the destination's spelling, or else the
    // destination side of each key.
    if (s.locateSecondario)
        for (const LocateScript& x : s.locate) cerca << trova(colonneD_, x.campo);
    else
        for (const ChiaveScript& k : s.chiavi) cerca << k.campoDestinazione;
    std::vector<int> indiciCerca;
    QStringList condizioni;
    for (const QString& c : cerca) {
        // A match column that is not among the assignments has index -1 and is bound as NULL.
        indiciCerca.push_back(int(nomi.indexOf(c)));
        // IS NOT DISTINCT FROM makes a NULL key match a NULL in the destination, which a plain '='
        // would not do.
        condizioni << q(c) + QStringLiteral(" IS NOT DISTINCT FROM ?");
    }
    const QString dove = QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND "));
    std::vector<const IstruzioneScript*> filtriD;
    // The constant 1 fills the first column, so filter f is read from field f+1 even when there
    // are no filters.
    QStringList colonneFiltro{QStringLiteral("1")};
    for (const IstruzioneScript& i : s.istruzioni)
        if (i.tipo == IstruzioneScript::Tipo::Filtro && !i.filtroOrigine) {
            filtriD.push_back(&i);
            colonneFiltro << q(trova(colonneD_, i.nome));
        }
    const QString ricerca =
        QStringLiteral("SELECT FIRST 1 ") + colonneFiltro.join(u',') + QStringLiteral(" FROM ") + q(tabD_) + dove;
    QStringList imposta, colonneInsert, valoriInsert;
    // The generator column comes first in the INSERT and takes GEN_ID instead of a parameter. The
    // '?' placeholders therefore still line up one-to-one with nomi.
    if (!s.campoGeneratore.isEmpty()) {
        colonneInsert << q(trova(colonneD_, s.campoGeneratore));
        valoriInsert << QStringLiteral("GEN_ID(") + q(generatore_) + QStringLiteral(", 1)");
    }
    // The UPDATE sets the columns it does not match on (those it matches keep their
    // value); all of them when every column is matched.
    std::vector<size_t> daImpostare;
    // For example, with nomi [CODICE, DESCR] and match column CODICE, the UPDATE is SET DESCR = ?
    // WHERE CODICE IS NOT DISTINCT FROM ?.
    for (int i = 0; i < nomi.size(); ++i)
        if (!cerca.contains(nomi[i])) daImpostare.push_back(size_t(i));
    if (daImpostare.empty())
        for (int i = 0; i < nomi.size(); ++i) daImpostare.push_back(size_t(i));
    for (size_t i : daImpostare) imposta << q(nomi[int(i)]) + QStringLiteral(" = ?");
    for (const QString& n : nomi) {
        colonneInsert << q(n);
        valoriInsert << QStringLiteral("?");
    }
    const QString aggiornamento = QStringLiteral("UPDATE ") + q(tabD_) + QStringLiteral(" SET ") +
                                  imposta.join(QStringLiteral(", ")) + dove;
    const QString inserimento = QStringLiteral("INSERT INTO ") + q(tabD_) + QStringLiteral(" (") +
                                colonneInsert.join(u',') + QStringLiteral(") VALUES (") +
                                valoriInsert.join(u',') + u')';

    // The write transaction does not wait on locks. A conflict raises an error at once, which the
    // per-row handler counts as a failed row.
    fb::Transaction scrittura(*d_, fb::TransactionOptions::concurrencyNoWait());
    // A read-only snapshot keeps the origin consistent for the whole pass and stops script
    // expressions from writing.
    fb::Transaction trLettura(*o_, fb::TransactionOptions::concurrency().readOnly());
    bool interrotta = false;
    Conteggi conta;
    try {
        scrittura.start();
        trLettura.start();
        fb::Statement origine(*o_, trLettura);
        origine.setParamCheck(false);
        qint64 totale = 0;
        try {
            // The total is counted only when the progress shows a percentage, wrapping the read
            // query as a derived table.
            if (progress_->showsPercent()) {
                fb::Statement n(*o_, trLettura);
                n.setParamCheck(false);
                n.setSql(sql(QStringLiteral("SELECT COUNT(*) FROM (") + lettura + u')'));
                n.execute();
                totale = n.field(0).asInt64();
            }
            origine.setSql(sql(lettura));
            origine.execute();
        } catch (const fb::Error& e) {
            // If the read fails, the query and the error are logged and the job ends as
            // NonEseguita. At this point nothing has been written to the destination.
            log(QStringLiteral("Errore durante la lettura dei dati:"));
            log({});
            log(lettura);
            log({});
            log(testo(e));
            return Esito::NonEseguita;
        }
        fb::Statement cercaSt(*d_, scrittura), aggiornaSt(*d_, scrittura), aggiungiSt(*d_, scrittura);
        for (auto* st : {&cercaSt, &aggiornaSt, &aggiungiSt}) st->setParamCheck(false);
        // The lookup is needed when presence must be known without updating, or when destination
        // filters must be read from the found row.
        if (!s.aggiorna() || !filtriD.empty()) {
            cercaSt.setSql(sql(ricerca));
            cercaSt.prepare();
        }
        if (s.aggiorna()) {
            aggiornaSt.setSql(sql(aggiornamento));
            aggiornaSt.prepare();
        }
        if (s.aggiungi()) {
            aggiungiSt.setSql(sql(inserimento));
            aggiungiSt.prepare();
        }
        // Holds one row's values, ordered like nomi.
        std::vector<fb::Value> riga(size_t(nomi.size()));
        qint64 n = 0;
        int pc = -1;
        for (; !origine.eof(); origine.next()) {
            // A stop request is checked before each row. After it, the destination is rolled back
            // and the counters are zeroed.
            if (progress_->stopRequested()) {
                interrotta = true;
                break;
            }
            ++n;
            for (size_t i = 0; i < riga.size(); ++i) riga[i] = origine.field(int(i)).value();
            std::vector<fb::Value> chiave;
            // The key values are taken from the row in the order of cerca, with NULL for a column
            // that is not assigned.
            for (int i : indiciCerca) chiave.push_back(i >= 0 ? riga[size_t(i)] : fb::Value());
            // Rows changed by the statement, or -1 when the destination refused the row
            // (the statement failed whole: the row is undone alone).
            auto scrivi = [&](fb::Statement& st, const std::vector<fb::Value>& valori,
                              const QString& istruzione) -> int64_t {
                for (size_t i = 0; i < valori.size(); ++i) st.paramAt(int(i)).setValue(valori[i]);
                try {
                    st.execute();
                    return st.rowsAffected();
                } catch (const fb::Error& e) {
                    ++conta.falliti;
                    log(QStringLiteral("Errore durante la scrittura dei dati:"));
                    log(conValori(istruzione, valori));
                    log(testo(e));
                    log(QStringLiteral("Il record che non è stato possibile inserire è individuabile nella "
                                       "tabella Firebird Origine secondo i seguenti criteri:"));
                    if (s.locateSecondario)
                        for (int i = 0; i < cerca.size(); ++i)
                            log(cerca[i] + QStringLiteral(" = ") + letterale(chiave[size_t(i)]));
                    else
                        for (size_t i = 0; i < s.chiavi.size(); ++i)
                            log(s.chiavi[i].campoOrigine + QStringLiteral(" = ") + letterale(chiave[i]));
                    return -1;
                }
            };
            // Parameters are ordered as the UPDATE expects them: the SET values in daImpostare
            // order, then the WHERE values in cerca order.
            std::vector<fb::Value> conChiave;
            conChiave.reserve(daImpostare.size() + chiave.size());
            for (size_t i : daImpostare) conChiave.push_back(riga[i]);
            conChiave.insert(conChiave.end(), chiave.begin(), chiave.end());
            if (s.aggiorna() && filtriD.empty()) {
                // Updating with nothing to test on the found row: the UPDATE itself tells
                // whether the row is there.
                const int64_t cambiate = scrivi(aggiornaSt, conChiave, aggiornamento);
                // Any positive count counts as one update. A count of 0 means the row is absent
                // and leads to the INSERT. A count of -1 has already been counted as failed, so
                // nothing more is done.
                if (cambiate > 0)
                    ++conta.aggiornati;
                else if (cambiate == 0 && s.aggiungi() && scrivi(aggiungiSt, riga, inserimento) >= 0)
                    ++conta.aggiunti;
            } else {
                // A server error raised by this lookup is not caught per row. It reaches the outer
                // handler and rolls back the whole run.
                for (size_t i = 0; i < chiave.size(); ++i) cercaSt.paramAt(int(i)).setValue(chiave[i]);
                cercaSt.execute();
                const bool trovata = !cercaSt.eof();
                bool passa = true;
                if (trovata)
                    for (size_t f = 0; f < filtriD.size(); ++f) {
                        // A NULL value reads as an empty string. Both sides lose their trailing
                        // blanks before the comparison.
                        const fb::Field campo = cercaSt.field(int(f) + 1);
                        const QString t =
                            campo.isNull() ? QString() : senzaCoda(QString::fromStdString(campo.asString()));
                        const bool uguale = t == senzaCoda(filtriD[f]->costante);
                        passa = passa && (filtriD[f]->includi ? uguale : !uguale);
                    }
                // The cursor is closed before the next row executes the lookup again.
                cercaSt.close();
                // Without AGGIORNA, a found row only counts as present. A found row that fails a
                // filter is counted nowhere, and so is a missing row when AGGIUNGI is off.
                if (trovata && !s.aggiorna())
                    ++conta.presenti;
                else if (trovata && passa && scrivi(aggiornaSt, conChiave, aggiornamento) >= 0)
                    ++conta.aggiornati;
                else if (!trovata && s.aggiungi() && scrivi(aggiungiSt, riga, inserimento) >= 0)
                    ++conta.aggiunti;
            }
            // The percentage is rounded and sent only when it changes. For example, n=1 and
            // totale=3 give 33.
            if (totale > 0) {
                const int p = int(std::lround(double(n) * 100.0 / double(totale)));
                if (p != pc) progress_->setPercent(pc = p);
            }
        }
        // The origin cursor and its snapshot end before the recalculations, which touch only the
        // destination.
        origine.close();
        trLettura.commit();
        if (!interrotta) {
            int k = 0;
            for (const RicalcoloScript& r : s.ricalcoli) {
                if (progress_->stopRequested()) {
                    interrotta = true;
                    break;
                }
                log(QStringLiteral("Esecuzione Ricalcolo Campo Destinazione n° ") + QString::number(++k));
                // The field, formula and filter are placed into the statement as raw text from the
                // script.
                const QString istruzione = QStringLiteral("UPDATE ") + q(tabD_) + QStringLiteral(" SET ") +
                                           r.campo + u'=' + r.formula + QStringLiteral(" WHERE ") + r.filtro;
                try {
                    fb::Statement st(*d_, scrittura);
                    st.setParamCheck(false);
                    st.setSql(sql(istruzione));
                    st.execute();
                    log(QStringLiteral("RICALCOLACAMPOTAB2=") + r.campo + QStringLiteral(" eseguita con successo!"));
                } catch (const fb::Error&) {
                    // A recalculation that fails is logged, and the rest still run. It neither
                    // changes the counters nor prevents the commit.
                    log(QStringLiteral("RICALCOLACAMPOTAB2=") + r.campo + QStringLiteral(" fallita!"));
                    log({});
                    log(istruzione);
                    log({});
                }
            }
        }
        // A single commit covers all rows and recalculations, so an interrupted run saves nothing.
        if (interrotta)
            scrittura.rollback();
        else
            scrittura.commit();
    } catch (const fb::Error& e) {
        // Any other server error, such as a failed start, prepare, lookup or commit, is treated as
        // an interruption.
        log(testo(e));
        if (scrittura.active()) scrittura.rollback();
        interrotta = true;
    }
    if (interrotta) {
        log(QStringLiteral("Elaborazione interrotta"));
        log(QStringLiteral("Nessuna modifica salvata"));
        // The counters are cleared so that they always match what the destination kept.
        conta = {};
    } else {
        log(QStringLiteral("Elaborazione terminata"));
    }
    conteggi_ = conta;
    log({});
    // The first line reports updated rows under AGGIORNA, and present rows otherwise.
    log((s.aggiorna() ? QStringLiteral("Record aggiornati: ") : QStringLiteral("Record già presenti: ")) +
        QString::number(s.aggiorna() ? conta.aggiornati : conta.presenti));
    if (s.aggiungi()) log(QStringLiteral("Record aggiunti: ") + QString::number(conta.aggiunti));
    log(QStringLiteral("Record falliti: ") + QString::number(conta.falliti));
    log(QStringLiteral("Totale record elaborati: ") + QString::number(conta.totale()));
    return interrotta ? Esito::Interrotta : Esito::Terminata;
}

}  // namespace qg
