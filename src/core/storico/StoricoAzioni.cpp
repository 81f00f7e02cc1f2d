/*
 * Carries out the query history's actions on STOQUER, keeping each stored query's row, its step
 * chain and any copy in another database in step. Every public action opens, commits or rolls back
 * its own transactions. The only long-lived one is the no-wait lock transaction, which stays open
 * from Blocca until Sblocca. `stato_` and `codice_` record whether a row is being edited or
 * inserted and under which code, and Memorizza, Annulla and PuoChiudere act on them. New codes are
 * computed inside the INSERT by `inserisci` and retried on contention. Databases named by PERCORSO
 * are opened through `archivio_` for the step tables and the copied row.
 */
#include "core/storico/StoricoAzioni.h"

#include "core/common/Prompter.h"
#include "core/session/DbUtils.h"
#include "core/storico/CatenaPassi.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// Options for the short read-only lookups that count or read STOQUER rows.
const fb::TransactionOptions kLettura = fb::TransactionOptions::reading();
// Highest number of contested inserts that `inserisci` attempts; after that the last error is
// rethrown to the caller.
constexpr int kTentativiNuovo = 50;

// Prefers the database error's own text over `what()`, so messages show the server's wording.
QString testo(const std::exception& e) {
    if (auto* f = dynamic_cast<const fb::Error*>(&e)) return QString::fromStdString(f->text());
    return QString::fromUtf8(e.what());
}

std::string utf8(const QString& s) { return s.toStdString(); }

// Empty text is bound as NULL, so a cleared field is stored as NULL rather than as an empty
// string.
void legaTesto(fb::Param p, const QString& v) {
    if (v.isEmpty())
        p.setNull();
    else
        p.setString(utf8(v));
}

// Used in catch blocks and the destructor: a failing rollback must not replace the error being
// reported or escape a destructor, and an inactive transaction is left alone.
void rollbackSilenzioso(fb::Transaction& tr) noexcept {
    try {
        if (tr.active()) tr.rollback();
    } catch (...) {
    }
}

// Reads in its own transaction, so it sees only committed rows; true when at least one row already
// has `codice`.
bool codiceOccupatoStoquer(fb::Database& db, int codice) {
    fb::Transaction tr(db, kLettura);
    tr.start();
    fb::Statement st(db, tr);
    st.addLine("SELECT COALESCE(COUNT(*),0) TOT");
    st.addLine("FROM STOQUER WHERE CODICE=:CODICE");
    st.param("CODICE").setInt(codice);
    st.execute();
    const bool r = st.field(0).asInt64() >= 1;
    st.close();
    tr.commit();
    return r;
}

}  // namespace

// The lock transaction is no-wait, so a row held by another session fails at once instead of
// blocking the window; the locker reuses it and locks STOQUER by CODICE.
StoricoAzioni::StoricoAzioni(fb::Database& ditta, Prompter& prompter, ArchivioQuery archivio)
    : ditta_(&ditta), prompter_(&prompter), archivio_(std::move(archivio)) {
    trBlocco_ =
        std::make_unique<fb::Transaction>(ditta, OpzioniTransazione(kMascheraNoWait));
    blocco_.setTransaction(trBlocco_.get());
    blocco_.setTableName(QStringLiteral("STOQUER"));
    blocco_.setKeyFields({QStringLiteral("CODICE")});
}

// Releases any lock still held when the actions object goes away.
StoricoAzioni::~StoricoAzioni() { Sblocca(); }

// Both a lock conflict and a duplicate key mean another session took the same code at the same
// moment, which is the only case `inserisci` retries.
bool StoricoAzioni::CodiceConteso(const fb::Error& e) {
    return e.isLockConflict() || e.isDuplicateKey();
}

// MAX over an empty table gives NULL, which becomes 0 here, so callers can always add 1.
int StoricoAzioni::MassimoCodice(fb::Database& db) {
    fb::Transaction tr(db, kLettura);
    tr.start();
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    for (const char* r : {"SELECT", "  MAX(CODICE) AS VALORE", "FROM", "  STOQUER"}) st.addLine(r);
    st.execute();
    const int v = st.eof() || st.field(0).isNull() ? 0 : int(st.field(0).asInt64());
    st.close();
    tr.commit();
    return v;
}

// Builds the record from the named columns in the order of RecordStoquer's members; the code is
// the one asked for, not read back.
std::optional<RecordStoquer> StoricoAzioni::leggi(int codice) {
    fb::Transaction tr(*ditta_, kLettura);
    tr.start();
    fb::Statement st(*ditta_, tr);
    st.addLine("SELECT * FROM STOQUER WHERE CODICE=:CODICE");
    st.param("CODICE").setInt(codice);
    st.execute();
    std::optional<RecordStoquer> r;
    if (!st.eof()) {
        auto s = [&](const char* c) { return QString::fromStdString(st.field(c).asString()); };
        r = RecordStoquer{codice,
                          s("TITOLO"),
                          s("TABELLA"),
                          s("PERCORSO"),
                          s("CLASSIFICAZIONE1"),
                          s("CLASSIFICAZIONE2"),
                          s("NOMEEXPORT"),
                          s("NOTE")};
    }
    st.close();
    tr.commit();
    return r;
}

// Both failures show the message themselves; callers only need the boolean.
bool StoricoAzioni::Riposiziona(std::optional<int> codice) {
    if (!codice) {
        prompter_->warning(QStringLiteral("Selezionare un record"));
        return false;
    }
    if (!leggi(*codice)) {
        prompter_->warning(QStringLiteral("Record eliminato in un'altra sessione"));
        return false;
    }
    return true;
}

// Rolling back the lock transaction is what releases the row lock; it does nothing when no lock is
// held.
void StoricoAzioni::Sblocca() { rollbackSilenzioso(*trBlocco_); }

// Starts a fresh lock transaction each time. On success that transaction stays open, and it holds
// the lock until Sblocca; every other outcome rolls it back before warning.
bool StoricoAzioni::Blocca(int codice) {
    Sblocca();
    trBlocco_->start();
    blocco_.Param(QStringLiteral("CODICE")).setInt(codice);
    switch (blocco_.Lock()) {
        case TDBRecordLocker::kBloccato:
            return true;
        case TDBRecordLocker::kNessunRecord:
            Sblocca();
            prompter_->warning(QStringLiteral("Record eliminato in un'altra sessione"));
            return false;
        default:
            Sblocca();
            prompter_->warning(QStringLiteral("Record impegnato in un'altra sessione"));
            return false;
    }
}

// With no values only CODICE is inserted; Nuovo uses this to create the row it later edits. The
// code is the larger of the table's highest code plus 1 and `minimo`: with a highest code of 41,
// `minimo` 0 gives 42 and `minimo` 60 gives 60.
std::optional<int> StoricoAzioni::inserisci(const RecordStoquer* v, int minimo) {
    const char* colonne =
        v ? "CODICE,TITOLO,TABELLA,PERCORSO,CLASSIFICAZIONE1,CLASSIFICAZIONE2,NOMEEXPORT,NOTE"
          : "CODICE";
    // Each attempt uses a new no-wait transaction, so the retry computes its code from a newer
    // snapshot.
    for (int tentativo = 0;; ++tentativo) {
        auto tr = CreaTransazioneNoWait(*ditta_);
        try {
            fb::Statement st(*ditta_, *tr);
            st.addLine(std::string("INSERT INTO STOQUER(") + colonne + ")");
            st.addLine("VALUES(");
            st.addLine("  MAXVALUE((");
            st.addLine("    SELECT");
            st.addLine("      COALESCE(MAX(CODICE),0)+1");
            st.addLine("    FROM");
            st.addLine("      STOQUER");
            // A comma follows the code only when the remaining column values come after it.
            st.addLine(v ? "  ), :MINIMO)," : "  ), :MINIMO)");
            if (v)
                st.addLine("  :TITOLO, :TABELLA, :PERCORSO, :CLASS1, :CLASS2, :NOMEEXPORT, :NOTE");
            st.addLine(")");
            st.addLine("RETURNING CODICE");
            st.param("MINIMO").setInt(minimo);
            if (v) {
                legaTesto(st.param("TITOLO"), v->Titolo);
                legaTesto(st.param("TABELLA"), v->Tabella);
                legaTesto(st.param("PERCORSO"), v->Percorso);
                legaTesto(st.param("CLASS1"), v->Classificazione1);
                legaTesto(st.param("CLASS2"), v->Classificazione2);
                legaTesto(st.param("NOMEEXPORT"), v->NomeExport);
                // A note of blanks only is stored as NULL; any other note goes in as a blob.
                if (v->Note.trimmed().isEmpty())
                    st.param("NOTE").setNull();
                else
                    st.param("NOTE").setBlob(utf8(v->Note));
            }
            st.execute();
            const int codice = int(st.field(0).asInt64());
            tr->commit();
            return codice;
        } catch (const fb::Error& e) {
            // Other errors, or the last allowed attempt, are rolled back and passed on to the
            // caller.
            if (!CodiceConteso(e) || tentativo + 1 >= kTentativiNuovo) {
                rollbackSilenzioso(*tr);
                throw;
            }
            // The code tried is the one this snapshot computes: the next try starts
            // after it.
            fb::Statement st(*ditta_, *tr);
            // In the same snapshot the INSERT used: with highest code 41 and `minimo` 0, code 42
            // was tried and failed, so `minimo` becomes 43; with `minimo` 60, code 60 was tried
            // and the next `minimo` is 61.
            st.addLine("SELECT COALESCE(MAX(CODICE),0)+1 FROM STOQUER");
            st.execute();
            minimo = std::max(minimo, int(st.field(0).asInt64())) + 1;
            st.close();
            // The failed attempt's transaction is closed before the loop creates the next one.
            rollbackSilenzioso(*tr);
        }
    }
}

// The inserted row holds only its code until Memorizza writes the edited values; the Inserimento
// state lets Annulla delete it again.
std::optional<int> StoricoAzioni::Nuovo(const QString& classificazione1,
                                        const QString& classificazione2) {
    std::optional<int> codice;
    try {
        codice = inserisci(nullptr, 0);
    } catch (const std::exception& e) {
        prompter_->warning(QStringLiteral("Fallito inserimento nuovo record:\n") + testo(e) +
                           QStringLiteral("\n\nRiprovare"));
        return std::nullopt;
    }
    codice_ = *codice;
    stato_ = Inserimento;
    // A failure here is reported, but the row and the insert state remain, so the new code is
    // still returned.
    if (!classificazione1.isEmpty() || !classificazione2.isEmpty()) {
        // The filters the list shows become the new row's classifications.
        try {
            fb::Transaction tr(*ditta_);
            tr.start();
            fb::Statement st(*ditta_, tr);
            st.addLine(
                "UPDATE STOQUER SET CLASSIFICAZIONE1=:C1, CLASSIFICAZIONE2=:C2 WHERE "
                "CODICE=:CODICE");
            legaTesto(st.param("C1"), classificazione1);
            legaTesto(st.param("C2"), classificazione2);
            st.param("CODICE").setInt(codice_);
            st.execute();
            tr.commit();
        } catch (const std::exception& e) {
            erroreInterno(QStringLiteral("l'aggiornamento della tabella STOQUER"), e);
        }
    }
    return codice;
}

// The lock taken here is held through the edit until Memorizza or Annulla calls Sblocca.
bool StoricoAzioni::Edit(std::optional<int> codice) {
    if (!Riposiziona(codice) || !Blocca(*codice)) return false;
    codice_ = *codice;
    stato_ = Modifica;
    return true;
}

// Only runs when PERCORSO names an existing database. UPDATE OR INSERT keeps a single row per code
// there and writes only CODICE, TITOLO, NOTE and TABELLA. Errors are shown, not thrown, so
// Memorizza still writes the company row.
void StoricoAzioni::copiaInAltroDatabase(const RecordStoquer& r) {
    if (r.Percorso.isEmpty() || !archivio_.esiste(r.Percorso)) return;
    auto altro = archivio_.apri(r.Percorso, *prompter_);
    if (!altro) return;
    fb::Transaction tr(*altro);
    try {
        tr.start();
        fb::Statement st(*altro, tr);
        for (const char* l :
             {"UPDATE OR INSERT INTO STOQUER(", "CODICE,", "TITOLO,", "NOTE,", "TABELLA", ")",
              "VALUES(", ":CODICE,", ":TITOLO,", ":NOTE,", ":TABELLA", ")"})
            st.addLine(l);
        st.param("CODICE").setInt(r.Codice);
        legaTesto(st.param("TITOLO"), r.Titolo);
        if (r.Note.trimmed().isEmpty())
            st.param("NOTE").setNull();
        else
            st.param("NOTE").setBlob(utf8(r.Note));
        legaTesto(st.param("TABELLA"), r.Tabella);
        st.execute();
        tr.commit();
    } catch (const std::exception& e) {
        rollbackSilenzioso(tr);
        prompter_->error(
            QStringLiteral("Errore interno durante l'aggiornamento di STOQUER sul database \"") +
            r.Percorso + QStringLiteral("\":\n") + testo(e));
    }
}

// In browse state there is nothing to save. Declining keeps the edit state and the lock, and tells
// the user to cancel instead.
bool StoricoAzioni::Memorizza(const RecordStoquer& r) {
    if (stato_ == Consultazione) return true;
    if (prompter_->question(QStringLiteral("Memorizzo le ultime modifiche?"), Prompter::YesNo) !=
        Prompter::Answer::Yes) {
        prompter_->warning(
            QStringLiteral("Si prega di premere Annulla prima di abbandonare il record"));
        return false;
    }
    // The lock is released before the update runs in another transaction. The copy into the
    // query's database is written before the company row.
    Sblocca();
    copiaInAltroDatabase(r);
    fb::Transaction tr(*ditta_);
    try {
        tr.start();
        fb::Statement st(*ditta_, tr);
        st.addLine("UPDATE \"STOQUER\" SET");
        st.addLine("CODICE=:CODICE, TITOLO=:TITOLO, TABELLA=:TABELLA, PERCORSO=:PERCORSO,");
        st.addLine(
            "CLASSIFICAZIONE1=:CLASS1, CLASSIFICAZIONE2=:CLASS2, NOMEEXPORT=:NOMEEXPORT, "
            "NOTE=:NOTE");
        // The row is found by the code held since Edit or Nuovo, so `r.Codice` may give it a new
        // code.
        st.addLine("WHERE (CODICE=:OLD_CODICE)");
        st.param("CODICE").setInt(r.Codice);
        legaTesto(st.param("TITOLO"), r.Titolo);
        legaTesto(st.param("TABELLA"), r.Tabella);
        legaTesto(st.param("PERCORSO"), r.Percorso);
        legaTesto(st.param("CLASS1"), r.Classificazione1);
        legaTesto(st.param("CLASS2"), r.Classificazione2);
        legaTesto(st.param("NOMEEXPORT"), r.NomeExport);
        // A note of blanks only is the cleared note: NULL.
        if (r.Note.trimmed().isEmpty())
            st.param("NOTE").setNull();
        else
            st.param("NOTE").setBlob(utf8(r.Note));
        st.param("OLD_CODICE").setInt(codice_);
        st.execute();
        tr.commit();
    } catch (const std::exception& e) {
        rollbackSilenzioso(tr);
        erroreInterno(QStringLiteral("l'aggiornamento della tabella STOQUER"), e);
        // After a failed save in edit mode the row is locked again so the user can retry; an
        // insert holds no lock.
        if (stato_ == Modifica) Blocca(codice_);
        return false;
    }
    // From here on the row is known by its possibly changed code.
    codice_ = r.Codice;
    stato_ = Consultazione;
    return true;
}

// Always returns to browse state. A failed delete of the inserted row is left for the user to
// remove by hand.
void StoricoAzioni::Annulla() {
    Sblocca();
    if (stato_ == Inserimento) {
        fb::Transaction tr(*ditta_);
        try {
            tr.start();
            fb::Statement st(*ditta_, tr);
            st.addLine("DELETE FROM STOQUER");
            st.addLine("WHERE");
            st.addLine("  CODICE=:CODICE");
            st.param("CODICE").setInt(codice_);
            st.execute();
            tr.commit();
        } catch (const std::exception& e) {
            rollbackSilenzioso(tr);
            prompter_->warning(QStringLiteral("Fallita eliminazione record con CODICE ") +
                               QString::number(codice_) + QStringLiteral(":\n") + testo(e) +
                               QStringLiteral("\n\nEliminare il record manualmente"));
        }
    }
    stato_ = Consultazione;
}

// The lock is held only during the confirmation and dropped before deleting; the record is read
// while it is held, for its PERCORSO.
bool StoricoAzioni::Elimina(std::optional<int> codice) {
    if (!Riposiziona(codice) || !Blocca(*codice)) return false;
    const auto r = leggi(*codice);
    const auto risposta = prompter_->question(
        QStringLiteral("Confermare eliminazione record e relativa query collegata?"),
        Prompter::OkCancel);
    Sblocca();
    if (risposta != Prompter::Answer::Ok || !r) return false;

    std::unique_ptr<fb::Database> altro;
    // When the query's database cannot be opened nothing is deleted, not even the STOQUER row.
    if (!r->Percorso.isEmpty()) {
        altro = archivio_.apriEsistente(r->Percorso, *prompter_);
        if (!altro) return false;
    }
    fb::Database& dbQuery = altro ? *altro : *ditta_;
    fb::Transaction trPassi(dbQuery);
    fb::Transaction trDitta(*ditta_);
    try {
        // The chain is removed and committed in the query's database before the STOQUER row is
        // deleted in the company database.
        trPassi.start();
        CatenaPassi(trPassi).eliminaCatena(*codice);
        trPassi.commit();
        trDitta.start();
        fb::Statement st(*ditta_, trDitta);
        st.addLine("DELETE FROM \"STOQUER\"");
        st.addLine("WHERE (CODICE=:CODICE)");
        st.param("CODICE").setInt(*codice);
        st.execute();
        trDitta.commit();
    } catch (const std::exception& e) {
        rollbackSilenzioso(trPassi);
        rollbackSilenzioso(trDitta);
        erroreInterno(QStringLiteral("l'eliminazione della query"), e);
        return false;
    }
    return true;
}

// With a highest code of 42 in the company database and 57 in the other, the answer is 58. When
// the other database cannot be opened it counts as 0.
int StoricoAzioni::CodicePerAltroDatabase(const QString& percorso, int attuale) {
    if (percorso.isEmpty() || !archivio_.esiste(percorso)) return attuale;
    int altroMassimo = 0;
    if (auto altro = archivio_.apri(percorso, *prompter_)) {
        try {
            altroMassimo = MassimoCodice(*altro);
        } catch (const fb::Error&) {
            altroMassimo = 0;  // a database without STOQUER counts as empty
        }
    }
    return std::max(MassimoCodice(*ditta_), altroMassimo) + 1;
}

// The new row's code comes from `minimo`, so it is also free in the query's other database. When
// that database cannot be opened after the insert, the new code is returned without its chain.
std::optional<int> StoricoAzioni::Duplica(std::optional<int> codice) {
    if (!Riposiziona(codice)) return std::nullopt;
    if (prompter_->question(QStringLiteral("Duplico la query selezionata?"), Prompter::YesNo) !=
        Prompter::Answer::Yes)
        return std::nullopt;
    const auto r = leggi(*codice);
    if (!r) return std::nullopt;
    std::optional<int> nuovo;
    try {
        // Free in the query's other database as well.
        const int minimo = r->Percorso.isEmpty() ? 0 : CodicePerAltroDatabase(r->Percorso, 0);
        nuovo = inserisci(&*r, minimo);
    } catch (const std::exception& e) {
        erroreInterno(QStringLiteral("la duplicazione della query"), e);
        return std::nullopt;
    }
    std::unique_ptr<fb::Database> altro;
    if (!r->Percorso.isEmpty()) {
        altro = archivio_.apriEsistente(r->Percorso, *prompter_);
        if (!altro) return nuovo;
    }
    fb::Database& dbQuery = altro ? *altro : *ditta_;
    fb::Transaction tr(dbQuery);
    try {
        tr.start();
        // Copies the chain stored under the old code onto the new one, in the database that holds
        // the steps.
        CatenaPassi(tr).DuplicaQuerySuStorico(*codice, *nuovo);
        tr.commit();
    } catch (const std::exception& e) {
        rollbackSilenzioso(tr);
        erroreInterno(QStringLiteral("la duplicazione della query"), e);
    }
    return nuovo;
}

// Cancelling or a blank answer ends silently; only text that is not a positive whole number gets
// the warning.
std::optional<int> StoricoAzioni::RiassegnaNumero(std::optional<int> codice) {
    if (!Riposiziona(codice)) return std::nullopt;
    QString valore;
    if (!prompter_->inputText(QStringLiteral("Query"), QStringLiteral("Inserire il nuovo codice"),
                              valore))
        return std::nullopt;
    valore = valore.trimmed();
    if (valore.isEmpty()) return std::nullopt;
    bool ok = false;
    const int nuovo = valore.toInt(&ok);
    if (!ok || nuovo <= 0) {
        prompter_->warning(kCodiceNonNumerico);
        return std::nullopt;
    }
    const auto r = leggi(*codice);
    if (!r) return std::nullopt;

    std::unique_ptr<fb::Database> altro;
    if (!r->Percorso.isEmpty()) {
        altro = archivio_.apriEsistente(r->Percorso, *prompter_);
        if (!altro) return std::nullopt;
    }
    fb::Database& dbQuery = altro ? *altro : *ditta_;
    fb::Transaction trDitta(*ditta_);
    fb::Transaction trAltro(dbQuery);
    try {
        // The new code is checked in both STOQUER tables, then in STOINT and STOASP of the steps'
        // database, before anything changes.
        if (codiceOccupatoStoquer(*ditta_, nuovo) ||
            (altro && codiceOccupatoStoquer(*altro, nuovo))) {
            prompter_->warning(QStringLiteral("Codice già occupato STOQUER"));
            return std::nullopt;
        }
        trAltro.start();
        CatenaPassi passi(trAltro);
        for (const char* t : {"STOINT", "STOASP"}) {
            if (passi.occupato(t, nuovo)) {
                prompter_->warning(QStringLiteral("Codice già occupato ") + QString::fromLatin1(t));
                rollbackSilenzioso(trAltro);
                return std::nullopt;
            }
        }
        // The steps are renumbered in the steps' database transaction; without another database
        // this is a second transaction on the company database.
        passi.rinumera(*codice, nuovo);
        auto rinumeraStoquer = [&](fb::Database& db, fb::Transaction& tr) {
            fb::Statement st(db, tr);
            st.addLine("UPDATE STOQUER SET CODICE=:NUOVO ");
            st.addLine("WHERE CODICE=:VECCHIO");
            st.param("NUOVO").setInt(nuovo);
            st.param("VECCHIO").setInt(*codice);
            st.execute();
        };
        // The copy of the row that the other database keeps follows too.
        if (altro) rinumeraStoquer(*altro, trAltro);
        trDitta.start();
        rinumeraStoquer(*ditta_, trDitta);
        // The steps' database commits before the company database, and any error rolls back
        // whatever is still active in both.
        trAltro.commit();
        trDitta.commit();
    } catch (const std::exception& e) {
        rollbackSilenzioso(trAltro);
        rollbackSilenzioso(trDitta);
        erroreInterno(QStringLiteral("la rinumerazione della query"), e);
        return std::nullopt;
    }
    return nuovo;
}

// Refuses while the state is edit or insert, so a locked row or an inserted code-only row is not
// left behind.
bool StoricoAzioni::PuoChiudere() {
    if (stato_ == Consultazione) return true;
    prompter_->warning(
        QStringLiteral("E' necessario memorizzare o annullare le modifiche in corso prima di "
                       "chiudere la finestra"));
    return false;
}

// Shared format for unexpected errors: the action's description followed by the database's text.
void StoricoAzioni::erroreInterno(const QString& azione, const std::exception& e) {
    prompter_->error(QStringLiteral("Errore interno durante ") + azione + QStringLiteral(":\n") +
                     testo(e));
}

}  // namespace qg
