/*
 * Copies a table under a new name, since Firebird cannot rename one. rinominata derives the new
 * catalogue record with its constraint and index names rewritten. esegui creates that table and
 * copies the rows with one server-side INSERT ... SELECT, checked against a count taken in the
 * same transaction. It then adds indexes, foreign keys, checks and the identity restart, and drops
 * the old table last. Once the new table exists, each later failure goes through eliminaNuova,
 * which drops it again and leaves the old table as it was.
 */
#include "core/ricostruzioni/RinominaTabella.h"

#include <map>

#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/SqlText.h"
#include "core/ricostruzioni/ContestoRicostruzione.h"
#include "core/ricostruzioni/ModificaChiave.h"
#include "core/schema/Catalogo.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

QString q(const QString& n) { return SqlText::quoteIdentifier(n); }

// The identifier length limit that each rewritten name must fit; a replacement that grows past it
// is discarded.
constexpr int kLunghezzaNome = 31;

const QString kCreazioneFallita =
    QStringLiteral("Errore interno durante la creazione della nuova tabella");

}  // namespace

TabellaCatalogo RinominaTabella::rinominata(const TabellaCatalogo& v, const QString& nuova) {
    // The name with the old table's name replaced by the new one; empty when it does
    // not hold it or would grow too long.
    auto sostituito = [&](const QString& nome) -> QString {
        // The test is a case-sensitive substring match, and replace() changes every occurrence:
        // with old ORDINI and new ARCHIVIO, PK_ORDINI becomes PK_ARCHIVIO, while INTEG_5 yields
        // empty.
        if (!nome.contains(v.nome)) return {};
        QString r = nome;
        r.replace(v.nome, nuova);
        return r.size() <= kLunghezzaNome ? r : QString();
    };
    TabellaCatalogo n = v;
    n.nome = nuova;
    std::map<QString, QString> indici;  // old index name -> new, empty for the server's
    std::map<QString, QString> vincoli;  // old constraint name -> new, empty likewise
    // Records the constraint's new name and gives its index its own rewritten name, or else the
    // constraint's new one. When neither holds the old table name, both stay empty and the server
    // names them. The maps are keyed by old name so the index loop below can find them.
    auto rinomina = [&](auto& vincolo, QString nome) {
        vincoli[vincolo.nome] = nome;
        QString indice = sostituito(vincolo.indice);
        indici[vincolo.indice] = indice.isEmpty() ? nome : indice;
        vincolo.nome = nome;
        vincolo.indice = indici[vincolo.indice];
    };
    // The primary key is never left empty: without the old table name in it, it falls back to
    // nomeNuovaChiave of the new name.
    if (n.haChiavePrimaria) {
        const QString nome = sostituito(v.chiavePrimaria.nome);
        rinomina(n.chiavePrimaria, nome.isEmpty() ? ModificaChiave::nomeNuovaChiave(nuova) : nome);
    }
    for (VincoloCatalogo& u : n.univoci) rinomina(u, sostituito(u.nome));
    for (ChiaveEsternaCatalogo& k : n.chiaviEsterne) {
        rinomina(k, sostituito(k.nome));
        // A self-referencing foreign key follows the table to its new name.
        if (k.tabellaRiferita == v.nome) k.tabellaRiferita = nuova;
    }
    for (ControlloCatalogo& c : n.controlli) c.nome = sostituito(c.nome);
    // The indexes of no constraint are numbered in the order of their names.
    QStringList semplici;
    for (const IndiceCatalogo& i : v.indici)
        if (i.vincolo.isEmpty()) semplici << i.nome;
    semplici.sort();
    for (IndiceCatalogo& i : n.indici) {
        if (!i.vincolo.isEmpty()) {
            // Still marked as a constraint's, even when the server is to name it.
            const QString vincolo = vincoli[i.vincolo];
            i.vincolo = vincolo.isEmpty() ? i.vincolo : vincolo;
            // Takes the name rinomina computed for it, which is empty when the server is to name
            // it.
            i.nome = indici[i.nome];
            continue;
        }
        // The 1-based place among the sorted plain indexes; the third name in alphabetical order
        // gives 3.
        const int posizione = int(semplici.indexOf(i.nome)) + 1;
        QString nome = sostituito(i.nome);
        // The fallback is at most 24 characters of the old table name, then "_IDX_" and two
        // digits, 31 in all. Position 3 gives "03", while a three-digit position such as 123 is
        // cut to "12".
        if (nome.isEmpty())
            nome = v.nome.left(kLunghezzaNome - 7) + QStringLiteral("_IDX_") +
                   QString::number(posizione).rightJustified(2, u'0').left(2);
        i.nome = nome;
    }
    return n;
}

bool RinominaTabella::esegui(ContestoRicostruzione& c, const QString& vecchia,
                             const QString& nuova) {
    const Catalogo catalogo = Catalogo::leggi(c.db());
    const TabellaCatalogo* v = c.tabella(catalogo, vecchia);
    if (!v) return false;
    if (catalogo.tabella(nuova) || catalogo.vista(nuova)) {
        c.errore(QStringLiteral("La tabella ") + nuova + QStringLiteral(" esiste già"));
        return false;
    }
    const TabellaCatalogo n = rinominata(*v, nuova);
    const GeneratoreDdl ddl(catalogo);

    // Drops the new table, reports if even that fails, and returns false so each failure path can
    // end with return eliminaNuova().
    auto eliminaNuova = [&]() {
        if (!EsecutoreDdl(c.db()).esegui(QStringLiteral("DROP TABLE ") + q(n.nome)))
            c.errore(QStringLiteral("Impossibile eliminare la tabella ") + n.nome);
        return false;
    };

    // A failure here has created nothing to undo, so it returns without eliminaNuova.
    if (!c.eseguiDdl({ddl.creaTabella(n)}, kCreazioneFallita)) return false;

    // The rows, copied by the server and counted in the same transaction.
    QStringList campi;
    for (const CampoCatalogo& f : v->campi)
        if (f.calcolato.isEmpty()) campi << q(f.nome);
    // arg() fills %1 with the new table, %2 with the old one and both %3 with the field list.
    const QString copia = QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM %2")
                              .arg(q(n.nome), q(v->nome), campi.join(QStringLiteral(", ")));
    try {
        // Count and copy share one concurrency transaction, so both see the same rows.
        fb::Transaction tr(c.db(), fb::TransactionOptions::concurrency().lockTimeout(10));
        tr.start();
        const qint64 righe = c.conta(tr, v->nome);
        fb::Statement st(c.db(), tr);
        st.setParamCheck(false);
        st.setSql(copia.toStdString());
        // A false result from the interruptible call is reported as an interrupted operation; the
        // partial copy is rolled back before the table is dropped.
        if (!ChiamataInterrompibile(c.db(), c.progress()).esegui([&] { st.execute(); })) {
            tr.rollback();
            c.errore(QStringLiteral("Errore interno durante il riversamento dati nella nuova tabella\n") +
                     kOperazioneInterrotta);
            return eliminaNuova();
        }
        const qint64 copiate = st.rowsAffected();
        // Any mismatch, such as 1000 counted and 998 copied, rolls the copy back, logs the INSERT
        // and drops the new table.
        if (copiate != righe) {
            tr.rollback();
            c.scriviErrore(copia);
            c.errore(QStringLiteral("Errore interno durante il riversamento dati nella nuova tabella\n"
                                    "Righe contate: %1, copiate: %2")
                         .arg(righe)
                         .arg(copiate));
            return eliminaNuova();
        }
        tr.commit();
    } catch (const fb::Error& e) {
        c.scriviErrore(copia);
        c.errore(QStringLiteral("Errore interno durante il riversamento dati nella nuova tabella\n") +
                 QString::fromStdString(e.text()));
        return eliminaNuova();
    }

    // These are added only once the rows are in; a failure here, such as a check the copied rows
    // break, also drops the new table.
    if (!c.eseguiDdl(ddl.indici(n) + ddl.chiaviEsterne(n) + ddl.controlli(n) + ddl.riavvioIdentita(n),
                     kCreazioneFallita))
        return eliminaNuova();

    // The old table goes last and alone; if the server refuses, the complete copy is dropped so
    // only the old table remains.
    if (!c.eseguiDdl({QStringLiteral("DROP TABLE ") + q(v->nome)},
                     QStringLiteral("Errore interno durante l'eliminazione della tabella origine")))
        return eliminaNuova();
    return true;
}

}  // namespace qg
