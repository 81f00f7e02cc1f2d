/*
 * Reads the sync jobs from the company database and runs them one at a time. LeggiLavoriSincro
 * turns the job rows into LavoroSincro values, and carica copies one job into the engine's public
 * fields. Verifica then opens two connections and transactions of its own and checks the two
 * tables against each other. Verifica must come before Esegui, because it fills the connections,
 * tabO_/tabD_, ChiavePrimaria and colonne_ that GiraRecordMancanti reads. The copy goes either as
 * one EXECUTE BLOCK reading the origin through an external connection, or row by row through
 * CaricatoreRighe; the destination transaction is committed only when the whole copy succeeded.
 */
#include "core/transfer/SincroDB.h"

#include <QFileInfo>
#include <cmath>

#include "core/bulk/CaricatoreRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Progress.h"
#include "core/common/PrompterSenzaScelte.h"
#include "core/common/SqlText.h"
#include "core/schema/Catalogo.h"
#include "core/session/DbUtils.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

// q quotes a name as an SQL identifier for statement text; v only wraps a value in double quotes
// for a message, with no escaping.
QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }
QString v(const QString& x) { return u'"' + x + u'"'; }
// The fb layer takes std::string, so statement text and parameter values are passed as UTF-8.
std::string sql(const QString& s) { return s.toUtf8().toStdString(); }
QString testo(const fb::Error& e) { return QString::fromStdString(e.text()); }

// Openings fail with the engine's own texts: nothing is shown.
class PrompterMuto final : public PrompterSenzaScelte {
public:
    void info(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    // Any question asked while opening is answered No, so an opening never waits on a user.
    Answer question(const QString&, Buttons) override { return Answer::No; }
};

// The field type as a comparison sees it: text of either kind is one type, and so are
// exact numbers with decimals (their size is the scale) and the two floating kinds.
struct TipoConfronto {
    int tipo;
    int dimensione;
    int precisione;
};

// Text becomes class 1000 with its character length, or its byte length when charLength is 0.
// Scaled numbers become 1001 carrying scale and precision, Float/Double become 1002 sized 4 or 8,
// and blobs become 1003, or 1004 for text blobs. Any other kind compares by its own Kind value
// with no size, so a Float origin fits a Double destination but not the reverse.
TipoConfronto confronto(const fb::ColumnType& c) {
    using K = fb::Kind;
    if (c.isText()) return {1000, c.charLength > 0 ? c.charLength : c.length, 0};
    if (c.isScaled()) {
        int p = c.precision;
        // A scaled column with no declared precision counts as 4 for SmallInt, 9 for Integer and
        // 18 otherwise.
        if (p == 0) p = c.kind == K::SmallInt ? 4 : c.kind == K::Integer ? 9 : 18;
        return {1001, c.scale, p};
    }
    if (c.kind == K::Float || c.kind == K::Double) return {1002, c.kind == K::Float ? 4 : 8, 0};
    if (c.isBlob()) return {1003 + (c.kind == K::TextBlob ? 1 : 0), 0, 0};
    return {int(c.kind), 0, 0};
}

// The key columns, '$' names left out.
QStringList chiave(const TabellaCatalogo& t) {
    QStringList k;
    // A table with no primary key yields an empty list, which Verifica rejects; the key order is
    // kept.
    if (!t.haChiavePrimaria) return k;
    for (const QString& c : t.chiavePrimaria.campi)
        if (!c.contains(u'$')) k << c;
    return k;
}

const TabellaCatalogo* trova(const Catalogo& cat, const QString& nome) {
    if (const TabellaCatalogo* t = cat.tabella(nome)) return t;
    // Tries the name as given, then upper case, so "clienti" still finds CLIENTI.
    return cat.tabella(nome.toUpper());
}

// A path reached by the embedded engine rather than through a server.
bool locale(const QString& nome) { return nome.startsWith(u'/'); }

// "host:path" or "host/port:path": the server part and the path it sees.
bool suServer(const QString& nome, QString& server, QString& percorso) {
    if (locale(nome)) return false;
    const int i = nome.indexOf(u':');
    if (i <= 1) return false;  // a drive letter, or no server at all
    // The server part is lower-cased and keeps any "/port", so "DB1/3051:/data/a.fdb" gives server
    // "db1/3051" and path "/data/a.fdb", and a different port counts as a different server.
    server = nome.left(i).toLower();
    percorso = nome.mid(i + 1);
    return true;
}

int percentuale(qint64 n, qint64 totale) {
    // Rounded to the nearest whole percent: 1 of 3 gives 33, and a zero total gives 0.
    return totale > 0 ? int(std::lround(double(n) * 100.0 / double(totale))) : 0;
}

}  // namespace

// ---------------------------------------------------------------------- job table

bool CreaTabellaSincro(fb::Database& db, fb::Transaction& tr) {
    // An existing table is left as it is and reported as present.
    if (EsisteTabella(QStringLiteral("STOAGGSINCRODBFAST"), db, tr)) return true;
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql(
        "CREATE TABLE STOAGGSINCRODBFAST (CODICE INTEGER NOT NULL, TITOLO VARCHAR(40), "
        "DBORIGINE VARCHAR(128), TABELLAORIGINE VARCHAR(31), DBDESTINAZIONE VARCHAR(128), "
        "TABELLADESTINAZIONE VARCHAR(31), NOTE BLOB SUB_TYPE TEXT, TIPOELABORAZIONE VARCHAR(50), "
        "ELABORAZIONEABILITATA INTEGER, "
        "CONSTRAINT STOAGGSINCRODBFAST_PK PRIMARY KEY (CODICE))");
    st.execute();
    // The table is committed at once, with the transaction kept open for the reads that follow.
    tr.commitRetaining();
    return true;
}

std::vector<LavoroSincro> LeggiLavoriSincro(fb::Database& db, fb::Transaction& tr,
                                            bool soloAbilitati) {
    std::vector<LavoroSincro> lavori;
    fb::Statement st(db, tr);
    // Only jobs whose flag is exactly 1 are read when soloAbilitati is set; ORDER BY CODICE sets
    // the order in which they run.
    st.setSql(std::string("SELECT CODICE, TITOLO, TIPOELABORAZIONE, DBORIGINE, TABELLAORIGINE, "
                          "DBDESTINAZIONE, TABELLADESTINAZIONE, NOTE, ELABORAZIONEABILITATA "
                          "FROM STOAGGSINCRODBFAST") +
              (soloAbilitati ? " WHERE ELABORAZIONEABILITATA = 1" : "") + " ORDER BY CODICE");
    // A NULL column reads as an empty string.
    auto t = [&st](int i) {
        return st.field(i).isNull() ? QString() : QString::fromStdString(st.field(i).asString());
    };
    for (st.execute(); !st.eof(); st.next()) {
        LavoroSincro l;
        l.codice = int(st.field(0).asInt64());
        l.titolo = t(1);
        l.tipoElaborazione = t(2);
        l.dbOrigine = t(3);
        // Table names are trimmed; database names are kept exactly as stored.
        l.tabellaOrigine = t(4).trimmed();
        l.dbDestinazione = t(5);
        l.tabellaDestinazione = t(6).trimmed();
        l.note = t(7);
        // A NULL or any value other than 1 reads as a disabled job.
        l.abilitata = !st.field(8).isNull() && st.field(8).asInt64() == 1;
        lavori.push_back(std::move(l));
    }
    return lavori;
}

// ---------------------------------------------------------------------- engine

TSincroDB::TSincroDB(Credenziali credenziali, Paths::Mapping mapping)
    : credenziali_(credenziali), esterno_(credenziali, std::move(mapping)) {}

TSincroDB::~TSincroDB() { chiudi(); }

// Rollback errors are swallowed so that closing never throws. The transactions are released before
// their databases are disconnected.
void TSincroDB::chiudi() noexcept {
    for (auto* tr : {trOrigine_.get(), trDestinazione_.get()})
        if (tr && tr->active()) {
            try {
                tr->rollback();
            } catch (...) {
            }
        }
    trOrigine_.reset();
    trDestinazione_.reset();
    if (origine_) origine_->disconnect();
    if (destinazione_) destinazione_->disconnect();
    origine_.reset();
    destinazione_.reset();
}

void TSincroDB::carica(const LavoroSincro& l) {
    // Only an exact match of the stored type text selects the single known processing; codice,
    // title and note are not copied.
    GiraMancanti = l.tipoElaborazione == kGiraTuttiMancanti;
    DBOrigine = l.dbOrigine;
    TabellaOrigine = l.tabellaOrigine;
    DBDestinazione = l.dbDestinazione;
    TabellaDestinazione = l.tabellaDestinazione;
}

bool TSincroDB::Verifica(QString& errore) {
    // Earlier connections are closed and the key and column lists cleared first, so a failed check
    // leaves colonne_ empty and GiraRecordMancanti refuses to run.
    chiudi();
    ChiavePrimaria.clear();
    colonne_.clear();
    auto fallisci = [&errore](const QString& e) {
        errore = e;
        return false;
    };
    if (!GiraMancanti) return fallisci(QStringLiteral("Tipo elaborazione non impostata"));
    if (TabellaOrigine.trimmed().isEmpty()) return fallisci(QStringLiteral("Tabella orgine non impostata"));
    if (DBOrigine.trimmed().isEmpty()) return fallisci(QStringLiteral("Database origine non impostato"));
    const QString nonTrovatoO = QStringLiteral("Database origine ") + v(DBOrigine) + QStringLiteral(" non trovato");
    // Only a local path ('/' first) is checked as a file beforehand; a server path is tested only
    // by opening it.
    if (locale(DBOrigine) && !QFileInfo(DBOrigine).isFile()) return fallisci(nonTrovatoO);
    if (TabellaDestinazione.trimmed().isEmpty())
        return fallisci(QStringLiteral("Tabella destinazione non impostata"));
    if (DBDestinazione.trimmed().isEmpty())
        return fallisci(QStringLiteral("Database destinazione non impostato"));
    const QString nonTrovatoD =
        QStringLiteral("Database destinazione ") + v(DBDestinazione) + QStringLiteral(" non trovato");
    if (locale(DBDestinazione) && !QFileInfo(DBDestinazione).isFile()) return fallisci(nonTrovatoD);

    PrompterMuto muto;
    origine_ = std::make_unique<fb::Database>();
    // A missing file gives the same "non trovato" text as the earlier check; any other failure
    // reports a failed connection.
    switch (esterno_.apri(*origine_, DBOrigine, muto)) {
        case DatabaseEsterno::Esito::Aperto: break;
        case DatabaseEsterno::Esito::FileMancante: return fallisci(nonTrovatoO);
        default:
            return fallisci(QStringLiteral("Connessione database origine ") + v(DBOrigine) +
                            QStringLiteral(" fallita"));
    }
    destinazione_ = std::make_unique<fb::Database>();
    switch (esterno_.apri(*destinazione_, DBDestinazione, muto)) {
        case DatabaseEsterno::Esito::Aperto: break;
        case DatabaseEsterno::Esito::FileMancante: return fallisci(nonTrovatoD);
        default:
            return fallisci(QStringLiteral("Connessione database destinazione ") + v(DBDestinazione) +
                            QStringLiteral(" fallita"));
    }
    try {
        // Both transactions stay open after a successful check; the destination one carries the
        // inserts of Esegui.
        trOrigine_ = std::make_unique<fb::Transaction>(*origine_, fb::TransactionOptions::concurrencyNoWait());
        trOrigine_->start();
        trDestinazione_ =
            std::make_unique<fb::Transaction>(*destinazione_, fb::TransactionOptions::concurrencyNoWait());
        trDestinazione_->start();

        const Catalogo catO = Catalogo::leggi(*origine_);
        const TabellaCatalogo* o = trova(catO, TabellaOrigine.trimmed());
        if (!o)
            return fallisci(QStringLiteral("Tabella origine ") + v(TabellaOrigine) + QStringLiteral(" non trovata"));
        const Catalogo catD = Catalogo::leggi(*destinazione_);
        const TabellaCatalogo* d = trova(catD, TabellaDestinazione.trimmed());
        if (!d)
            return fallisci(QStringLiteral("Tabella destinazione ") + v(TabellaDestinazione) +
                            QStringLiteral(" non trovata"));
        // The names as the catalogues spell them are kept for building SQL.
        tabO_ = o->nome;
        tabD_ = d->nome;

        // Every origin column must exist in the destination with the same comparison class and at
        // least its size and precision; the destination may have extra columns.
        for (const CampoCatalogo& fo : o->campi) {
            const CampoCatalogo* fd = d->campo(fo.nome);
            if (!fd)
                return fallisci(QStringLiteral("Campo ") + v(fo.nome) +
                                QStringLiteral(" origine non presente in destinazione"));
            const TipoConfronto a = confronto(fo.tipo.colonna), b = confronto(fd->tipo.colonna);
            if (a.tipo != b.tipo)
                return fallisci(QStringLiteral("Incompatibilità campo ") + v(fo.nome) +
                                QStringLiteral(" in destinazione (tipo dato)"));
            if (b.dimensione < a.dimensione)
                return fallisci(QStringLiteral("Incompatibilità tipo campo ") + v(fo.nome) +
                                QStringLiteral(" in destinazione (dimensione)"));
            if (b.precisione < a.precisione)
                return fallisci(QStringLiteral("Incompatibilità tipo campo ") + v(fo.nome) +
                                QStringLiteral(" in destinazione (precisione)"));
        }
        ChiavePrimaria = chiave(*o);
        if (ChiavePrimaria.isEmpty()) return fallisci(QStringLiteral("Tabella origine priva di chiave primaria"));
        const QStringList chiaveD = chiave(*d);
        if (chiaveD.isEmpty()) return fallisci(QStringLiteral("Tabella destinazione priva di chiave primaria"));
        // The keys must match name for name, case-sensitively and in the same order.
        if (chiaveD != ChiavePrimaria)
            return fallisci(QStringLiteral("Incongruità chiave primaria tra origine e destinazione"));
        // A destination column the origin lacks gets its default or NULL: one that takes
        // neither would make every insert fail.
        for (const CampoCatalogo& fd : d->campi) {
            // Columns the origin supplies, computed columns and identity columns are skipped here,
            // because the insert never has to leave them empty.
            if (o->campo(fd.nome) || !fd.calcolato.isEmpty() || fd.identita) continue;
            QString predefinito = fd.predefinito;
            // With no default of its own, a column on a user domain takes the domain's default.
            if (predefinito.isEmpty() && fd.dominioUtente)
                if (const DominioCatalogo* dom = catD.dominio(fd.dominio)) predefinito = dom->predefinito;
            if (fd.tipo.colonna.nullable == false || fd.obbligatorio())
                if (predefinito.isEmpty())
                    return fallisci(QStringLiteral("Campo ") + v(fd.nome) +
                                    QStringLiteral(" destinazione obbligatorio e assente in origine"));
        }
        // The columns written: destination order, not computed, present in the origin (identity
        // columns included when the origin has them).
        for (const CampoCatalogo& fd : d->campi)
            if (fd.calcolato.isEmpty() && o->campo(fd.nome)) colonne_ << fd.nome;
    } catch (const fb::Error& e) {
        return fallisci(testo(e));
    }
    return true;
}

bool TSincroDB::Esegui(QString& errore) {
    // Any job whose type text did not match is refused here without touching either database.
    if (!GiraMancanti) {
        errore = QStringLiteral("Tipo elaborazione non riconosciuta");
        return false;
    }
    return GiraRecordMancanti(errore);
}

void TSincroDB::percento(int p) {
    // Without a progress bar the percentage is simply dropped.
    if (BarraAvanzamento) BarraAvanzamento->setPercent(p);
}

bool TSincroDB::stessoServer(QString& origineSulServer) const {
    const QString o = QString::fromStdString(origine_->databaseName());
    const QString d = QString::fromStdString(destinazione_->databaseName());
    // Uses the names the open connections report. Two local paths pass the origin path unchanged,
    // while one local and one remote never count as the same server.
    if (locale(o) && locale(d)) {
        origineSulServer = o;
        return true;
    }
    QString so, sd, po, pd;
    if (suServer(o, so, po) && suServer(d, sd, pd) && so == sd) {
        // On a shared server the origin is given as its path alone, as the destination's server
        // will open it.
        origineSulServer = po;
        return true;
    }
    return false;
}

bool TSincroDB::GiraRecordMancanti(QString& errore) {
    inseriti_ = 0;
    interrotto_ = false;
    // Without a successful Verifica there are no connections or columns, and the run fails at
    // once.
    if (!origine_ || !destinazione_ || !trDestinazione_ || colonne_.isEmpty()) {
        errore = QStringLiteral("Tabella origine ") + v(TabellaOrigine) + QStringLiteral(" non trovata");
        return false;
    }
    percento(0);
    bool ok = false;
    QString sulServer;
    // Unless batches are forced, a shared server tries the single block first. Only the automatic
    // way falls back to batches after a refusal; a forced Insiemi keeps the refusal's error.
    if (via_ != Via::ABlocchi && stessoServer(sulServer)) {
        bool rifiutato = false;
        viaUsata_ = Via::Insiemi;
        ok = insiemi(sulServer, errore, rifiutato);
        if (!ok && rifiutato && via_ == Via::Automatica) {
            viaUsata_ = Via::ABlocchi;
            ok = aBlocchi(errore);
        }
    } else if (via_ == Via::Insiemi) {
        errore = QStringLiteral("I database non sono sullo stesso server");
    } else {
        viaUsata_ = Via::ABlocchi;
        ok = aBlocchi(errore);
    }
    // Commit on success, roll back otherwise, so a job inserts all its missing rows or none. A
    // failing commit turns success into failure with its text, while an earlier error text is
    // kept.
    try {
        if (ok)
            trDestinazione_->commitRetaining();
        else {
            inseriti_ = 0;
            trDestinazione_->rollbackRetaining();
        }
    } catch (const fb::Error& e) {
        if (ok) errore = testo(e);
        ok = false;
        inseriti_ = 0;
        try {
            trDestinazione_->rollbackRetaining();
        } catch (...) {
        }
    }
    // The bar is reset after every run, successful or not.
    percento(0);
    return ok;
}

bool TSincroDB::insiemi(const QString& origineSulServer, QString& errore, bool& rifiutato) {
    QStringList variabili, dichiarazioni, condizioni, letture;
    // Each column gets a variable V0, V1, … typed like its destination column; each key column
    // adds a condition comparing the column with its variable.
    for (int i = 0; i < colonne_.size(); ++i) {
        const QString var = QStringLiteral("V%1").arg(i);
        variabili << QStringLiteral(":") + var;
        dichiarazioni << QStringLiteral("  DECLARE ") + var + QStringLiteral(" TYPE OF COLUMN ") + q(tabD_) +
                             u'.' + q(colonne_[i]) + u';';
        letture << q(colonne_[i]);
        if (ChiavePrimaria.contains(colonne_[i]))
            condizioni << q(colonne_[i]) + QStringLiteral(" = :") + var;
    }
    QStringList ordine;
    for (const QString& k : ChiavePrimaria) ordine << q(k);
    // The inner SELECT is a literal of the block; the names in it are identifiers.
    const QString interna = QStringLiteral("SELECT ") + letture.join(u',') + QStringLiteral(" FROM ") +
                            q(tabO_) + QStringLiteral(" ORDER BY ") + ordine.join(u',');
    // DB, U and P are bound as parameters at execution; N counts the inserted rows and comes back
    // as the block's single row.
    const QString blocco =
        QStringLiteral("EXECUTE BLOCK (DB VARCHAR(1024) = ?, U VARCHAR(63) = ?, P VARCHAR(128) = ?)\n"
                       "RETURNS (N BIGINT) AS\n") +
        dichiarazioni.join(u'\n') +
        QStringLiteral("\nBEGIN\n  N = 0;\n  FOR EXECUTE STATEMENT ") + SqlText::quoteString(interna) +
        QStringLiteral("\n    ON EXTERNAL :DB AS USER :U PASSWORD :P\n    INTO ") + variabili.join(u',') +
        QStringLiteral(" DO\n  BEGIN\n    IF (NOT EXISTS (SELECT 1 FROM ") + q(tabD_) +
        QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND ")) +
        QStringLiteral(")) THEN\n    BEGIN\n      INSERT INTO ") + q(tabD_) + u'(' + letture.join(u',') +
        QStringLiteral(") VALUES (") + variabili.join(u',') +
        QStringLiteral(");\n      N = N + 1;\n    END\n  END\n  SUSPEND;\nEND");
    NullProgress nessuno;
    // A NullProgress stands in when no bar is set, so the interruptible call always has a Progress
    // to ask.
    Progress& progress = BarraAvanzamento ? *BarraAvanzamento : static_cast<Progress&>(nessuno);
    try {
        fb::Statement st(*destinazione_, *trDestinazione_);
        st.setParamCheck(false);
        st.setSql(sql(blocco));
        try {
            st.prepare();
        } catch (const fb::Error& e) {
            // A prepare failure means the server would not accept the block, so the caller may
            // fall back to batches.
            rifiutato = true;
            errore = testo(e);
            return false;
        }
        st.paramAt(0).setString(sql(origineSulServer));
        st.paramAt(1).setString(sql(credenziali_.utente));
        st.paramAt(2).setString(sql(credenziali_.password));
        qint64 n = 0;
        // A false result is treated as a stop: interrotto_ is set and the caller rolls back.
        const bool finito = ChiamataInterrompibile(*destinazione_, progress).esegui([&] {
            st.execute();
            if (!st.eof()) n = st.field(0).asInt64();
            st.close();
        });
        if (!finito) {
            interrotto_ = true;
            errore = kOperazioneInterrotta;
            return false;
        }
        inseriti_ = n;
        // The block reports no intermediate progress, so the bar jumps straight to 100 once it
        // ends.
        percento(100);
        return true;
    } catch (const fb::Error& e) {
        // A failure of the external connection itself: the rows then go in batches;
        // a refused insert fails the same way there and is reported from there.
        rifiutato = true;
        errore = QStringLiteral("INSERT SQL non riuscito\r") + testo(e);
        return false;
    }
}

bool TSincroDB::aBlocchi(QString& errore) {
    NullProgress nessuno;
    Progress& progress = BarraAvanzamento ? *BarraAvanzamento : static_cast<Progress&>(nessuno);
    try {
        // A read transaction of its own on the origin, separate from trOrigine_ and committed once
        // the origin has been read.
        fb::Transaction lettura(*origine_, fb::TransactionOptions::concurrencyNoWait());
        lettura.start();
        qint64 totale = 0;
        // The rows are counted only when the bar shows a percentage; otherwise the total stays 0
        // and no percentage is sent.
        if (progress.showsPercent()) {
            fb::Statement conta(*origine_, lettura);
            conta.setParamCheck(false);
            conta.setSql(sql(QStringLiteral("SELECT COUNT(*) AS TOT FROM ") + q(tabO_)));
            conta.execute();
            totale = conta.field(0).asInt64();
        }
        QStringList letture, ordine;
        for (const QString& c : colonne_) letture << q(c);
        for (const QString& k : ChiavePrimaria) ordine << q(k);
        QString rifiuto;
        CaricatoreRighe caricatore(*destinazione_, *trDestinazione_, tabD_, colonne_,
                                   CaricatoreRighe::Operazione::InserisciSeAssente, ChiavePrimaria);
        // Loading stops at the first rejected row, and only the first rejection's message is kept
        // for the error.
        caricatore.setFermaAlPrimoErrore(true);
        caricatore.setProgress(&progress);
        caricatore.setSuRifiuto([&rifiuto](const RigaRifiutata& r) {
            if (rifiuto.isEmpty()) rifiuto = r.messaggio;
        });
        fb::Statement sorgente(*origine_, lettura);
        sorgente.setParamCheck(false);
        sorgente.setSql(sql(QStringLiteral("SELECT ") + letture.join(u',') + QStringLiteral(" FROM ") +
                            q(tabO_) + QStringLiteral(" ORDER BY ") + ordine.join(u',')));
        sorgente.execute();
        std::vector<fb::Value> valori(size_t(colonne_.size()));
        qint64 n = 0;
        int pc = -1;
        for (; !sorgente.eof(); sorgente.next()) {
            // The stop request is checked before each row, so a stop leaves the rows already
            // passed to the loader to be rolled back by the caller.
            if (progress.stopRequested()) {
                interrotto_ = true;
                break;
            }
            ++n;
            for (size_t i = 0; i < valori.size(); ++i) valori[i] = sorgente.field(int(i)).value();
            // Each row goes in with its 1-based position; a false answer ends the loop and the
            // loader's state says why.
            if (!caricatore.aggiungi(valori, n)) break;
            const int p = percentuale(n, totale);
            // The bar is updated only when the rounded percentage changes: with 1000 rows, rows
            // 1–4 show 0 and row 5 shows 1.
            if (p != pc && totale > 0) percento(pc = p);
        }
        sorgente.close();
        lettura.commit();
        // The loader is finished, sending whatever it still holds, only when it is still running
        // and no stop was asked.
        if (!interrotto_ && caricatore.stato() == CaricatoreRighe::Stato::InCorso) caricatore.termina();
        if (interrotto_ || caricatore.stato() == CaricatoreRighe::Stato::Interrotto) {
            interrotto_ = true;
            errore = kOperazioneInterrotta;
            return false;
        }
        // Any rejected row fails the whole job, and GiraRecordMancanti then rolls back the rest.
        if (caricatore.stato() == CaricatoreRighe::Stato::FermatoSuErrore ||
            caricatore.conteggi().rifiutate > 0) {
            errore = QStringLiteral("INSERT SQL non riuscito\r") + rifiuto;
            return false;
        }
        inseriti_ = caricatore.conteggi().inserite;
        return true;
    } catch (const fb::Error& e) {
        errore = QStringLiteral("INSERT SQL non riuscito\r") + testo(e);
        return false;
    }
}

// ---------------------------------------------------------------------- "Elabora"

QString MessaggioNonEseguibile(const LavoroSincro& l, const QString& errore) {
    // Example: code 7 titled X gives «Elaborazione cod. 7 (Titolo "X") non eseguibile:» followed
    // by '\r' and the error; without a title a single space stands before "non".
    QString t = QStringLiteral("Elaborazione cod. ") + QString::number(l.codice);
    if (!l.titolo.isEmpty()) t += QStringLiteral(" (Titolo ") + v(l.titolo) + QStringLiteral(") ");
    else t += u' ';
    return t + QStringLiteral("non eseguibile:\r") + errore;
}

QString MessaggioFallita(const LavoroSincro& l, const QString& errore) {
    QString t = QStringLiteral("Elaborazione cod. ") + QString::number(l.codice);
    if (!l.titolo.isEmpty()) t += QStringLiteral(" (Titolo ") + v(l.titolo) + QStringLiteral(") ");
    else t += u' ';
    return t + QStringLiteral("fallita:\r") + errore;
}

EsitoSincro EseguiElaborazioniSincro(fb::Database& ditta, fb::Transaction& tr, TSincroDB& motore,
                                     Prompter& prompter, Progress& progress) {
    std::vector<LavoroSincro> lavori;
    try {
        // The job table is created when missing; a server error here ends the run before anything
        // is checked.
        CreaTabellaSincro(ditta, tr);
        lavori = LeggiLavoriSincro(ditta, tr, true);
    } catch (const fb::Error& e) {
        prompter.error(testo(e));
        return EsitoSincro::Fallita;
    }
    if (lavori.empty()) {
        prompter.warning(QStringLiteral("Nessuna elaborazione da eseguire"));
        return EsitoSincro::NessunLavoro;
    }
    progress.setStatus(QStringLiteral("Analisi elaborazioni da eseguire"));
    // No bar is attached during the checks, so they show no progress.
    motore.BarraAvanzamento = nullptr;
    // Every enabled job is checked before the question; the first one that fails ends the run and
    // nothing is copied.
    for (const LavoroSincro& l : lavori) {
        motore.carica(l);
        QString errore;
        if (!motore.Verifica(errore)) {
            prompter.warning(MessaggioNonEseguibile(l, errore));
            return EsitoSincro::NonEseguibile;
        }
    }
    // Any answer other than Yes cancels the whole run.
    if (prompter.question(QStringLiteral("Trovate ") + QString::number(lavori.size()) +
                              QStringLiteral(" elaborazioni da eseguire: avviare l'esecuzione?"),
                          Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return EsitoSincro::Annullata;
    motore.BarraAvanzamento = &progress;
    const int totale = int(lavori.size());
    for (int i = 0; i < totale; ++i) {
        const LavoroSincro& l = lavori[size_t(i)];
        progress.setStatus(QStringLiteral("Elaborazione ") + QString::number(i + 1) + QStringLiteral(" di ") +
                           QString::number(totale));
        motore.carica(l);
        QString errore;
        // Each job is checked again before it runs, because Verifica reopens the connections and
        // rebuilds the columns for that job. Jobs already run stay committed when a later one
        // fails.
        if (!motore.Verifica(errore) || !motore.Esegui(errore)) {
            motore.BarraAvanzamento = nullptr;
            // A stop is reported with the standard interruption text rather than whatever error
            // text the run left.
            if (motore.interrotto()) {
                prompter.warning(MessaggioFallita(l, kOperazioneInterrotta));
                return EsitoSincro::Interrotta;
            }
            prompter.warning(MessaggioFallita(l, errore));
            return EsitoSincro::Fallita;
        }
        progress.log(QStringLiteral("Elaborazione cod. ") + QString::number(l.codice) +
                     QStringLiteral(": record inseriti ") + QString::number(motore.inseriti()));
    }
    // The bar is detached after the run, so the engine keeps no pointer to `progress` once this
    // function returns.
    motore.BarraAvanzamento = nullptr;
    prompter.info(QStringLiteral("Elaborazione completata"));
    return EsitoSincro::Completata;
}

}  // namespace qg
