/*
 * Decides whether a maintenance instruction can be applied now. controlla reads the catalogue
 * afresh, splits the verification into arguments and branches on the instruction type. Each branch
 * checks that the named tables, fields, generators or indexes exist or not, and returns a reason,
 * or an empty string when everything holds. Some types also check the SQL text for the expected
 * procedure markers. ModChiave additionally queries the table's rows. verifica stores the reason
 * in motivo_ and, when given a prompter, shows it.
 */
#include "core/maintenance/VerificaManutenzione.h"

#include <QRegularExpression>

#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/maintenance/TipiIstruzione.h"
#include "core/ricostruzioni/TipiCampo.h"
#include "core/schema/Catalogo.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

// Tries the name as typed, then in upper case, so "clienti" finds "CLIENTI". An empty name finds
// nothing, so a missing argument reads as "does not exist".
const TabellaCatalogo* tabella(const Catalogo& c, const QString& nome) {
    if (nome.isEmpty()) return nullptr;
    const TabellaCatalogo* t = c.tabella(nome);
    return t ? t : c.tabella(nome.toUpper());
}

// Same two-step lookup as tabella; a null table or an empty name gives null.
const CampoCatalogo* campo(const TabellaCatalogo* t, const QString& nome) {
    if (!t || nome.isEmpty()) return nullptr;
    const CampoCatalogo* f = t->campo(nome);
    return f ? f : t->campo(nome.toUpper());
}

// Searches the indexes of every table, because the verification names the index without its table.
bool indiceEsiste(const Catalogo& c, const QString& nome) {
    for (const TabellaCatalogo& t : c.tabelle)
        for (const IndiceCatalogo& i : t.indici)
            if (i.nome == nome || i.nome == nome.toUpper()) return true;
    return false;
}

// The index of the table that has the field among its segments; empty for none.
QString indiceDelCampo(const TabellaCatalogo& t, const QString& campo) {
    // The match is exact, and the first index in the table's order wins. Callers pass the
    // catalogue's own spelling of the field.
    for (const IndiceCatalogo& i : t.indici)
        if (i.campi.contains(campo)) return i.nome;
    return {};
}

// A type name as an instruction writes it, in the family TipiCampo names: upper case,
// no blanks; CHAR, DOUBLE PRECISION and NUMERIC stand with VARCHAR, FLOAT and DECIMAL.
QString famiglia(const QString& nome) {
    // Example: "NUMERIC(15, 2)" loses its blanks to give "NUMERIC(15,2)", is cut at "(" to give
    // "NUMERIC", and returns "DECIMAL". "BLOB SUB_TYPE TEXT" becomes "BLOBSUB_TYPE1".
    QString n = TipiCampo::normalizzato(nome);
    n.remove(u' ');
    const qsizetype parentesi = n.indexOf(u'(');
    if (parentesi >= 0) n.truncate(parentesi);
    if (n == QLatin1String("CHAR") || n == QLatin1String("CHARACTER")) return QStringLiteral("VARCHAR");
    if (n == QLatin1String("DOUBLEPRECISION") || n == QLatin1String("DOUBLE"))
        return QStringLiteral("FLOAT");
    if (n == QLatin1String("NUMERIC")) return QStringLiteral("DECIMAL");
    if (n == QLatin1String("BLOBSUB_TYPETEXT")) return QStringLiteral("BLOBSUB_TYPE1");
    return n;
}

// The catalogue's type name with its blanks removed, so it compares with famiglia's output.
QString nomeTipo(const CampoCatalogo& f) {
    QString n = TipiCampo::nome(f.tipo);
    n.remove(u' ');
    return n;
}

// Counts by fetching every row; callers use FIRST 1 or HAVING, so only whether the count is above
// 0 matters. Errors are not caught here, in controlla or in verifica, so they reach verifica's
// caller.
int64_t contaRighe(fb::Database& db, const QString& sql) {
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement q(db, tr);
    q.setParamCheck(false);
    q.setSql(sql.toUtf8().toStdString());
    q.execute();
    int64_t n = 0;
    for (; !q.eof(); q.next()) ++n;
    q.close();
    tr.commit();
    return n;
}

// Quoted field names joined by commas, for both the select list and GROUP BY.
QString elenco(const QStringList& campi) {
    QStringList q;
    for (const QString& c : campi) q << SqlText::quoteIdentifier(c);
    return q.join(u',');
}

}  // namespace

bool VerificaManutenzione::verifica(const IstruzioneManutenzione& i, Prompter* prompter) {
    // motivo_ is overwritten on each call, so it is empty after a passing check.
    motivo_ = controlla(i);
    if (motivo_.isEmpty()) return true;
    if (prompter)
        prompter->info(QStringLiteral("Analisi manutenzione numero ") + QString::number(i.codice) +
                       QStringLiteral(":\r") + motivo_);
    return false;
}

QString VerificaManutenzione::controlla(const IstruzioneManutenzione& i) {
    const Catalogo c = Catalogo::leggi(*db_);
    const QStringList a = TipiIstruzione::argomenti(i.verifica);
    // value() gives empty strings for missing arguments, which the lookups then treat as not
    // found.
    const QString a1 = a.value(0), a2 = a.value(1);
    const QString tipo = i.tipo;
    // The marker and field searches below work on this upper-case copy, so the case of the script
    // does not matter.
    const QString sqlMaiuscolo = i.sql.toUpper();
    auto nonEsiste = [](const QString& t) {
        return QStringLiteral("La tabella ") + t + QStringLiteral(" non esiste");
    };
    auto segmento = [](const TabellaCatalogo& t, const QString& f) -> QString {
        const QString indice = indiceDelCampo(t, f);
        if (indice.isEmpty()) return {};
        return QStringLiteral("Il campo ") + f + QStringLiteral(" della tabella ") + t.nome +
               QStringLiteral(" fa parte dell'indice ") + indice;
    };
    // Plain substring tests: the script must mention PROCEDURAVKS and the given procedure name
    // anywhere in its text.
    auto marcatori = [&](const char* procedura) -> QString {
        if (!sqlMaiuscolo.contains(QLatin1String("PROCEDURAVKS")))
            return QStringLiteral("Lo script non riporta una procedura VKS");
        if (!sqlMaiuscolo.contains(QLatin1String(procedura)))
            return QStringLiteral("Lo script non rispetta la sintassi");
        return {};
    };

    if (tipo == QLatin1String("AggiungiCampi")) {
        const TabellaCatalogo* t = tabella(c, a1);
        if (!t) return nonEsiste(a1);
        if (campo(t, a2)) return QStringLiteral("Il campo ") + a2 + QStringLiteral(" esiste già");
        return {};
    }
    if (tipo == QLatin1String("CreaGeneratore")) {
        if (c.generatore(a1) || c.generatore(a1.toUpper()))
            return QStringLiteral("Il generatore ") + a1 + QStringLiteral(" esiste già");
        return {};
    }
    if (tipo == QLatin1String("AggiungiIndici")) {
        // The table comes from the instruction's own field; a1 is the index name.
        const TabellaCatalogo* t = tabella(c, i.tabella);
        if (!t) return nonEsiste(i.tabella);
        if (indiceEsiste(c, a1)) return QStringLiteral("L'indice ") + a1 + QStringLiteral(" esiste già");
        // A computed index has an expression between its parentheses, not fields, so it is not
        // checked.
        if (!sqlMaiuscolo.contains(QLatin1String("COMPUTED BY"))) {
            const qsizetype aperta = sqlMaiuscolo.indexOf(u'(');
            const qsizetype chiusa = sqlMaiuscolo.indexOf(u')');
            if (aperta >= 0 && chiusa > aperta) {
                // The text between the first "(" and the first ")", split at commas and blanks.
                // Example: (A, "B") gives A and "B"; the quotes are dropped below.
                const QStringList campi = sqlMaiuscolo.mid(aperta + 1, chiusa - aperta - 1)
                                              .split(QRegularExpression(QStringLiteral("[,\\s]+")),
                                                     Qt::SkipEmptyParts);
                for (QString f : campi) {
                    f.remove(u'"');
                    if (!campo(t, f)) return QStringLiteral("Il campo ") + f + QStringLiteral(" non esiste");
                }
            }
        }
        return {};
    }
    if (tipo == QLatin1String("CreaTabella")) {
        if (tabella(c, a1)) return QStringLiteral("La tabella ") + a1 + QStringLiteral(" esiste già");
        return {};
    }
    if (tipo == QLatin1String("EliminaCampo")) {
        // The template writes table and field, the wizard the field alone: the field is
        // the last argument.
        const QString f = a.isEmpty() ? QString() : a.last();
        const TabellaCatalogo* t = tabella(c, i.tabella);
        if (!t) return QStringLiteral("la tabella ") + i.tabella + QStringLiteral(" non esiste");
        const CampoCatalogo* fc = campo(t, f);
        if (!fc)
            return QStringLiteral("Il campo ") + f + QStringLiteral(" non risulta presente nel database");
        // A field that belongs to an index cannot be dropped; otherwise segmento returns "" and
        // the check passes.
        return segmento(*t, fc->nome);
    }
    if (tipo == QLatin1String("EliminaGen")) {
        if (!c.generatore(a1) && !c.generatore(a1.toUpper()))
            return QStringLiteral("Il generatore ") + a1 +
                   QStringLiteral(" non risulta presente nel database");
        return {};
    }
    if (tipo == QLatin1String("EliminaIndice")) {
        if (!indiceEsiste(c, a1))
            return QStringLiteral("L'indice ") + a1 + QStringLiteral(" non risulta presente nel database");
        return {};
    }
    if (tipo == QLatin1String("EliminaTabella")) {
        if (!tabella(c, a1))
            return QStringLiteral("La tabella ") + a1 + QStringLiteral(" non risulta presente nel database");
        return {};
    }
    if (tipo == QLatin1String("ModChiave")) {
        const TabellaCatalogo* t = tabella(c, a1);
        if (!t) return nonEsiste(a1);
        if (QString m = marcatori("MODIFICACHIAVE"); !m.isEmpty()) return m;
        // The first parameter is skipped; the rest are the new key fields, in upper case.
        QStringList nuova = TipiIstruzione::parametri(i.sql).mid(1);
        for (QString& f : nuova) f = f.toUpper();
        const QStringList attuale = t->haChiavePrimaria ? t->chiavePrimaria.campi : QStringList();
        bool uguale = attuale.size() == nuova.size();
        // Order is ignored: a current key ID,CODICE against new CODICE,ID counts as equal and is
        // refused.
        for (const QString& f : attuale) uguale = uguale && nuova.contains(f);
        if (uguale)
            return QStringLiteral("La chiave della tabella ") + t->nome +
                   QStringLiteral(" è già composta dai campi ") + attuale.join(u',');
        for (const QString& f : nuova)
            if (!campo(t, f)) return QStringLiteral("Il campo ") + f + QStringLiteral(" non esiste");
        const QString qt = SqlText::quoteIdentifier(t->nome);
        for (const QString& f : nuova) {
            const QString qf = SqlText::quoteIdentifier(f);
            // Any row with a NULL in a new key field refuses the change.
            if (contaRighe(*db_, QStringLiteral("SELECT FIRST 1 ") + qf + QStringLiteral(" FROM ") + qt +
                                     QStringLiteral(" WHERE ") + qf + QStringLiteral(" IS NULL")) > 0)
                return QStringLiteral("Il campo ") + f + QStringLiteral(" presenta almeno un valore NULL");
        }
        // A group with more than one row means two rows would share the new key.
        if (!nuova.isEmpty() &&
            contaRighe(*db_, QStringLiteral("SELECT ") + elenco(nuova) + QStringLiteral(" FROM ") + qt +
                                 QStringLiteral(" GROUP BY ") + elenco(nuova) +
                                 QStringLiteral(" HAVING COUNT(*)>1")) > 0)
            return QStringLiteral("Impostando la chiave primaria con i campi ") + nuova.join(u',') +
                   QStringLiteral(" c'è il pericolo di ottenere una violazione di chiave. Provare con "
                                  "un altro set di campi");
        return {};
    }
    if (tipo == QLatin1String("ModNCampo")) {
        const TabellaCatalogo* t = tabella(c, i.tabella);
        if (!t) return nonEsiste(i.tabella);
        // a2 is the new name and must be free; a1 is the old field, which must exist and must not
        // be in an index.
        if (campo(t, a2)) return QStringLiteral("Il campo ") + a2 + QStringLiteral(" è già presente");
        const CampoCatalogo* vecchio = campo(t, a1);
        if (!vecchio) return QStringLiteral("Il campo ") + a1 + QStringLiteral(" non esiste");
        return segmento(*t, vecchio->nome);
    }
    if (tipo == QLatin1String("ModTCampo") || tipo == QLatin1String("ModTCampoCh")) {
        const TabellaCatalogo* t = tabella(c, i.tabella);
        if (!t) return nonEsiste(i.tabella);
        // Both variants need a primary key. Only ModTCampo also refuses a field that is in an
        // index.
        if (!t->haChiavePrimaria)
            return QStringLiteral("La tabella ") + t->nome + QStringLiteral(" non presenta chiavi primarie");
        const CampoCatalogo* f = campo(t, a1);
        if (!f) return QStringLiteral("Il campo ") + a1 + QStringLiteral(" non esiste");
        if (tipo == QLatin1String("ModTCampo"))
            if (QString m = segmento(*t, f->nome); !m.isEmpty()) return m;
        if (QString m = marcatori("CONVERTICAMPO"); !m.isEmpty()) return m;
        const QStringList p = TipiIstruzione::parametri(i.sql);
        // Parameters 2, 3 and 4 are the old type, the new type and the size.
        const QString vecchio = famiglia(p.value(2)), nuovo = famiglia(p.value(3));
        const int dimensione = p.value(4).toInt();
        const QString attuale = nomeTipo(*f);
        const bool misurato = attuale == QLatin1String("VARCHAR") || attuale == QLatin1String("DECIMAL");
        if (misurato && attuale == nuovo) {
            // For VARCHAR the size is charLength, or length when charLength is 0; for DECIMAL it
            // is the scale. Example: VARCHAR(20) accepts 30, refuses 20 as already that size, and
            // refuses 10 as a shrink.
            const int corrente = attuale == QLatin1String("VARCHAR")
                                     ? (f->tipo.colonna.charLength ? f->tipo.colonna.charLength
                                                                   : f->tipo.colonna.length)
                                     : f->tipo.colonna.scale;
            if (dimensione == corrente)
                return QStringLiteral("Il campo ") + f->nome + QStringLiteral(" è già di dimensione ") +
                       QString::number(corrente);
            if (dimensione < corrente)
                return QStringLiteral("La dimensione del campo ") + f->nome +
                       QStringLiteral(" può essere solo aumentata");
            return {};
        }
        // A change to the same type without a size is refused. Otherwise the current type must be
        // the stated old type.
        if (attuale == nuovo)
            return QStringLiteral("Il campo ") + f->nome + QStringLiteral(" è già di tipo ") + p.value(3);
        if (attuale != vecchio)
            return QStringLiteral("Il campo ") + f->nome +
                   QStringLiteral(" non è originariamente di tipo ") + p.value(2);
        return {};
    }
    if (tipo == QLatin1String("ModNTabella")) {
        // Only the markers and the new name a2 are checked here.
        if (QString m = marcatori("MODIFICANOMETABELLA"); !m.isEmpty()) return m;
        if (tabella(c, a2)) return QStringLiteral("La tabella ") + a2 + QStringLiteral(" esiste già");
        return {};
    }
    if (tipo == QLatin1String("ModPosCampo")) {
        const TabellaCatalogo* t = tabella(c, a1);
        if (!t) return nonEsiste(a1);
        const CampoCatalogo* f = campo(t, a2);
        if (!f)
            return QStringLiteral("Il campo ") + a2 + QStringLiteral(" della tabella ") + a1 +
                   QStringLiteral(" non esiste");
        // posizione counts from 0, while the fourth argument counts from 1: a field at posizione 2
        // is already at "3". A non-numeric argument reads as 0.
        if (f->posizione + 1 == a.value(3).toInt())
            return QStringLiteral("Il campo ") + a2 + QStringLiteral(" della tabella ") + a1 +
                   QStringLiteral(" è già nella posizione ") + a.value(3);
        return {};
    }
    // An unknown type yields a reason, so verifica returns false.
    return QStringLiteral("Tipo istruzione ") + tipo + QStringLiteral(" sconosciuto");
}

}  // namespace qg
