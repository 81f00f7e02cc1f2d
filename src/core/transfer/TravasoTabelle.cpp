/*
 * Copies the rows of selected tables from an origin database into a destination, creating,
 * emptying or re-creating destination tables as the options ask, and compares table structures
 * without changing anything. A run builds one Contesto holding both catalogues, their DDL
 * generators and a read-only snapshot transaction on the origin. travasaTabella then handles one
 * table at a time through copiaRighe, which streams rows into a CaricatoreRighe inside a
 * destination transaction committed per table. Re-creation first saves the old rows in a QG$COPIA_
 * table of the destination, so ripristina can rebuild the table when anything fails. Foreign keys
 * and checks of created tables are added only after every table is loaded, and then index
 * statistics are recomputed.
 */
#include "core/transfer/TravasoTabelle.h"

#include <QPair>
#include <QSet>
#include <cmath>

#include "core/bulk/CaricatoreRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Formats.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/schema/Catalogo.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "core/transfer/ControlliTravaso.h"
#include "core/transfer/RegistroTravaso.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }
QString v(const QString& x) { return RegistroTravaso::virgolette(x); }
std::string sql(const QString& s) { return s.toUtf8().toStdString(); }
QString testo(const fb::Error& e) { return QString::fromStdString(e.text()); }

// Example: 250 of 1000 rows gives 25; 1 of 3 gives 33 (33.33 rounded). A zero or negative total
// reads as 100.
int percento(qint64 n, qint64 totale) {
    return totale > 0 ? int(std::lround(double(n) * 100.0 / double(totale))) : 100;
}

// The table as a plain holder of its stored columns: no keys, indexes, checks,
// defaults or computed columns, so that any rows the table held fit in it.
TabellaCatalogo soloDati(const TabellaCatalogo& t, const QString& nome) {
    TabellaCatalogo c;
    c.nome = nome;
    for (const CampoCatalogo& f : t.campi) {
        // Computed columns are dropped: their values are derived, and the INSERT ... SELECT into
        // the copy names stored columns only.
        if (!f.calcolato.isEmpty()) continue;
        CampoCatalogo g = f;
        g.predefinito.clear();
        // NOT NULL and identity are removed so copied rows, nulls and explicit key values
        // included, are accepted as they stand.
        g.nonNullo = false;
        g.identita = false;
        c.campi.push_back(g);
    }
    return c;
}

// Same filter as soloDati, so the INSERT column list into the copy matches the copy's columns one
// for one.
QStringList colonneMemorizzate(const TabellaCatalogo& t) {
    QStringList out;
    for (const CampoCatalogo& f : t.campi)
        if (f.calcolato.isEmpty()) out << f.nome;
    return out;
}

// Example: A and B become the two quoted identifiers joined by a comma, with no space.
QString elencoQuotato(const QStringList& nomi) {
    QStringList out;
    for (const QString& n : nomi) out << q(n);
    return out.join(u',');
}

}  // namespace

// Built once per travasa; the constructor reads both catalogues and starts the origin snapshot,
// and a server error there ends the run before any table is touched.
struct TravasoTabelle::Contesto {
    // Member order matters: catD is declared before ddlO, so the destination's character set is
    // available when ddlO is built from it.
    Contesto(fb::Database& o, fb::Database& d, const OpzioniTravaso& op)
        : opzioni(op),
          catO(Catalogo::leggi(o)),
          catD(Catalogo::leggi(d)),
          ddlO(catO, OpzioniDdl{.insiemeCaratteriDatabase = catD.insiemeCaratteri}),
          ddlD(catD),
          lettura(o, fb::TransactionOptions::concurrency().readOnly().noWait()) {
        // Read-only concurrency transaction: every count and row read in the run comes from the
        // one origin snapshot taken here; noWait makes a lock conflict fail at once instead of
        // waiting.
        lettura.start();
    }
    // A reference to the caller's options, which must outlive the Contesto.
    const OpzioniTravaso& opzioni;
    Catalogo catO;
    Catalogo catD;
    GeneratoreDdl ddlO;  // the origin's tables as the destination declares them
    GeneratoreDdl ddlD;  // the destination's own tables, to make them again
    fb::Transaction lettura;
    // Origin tables created in this run, in order, pointing into catO; creaVincoli adds their
    // foreign keys and checks at the end.
    std::vector<const TabellaCatalogo*> creati;
    // Domains created for earlier tables of this run, so a domain shared by two new tables is
    // created only once.
    QSet<QString> dominiCreati;
};

TravasoTabelle::TravasoTabelle(fb::Database* origine, fb::Database* destinazione,
                               Prompter& prompter, Progress& progress, RegistroTravaso& registro)
    : o_(origine), d_(destinazione), prompter_(&prompter), progress_(&progress), reg_(&registro) {}

TravasoTabelle::~TravasoTabelle() = default;

// Example: a 30-character name keeps its first 22 characters, giving 9 + 22 = 31.
QString TravasoTabelle::nomeCopia(const QString& tabella) {
    // "$" keeps it out of every list of tables; 31 characters at most.
    return QStringLiteral("QG$COPIA_") + tabella.left(22);
}

QString TravasoTabelle::tipoConfronto(const GeneratoreDdl& ddl, const CampoCatalogo& f,
                                      QString* proprieta) {
    // A computed column compares by its expression alone and has no properties.
    if (!f.calcolato.isEmpty()) {
        if (proprieta) proprieta->clear();
        return QStringLiteral("COMPUTED BY ") + f.calcolato;
    }
    QString tipo;
    QString colonna;
    try {
        // On a server error the error text takes the type's place, so the comparison still reports
        // a difference instead of aborting.
        tipo = ddl.tipoDdl(f);
        colonna = ddl.colonnaDdl(f);
    } catch (const fb::Error& e) {
        tipo = testo(e);
    }
    if (proprieta) {
        // Properties are whatever follows the quoted name and type in the column DDL; example: a
        // DDL of the quoted name, NUMERIC(15,2), DEFAULT 0 gives DEFAULT 0. A DDL not starting
        // with that prefix gives empty properties.
        const QString prefisso = q(f.nome) + u' ' + tipo;
        *proprieta = colonna.startsWith(prefisso) ? colonna.mid(prefisso.size()).trimmed() : QString();
        if (f.obbligatorio() && !f.nonNullo) {
            // NOT NULL from the domain: shown, since the column then refuses NULL too.
            if (!proprieta->isEmpty()) *proprieta += u' ';
            *proprieta += QStringLiteral("NOT NULL");
        }
    }
    return tipo;
}

// Each count has its own read transaction, so it sees what is committed at that moment, unlike the
// snapshot count inside travasaTabella.
qint64 TravasoTabelle::conta(fb::Database& db, const QString& tabella) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql("SELECT COUNT(*) AS TOT FROM " + sql(q(tabella)));
    st.execute();
    const qint64 n = st.field(0).asInt64();
    st.close();
    tr.commit();
    return n;
}

// Runs the statements through one EsecutoreDdl on the destination; on failure both the server text
// and the statement that failed are handed back.
bool TravasoTabelle::ddl(const QStringList& istruzioni, QString& errore, QString& istruzione) {
    EsecutoreDdl esecutore(*d_);
    if (esecutore.esegui(istruzioni)) return true;
    errore = testo(*esecutore.errore());
    istruzione = esecutore.istruzioneFallita();
    return false;
}

// ----------------------------------------------------------------------------- compara

bool TravasoTabelle::confronta(const TabellaCatalogo& o, const TabellaCatalogo& d,
                               const GeneratoreDdl& ddlO, const GeneratoreDdl& ddlD) {
    // Every logged line goes through riga, which sets diverse, so the result is true exactly when
    // at least one difference was written.
    bool diverse = false;
    auto riga = [&](const QString& s) {
        reg_->riga(s);
        diverse = true;
    };
    // Each origin field is checked for presence, then type, and for properties only when the types
    // match, so one field logs at most one line here.
    for (const CampoCatalogo& fo : o.campi) {
        const CampoCatalogo* fd = d.campo(fo.nome);
        if (!fd) {
            riga(QStringLiteral("Campo ") + v(fo.nome) + QStringLiteral(" non trovato in destinazione"));
            continue;
        }
        QString po, pd;
        const QString to = tipoConfronto(ddlO, fo, &po);
        const QString td = tipoConfronto(ddlD, *fd, &pd);
        if (to != td)
            riga(QStringLiteral("Tipo campo ") + v(fo.nome) + QStringLiteral(" in origine (") + to +
                 QStringLiteral(") diverso dal tipo campo in destinazione (") + td + u')');
        else if (po != pd)
            riga(QStringLiteral("Proprietà campo origine: ") + po +
                 QStringLiteral("; proprietà campo destinazione: ") + pd);
    }
    for (const CampoCatalogo& fd : d.campi)
        if (!o.campo(fd.nome))
            riga(QStringLiteral("Campo ") + v(fd.nome) + QStringLiteral(" non trovato in origine"));

    auto primaria = [](const TabellaCatalogo& t, const IndiceCatalogo& i) {
        return t.haChiavePrimaria && i.nome == t.chiavePrimaria.indice;
    };
    // The primary-key indexes are found up front for the role check after the loops.
    const IndiceCatalogo* pkO = o.haChiavePrimaria ? o.indice(o.chiavePrimaria.indice) : nullptr;
    const IndiceCatalogo* pkD = d.haChiavePrimaria ? d.indice(d.chiavePrimaria.indice) : nullptr;
    for (const IndiceCatalogo& io : o.indici) {
        // Indexes the server named are told apart by their role, below.
        if (Catalogo::nomeDiSistema(io.nome)) continue;
        const IndiceCatalogo* id = d.indice(io.nome);
        if (!id) {
            riga(QStringLiteral("Indice ") + v(io.nome) + QStringLiteral(" non trovato in destinazione"));
            continue;
        }
        if (io.discendente && !id->discendente)
            riga(QStringLiteral("Tipo ordinamento indice ") + v(io.nome) +
                 QStringLiteral(" in origine (decrescente) diverso dal tipo ordinamento indice in "
                                "destinazione (crescente)"));
        else if (!io.discendente && id->discendente)
            riga(QStringLiteral("Tipo ordinamento indice ") + v(io.nome) +
                 QStringLiteral(" in origine (crescente) diverso dal tipo ordinamento indice in "
                                "destinazione (decrescente)"));
        // Role is checked independently of the sort order above, so one index can log several
        // lines.
        if (primaria(o, io) && !primaria(d, *id))
            riga(QStringLiteral("L'indice ") + v(io.nome) +
                 QStringLiteral(" in origine è chiave primaria, mentre in destinazione no"));
        else if (!primaria(o, io) && primaria(d, *id))
            riga(QStringLiteral("L'indice ") + v(io.nome) +
                 QStringLiteral(" in origine non è chiave primaria, mentre in destinazione si"));
        if (io.campi != id->campi)
            riga(QStringLiteral("L'indice ") + v(io.nome) + QStringLiteral(" in origine coinvolge i campi: ") +
                 io.campi.join(u',') + QStringLiteral(" mentre in destinazione coinvolge i campi: ") +
                 id->campi.join(u','));
    }
    for (const IndiceCatalogo& id : d.indici)
        if (!Catalogo::nomeDiSistema(id.nome) && !o.indice(id.nome))
            riga(QStringLiteral("Indice ") + v(id.nome) + QStringLiteral(" non trovato in origine"));
    // A primary key whatever its index is called.
    if (pkO && Catalogo::nomeDiSistema(pkO->nome)) {
        // A system-named origin key is matched against whatever index holds the destination's key,
        // by column list only.
        if (!pkD)
            riga(QStringLiteral("L'indice ") + v(pkO->nome) +
                 QStringLiteral(" in origine è chiave primaria, mentre in destinazione no"));
        else if (pkO->campi != pkD->campi)
            riga(QStringLiteral("L'indice ") + v(pkO->nome) + QStringLiteral(" in origine coinvolge i campi: ") +
                 pkO->campi.join(u',') +
                 QStringLiteral(" mentre in destinazione coinvolge i campi: ") + pkD->campi.join(u','));
    } else if (!pkO && pkD && Catalogo::nomeDiSistema(pkD->nome)) {
        // Only a system-named destination key is reported here; a user-named one was already
        // covered by the index loops, as a role mismatch or as missing in origin.
        riga(QStringLiteral("L'indice ") + v(pkD->nome) +
             QStringLiteral(" in origine non è chiave primaria, mentre in destinazione si"));
    }
    return diverse;
}

// Read-only: both catalogues are read once, and for each name only the destination's row count is
// queried.
TravasoTabelle::Esito TravasoTabelle::compara(const QStringList& tabelle) {
    if (!ControlliTravaso(o_, d_, tabelle,
                          QStringLiteral("E' necessario selezionare almeno una tabella per effettuare "
                                         "la comparazione"),
                          kDomandaComparazione, *prompter_))
        return Esito::NonEseguito;
    reg_->pulisci();
    try {
        reg_->riga(QStringLiteral("Verifica tabelle"));
        const Catalogo catO = Catalogo::leggi(*o_);
        const Catalogo catD = Catalogo::leggi(*d_);
        // Every character set written out: the two databases may have different defaults.
        OpzioniDdl sempre;
        sempre.insiemeCaratteriSempre = true;
        const GeneratoreDdl ddlO(catO, sempre);
        const GeneratoreDdl ddlD(catD, sempre);
        for (const QString& nome : tabelle) {
            reg_->vuota();
            reg_->riga(QStringLiteral("Analisi tabella ") + v(nome));
            const TabellaCatalogo* d = catD.tabella(nome);
            // A table missing on both sides reports only the destination message.
            if (!d) {
                reg_->riga(QStringLiteral("Tabella non trovata in destinazione (da creare)"));
                continue;
            }
            const TabellaCatalogo* o = catO.tabella(nome);
            if (!o) {
                reg_->riga(QStringLiteral("Tabella non trovata in origine"));
                continue;
            }
            const bool diverse = confronta(*o, *d, ddlO, ddlD);
            reg_->riga(diverse ? QStringLiteral("Conformità: NO") : QStringLiteral("Conformità: SI"));
            // The destination's count is shown so the user sees whether a transfer would overwrite
            // rows.
            reg_->riga(conta(*d_, nome) < 1 ? QStringLiteral("Tabella vuota")
                                            : QStringLiteral("Tabella non vuota"));
        }
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return Esito::Fallito;
    }
    prompter_->info(QStringLiteral("Comparazione terminata"));
    return Esito::Completato;
}

// ----------------------------------------------------------------------------- travasa

bool TravasoTabelle::controlliPrima(const QStringList& tabelle, const OpzioniTravaso& o) {
    // With Conferma::Sempre the standard question goes through ControlliTravaso; otherwise an
    // empty question is passed and the question below is asked only when rows would actually be
    // lost.
    const bool sempre = conferma_ == Conferma::Sempre;
    if (!ControlliTravaso(o_, d_, tabelle,
                          QStringLiteral("E' necessario selezionare almeno una tabella per effettuare "
                                         "il travaso"),
                          sempre ? kDomandaTravaso : QString(), *prompter_))
        return false;
    // Without azzera or ricrea no destination rows are removed, so no question is needed.
    if (sempre || !(o.azzera || o.ricrea)) return true;
    // Rows of the destination would go: the command line alone does not confirm that.
    bool sovrascrive = false;
    const Catalogo catD = Catalogo::leggi(*d_);
    // Every listed table is counted even after a non-empty one is found; a count error throws to
    // travasa's catch.
    for (const QString& t : tabelle)
        if (catD.tabella(t) && conta(*d_, t) > 0) sovrascrive = true;
    return !sovrascrive ||
           prompter_->question(kDomandaTravaso, Prompter::YesNo) == Prompter::Answer::Yes;
}

TravasoTabelle::Esito TravasoTabelle::travasa(const QStringList& tabelle,
                                              const OpzioniTravaso& opzioni) {
    try {
        // The checks read the catalogue and count rows, so they can throw; they run before the log
        // is cleared.
        if (!controlliPrima(tabelle, opzioni)) return Esito::NonEseguito;
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return Esito::Fallito;
    }
    reg_->pulisci();
    // Counters accumulate across tables in copiaRighe and the exclusion path, so they are reset on
    // each run.
    copiati_ = rifiutati_ = 0;
    escluse_ = 0;
    errori_ = false;
    bool interrotto = false;
    try {
        Contesto c(*o_, *d_, opzioni);
        reg_->evento(QStringLiteral(": Inizio travaso tabelle"));
        reg_->vuota();
        const int totale = int(tabelle.size());
        // A stop request is tested between tables as well as during row copying; either one ends
        // the loop and skips creaVincoli and statistiche.
        for (int i = 0; i < totale && !interrotto; ++i) {
            if (progress_->stopRequested() ||
                travasaTabella(c, tabelle[i], i + 1, totale) == Esito1::Interrotta)
                interrotto = true;
        }
        if (interrotto) {
            // Tables finished earlier keep their committed rows; only the origin snapshot is
            // released.
            c.lettura.rollback();
            reg_->evento(QStringLiteral(": Elaborazione interrotta"));
            return Esito::Interrotto;
        }
        // Constraints are added after every table is loaded and before the snapshot is released.
        creaVincoli(c);
        c.lettura.commit();
        reg_->evento(QStringLiteral(": Fine travaso tabelle"));
        reg_->vuota();
        reg_->evento(QStringLiteral(": Ricalcolo selettività indici"));
        // A statistics failure returns Fallito even though all rows were already committed.
        if (!statistiche(tabelle)) return Esito::Fallito;
        reg_->vuota();
        reg_->evento(QStringLiteral(": Elaborazione completata"));
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return Esito::Fallito;
    }
    // errori_ gathers excluded tables, rejected rows and failed DDL; any of them turns the result
    // into CompletatoConErrori.
    if (errori_) {
        prompter_->warning(kCompletataConErrori);
        return Esito::CompletatoConErrori;
    }
    prompter_->info(QStringLiteral("Elaborazione completata"));
    return Esito::Completato;
}

// Failure is only logged and callers carry on, so a copy table that could not be dropped stays in
// the destination.
void TravasoTabelle::elimina(const QString& tabella) {
    QString errore, istruzione;
    if (!ddl({QStringLiteral("DROP TABLE ") + q(tabella)}, errore, istruzione))
        reg_->evento(QStringLiteral(": Eliminazione tabella ") + v(tabella) +
                     QStringLiteral(" fallita: ") + errore);
}

// Returns Copiata, Esclusa or Interrotta; exclusion raises escluse_ and errori_ through esclusa().
// A server error from copiaRighe propagates after annulla has undone this table's changes.
TravasoTabelle::Esito1 TravasoTabelle::travasaTabella(Contesto& c, const QString& nome, int n,
                                                      int totale) {
    progress_->setStatus(QStringLiteral("Tabella ") + v(nome) + QStringLiteral(" (") +
                         QString::number(n) + QStringLiteral(" di ") + QString::number(totale) + u')');
    progress_->setPercent(percento(n, totale));
    auto esclusa = [&]() {
        ++escluse_;
        errori_ = true;
        return Esito1::Esclusa;
    };

    // The origin first: nothing in the destination changes for a table it lacks.
    const TabellaCatalogo* o = c.catO.tabella(nome);
    // -1 marks a table whose rows could not be counted in the snapshot; it is treated as missing
    // from the origin.
    qint64 righe = -1;
    if (o) {
        try {
            fb::Statement st(*o_, c.lettura);
            st.setParamCheck(false);
            st.setSql("SELECT COUNT(*) AS TOT FROM " + sql(q(nome)));
            st.execute();
            righe = st.field(0).asInt64();
            st.close();
        } catch (const fb::Error&) {
            righe = -1;
        }
    }
    if (!o || righe < 0) {
        reg_->evento(QStringLiteral(": Tabella ") + v(nome) +
                     QStringLiteral(" non trovata in origine (la tabella verrà esclusa)"));
        reg_->vuota();
        return esclusa();
    }

    const TabellaCatalogo* d = c.catD.tabella(nome);
    // ricrea and azzera apply only to a table the destination already has, and ricrea wins over
    // azzera; a missing table is created when creaMancanti or ricrea is set.
    const bool ricrea = d && c.opzioni.ricrea;
    const bool azzera = d && !ricrea && c.opzioni.azzera;
    if (!d && !c.opzioni.creaMancanti && !c.opzioni.ricrea) {
        reg_->evento(QStringLiteral(": Tabella ") + v(nome) +
                     QStringLiteral(" non trovata nella destinazione (la tabella verrà esclusa)"));
        reg_->vuota();
        return esclusa();
    }

    // vecchie will hold the number of rows saved in the copy, which ripristina checks again.
    QString errore, istruzione;
    qint64 vecchie = 0;
    const QString copia = nomeCopia(nome);
    if (ricrea) {
        auto fallita = [&](const QString& motivo) {
            reg_->evento(QStringLiteral(": Ricreazione tabella ") + v(nome) +
                         QStringLiteral(" fallita (la tabella verrà esclusa): ") + motivo);
            reg_->vuota();
            return esclusa();
        };
        // A copy left by an earlier run is never overwritten: the table is excluded instead.
        if (c.catD.tabella(copia))
            return fallita(QStringLiteral("esiste già la tabella ") + v(copia) +
                           QStringLiteral(" di una ricreazione non conclusa"));
        // The copy is built from the destination's own structure, reduced by soloDati.
        if (!ddl({c.ddlD.creaTabella(soloDati(*d, copia))}, errore, istruzione))
            return fallita(errore);
        try {
            // Server-side, in one statement: the rows never leave the destination.
            fb::Transaction tr(*d_);
            tr.start();
            fb::Statement st(*d_, tr);
            st.setParamCheck(false);
            const QString colonne = elencoQuotato(colonneMemorizzate(*d));
            st.setSql(sql(QStringLiteral("INSERT INTO ") + q(copia) + QStringLiteral(" (") + colonne +
                          QStringLiteral(") SELECT ") + colonne + QStringLiteral(" FROM ") + q(nome)));
            st.prepare();
            // A stop during the INSERT rolls back and drops the partial copy; the original table
            // is still untouched at that point.
            if (!ChiamataInterrompibile(*d_, *progress_).esegui([&st] { st.execute(); })) {
                st.close();
                tr.rollback();
                elimina(copia);
                return Esito1::Interrotta;
            }
            vecchie = st.rowsAffected();
            st.close();
            // The count runs in the same transaction as the INSERT, so both see the same rows; a
            // mismatch throws, drops the copy and excludes the table before the original is
            // dropped.
            fb::Statement cnt(*d_, tr);
            cnt.setSql("SELECT COUNT(*) FROM " + sql(q(nome)));
            cnt.execute();
            const qint64 contate = cnt.field(0).asInt64();
            cnt.close();
            if (contate != vecchie) throw fb::Error("Copia di sicurezza incompleta");
            tr.commit();
        } catch (const fb::Error& e) {
            elimina(copia);
            return fallita(testo(e));
        }
        reg_->evento(QStringLiteral(": Copia di sicurezza tabella ") + v(nome) + QStringLiteral(" in ") +
                     v(copia) + QStringLiteral(" (record: ") + Formats::formatCount(vecchie) + u')');
        // The original is dropped only after the copy is committed and verified; from here on a
        // failure goes through ripristina.
        if (!ddl({QStringLiteral("DROP TABLE ") + q(nome)}, errore, istruzione)) {
            elimina(copia);
            return fallita(errore);
        }
    }

    bool creata = false;
    if (!d || ricrea) {
        QStringList istruzioni;
        QSet<QString> domini;
        // Queued before CREATE TABLE are only user domains absent from the destination, not
        // created earlier in the run and not already queued for this table.
        for (const CampoCatalogo& f : o->campi) {
            if (!f.dominioUtente || c.catD.dominio(f.dominio) || c.dominiCreati.contains(f.dominio) ||
                domini.contains(f.dominio))
                continue;
            if (const DominioCatalogo* dom = c.catO.dominio(f.dominio)) {
                istruzioni << c.ddlO.creaDominio(*dom);
                domini.insert(f.dominio);
            }
        }
        bool ok = false;
        try {
            istruzioni << c.ddlO.creaTabella(*o);
            if (ricrea) guasto(Fase::DopoEliminazione, nome);
            // Domains and table go in one ddl call; on failure istruzione names the statement that
            // failed.
            ok = ddl(istruzioni, errore, istruzione);
        } catch (const fb::Error& e) {
            errore = testo(e);
            // When creaTabella or guasto throws, the last queued statement is shown as the failing
            // one.
            istruzione = istruzioni.isEmpty() ? QString() : istruzioni.last();
        }
        if (!ok) {
            reg_->evento(QStringLiteral(": Creazione tabella ") + v(nome) +
                         QStringLiteral(" fallita (la tabella verrà esclusa): ") + errore);
            reg_->riga(istruzione);
            reg_->vuota();
            // nuovaCreata is false because the new table was not made, so ripristina only rebuilds
            // the old one from the copy.
            if (ricrea) ripristina(*d, c.ddlD, vecchie, false);
            return esclusa();
        }
        // Domains are recorded as created only after their DDL succeeded.
        c.dominiCreati.unite(domini);
        creata = true;
        reg_->evento(QStringLiteral(": Creazione tabella ") + v(nome));
    }

    // Whatever happens to the rows, a table this run made is undone and one it re-made
    // gets its old rows back.
    auto annulla = [&]() {
        if (ricrea)
            ripristina(*d, c.ddlD, vecchie, true);
        else if (creata)
            elimina(nome);
    };
    reg_->evento(QStringLiteral(": Analisi tabella ") + v(nome));
    bool fuori = false;
    bool finita = false;
    try {
        // The target layout is the origin's when this run created the table, otherwise the
        // existing destination table's.
        finita = copiaRighe(c, *o, creata ? *o : *d, righe, azzera, fuori);
    } catch (const fb::Error&) {
        annulla();
        throw;
    }
    if (!finita || fuori) {
        annulla();
        // finita false means the copy was stopped; fuori means copiaRighe excluded the table. Both
        // undo this table's changes.
        return finita ? esclusa() : Esito1::Interrotta;
    }
    if (creata) {
        // The indexes once the rows are in: one pass over the table instead of one
        // update per row.
        const QStringList dopo = c.ddlO.indici(*o) + c.ddlO.riavvioIdentita(*o);
        for (const QString& s : dopo)
            if (!ddl({s}, errore, istruzione)) {
                reg_->evento(QStringLiteral(": Tabella ") + v(nome) +
                             QStringLiteral(", istruzione non eseguita: ") + errore);
                reg_->riga(istruzione);
                reg_->vuota();
                errori_ = true;
            }
        // Only created tables get constraints later; existing destination tables keep their own.
        c.creati.push_back(o);
    }
    if (ricrea) {
        // Reached only after the new rows were committed, so the safety copy is no longer needed.
        elimina(copia);
        reg_->evento(QStringLiteral(": Eliminata copia di sicurezza ") + v(copia));
        reg_->vuota();
    }
    return Esito1::Copiata;
}

// Returns false only when stopped, true with esclusa set when the table is excluded, true
// otherwise. Rows go in one destination transaction per table, committed only once the whole table
// has loaded.
bool TravasoTabelle::copiaRighe(Contesto& c, const TabellaCatalogo& o, const TabellaCatalogo& d,
                                qint64 totale, bool azzera, bool& esclusa) {
    const QString& nome = d.nome;
    QStringList colonne;
    for (const CampoCatalogo& f : d.campi) {
        if (!f.calcolato.isEmpty()) continue;  // computed: made, never written
        const CampoCatalogo* fo = o.campo(f.nome);
        // An array column is left out when either side declares it as an array.
        if (fo && (fo->tipo.colonna.kind == fb::Kind::Array || f.tipo.colonna.kind == fb::Kind::Array)) {
            reg_->evento(QStringLiteral(": Tabella ") + v(nome) + QStringLiteral(" campo ") + v(f.nome) +
                         QStringLiteral(" di tipo array non copiato (il campo verrà escluso)"));
            continue;
        }
        if (fo)
            colonne << f.nome;
        else
            reg_->evento(QStringLiteral(": Tabella ") + v(nome) + QStringLiteral(" non trovato campo ") +
                         v(f.nome) + QStringLiteral(" in origine (il campo verrà escluso)"));
    }
    // With no column left to copy, the table is excluded before any write transaction starts, so
    // the destination is unchanged.
    if (colonne.isEmpty()) {
        reg_->evento(QStringLiteral(": Tabella ") + v(nome) +
                     QStringLiteral(" origine incompatibile con la versione in destinazione (la "
                                    "tabella verrà esclusa)"));
        reg_->vuota();
        esclusa = true;
        return true;
    }
    for (const CampoCatalogo& f : o.campi)
        if (!d.campo(f.nome))
            reg_->evento(QStringLiteral(": Tabella ") + v(nome) + QStringLiteral(" non trovato campo ") +
                         v(f.nome) + QStringLiteral(" in destinazione (il campo verrà escluso)"));

    fb::Transaction scrittura(*d_);
    scrittura.start();
    // The DELETE shares the transaction with the inserts, so a later stop rolls back the deletion
    // too.
    if (azzera) {
        try {
            fb::Statement st(*d_, scrittura);
            st.setParamCheck(false);
            st.setSql("DELETE FROM " + sql(q(nome)));
            st.prepare();
            if (!ChiamataInterrompibile(*d_, *progress_).esegui([&st] { st.execute(); })) {
                st.close();
                scrittura.rollback();
                return false;
            }
        } catch (const fb::Error& e) {
            scrittura.rollback();
            reg_->evento(QStringLiteral(": Azzeramento tabella ") + v(nome) +
                         QStringLiteral(" fallito (la tabella verrà esclusa): ") + testo(e));
            reg_->vuota();
            esclusa = true;
            return true;
        }
        reg_->evento(QStringLiteral(": Azzeramento tabella ") + v(nome));
    }
    reg_->evento(QStringLiteral(": Inizio riversamento tabella ") + v(nome));

    // The loader gets only those destination primary-key columns that are actually being copied.
    QStringList chiave;
    if (d.haChiavePrimaria)
        for (const QString& k : d.chiavePrimaria.campi)
            if (colonne.contains(k)) chiave << k;
    bool interrotto = false;
    CaricatoreRighe::Conteggi conteggi;
    {
        CaricatoreRighe caricatore(*d_, scrittura, nome, colonne, CaricatoreRighe::Operazione::Inserisci,
                                   chiave);
        // Each rejected row is logged with its message; the totals come from the loader's counts.
        caricatore.setSuRifiuto([this](const RigaRifiutata& r) {
            reg_->riga(QStringLiteral("Errore di INSERT:"));
            reg_->riga(r.messaggio);
            reg_->vuota();
        });
        fb::Statement sorgente(*o_, c.lettura);
        sorgente.setParamCheck(false);
        sorgente.setSql(sql(QStringLiteral("SELECT ") + elencoQuotato(colonne) +
                            QStringLiteral(" FROM ") + q(nome)));
        sorgente.execute();
        // One value buffer is reused for every row, sized to the same column list the SELECT
        // follows, so field i is column i.
        std::vector<fb::Value> valori(size_t(colonne.size()));
        qint64 n = 0;
        int pc = -1;
        for (; !sorgente.eof(); sorgente.next()) {
            if (progress_->stopRequested()) {
                interrotto = true;
                break;
            }
            ++n;
            for (size_t i = 0; i < valori.size(); ++i) valori[i] = sorgente.field(int(i)).value();
            // A false from aggiungi ends reading; whether that counts as a stop is read from the
            // loader state below.
            if (!caricatore.aggiungi(valori, n)) break;
            const int p = percento(n, totale);
            // suRiga_ fires only when the rounded percentage changes, so a table of 1000 rows
            // reports at most 101 times (0 through 100).
            if (p != pc) {
                pc = p;
                if (suRiga_) suRiga_(n, totale);
            }
        }
        sorgente.close();
        // termina is skipped after a stop, since the transaction is rolled back anyway.
        if (!interrotto) caricatore.termina();
        interrotto = interrotto || caricatore.stato() == CaricatoreRighe::Stato::Interrotto;
        conteggi = caricatore.conteggi();
    }
    if (interrotto) {
        scrittura.rollback();
        return false;
    }
    // Totals are added only after a successful commit, so a stopped table adds nothing to them.
    scrittura.commit();
    copiati_ += conteggi.inserite;
    rifiutati_ += conteggi.rifiutate;
    if (conteggi.rifiutate > 0) errori_ = true;
    reg_->evento(QStringLiteral(": Record copiati: ") + Formats::formatCount(conteggi.inserite) +
                 QStringLiteral(", rifiutati: ") + Formats::formatCount(conteggi.rifiutate));
    reg_->evento(QStringLiteral(": terminato riversamento tabella ") + v(nome));
    reg_->vuota();
    return true;
}

// nuovaCreata says whether a new table of the same name must be dropped first. On any failure the
// copy is kept and its name logged, so this method never discards the saved rows.
void TravasoTabelle::ripristina(const TabellaCatalogo& vecchia, const GeneratoreDdl& ddlD,
                                qint64 righe, bool nuovaCreata) {
    const QString& nome = vecchia.nome;
    const QString copia = nomeCopia(nome);
    QString errore, istruzione;
    auto fallito = [&](const QString& motivo) {
        reg_->evento(QStringLiteral(": Ripristino tabella ") + v(nome) +
                     QStringLiteral(" non riuscito, i record restano nella tabella ") + v(copia) +
                     QStringLiteral(": ") + motivo);
        errori_ = true;
    };
    if (nuovaCreata && !ddl({QStringLiteral("DROP TABLE ") + q(nome)}, errore, istruzione))
        return fallito(errore);
    // Table and indexes are rebuilt before the rows go back, while foreign keys and checks come
    // only after the rows are in.
    if (!ddl(QStringList{ddlD.creaTabella(vecchia)} + ddlD.indici(vecchia), errore, istruzione))
        return fallito(errore);
    qint64 rimesse = 0;
    try {
        fb::Transaction tr(*d_);
        tr.start();
        fb::Statement st(*d_, tr);
        st.setParamCheck(false);
        const QString colonne = elencoQuotato(colonneMemorizzate(vecchia));
        st.setSql(sql(QStringLiteral("INSERT INTO ") + q(nome) + QStringLiteral(" (") + colonne +
                      QStringLiteral(") SELECT ") + colonne + QStringLiteral(" FROM ") + q(copia)));
        st.execute();
        rimesse = st.rowsAffected();
        st.close();
        tr.commit();
    } catch (const fb::Error& e) {
        return fallito(testo(e));
    }
    for (const QString& s :
         ddlD.riavvioIdentita(vecchia) + ddlD.chiaviEsterne(vecchia) + ddlD.controlli(vecchia))
        if (!ddl({s}, errore, istruzione)) {
            reg_->evento(QStringLiteral(": Tabella ") + v(nome) +
                         QStringLiteral(", istruzione non eseguita: ") + errore);
            reg_->riga(istruzione);
            errori_ = true;
        }
    // The copy is dropped only when every saved row came back; righe is the count taken when the
    // copy was made.
    if (rimesse != righe)
        return fallito(QStringLiteral("record ripristinati ") + Formats::formatCount(rimesse) +
                       QStringLiteral(" su ") + Formats::formatCount(righe));
    elimina(copia);
    reg_->evento(QStringLiteral(": Tabella ") + v(nome) + QStringLiteral(" ripristinata (record: ") +
                 Formats::formatCount(rimesse) + u')');
}

void TravasoTabelle::creaVincoli(Contesto& c) {
    // Once every selected table holds its rows: a CHECK may read other tables, and a
    // foreign key may point at a table loaded later.
    for (const TabellaCatalogo* t : c.creati) {
        // Foreign keys first, then checks, each in its own ddl call, so one failure does not block
        // the others.
        QList<QPair<QString, QString>> vincoli;
        for (const ChiaveEsternaCatalogo& k : t->chiaviEsterne)
            vincoli.append({k.nome, c.ddlO.chiaveEsterna(*t, k)});
        const QStringList controlli = c.ddlO.controlli(*t);
        // The i-th check statement is paired with the i-th check's name for the log, so
        // ddlO.controlli is taken to return one statement per check, in order.
        for (int i = 0; i < controlli.size(); ++i) vincoli.append({t->controlli[size_t(i)].nome, controlli[i]});
        for (const auto& [nomeVincolo, istruzione] : vincoli) {
            QString errore, fallita;
            if (ddl({istruzione}, errore, fallita)) continue;
            reg_->evento(QStringLiteral(": Vincolo ") + v(nomeVincolo) + QStringLiteral(" della tabella ") +
                         v(t->nome) + QStringLiteral(" non aggiunto: ") + errore);
            reg_->riga(istruzione);
            reg_->vuota();
            errori_ = true;
        }
    }
}

// Returns false after telling the user, and travasa then reports Fallito.
bool TravasoTabelle::statistiche(const QStringList& tabelle) {
    QStringList indici;
    {
        // Index names are gathered first in a read transaction, with one prepared query executed
        // again for each table.
        fb::Transaction tr(*d_, fb::TransactionOptions::reading());
        tr.start();
        fb::Statement st(*d_, tr);
        st.setSql(
            "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = ? "
            "ORDER BY RDB$INDEX_ID");
        st.prepare();
        for (const QString& t : tabelle) {
            st.paramAt(0).setString(sql(t));
            st.execute();
            for (; !st.eof(); st.next()) indici << QString::fromStdString(st.field(0).asString());
            st.close();
        }
        tr.commit();
    }
    fb::Transaction tr(*d_);
    tr.start();
    // All SET STATISTICS statements share one transaction; the first failure rolls it back, logs
    // the statement and ends the run.
    for (const QString& i : indici) {
        const QString istruzione = QStringLiteral("SET STATISTICS INDEX ") + q(i);
        try {
            fb::Statement st(*d_, tr);
            st.setParamCheck(false);
            st.setSql(sql(istruzione));
            st.execute();
        } catch (const fb::Error&) {
            tr.rollback();
            reg_->riga(QStringLiteral("Errore di SET STATISTICS:"));
            reg_->riga(istruzione);
            prompter_->error(QStringLiteral("Elaborazione annullata"));
            return false;
        }
    }
    tr.commit();
    return true;
}

}  // namespace qg
