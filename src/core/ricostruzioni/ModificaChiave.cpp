/*
 * Replaces a table's primary key, or creates one. esegui resolves the field names in the catalogue
 * and refuses when a foreign key refers to the current primary key. In a read transaction it
 * checks that no chosen field holds NULL and that no combination of values repeats. It then runs
 * one DDL batch: drop the old key, set NOT NULL where needed, and add the key under the old name
 * or the one from nomeNuovaChiave.
 */
#include "core/ricostruzioni/ModificaChiave.h"

#include "core/common/SqlText.h"
#include "core/ricostruzioni/ContestoRicostruzione.h"
#include "core/schema/Catalogo.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

QString q(const QString& n) { return SqlText::quoteIdentifier(n); }

// Quoted names joined by commas, used as the GROUP BY list of the duplicate check.
QString elenco(const QStringList& campi) {
    QStringList out;
    for (const QString& c : campi) out << q(c);
    return out.join(u',');
}

// True when the statement gives at least one row.
bool trova(fb::Database& db, fb::Transaction& tr, const QString& sql) {
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql(sql.toStdString());
    st.execute();
    const bool trovata = !st.eof();
    st.close();
    return trovata;
}

}  // namespace

QString ModificaChiave::nomeNuovaChiave(const QString& tabella) {
    const QString nome = tabella + QStringLiteral("_PK");
    // Keeps the name within 30 characters. For example, a 28-character table gives 31, so its
    // first 27 characters plus "_PK" make 30.
    return nome.size() > 30 ? tabella.left(27) + QStringLiteral("_PK") : nome;
}

bool ModificaChiave::esegui(ContestoRicostruzione& c, const QString& nomeTabella,
                            const QStringList& nuoviCampi) {
    const Catalogo catalogo = Catalogo::leggi(c.db());
    const TabellaCatalogo* t = c.tabella(catalogo, nomeTabella);
    if (!t) return false;
    if (nuoviCampi.isEmpty()) {
        c.errore(QStringLiteral("Nessun campo indicato per la nuova chiave della tabella ") +
                 t->nome);
        return false;
    }
    QStringList campi;
    for (const QString& n : nuoviCampi) {
        const CampoCatalogo* f = t->campo(n);
        if (!f) f = t->campo(n.toUpper());
        if (!f) {
            c.errore(QStringLiteral("Il campo ") + n + QStringLiteral(" non esiste"));
            return false;
        }
        // The catalogued spelling is kept, so later lookups, the SQL and the messages all use it.
        campi << f->nome;
    }
    if (t->haChiavePrimaria) {
        for (const TabellaCatalogo& altra : catalogo.tabelle)
            for (const ChiaveEsternaCatalogo& k : altra.chiaviEsterne)
                if (k.tabellaRiferita == t->nome && k.campiRiferiti == t->chiavePrimaria.campi) {
                    c.errore(QStringLiteral("Impossibile modificare la chiave della tabella ") +
                             t->nome + QStringLiteral(": la chiave esterna ") + k.nome +
                             QStringLiteral(" della tabella ") + altra.nome +
                             QStringLiteral(" vi fa riferimento"));
                    return false;
                }
    }

    // The rows are looked at before anything changes.
    try {
        fb::Transaction tr(c.db(), fb::TransactionOptions::reading());
        tr.start();
        for (const QString& f : campi)
            if (trova(c.db(), tr,
                      QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2 IS NULL").arg(q(t->nome), q(f)))) {
                c.errore(QStringLiteral("Il campo ") + f +
                         QStringLiteral(" presenta almeno un valore NULL"));
                return false;
            }
        // Grouping on the new key fields finds any repeated combination. For example, two rows
        // with CODICE=1, VARIANTE=1 under the key CODICE,VARIANTE.
        if (trova(c.db(), tr,
                  QStringLiteral("SELECT FIRST 1 1 FROM %1 GROUP BY %2 HAVING COUNT(*) > 1")
                      .arg(q(t->nome), elenco(campi)))) {
            c.errore(QStringLiteral("Impostando la chiave primaria con i campi ") +
                     campi.join(u',') +
                     QStringLiteral(" c'è il pericolo di ottenere una violazione di chiave. "
                                    "Provare con un altro set di campi"));
            return false;
        }
        tr.commit();
    } catch (const fb::Error& e) {
        c.errore(QStringLiteral("Errore interno durante la lettura della tabella ") + t->nome +
                 u'\n' + QString::fromStdString(e.text()));
        return false;
    }

    OpzioniDdl opzioni;
    opzioni.nomiDelServer = true;
    const GeneratoreDdl ddl(catalogo, opzioni);
    QStringList istruzioni;
    VincoloCatalogo chiave;
    if (t->haChiavePrimaria) {
        // Copying the old constraint keeps its name, so the new key is added under it.
        chiave = t->chiavePrimaria;
        istruzioni << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(q(t->nome), q(chiave.nome));
    } else {
        chiave.nome = nomeNuovaChiave(t->nome);
    }
    for (const QString& f : campi)
        if (!t->campo(f)->obbligatorio())
            istruzioni << QStringLiteral("ALTER TABLE %1 ALTER %2 SET NOT NULL").arg(q(t->nome), q(f));
    chiave.campi = campi;
    // The batch adds the key last, after the drop and the NOT NULL changes it depends on.
    istruzioni << ddl.aggiungiVincolo(*t, chiave, true);
    return c.eseguiDdl(istruzioni, QStringLiteral("Impossibile impostare la nuova chiave della tabella ") +
                                       t->nome);
}

}  // namespace qg
