/*
 * Stores the grid's per-project, per-situation and per-user look in three tables. Their names come
 * from the constructor, falling back to STOASP1, STOPOS1 and SETGRID. Each method opens its own
 * transaction: reads use the read-only no-wait kLettura, writes a default transaction committed at
 * the end. chiave() supplies the WHERE on situation, user and project that most statements share;
 * setSituazione changes it for later calls. The writers of look rows first ask lunghezze for the
 * column lengths so that texts are cut to fit.
 */
#include "core/grid/GridAspettoStore.h"

#include "core/session/DbUtils.h"
#include "core/session/TabX.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {
// Conversions between QString and the std::string the fb statements take.
std::string s(const QString& v) { return v.toStdString(); }
QString q(const std::string& v) { return QString::fromStdString(v); }

// Runs one statement with no bound parameters in the caller's transaction. It is used for the DDL
// and for the bulk DELETE and INSERT ... SELECT.
void esegui(fb::Database& db, fb::Transaction& tr, const QString& sql) {
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql(s(sql));
    st.execute();
}

// Reading needs no snapshot and no commit record: a read-only read-committed
// transaction ends without writing anything.
const fb::TransactionOptions kLettura = fb::TransactionOptions::reading().noWait();

// Checks the system table for a relation of exactly this name. The statement is closed before
// returning, so the same transaction can run the next check.
bool esisteRelazione(fb::Database& db, fb::Transaction& tr, const char* nome) {
    fb::Statement st(db, tr);
    st.setSql(
        std::string("select RDB$RELATION_NAME from RDB$RELATIONS\nWHERE RDB$RELATION_NAME ='") +
        nome + "'");
    st.execute();
    const bool c = !st.eof();
    st.close();
    return c;
}
}  // namespace

// An empty table name falls back to its default. The database is held by pointer and must outlive
// the store.
GridAspettoStore::GridAspettoStore(fb::Database& db, QString tabAspetto, QString tabPosizioni,
                                   QString tabImpostazioni, int progetto, int situazione,
                                   int utente)
    : db_(&db),
      aspetto_(tabAspetto.isEmpty() ? QStringLiteral("STOASP1") : tabAspetto),
      posizioni_(tabPosizioni.isEmpty() ? QStringLiteral("STOPOS1") : tabPosizioni),
      impostazioni_(tabImpostazioni.isEmpty() ? QStringLiteral("SETGRID") : tabImpostazioni),
      progetto_(progetto),
      situazione_(situazione),
      utente_(utente) {}

// Uses the fixed default names, not a store's own. The three checks and creations share one
// transaction committed together; TABX is handled afterwards by TabX.
void GridAspettoStore::creaTabelle(fb::Database& db) {
    fb::Transaction tr(db);
    if (!esisteRelazione(db, tr, "STOASP1"))
        esegui(
            db, tr,
            "CREATE TABLE STOASP1(CODICEPROGETTO Smallint NOT NULL,CODICESITUAZIONE Smallint NOT "
            "NULL,"
            "CODICEUTENTE Smallint NOT NULL,NOMECAMPO Varchar(31) NOT NULL,LARGHEZZA "
            "Float,POSIZIONE Smallint,"
            "NOMECOLONNA Varchar(31),ORDINAMENTO Smallint,VISIBILE Smallint,COLORECOLONNA Integer,"
            "ORIGINE Varchar(64),CONSTRAINT STOASP1_CHIAVEPRIMARIA PRIMARY KEY "
            "(CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO));");
    if (!esisteRelazione(db, tr, "STOPOS1"))
        esegui(db, tr,
               "CREATE TABLE STOPOS1(CODICEPROGETTO Smallint NOT NULL,CODICESITUAZIONE Smallint "
               "NOT NULL,"
               "CODICEUTENTE Smallint NOT NULL,POSX Smallint,POSY Smallint,DIMX Smallint,DIMY "
               "Smallint,"
               "INFO1 Float,INFO2 Float,INFO3 Smallint,INFO4 Smallint,INFO5 Varchar(10),INFO6 "
               "Varchar(10),"
               "CONSTRAINT STOPOS1_CHIAVEPRIMARIA PRIMARY KEY "
               "(CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE));");
    if (!esisteRelazione(db, tr, "SETGRID"))
        esegui(
            db, tr,
            "CREATE TABLE SETGRID(CODICEPROGETTO Smallint NOT NULL,CODICEUTENTE Smallint NOT NULL,"
            "COLORERECORDSELEZ Integer,COLORECAMPIINDIC Integer,ABILITATIMERRIC Smallint,"
            "ABILITARICF5SEMPRE Smallint,COLORECAMPOORD Integer,"
            "CONSTRAINT SETGRID_CHIAVEPRIMARIA PRIMARY KEY (CODICEPROGETTO,CODICEUTENTE));");
    tr.commit();
    TabX::creaSeManca(db);
}

QString GridAspettoStore::chiave() const {
    // For example, situation 2, user 5 and project 1 give "WHERE (CodiceSituazione=2)\nAND
    // (CodiceUtente=5)\nAND (CodiceProgetto=1)". Callers append it after the table name and a
    // newline.
    return QStringLiteral(
               "WHERE (CodiceSituazione=%1)\nAND (CodiceUtente=%2)\nAND (CodiceProgetto=%3)")
        .arg(situazione_)
        .arg(utente_)
        .arg(progetto_);
}

ImpostazioniGriglia GridAspettoStore::leggiImpostazioni() const {
    ImpostazioniGriglia imp;
    fb::Transaction tr(*db_, kLettura);
    fb::Statement st(*db_, tr);
    // The settings table is keyed by user and project only; the situation plays no part.
    st.setSql(s(QStringLiteral("SELECT * FROM %1\nWHERE (CodiceUtente=%2)\nAND (CodiceProgetto=%3)")
                    .arg(tabella(impostazioni_))
                    .arg(utente_)
                    .arg(progetto_)));
    st.execute();
    if (st.eof()) return imp;  // the timer stays on
    // A NULL column reads as 0.
    auto intero = [&](const char* c) {
        return st.field(c).isNull() ? 0 : int(st.field(c).asInt64());
    };
    // A nonzero colour overrides the default. A 0 or NULL keeps the struct's default, yellow and
    // red for the last two.
    if (int v = intero("COLORERECORDSELEZ")) imp.coloreRecordSelez = v;
    if (int v = intero("COLORECAMPIINDIC")) imp.coloreCampiIndic = v;
    // The flags are true only when the stored value is exactly 1. A row with NULL ABILITATIMERRIC
    // turns the timer off, while a missing row leaves it on.
    imp.timerRicerca = intero("ABILITATIMERRIC") == 1;
    imp.ricercaSempre = intero("ABILITARICF5SEMPRE") == 1;
    if (int v = intero("COLORECAMPOORD")) imp.coloreCampoOrd = v;
    st.close();
    tr.commit();
    return imp;
}

std::vector<RigaAspettoGriglia> GridAspettoStore::leggiRighe(bool soloOrdinati) const {
    std::vector<RigaAspettoGriglia> righe;
    fb::Transaction tr(*db_, kLettura);
    fb::Statement st(*db_, tr);
    QString sql = QStringLiteral("SELECT * FROM ") + tabella(aspetto_) + u'\n' + chiave();
    // With `soloOrdinati`, only rows carrying a sort value are returned, still ordered by
    // POSIZIONE.
    if (soloOrdinati) sql += QStringLiteral("\nAND (Ordinamento IS NOT NULL)");
    sql += QStringLiteral("\nORDER BY POSIZIONE");
    st.setSql(s(sql));
    for (st.execute(); !st.eof(); st.next()) {
        RigaAspettoGriglia r;
        // NOMECAMPO and ORIGINE are trimmed of surrounding spaces; NOMECOLONNA is kept as stored.
        r.nomeCampo = q(st.field("NOMECAMPO").asString()).trimmed();
        r.larghezza = st.field("LARGHEZZA").asDouble();
        r.posizione = int(st.field("POSIZIONE").asInt64());
        r.nomeColonna = q(st.field("NOMECOLONNA").asString());
        // A NULL ORDINAMENTO stays empty, and scriviRighe writes an empty one back as NULL. A NULL
        // VISIBILE reads as 1, visible.
        if (!st.field("ORDINAMENTO").isNull())
            r.ordinamento = int(st.field("ORDINAMENTO").asInt64());
        r.visibile = st.field("VISIBILE").isNull() ? 1 : int(st.field("VISIBILE").asInt64());
        r.colore = int(st.field("COLORECOLONNA").asInt64());
        r.origine = q(st.field("ORIGINE").asString()).trimmed();
        righe.push_back(std::move(r));
    }
    tr.commit();
    return righe;
}

bool GridAspettoStore::ordinamentoMultiplo() const {
    fb::Transaction tr(*db_, kLettura);
    fb::Statement st(*db_, tr);
    st.setSql(s(QStringLiteral("SELECT NOMECAMPO FROM ") + tabella(aspetto_) + u'\n' + chiave() +
                QStringLiteral("\nAND (Ordinamento IS NOT NULL)\nAND (ABS(Ordinamento)>'2')")));
    st.execute();
    const bool si = !st.eof();
    st.close();
    tr.commit();
    return si;
}

// Reads the declared character lengths of the look table's columns from the system tables,
// matching the table name exactly as given. Names not found, or lengths of 0 or less, keep the
// struct's defaults of 31, 64 and 31.
GridAspettoStore::Lunghezze GridAspettoStore::lunghezze() const {
    Lunghezze l;
    fb::Transaction tr(*db_, kLettura);
    fb::Statement st(*db_, tr);
    st.setSql(
        "SELECT RF.RDB$FIELD_NAME, F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF\n"
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
        "WHERE RF.RDB$RELATION_NAME = :T");
    st.param("T").setString(s(aspetto_));
    for (st.execute(); !st.eof(); st.next()) {
        const QString n = q(st.field(0).asString()).trimmed();
        const int len = st.field(1).isNull() ? 0 : int(st.field(1).asInt64());
        if (len <= 0) continue;
        if (n == u"NOMECAMPO")
            l.nomeCampo = len;
        else if (n == u"ORIGINE")
            l.origine = len;
        else if (n == u"NOMECOLONNA")
            l.nomeColonna = len;
    }
    tr.commit();
    return l;
}

// Replaces the look: it deletes every row under chiave and then inserts one row per entry, all in
// one transaction committed after the last insert.
void GridAspettoStore::scriviRighe(const std::vector<RigaAspettoGriglia>& righe) const {
    const Lunghezze l = lunghezze();
    fb::Transaction tr(*db_);
    esegui(*db_, tr, QStringLiteral("DELETE FROM ") + tabella(aspetto_) + u'\n' + chiave());
    fb::Statement ins(*db_, tr);
    ins.setSql(
        s(QStringLiteral(
              "INSERT INTO %1(\nCODICEPROGETTO,\nCODICESITUAZIONE,\nCODICEUTENTE,\nNOMECAMPO,\n"
              "LARGHEZZA,\nPOSIZIONE,\nNOMECOLONNA,\nORDINAMENTO,\nVISIBILE,\nCOLORECOLONNA,\n"
              "ORIGINE\n)\nVALUES(\n%2,\n%3,\n%4,\n:NOMECAMPO,\n:LARGHEZZA,\n:POSIZIONE,\n"
              ":NOMECOLONNA,\n:ORDINAMENTO,\n:VISIBILE,\n:COLORECOLONNA,\n:ORIGINE\n)")
              .arg(aspetto_)
              .arg(progetto_)
              .arg(situazione_)
              .arg(utente_)));
    ins.prepare();
    for (const RigaAspettoGriglia& r : righe) {
        // NOMECAMPO and ORIGINE are cut to the declared length and upper-cased; NOMECOLONNA is cut
        // but keeps its case. A 40-character name with length 31 keeps its first 31 characters.
        ins.param("NOMECAMPO").setString(s(r.nomeCampo.left(l.nomeCampo).toUpper()));
        ins.param("LARGHEZZA").setDouble(r.larghezza);
        ins.param("POSIZIONE").setInt(r.posizione);
        ins.param("NOMECOLONNA").setString(s(r.nomeColonna.left(l.nomeColonna)));
        if (r.ordinamento)
            ins.param("ORDINAMENTO").setInt(*r.ordinamento);
        else
            ins.param("ORDINAMENTO").setNull();
        ins.param("VISIBILE").setInt(r.visibile);
        ins.param("COLORECOLONNA").setInt(r.colore);
        ins.param("ORIGINE").setString(s(r.origine.left(l.origine).toUpper()));
        ins.execute();
    }
    tr.commit();
}

// Runs one UPDATE per entry, matched by chiave and the entry's POSIZIONE. An entry whose position
// has no stored row changes nothing. Unlike scriviRighe, NOMECAMPO is not upper-cased here.
void GridAspettoStore::aggiornaPersonalizzazione(
    const std::vector<RigaAspettoGriglia>& righe) const {
    const Lunghezze l = lunghezze();
    fb::Transaction tr(*db_);
    fb::Statement st(*db_, tr);
    st.setSql(s(
        QStringLiteral("UPDATE %1 SET\nNomeCampo=:NomeCampo,\nNomeColonna=:NomeColonna,\n"
                       "ColoreColonna=:ColoreColonna,\nVisibile=:Visibile,\nPosizione=:Posizione\n")
            .arg(tabella(aspetto_)) +
        chiave() + QStringLiteral("\nAND(Posizione=:Posizione)")));
    st.prepare();
    for (const RigaAspettoGriglia& r : righe) {
        st.param("NomeCampo").setString(s(r.nomeCampo.left(l.nomeCampo)));
        st.param("NomeColonna").setString(s(r.nomeColonna.left(l.nomeColonna)));
        st.param("ColoreColonna").setInt(r.colore);
        st.param("Visibile").setInt(r.visibile);
        st.param("Posizione").setInt(r.posizione);
        st.execute();
    }
    tr.commit();
}

// Reads the first row under chiave. INFO1 is stored as a float and truncated to int. INFO4 is true
// only when it is 1.
std::optional<PosizioneRicerca> GridAspettoStore::leggiPosizione() const {
    fb::Transaction tr(*db_, kLettura);
    fb::Statement st(*db_, tr);
    st.setSql(s(QStringLiteral("SELECT * FROM ") + tabella(posizioni_) + u'\n' + chiave()));
    st.execute();
    if (st.eof()) return std::nullopt;
    PosizioneRicerca p;
    p.x = int(st.field("POSX").asInt64());
    p.y = int(st.field("POSY").asInt64());
    p.tipo = int(st.field("INFO3").asInt64());
    p.upper = st.field("INFO4").asInt64() == 1;
    p.ordinamento = int(st.field("INFO1").asDouble());
    st.close();
    tr.commit();
    return p;
}

// The stored row is read first, in its own transaction. If it equals `p`, nothing is written;
// otherwise the row is updated when it exists and inserted when it does not. Both statements bind
// the same five parameters.
void GridAspettoStore::scriviPosizione(const PosizioneRicerca& p) const {
    const auto attuale = leggiPosizione();
    if (attuale && *attuale == p) return;
    fb::Transaction tr(*db_);
    fb::Statement st(*db_, tr);
    if (attuale)
        st.setSql(
            s(QStringLiteral("UPDATE %1 SET POSX=:POSX, POSY=:POSY, INFO3=:INFO3, INFO4=:INFO4, "
                             "INFO1=:INFO1\n")
                  .arg(tabella(posizioni_)) +
              chiave()));
    else
        st.setSql(s(
            QStringLiteral("INSERT INTO %1 (CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,POSX,POSY,"
                           "INFO3,INFO4,INFO1) VALUES(%2,%3,%4,:POSX,:POSY,:INFO3,:INFO4,:INFO1)")
                .arg(tabella(posizioni_))
                .arg(progetto_)
                .arg(situazione_)
                .arg(utente_)));
    st.param("POSX").setInt(p.x);
    st.param("POSY").setInt(p.y);
    st.param("INFO3").setInt(p.tipo);
    st.param("INFO4").setInt(p.upper ? 1 : 0);
    st.param("INFO1").setDouble(p.ordinamento);
    st.execute();
    tr.commit();
}

QList<int> GridAspettoStore::altriUtenti() const {
    QList<int> utenti;
    // Returns the distinct users, other than this one, that have look rows for the same project
    // and situation, in ascending order.
    auto tr = CreaTransazioneNoWait(*db_);
    fb::Statement st(*db_, *tr);
    st.setSql(
        s(QStringLiteral(
              "SELECT DISTINCT\n  CODICEUTENTE\nFROM\n  %1\nWHERE\n  CODICEPROGETTO=%2\n  AND\n"
              "  CODICESITUAZIONE=%3\n  AND\n  CODICEUTENTE<>%4\nORDER BY\n  CODICEUTENTE")
              .arg(aspetto_)
              .arg(progetto_)
              .arg(situazione_)
              .arg(utente_)));
    for (st.execute(); !st.eof(); st.next()) utenti << int(st.field(0).asInt64());
    tr->commit();
    return utenti;
}

// Copies another user's look over this user's. The own rows are deleted, then INSERT ... SELECT
// copies the rows of `utente` with CODICEUTENTE set to this user; for example, with utente_ 5 and
// utente 3, user 3's rows become user 5's. Both steps share one transaction committed only after
// the copy, and either failure rolls back, so a failed copy also undoes the delete.
QString GridAspettoStore::copiaDa(int utente) const {
    auto tr = CreaTransazioneNoWait(*db_);
    try {
        esegui(*db_, *tr,
               QStringLiteral(
                   "DELETE FROM %1\nWHERE\n  CODICESITUAZIONE=%2\n  AND\n  CODICEUTENTE=%3\n  AND\n"
                   "  CODICEPROGETTO=%4")
                   .arg(aspetto_)
                   .arg(situazione_)
                   .arg(utente_)
                   .arg(progetto_));
    } catch (const fb::Error& e) {
        tr->rollback();
        return QStringLiteral("Fallito azzeramento aspetto griglia:\r") + q(e.text());
    }
    try {
        esegui(
            *db_, *tr,
            QStringLiteral(
                "INSERT INTO %1(\nCODICEPROGETTO,\nCODICESITUAZIONE,\nCODICEUTENTE,\nNOMECAMPO,\n"
                "LARGHEZZA,\nPOSIZIONE,\nNOMECOLONNA,\nORDINAMENTO,\nVISIBILE,\nCOLORECOLONNA,"
                "\nORIGINE\n"
                ")\nSELECT\n  CODICEPROGETTO,\n  CODICESITUAZIONE,\n  %2 AS CODICEUTENTE,\n  "
                "NOMECAMPO,\n"
                "  LARGHEZZA,\n  POSIZIONE,\n  NOMECOLONNA,\n  ORDINAMENTO,\n  VISIBILE,\n"
                "  COLORECOLONNA,\n  ORIGINE\nFROM\n  %1\nWHERE\n  CODICESITUAZIONE=%3\n  AND\n"
                "  CODICEUTENTE=%4\n  AND\n  CODICEPROGETTO=%5")
                .arg(aspetto_)
                .arg(utente_)
                .arg(situazione_)
                .arg(utente)
                .arg(progetto_));
        tr->commit();
    } catch (const fb::Error& e) {
        tr->rollback();
        return QStringLiteral("Fallito copia aspetto griglia:\r") + q(e.text());
    }
    return {};
}

// Deletes this user's look rows and search-dialog row in one transaction. The grid settings in
// SETGRID are left as they are.
void GridAspettoStore::azzera() const {
    fb::Transaction tr(*db_);
    esegui(*db_, tr, QStringLiteral("DELETE FROM ") + tabella(aspetto_) + u'\n' + chiave());
    esegui(*db_, tr,
           QStringLiteral(
               "DELETE FROM %1\nWHERE\n  CODICESITUAZIONE=%2\n  AND\n  CODICEUTENTE=%3\n  AND\n"
               "  CODICEPROGETTO=%4")
               .arg(tabella(posizioni_))
               .arg(situazione_)
               .arg(utente_)
               .arg(progetto_));
    tr.commit();
}

}  // namespace qg
