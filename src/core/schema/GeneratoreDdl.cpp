/*
 * Turns catalogue records into DDL text. Small local helpers quote names, complete DEFAULT clauses
 * and decide when a constraint needs USING INDEX. The public methods each build the statements for
 * one object, and ddlSchema puts them in an order an empty database accepts for a chosen set of
 * tables. The CHARACTER SET clause depends on opzioni_, which the catalogue constructor fills with
 * the catalogue's default when it is empty; without a catalogue, ddlSchema returns an empty list.
 */
#include "core/schema/GeneratoreDdl.h"

#include <QSet>

#include "core/common/SqlText.h"
#include "core/schema/TipoCatalogo.h"
#include "fb/Error.h"

namespace qg {

namespace {

QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }

// Quotes each name and joins them with ", "; an empty list gives an empty string.
QString elenco(const QStringList& nomi) {
    QStringList out;
    for (const QString& n : nomi) out << q(n);
    return out.join(QStringLiteral(", "));
}

// A DEFAULT clause as the catalogue keeps it ("DEFAULT 0"); older servers may keep the
// value alone.
QString clausolaDefault(const QString& sorgente) {
    // The match ignores case, so "default 0" is kept as stored, while a bare "0" becomes "DEFAULT
    // 0".
    if (sorgente.startsWith(QLatin1String("DEFAULT"), Qt::CaseInsensitive)) return sorgente;
    return QStringLiteral("DEFAULT ") + sorgente;
}

// USING [DESCENDING] INDEX, for a constraint whose index has a name or an order of its
// own; the server names and orders the others itself.
QString usaIndice(const TabellaCatalogo& t, const QString& vincolo, const QString& indice) {
    // An index with a system name is left out, so that the server creates and names its own.
    if (indice.isEmpty() || Catalogo::nomeDiSistema(indice)) return {};
    const IndiceCatalogo* i = t.indice(indice);
    const bool discendente = i && i->discendente;
    // A constraint PK_X on an ascending index PK_X needs no clause; index IX_X gives " USING INDEX
    // IX_X"; a descending PK_X gives " USING DESCENDING INDEX PK_X". An index not found in the
    // table counts as ascending.
    if (indice == vincolo && !discendente) return {};
    return QStringLiteral(" USING ") + (discendente ? QStringLiteral("DESCENDING ") : QString()) +
           QStringLiteral("INDEX ") + q(indice);
}

// Used when the catalogue holds no precision: 4 for SMALLINT, 9 for INTEGER, 18 for any other
// kind.
int precisionePredefinita(fb::Kind k) {
    return k == fb::Kind::SmallInt ? 4 : k == fb::Kind::Integer ? 9 : 18;
}

}  // namespace

GeneratoreDdl::GeneratoreDdl(const Catalogo& catalogo, OpzioniDdl opzioni)
    : catalogo_(&catalogo), opzioni_(std::move(opzioni)) {
    // Only this constructor takes the catalogue's default set. The other leaves it empty, and then
    // every non-empty set name is written out.
    if (opzioni_.insiemeCaratteriDatabase.isEmpty())
        opzioni_.insiemeCaratteriDatabase = catalogo.insiemeCaratteri;
}

GeneratoreDdl::GeneratoreDdl(OpzioniDdl opzioni) : opzioni_(std::move(opzioni)) {}

CampoCatalogo GeneratoreDdl::campo(const QString& nome, const fb::ColumnType& tipo) {
    CampoCatalogo c;
    c.nome = nome;
    c.tipo.colonna = tipo;
    // A scaled integer gets subtype 1, which tipoDdl writes as NUMERIC; subtype 0 keeps the plain
    // integer name unless the scale is positive.
    c.tipo.sottotipo = tipo.isScaled() ? 1 : 0;
    // A charset id of 0 leaves the set name empty, so no CHARACTER SET clause follows.
    if ((tipo.isText() || tipo.kind == fb::Kind::TextBlob) && tipo.charset > 0)
        c.tipo.insiemeCaratteri = TipoCatalogo::nomeInsieme(tipo.charset);
    c.nonNullo = !tipo.nullable;
    return c;
}

QString GeneratoreDdl::insiemeCaratteri(const QString& nome) const {
    if (nome.isEmpty()) return {};
    // With a database default of UTF8, a UTF8 column gets nothing and an ISO8859_1 column gets "
    // CHARACTER SET ISO8859_1"; with insiemeCaratteriSempre set, both get the clause.
    if (!opzioni_.insiemeCaratteriSempre && nome == opzioni_.insiemeCaratteriDatabase) return {};
    return QStringLiteral(" CHARACTER SET ") + nome;
}

QString GeneratoreDdl::tipoDdl(const CampoCatalogo& campo) const {
    // Only user domains are declared by name; implicit RDB$ domains fall through to the full type.
    if (campo.dominioUtente && !campo.dominio.isEmpty()) return q(campo.dominio);
    return tipoDdl(campo.tipo);
}

QString GeneratoreDdl::tipoDdl(const TipoCatalogato& t) const {
    const fb::ColumnType& c = t.colonna;
    switch (c.kind) {
        case fb::Kind::SmallInt:
        case fb::Kind::Integer:
        case fb::Kind::BigInt:
            // An INTEGER with precision 0, scale 2 and subtype 1 gives "NUMERIC(9,2)"; with
            // subtype 2 it gives "DECIMAL(9,2)".
            if (t.sottotipo == 1 || t.sottotipo == 2 || c.scale > 0) {
                const int p = c.precision > 0 ? c.precision : precisionePredefinita(c.kind);
                return QStringLiteral("%1(%2,%3)")
                    .arg(t.sottotipo == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
                    .arg(p)
                    .arg(c.scale);
            }
            return c.kind == fb::Kind::SmallInt  ? QStringLiteral("SMALLINT")
                   : c.kind == fb::Kind::Integer ? QStringLiteral("INTEGER")
                                                 : QStringLiteral("BIGINT");
        case fb::Kind::Float:
            return QStringLiteral("FLOAT");
        case fb::Kind::Double:
            return QStringLiteral("DOUBLE PRECISION");
        case fb::Kind::Date:
            return QStringLiteral("DATE");
        case fb::Kind::Time:
            return QStringLiteral("TIME");
        case fb::Kind::Timestamp:
            return QStringLiteral("TIMESTAMP");
        case fb::Kind::Boolean:
            return QStringLiteral("BOOLEAN");
        case fb::Kind::Char:
        case fb::Kind::Varchar: {
            // The length in characters is preferred; without it the byte length is used, never
            // less than 1.
            const int n = c.charLength > 0 ? c.charLength : std::max(1, c.length);
            return (c.kind == fb::Kind::Char ? QStringLiteral("CHAR(%1)")
                                             : QStringLiteral("VARCHAR(%1)"))
                       .arg(n) +
                   insiemeCaratteri(t.insiemeCaratteri);
        }
        case fb::Kind::TextBlob:
        case fb::Kind::BinaryBlob: {
            QString s = QStringLiteral("BLOB SUB_TYPE ");
            // Subtype 1 is written as TEXT and 0 as BINARY; any other subtype is written as its
            // number.
            s += c.blobSubType == 1   ? QStringLiteral("TEXT")
                 : c.blobSubType == 0 ? QStringLiteral("BINARY")
                                      : QString::number(c.blobSubType);
            if (t.segmento > 0) s += QStringLiteral(" SEGMENT SIZE ") + QString::number(t.segmento);
            // Only text blobs carry a CHARACTER SET clause.
            if (c.kind == fb::Kind::TextBlob) s += insiemeCaratteri(t.insiemeCaratteri);
            return s;
        }
        case fb::Kind::Array:
        case fb::Kind::Null:
            break;
    }
    // Array and Null leave the switch and end here, as does any kind value the switch does not
    // list.
    throw fb::Error("Tipo di campo non esprimibile in DDL: " + std::string(fb::kindName(c.kind)));
}

QString GeneratoreDdl::colonnaDdl(const CampoCatalogo& campo) const {
    QString s = q(campo.nome) + u' ';
    // A computed field leaves its type to the expression, as it was most likely declared.
    if (!campo.calcolato.isEmpty()) return s + QStringLiteral("COMPUTED BY ") + campo.calcolato;
    s += tipoDdl(campo);
    // The clauses follow a fixed order: identity, DEFAULT, NOT NULL, COLLATE.
    if (campo.identita) s += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
    if (!campo.predefinito.isEmpty()) s += u' ' + clausolaDefault(campo.predefinito);
    if (campo.nonNullo) s += QStringLiteral(" NOT NULL");
    // A field on a user domain uses the field's own collation; any other field uses the collation
    // of its type.
    const QString collazione = campo.dominioUtente ? campo.collazione : campo.tipo.collazione;
    if (!collazione.isEmpty()) s += QStringLiteral(" COLLATE ") + collazione;
    return s;
}

QString GeneratoreDdl::vincolo(const TabellaCatalogo& t, const VincoloCatalogo& v,
                               const char* tipo) const {
    QString s;
    // A server-made name such as INTEG_5 is omitted, so that recreating the table lets the server
    // assign a fresh one.
    if (!v.nome.isEmpty() && !Catalogo::nomeDiSistema(v.nome))
        s += QStringLiteral("CONSTRAINT ") + q(v.nome) + u' ';
    s += QLatin1String(tipo) + QStringLiteral(" (") + elenco(v.campi) + u')';
    return s + usaIndice(t, v.nome, v.indice);
}

QString GeneratoreDdl::creaTabella(const TabellaCatalogo& t) const {
    QStringList righe;
    // Each column and constraint becomes one line indented by two spaces; the lines are joined
    // with ",\n" below.
    for (const CampoCatalogo& c : t.campi) righe << QStringLiteral("  ") + colonnaDdl(c);
    if (t.haChiavePrimaria)
        righe << QStringLiteral("  ") + vincolo(t, t.chiavePrimaria, "PRIMARY KEY");
    for (const VincoloCatalogo& u : t.univoci)
        righe << QStringLiteral("  ") + vincolo(t, u, "UNIQUE");

    QString s;
    switch (t.tipo) {
        case TabellaCatalogo::Tipo::TemporaneaConservaRighe:
        case TabellaCatalogo::Tipo::TemporaneaEliminaRighe:
            s = QStringLiteral("CREATE GLOBAL TEMPORARY TABLE ") + q(t.nome);
            break;
        case TabellaCatalogo::Tipo::Esterna:
            s = QStringLiteral("CREATE TABLE ") + q(t.nome) + QStringLiteral(" EXTERNAL FILE ") +
                SqlText::quoteString(t.fileEsterno);
            break;
        case TabellaCatalogo::Tipo::Normale:
            s = QStringLiteral("CREATE TABLE ") + q(t.nome);
            break;
    }
    s += QStringLiteral(" (\n") + righe.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
    if (t.tipo == TabellaCatalogo::Tipo::TemporaneaConservaRighe)
        s += QStringLiteral(" ON COMMIT PRESERVE ROWS");
    else if (t.tipo == TabellaCatalogo::Tipo::TemporaneaEliminaRighe)
        s += QStringLiteral(" ON COMMIT DELETE ROWS");
    return s;
}

QStringList GeneratoreDdl::indici(const TabellaCatalogo& t) const {
    QStringList out;
    for (const IndiceCatalogo& i : t.indici) {
        // An index with a constraint is made by its PRIMARY KEY, UNIQUE or FOREIGN KEY clause, so
        // writing it here would create it twice.
        if (!i.vincolo.isEmpty()) continue;
        QString s = QStringLiteral("CREATE ");
        if (i.univoco) s += QStringLiteral("UNIQUE ");
        if (i.discendente) s += QStringLiteral("DESCENDING ");
        s += QStringLiteral("INDEX ") + q(i.nome) + QStringLiteral(" ON ") + q(t.nome);
        s += i.espressione.isEmpty() ? QStringLiteral(" (") + elenco(i.campi) + u')'
                                     : QStringLiteral(" COMPUTED BY ") + i.espressione;
        out << s;
        // The index is created active and then switched off by a separate statement.
        if (!i.attivo)
            out << QStringLiteral("ALTER INDEX ") + q(i.nome) + QStringLiteral(" INACTIVE");
    }
    return out;
}

QStringList GeneratoreDdl::riavvioIdentita(const TabellaCatalogo& t) const {
    QStringList out;
    for (const CampoCatalogo& c : t.campi)
        if (c.identita && c.valoreIdentita != 0)
            out << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3")
                       .arg(q(t.nome), q(c.nome))
                       .arg(c.valoreIdentita);
    return out;
}

QString GeneratoreDdl::chiaveEsterna(const TabellaCatalogo& t,
                                     const ChiaveEsternaCatalogo& k) const {
    QString s = QStringLiteral("ALTER TABLE ") + q(t.nome) + QStringLiteral(" ADD ");
    // As with the other constraints, a system name is left for the server to assign again.
    if (!Catalogo::nomeDiSistema(k.nome)) s += QStringLiteral("CONSTRAINT ") + q(k.nome) + u' ';
    s += QStringLiteral("FOREIGN KEY (") + elenco(k.campi) + QStringLiteral(") REFERENCES ") +
         q(k.tabellaRiferita) + QStringLiteral(" (") + elenco(k.campiRiferiti) + u')';
    // RESTRICT is what the server records when no rule was given.
    if (!k.regolaAggiornamento.isEmpty() && k.regolaAggiornamento != QLatin1String("RESTRICT"))
        s += QStringLiteral(" ON UPDATE ") + k.regolaAggiornamento;
    // The same default is left out for ON DELETE.
    if (!k.regolaEliminazione.isEmpty() && k.regolaEliminazione != QLatin1String("RESTRICT"))
        s += QStringLiteral(" ON DELETE ") + k.regolaEliminazione;
    return s + usaIndice(t, k.nome, k.indice);
}

QStringList GeneratoreDdl::chiaviEsterne(const TabellaCatalogo& t) const {
    QStringList out;
    for (const ChiaveEsternaCatalogo& k : t.chiaviEsterne) out << chiaveEsterna(t, k);
    return out;
}

QStringList GeneratoreDdl::controlli(const TabellaCatalogo& t) const {
    QStringList out;
    for (const ControlloCatalogo& c : t.controlli) {
        QString s = QStringLiteral("ALTER TABLE ") + q(t.nome) + QStringLiteral(" ADD ");
        if (!Catalogo::nomeDiSistema(c.nome)) s += QStringLiteral("CONSTRAINT ") + q(c.nome) + u' ';
        out << s + c.sorgente;
    }
    return out;
}

QStringList GeneratoreDdl::ddlTabella(const TabellaCatalogo& t) const {
    // The table comes first so that its indexes, restarts, keys and checks can refer to it. A
    // foreign key still needs its referenced table to exist already.
    return QStringList{creaTabella(t)} + indici(t) + riavvioIdentita(t) + chiaviEsterne(t) +
           controlli(t);
}

QString GeneratoreDdl::creaDominio(const DominioCatalogo& d) const {
    QString s =
        QStringLiteral("CREATE DOMAIN ") + q(d.nome) + QStringLiteral(" AS ") + tipoDdl(d.tipo);
    if (!d.predefinito.isEmpty()) s += u' ' + clausolaDefault(d.predefinito);
    if (d.nonNullo) s += QStringLiteral(" NOT NULL");
    if (!d.controllo.isEmpty()) s += u' ' + d.controllo;
    if (!d.tipo.collazione.isEmpty()) s += QStringLiteral(" COLLATE ") + d.tipo.collazione;
    return s;
}

QStringList GeneratoreDdl::creaGeneratore(const GeneratoreCatalogo& g) const {
    QString s = QStringLiteral("CREATE SEQUENCE ") + q(g.nome);
    // The defaults (start 0, increment 1) are not written.
    if (g.iniziale != 0) s += QStringLiteral(" START WITH ") + QString::number(g.iniziale);
    if (g.incremento != 1) s += QStringLiteral(" INCREMENT BY ") + QString::number(g.incremento);
    QStringList out{s};
    // For example, iniziale 5 and valore 12 give START WITH 5, then RESTART WITH 12.
    if (g.valore != 0 || g.iniziale != 0)
        out << QStringLiteral("ALTER SEQUENCE ") + q(g.nome) + QStringLiteral(" RESTART WITH ") +
                   QString::number(g.valore);
    return out;
}

QStringList GeneratoreDdl::ddlSchema(const QStringList& nomi) const {
    if (!catalogo_) return {};
    const Catalogo& c = *catalogo_;
    std::vector<const TabellaCatalogo*> tabelle;
    // An empty list takes every table; a name with no table in the catalogue is skipped without
    // error.
    if (nomi.isEmpty()) {
        for (const TabellaCatalogo& t : c.tabelle) tabelle.push_back(&t);
    } else {
        for (const QString& n : nomi)
            if (const TabellaCatalogo* t = c.tabella(n)) tabelle.push_back(t);
    }
    // The names of the chosen tables, used to filter triggers and foreign keys.
    QSet<QString> scelte;
    for (const TabellaCatalogo* t : tabelle) scelte.insert(t->nome);

    QStringList out;
    for (const DominioCatalogo& d : c.domini) {
        // With no list every domain is written; otherwise only the domains that some field of a
        // chosen table uses by name.
        bool usato = nomi.isEmpty();
        for (const TabellaCatalogo* t : tabelle)
            for (const CampoCatalogo& f : t->campi)
                usato = usato || (f.dominioUtente && f.dominio == d.nome);
        if (usato) out << creaDominio(d);
    }
    QSet<QString> generatoriUsati;
    // A generator is kept when a trigger on a chosen table uses it; with no list, every generator
    // is kept.
    for (const TriggerCatalogo& tr : c.trigger)
        if (scelte.contains(tr.tabella))
            for (const QString& g : tr.generatori) generatoriUsati.insert(g);
    for (const GeneratoreCatalogo& g : c.generatori)
        if (nomi.isEmpty() || generatoriUsati.contains(g.nome)) out << creaGeneratore(g);
    // Every table is created before any foreign key, so keys between chosen tables find their
    // targets in either order.
    for (const TabellaCatalogo* t : tabelle) out << creaTabella(*t);
    for (const TabellaCatalogo* t : tabelle) out << indici(*t) << riavvioIdentita(*t);
    for (const TabellaCatalogo* t : tabelle)
        for (const ChiaveEsternaCatalogo& k : t->chiaviEsterne)
            // A foreign key towards a table left out would not run in an empty database.
            if (scelte.contains(k.tabellaRiferita)) out << chiaveEsterna(*t, k);
    // Checks come last, once all tables and keys are in place.
    for (const TabellaCatalogo* t : tabelle) out << controlli(*t);
    return out;
}

}  // namespace qg
