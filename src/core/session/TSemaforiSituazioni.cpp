/*
 * Holds named situations by locking their row of SEMAFORI_SITUAZIONI in one long-lived nowait
 * transaction that the object owns, through a TDBRecordLocker bound to it in the constructor.
 * Occupa releases any held situation, calls prova to take the new one and logs the attempt in
 * SEMAFORI_LOG. Libera rolls the transaction back, which frees the row, and stamps the release
 * time on the log row kept in idLog_. Inserts of new situations and log writes each run in a short
 * nowait transaction committed at once, so they stay whatever becomes of the locking transaction.
 */
#include "core/session/TSemaforiSituazioni.h"

#include "core/session/DbUtils.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

const char* const kTabellaSituazioni = "SEMAFORI_SITUAZIONI";
const char* const kGeneratoreLog = "ID_SEMAFORI_LOG_COUNTER";

// Runs the lines as one statement with parameter checking off; used only for DDL here.
void esegui(fb::Database& db, fb::Transaction& tr, std::initializer_list<const char*> linee) {
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    for (const char* l : linee) st.addLine(l);
    st.execute();
}

}  // namespace

TSemaforiSituazioni::TSemaforiSituazioni(QObject* owner, int16_t operatore, fb::Database& db)
    : QObject(owner), db_(db), operatore_(operatore), tr_(std::make_unique<fb::Transaction>(db)) {
    // Nowait makes a lock attempt on a row another transaction holds fail at once instead of
    // waiting.
    ImpostaParametriTransazione(*tr_, kMascheraNoWait);
    locker_.setDatabase(&db_);
    locker_.setTransaction(tr_.get());
    locker_.setTableName(QString::fromLatin1(kTabellaSituazioni));
    locker_.setKeyFields({QStringLiteral("NOMESITUAZIONE")});
}

TSemaforiSituazioni::~TSemaforiSituazioni() {
    try {
        // Errors are swallowed so the destructor never throws. The rollback ends the lock.
        if (tr_->active()) tr_->rollback();
    } catch (...) {
    }
}

bool TSemaforiSituazioni::CreaTabelle(QString& messaggio) {
    messaggio.clear();
    auto tr = CreaTransazioneNoWait(db_);
    // passo always names the step in progress; a failure at the generator gives "Fallita creazione
    // generatore ID_SEMAFORI_LOG_COUNTER", a line break, then the server's text.
    const char* passo = "Fallita creazione tabella SEMAFORI_SITUAZIONI";
    try {
        if (!EsisteTabella(QStringLiteral("SEMAFORI_SITUAZIONI"), db_, *tr)) {
            esegui(db_, *tr,
                   {"CREATE TABLE SEMAFORI_SITUAZIONI(", "NOMESITUAZIONE Varchar(30) NOT NULL,",
                    "CONSTRAINT SEMAFORI_SITUAZIONI_PK PRIMARY KEY (NOMESITUAZIONE)", ")"});
            // commitRetaining makes the new table permanent and keeps the transaction open for the
            // checks that follow.
            tr->commitRetaining();
        }
        passo = "Fallita creazione tabella SEMAFORI_LOG";
        if (!EsisteTabella(QStringLiteral("SEMAFORI_LOG"), db_, *tr)) {
            esegui(db_, *tr,
                   {"CREATE TABLE SEMAFORI_LOG(", "ID Integer NOT NULL,", "DATAORA Timestamp,",
                    "OPERATORE Smallint,", "SITUAZIONE Varchar(30),",
                    "DETTAGLIOSITUAZIONE Varchar(30),", "SITUAZIONEOCCUPATA Smallint,",
                    "DATAORALIBERAZIONE Timestamp,", "CONSTRAINT SEMAFORI_LOG_PK PRIMARY KEY (ID)",
                    ")"});
            tr->commitRetaining();
        }
        passo = "Fallita creazione generatore ID_SEMAFORI_LOG_COUNTER";
        if (!EsisteGeneratore(QString::fromLatin1(kGeneratoreLog), db_, *tr)) {
            esegui(db_, *tr, {"CREATE GENERATOR ID_SEMAFORI_LOG_COUNTER"});
            tr->commitRetaining();
        }
        tr->commit();
        return true;
    } catch (const fb::Error& e) {
        messaggio = QString::fromUtf8(passo) + u'\n' + QString::fromStdString(e.text());
        return false;
    }
}

// Takes the situation in the semaphores' transaction. A situation never used before
// gets its row inserted and committed first; the row is then locked like any other,
// so the program that created it holds it and a second program finds it busy.
TSemaforiSituazioni::Esito TSemaforiSituazioni::prova(const QString& situazione) {
    auto blocca = [&] {
        // Each attempt starts a fresh transaction: any earlier lock is dropped, and the new
        // snapshot sees rows committed since.
        if (tr_->active()) tr_->rollback();
        tr_->start();
        try {
            locker_.Param(QStringLiteral("NOMESITUAZIONE")).setString(situazione.toStdString());
        } catch (const fb::Error&) {
            // A parameter that cannot be set counts as busy, so the caller gets Occupata.
            return TDBRecordLocker::kOccupato;
        }
        return locker_.Lock();
    };
    int r = blocca();
    if (r == TDBRecordLocker::kNessunRecord) {
        // Any failure of the insert, such as a key already present in the primary key, makes the
        // attempt count as busy.
        if (!inserisciSituazione(situazione)) return Esito::Occupata;
        // A new snapshot, which sees the row just committed.
        r = blocca();
    }
    // After the second attempt, both "no row" and "busy" end as Occupata.
    return r == TDBRecordLocker::kBloccato ? Esito::Presa : Esito::Occupata;
}

bool TSemaforiSituazioni::inserisciSituazione(const QString& situazione) {
    try {
        auto tr = CreaTransazioneNoWait(db_);
        fb::Statement st(db_, *tr);
        st.addLine("INSERT INTO SEMAFORI_SITUAZIONI(NOMESITUAZIONE)");
        st.addLine("VALUES(:NOMESITUAZIONE)");
        st.param("NOMESITUAZIONE").setString(situazione.toStdString());
        st.execute();
        tr->commit();
        return true;
    } catch (const fb::Error&) {
        return false;
    }
}

std::optional<int64_t> TSemaforiSituazioni::scriviLog(const QString& situazione,
                                                      const QString& dettaglio, bool occupata) {
    try {
        // The ID comes from the generator before the insert transaction starts, so a failed insert
        // still uses up a value.
        const int64_t id = LeggiGeneratore(QString::fromLatin1(kGeneratoreLog), db_, 1);
        auto tr = CreaTransazioneNoWait(db_);
        fb::Statement st(db_, *tr);
        for (const char* l :
             {"INSERT INTO SEMAFORI_LOG(", "ID,", "DATAORA,", "OPERATORE,", "SITUAZIONE,",
              "DETTAGLIOSITUAZIONE,", "SITUAZIONEOCCUPATA", ")", "VALUES(", ":ID,",
              "CURRENT_TIMESTAMP,", ":OPERATORE,", ":SITUAZIONE,", ":DETTAGLIO,", ":OCCUPATA", ")"})
            st.addLine(l);
        st.param("ID").setInt64(id);
        st.param("OPERATORE").setInt(operatore_);
        st.param("SITUAZIONE").setString(situazione.toStdString());
        st.param("DETTAGLIO").setString(dettaglio.toStdString());
        st.param("OCCUPATA").setInt(occupata ? 1 : 0);
        st.execute();
        tr->commit();
        return id;
    } catch (const fb::Error&) {
        return std::nullopt;
    }
}

bool TSemaforiSituazioni::Occupa(const QString& situazione, const QString& dettaglio) {
    // Releasing first means one object holds at most one situation at a time.
    if (occupata_) Libera();
    if (prova(situazione) == Esito::Occupata) {
        // A refused attempt leaves no open transaction. Its log row has SITUAZIONEOCCUPATA 1, and
        // its ID is not kept.
        if (tr_->active()) tr_->rollback();
        scriviLog(situazione, dettaglio, true);
        return false;
    }
    occupata_ = true;
    // When the log write fails, idLog_ is empty, and Libera stamps no release time.
    idLog_ = scriviLog(situazione, dettaglio, false);
    return true;
}

void TSemaforiSituazioni::Libera() {
    // The flag is cleared before the rollback, so a failed rollback still leaves the object marked
    // free.
    occupata_ = false;
    try {
        if (tr_->active()) tr_->rollback();
    } catch (const fb::Error&) {
    }
    if (!idLog_) return;
    const int64_t id = *idLog_;
    // idLog_ is cleared before the update, so a failed stamp is not retried by a later Libera.
    idLog_.reset();
    try {
        auto tr = CreaTransazioneNoWait(db_);
        fb::Statement st(db_, *tr);
        st.addLine("UPDATE SEMAFORI_LOG SET");
        st.addLine("DATAORALIBERAZIONE=CURRENT_TIMESTAMP");
        st.addLine("WHERE");
        st.addLine("  ID=:ID");
        st.param("ID").setInt64(id);
        st.execute();
        tr->commit();
    } catch (const fb::Error&) {
    }
}

}  // namespace qg
