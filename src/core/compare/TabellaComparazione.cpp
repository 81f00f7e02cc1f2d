/*
 * Creates, names, fills and drops the comparison work tables. crea first drops leftovers and names
 * the table after the current attachment, then lets ComparazioneTabelle decide the rows. The table
 * is created from the reported side's columns inside the primaDelleRighe callback, and it is
 * filled through a CaricatoreRighe on one write transaction that is committed only when the
 * comparison completes. Every drop goes through elimina, which first checks the name prefix and
 * the description stored in RDB$RELATIONS.
 */
#include "core/compare/TabellaComparazione.h"

#include <memory>

#include "core/bulk/CaricatoreRighe.h"
#include "core/common/Progress.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

const QString TabellaComparazione::kDescrizione =
    QStringLiteral("Comparazione Tabelle: tabella di lavoro");

namespace {

const QString kPrefisso = QStringLiteral("TMP_CMP_");

std::string sql(const QString& s) { return s.toUtf8().toStdString(); }

QString attacco(fb::Database& db) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    fb::Statement st(db, tr);
    // CURRENT_CONNECTION is this attachment's id, which keeps names distinct between attachments
    // open on the same database at the same time.
    st.setSql("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    st.execute();
    return QString::number(st.field(0).integer());
}

// Whether `tabella` is one of ours: the prefix and the description.
bool marcata(fb::Database& db, const QString& tabella) {
    if (!tabella.startsWith(kPrefisso)) return false;
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql("SELECT RDB$DESCRIPTION FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?");
    st.prepare();
    st.paramAt(0).setString(sql(tabella));
    st.execute();
    // The description must equal kDescrizione exactly; a missing table or a NULL description gives
    // false.
    return !st.eof() && !st.field(0).isNull() &&
           QString::fromStdString(st.field(0).blob()) == TabellaComparazione::kDescrizione;
}

}  // namespace

QString TabellaComparazione::nome(fb::Database& db) { return kPrefisso + attacco(db); }

bool TabellaComparazione::elimina(fb::Database& db, const QString& tabella) {
    if (!marcata(db, tabella)) return false;
    EsecutoreDdl ddl(db);
    ddl.setAttesa(0);
    return ddl.esegui(QStringLiteral("DROP TABLE ") + tabella);
}

void TabellaComparazione::eliminaAbbandonate(fb::Database& db) {
    const QString propria = nome(db);
    QStringList daEliminare;
    {
        fb::Transaction tr(db, fb::TransactionOptions::reading());
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        // Keeps this user's TMP_CMP_ tables whose suffix matches no live attachment other than
        // this one. This attachment's own table is therefore listed, while the tables of other
        // live attachments are not.
        st.setSql(
            "SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R "
            "WHERE R.RDB$RELATION_NAME STARTING WITH 'TMP_CMP_' "
            "AND TRIM(R.RDB$OWNER_NAME) = CURRENT_USER "
            "AND NOT EXISTS (SELECT 1 FROM MON$ATTACHMENTS A WHERE 'TMP_CMP_' || "
            "A.MON$ATTACHMENT_ID = TRIM(R.RDB$RELATION_NAME) AND A.MON$ATTACHMENT_ID <> "
            "CURRENT_CONNECTION)");
        for (st.execute(); !st.eof(); st.next())
            daEliminare << QString::fromStdString(st.field(0).asString());
    }
    // The reading transaction ended with the block above, before any DROP runs. A name is dropped
    // only when it is this attachment's own or its suffix reads as a positive number, and elimina
    // still checks the description.
    for (const QString& t : daEliminare)
        if (t == propria || t.mid(kPrefisso.size()).toLongLong() > 0) elimina(db, t);
}

ComparazioneTabelle::Esito TabellaComparazione::crea(fb::Database& principale,
                                                     fb::Database& comparazione,
                                                     const RichiestaComparazione& richiesta,
                                                     Progress& progress, QString& tabella) {
    // Leftovers are dropped before the name is taken, so an earlier table of this attachment does
    // not stand in the way of the CREATE.
    eliminaAbbandonate(principale);
    tabella = nome(principale);
    // A copy that the callback and the error messages keep even after tabella is cleared.
    const QString nomeTabella = tabella;
    bool creata = false;
    // The loader's transaction; the DDL in the callback runs through its own EsecutoreDdl, not
    // through scrittura.
    fb::Transaction scrittura(principale);
    std::unique_ptr<CaricatoreRighe> caricatore;
    ComparazioneTabelle cmp(principale, comparazione, progress);
    cmp.setPrimaDelleRighe([&] {
        GeneratoreDdl gen;
        TabellaCatalogo t;
        t.nome = nomeTabella;
        for (int i = 0; i < cmp.colonne().size(); ++i) {
            CampoCatalogo c = GeneratoreDdl::campo(cmp.colonne()[i], cmp.tipi()[size_t(i)]);
            // Every column is nullable, since reported rows can carry NULL in any field,
            // comparison fields included.
            c.nonNullo = false;
            t.campi.push_back(c);
        }
        EsecutoreDdl ddl(principale);
        ddl.eseguiOEccezione({gen.creaTabella(t), QStringLiteral("COMMENT ON TABLE ") + nomeTabella +
                                                      QStringLiteral(" IS '") + kDescrizione +
                                                      QStringLiteral("'")});
        // Set only after the DDL succeeded, so the cleanup drops only a table that exists.
        creata = true;
        caricatore = std::make_unique<CaricatoreRighe>(principale, scrittura, nomeTabella,
                                                       cmp.colonne());
        caricatore->setFermaAlPrimoErrore(true);
    });
    ComparazioneTabelle::Esito esito = ComparazioneTabelle::Esito::Interrotta;
    try {
        qint64 n = 0;
        // Each row is added volte times, each copy with its own sequence number n. A refusal that
        // left rejected rows becomes an error; otherwise returning false stops the comparison as
        // Interrotta.
        esito = cmp.confronta(richiesta, [&](const std::vector<fb::Value>& riga, qint64 volte) {
            for (qint64 i = 0; i < volte; ++i)
                if (!caricatore->aggiungi(riga, ++n)) {
                    if (caricatore->conteggi().rifiutate > 0)
                        throw fb::Error("Impossibile popolare la tabella di comparazione " +
                                        sql(nomeTabella));
                    return false;
                }
            return true;
        });
        if (esito == ComparazioneTabelle::Esito::Completata) {
            if (!caricatore->termina() || caricatore->conteggi().rifiutate > 0)
                throw fb::Error("Impossibile popolare la tabella di comparazione " + sql(nomeTabella));
            // The loader, which was built on scrittura, is destroyed before that transaction
            // commits.
            caricatore.reset();
            scrittura.commit();
            return esito;
        }
    } catch (...) {
        // On any exception, the loader is destroyed, the transaction is rolled back, the table is
        // dropped if it was made and tabella is cleared, and then the exception goes on.
        caricatore.reset();
        if (scrittura.active()) scrittura.rollback();
        if (creata) elimina(principale, nomeTabella);
        tabella.clear();
        throw;
    }
    // TracciatiDiversi and Interrotta get the same cleanup as the error path.
    caricatore.reset();
    if (scrittura.active()) scrittura.rollback();
    if (creata) elimina(principale, nomeTabella);
    tabella.clear();
    return esito;
}

}  // namespace qg
