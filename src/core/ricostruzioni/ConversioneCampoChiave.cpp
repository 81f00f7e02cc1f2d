/*
 * Changes the type of a key field by dropping and recreating the constraints around it in one DDL
 * batch. After the checks shared with ConversioneCampo::richiesta, it collects the primary and
 * unique constraints that include the field. It then collects every foreign key, from any table,
 * that refers to exactly their fields, or that uses the field in this table. The batch drops the
 * foreign keys, then the keys, alters the type, and adds back the keys and then the foreign keys.
 * The constraint pointers point into catalogo, which lives until the batch is built.
 */
#include "core/ricostruzioni/ConversioneCampoChiave.h"

#include <QSet>

#include "core/common/SqlText.h"
#include "core/ricostruzioni/ContestoRicostruzione.h"
#include "core/ricostruzioni/ConversioneCampo.h"
#include "core/ricostruzioni/TipiCampo.h"
#include "core/schema/Catalogo.h"
#include "core/schema/GeneratoreDdl.h"

namespace qg {

namespace {

QString q(const QString& n) { return SqlText::quoteIdentifier(n); }

QString eliminaVincolo(const QString& tabella, const QString& vincolo) {
    return QStringLiteral("ALTER TABLE ") + q(tabella) + QStringLiteral(" DROP CONSTRAINT ") +
           q(vincolo);
}

}  // namespace

bool ConversioneCampoChiave::esegui(ContestoRicostruzione& c, const QString& tabella,
                                    const QString& campo, const QString& vecchioTipo,
                                    const QString& nuovoTipo, int dimensione) {
    const Catalogo catalogo = Catalogo::leggi(c.db());
    const std::optional<ConversioneCampo::Richiesta> r =
        ConversioneCampo::richiesta(c, catalogo, tabella, campo, vecchioTipo, nuovoTipo, dimensione);
    if (!r) return false;
    const TabellaCatalogo* t = r->tabella;
    const CampoCatalogo* f = r->campo;
    const QString messaggio = QStringLiteral("Impossibile ricreare la tabella ") + t->nome +
                              QStringLiteral(" per  la conversione del campo");

    OpzioniDdl opzioni;
    opzioni.nomiDelServer = true;
    const GeneratoreDdl ddl(catalogo, opzioni);

    // The key constraints of the table that hold the field...
    struct Vincolo {
        const VincoloCatalogo* v;
        bool primaria;
    };
    std::vector<Vincolo> chiavi;
    // contains() is a membership test, so a composite key that includes the field counts as well.
    if (t->haChiavePrimaria && t->chiavePrimaria.campi.contains(f->nome))
        chiavi.push_back({&t->chiavePrimaria, true});
    for (const VincoloCatalogo& u : t->univoci)
        if (u.campi.contains(f->nome)) chiavi.push_back({&u, false});
    // ...and the foreign keys that refer to them or use the field.
    struct Esterna {
        const TabellaCatalogo* tabella;
        const ChiaveEsternaCatalogo* k;
    };
    std::vector<Esterna> esterne;
    QSet<QString> viste;
    for (const TabellaCatalogo& altra : catalogo.tabelle)
        for (const ChiaveEsternaCatalogo& k : altra.chiaviEsterne) {
            // A foreign key of this same table that uses the field itself.
            bool tocca = altra.nome == t->nome && k.campi.contains(f->nome);
            for (const Vincolo& v : chiavi)
                tocca = tocca || (k.tabellaRiferita == t->nome && k.campiRiferiti == v.v->campi);
            // The set of names keeps a foreign key that matches more than one test from being
            // dropped and added twice.
            if (tocca && !viste.contains(k.nome)) {
                viste.insert(k.nome);
                esterne.push_back({&altra, &k});
            }
        }

    QStringList istruzioni;
    // Foreign keys are dropped first and added last, because a key that a foreign key refers to
    // cannot go while the reference stands.
    for (const Esterna& e : esterne) istruzioni << eliminaVincolo(e.tabella->nome, e.k->nome);
    for (const Vincolo& v : chiavi) istruzioni << eliminaVincolo(t->nome, v.v->nome);
    istruzioni << QStringLiteral("ALTER TABLE ") + q(t->nome) + QStringLiteral(" ALTER ") +
                      q(f->nome) + QStringLiteral(" TYPE ") + ddl.tipoDdl(r->nuovo);
    for (const Vincolo& v : chiavi) istruzioni << ddl.aggiungiVincolo(*t, *v.v, v.primaria);
    for (const Esterna& e : esterne) istruzioni << ddl.chiaveEsterna(*e.tabella, *e.k);

    return c.eseguiDdl(istruzioni, messaggio);
}

}  // namespace qg
