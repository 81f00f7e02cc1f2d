/*
 * Reads the user schema of a Firebird database into a Catalogo through Lettura, which runs every
 * query on one transaction that it commits at the end. The schema covers domains, tables and views
 * with their fields, indexes, constraints, generators, triggers and procedures. The steps run in a
 * fixed order because later ones look up what earlier ones filled: optional system columns and
 * character sets come first, then relations, which fill the name-to-position maps that the field,
 * index and constraint steps use. The Catalogo lookups afterwards are linear scans by exact name.
 */
#include "core/schema/Catalogo.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <map>

#include "core/common/SqlText.h"
#include "core/schema/TipoCatalogo.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

// A NULL name gives an empty string; sorgente trims source text and intero reads NULL as 0, so
// absent flags and sizes count as zero.
QString nome(const fb::Field& f) {
    return f.isNull() ? QString() : SqlText::catalogueName(QString::fromStdString(f.asString()));
}
QString sorgente(const fb::Field& f) {
    return f.isNull() ? QString() : QString::fromStdString(f.asString()).trimmed();
}
int64_t intero(const fb::Field& f) { return f.isNull() ? 0 : f.asInt64(); }

// One reading of the catalogue, on its own transaction.
class Lettura {
public:
    // The transaction is only created here; leggi starts and commits it.
    explicit Lettura(fb::Database& db) : db_(db), tr_(db, fb::TransactionOptions::reading()) {}

    // colonneOpzionali must run before any query built with ha(), and insiemiECollazioni before
    // tipo() looks up character sets and collations. relazioni must precede campi, indici and
    // vincoli. indici must precede vincoli, which reads index fields and marks indexes with their
    // constraint.
    Catalogo leggi() {
        tr_.start();
        colonneOpzionali();
        insiemiECollazioni();
        Catalogo c;
        righe("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE",
              [&](fb::Statement& st) { c.insiemeCaratteri = nome(st.field(0)); });
        // A database without a default character set is recorded as NONE.
        if (c.insiemeCaratteri.isEmpty()) c.insiemeCaratteri = QStringLiteral("NONE");
        domini(c);
        relazioni(c);
        campi(c);
        indici(c);
        vincoli(c);
        generatori(c);
        triggerEProcedure(c);
        tr_.commit();
        return c;
    }

private:
    // Each call prepares a fresh statement on the shared transaction and hands every row to the
    // callback before closing it.
    void righe(const std::string& sql, const std::function<void(fb::Statement&)>& riga) {
        fb::Statement st(db_, tr_);
        st.setParamCheck(false);
        st.setSql(sql);
        for (st.execute(); !st.eof(); st.next()) riga(st);
        st.close();
    }

    // Keys are "TABLE.COLUMN", as built in colonneOpzionali.
    bool ha(const char* colonna) const { return opzionali_.contains(QLatin1String(colonna)); }

    // Columns that older servers' system tables do not have.
    void colonneOpzionali() {
        // Lists the columns these three system tables have on this server, so the queries below
        // select a column only where it exists and a constant otherwise.
        righe(
            "SELECT RDB$RELATION_NAME, RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE "
            "RDB$RELATION_NAME IN ('RDB$RELATIONS', 'RDB$RELATION_FIELDS', 'RDB$GENERATORS')",
            [&](fb::Statement& st) {
                opzionali_.insert(nome(st.field(0)) + u'.' + nome(st.field(1)));
            });
    }

    // Fills id-to-name and id-to-bytes-per-character maps for character sets, and a (character set
    // id, collation id) map for collation names.
    void insiemiECollazioni() {
        righe(
            "SELECT RDB$CHARACTER_SET_ID, RDB$CHARACTER_SET_NAME, RDB$BYTES_PER_CHARACTER "
            "FROM RDB$CHARACTER_SETS",
            [&](fb::Statement& st) {
                const int id = int(intero(st.field(0)));
                insiemi_[id] = nome(st.field(1));
                byte_[id] = int(intero(st.field(2)));
            });
        righe(
            "SELECT RDB$CHARACTER_SET_ID, RDB$COLLATION_ID, RDB$COLLATION_NAME FROM "
            "RDB$COLLATIONS",
            [&](fb::Statement& st) {
                collazioni_[{int(intero(st.field(0))), int(intero(st.field(1)))}] =
                    nome(st.field(2));
            });
    }

    // The type columns of RDB$FIELDS, selected as F.* under these names.
    static constexpr const char* kColonneTipo =
        "F.RDB$FIELD_TYPE AS TIPO, F.RDB$FIELD_SUB_TYPE AS SOTTOTIPO, F.RDB$FIELD_SCALE AS SCALA, "
        "F.RDB$FIELD_PRECISION AS PRECISIONE, F.RDB$FIELD_LENGTH AS LUNGHEZZA, "
        "F.RDB$CHARACTER_LENGTH AS CARATTERI, F.RDB$CHARACTER_SET_ID AS INSIEME, "
        "F.RDB$COLLATION_ID AS COLLAZIONE, F.RDB$SEGMENT_LENGTH AS SEGMENTO, "
        "F.RDB$DEFAULT_SOURCE AS PREDEFINITO, F.RDB$NULL_FLAG AS NONNULLO, "
        "F.RDB$COMPUTED_SOURCE AS CALCOLATO";

    // Collation id 0 and any unknown pair give an empty name.
    QString collazione(int insieme, int id) const {
        if (id == 0) return {};
        auto it = collazioni_.find({insieme, id});
        return it == collazioni_.end() ? QString() : it->second;
    }

    // Expects a row selected with kColonneTipo. Bytes per character default to 1 for an unknown
    // set, and integer kinds keep their sub-type, which marks NUMERIC and DECIMAL. Only blobs get
    // a segment length, and only text kinds get a character set and collation; the set's name
    // falls back to TipoCatalogo::nomeInsieme.
    TipoCatalogato tipo(fb::Statement& st) const {
        TipoCatalogo::Descrizione d;
        d.tipo = int(intero(st.field("TIPO")));
        d.sottotipo = int(intero(st.field("SOTTOTIPO")));
        d.scala = int(intero(st.field("SCALA")));
        d.precisione = int(intero(st.field("PRECISIONE")));
        d.lunghezza = int(intero(st.field("LUNGHEZZA")));
        d.lunghezzaCaratteri = int(intero(st.field("CARATTERI")));
        d.insieme = int(intero(st.field("INSIEME")));
        auto b = byte_.find(d.insieme);
        d.byteCarattere = b == byte_.end() ? 1 : b->second;

        TipoCatalogato t;
        t.colonna = TipoCatalogo::colonna(d);
        const fb::Kind k = t.colonna.kind;
        if (k == fb::Kind::SmallInt || k == fb::Kind::Integer || k == fb::Kind::BigInt)
            t.sottotipo = d.sottotipo;
        if (t.colonna.isBlob()) t.segmento = int(intero(st.field("SEGMENTO")));
        if (t.colonna.isText() || t.colonna.kind == fb::Kind::TextBlob) {
            auto i = insiemi_.find(d.insieme);
            t.insiemeCaratteri =
                i == insiemi_.end() ? TipoCatalogo::nomeInsieme(d.insieme) : i->second;
            t.collazione = collazione(d.insieme, int(intero(st.field("COLLAZIONE"))));
        }
        return t;
    }

    // Domains named RDB$ followed by digits are skipped; the domain's NOT NULL also sets its
    // column type's nullability.
    void domini(Catalogo& c) {
        righe(std::string("SELECT F.RDB$FIELD_NAME AS NOME, ") + kColonneTipo +
                  ", F.RDB$VALIDATION_SOURCE AS CONTROLLO FROM RDB$FIELDS F "
                  "WHERE COALESCE(F.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY F.RDB$FIELD_NAME",
              [&](fb::Statement& st) {
                  const QString n = nome(st.field("NOME"));
                  if (Catalogo::dominioImplicito(n)) return;
                  DominioCatalogo d;
                  d.nome = n;
                  d.tipo = tipo(st);
                  d.predefinito = sorgente(st.field("PREDEFINITO"));
                  d.nonNullo = intero(st.field("NONNULLO")) == 1;
                  d.tipo.colonna.nullable = !d.nonNullo;
                  d.controllo = sorgente(st.field("CONTROLLO"));
                  c.domini.push_back(std::move(d));
              });
    }

    // RDB$RELATION_TYPE is read only where it exists, else 0 lands in the default branch. A
    // relation with view BLR becomes a view, and types 4 and 5 become the two temporary kinds. Any
    // other relation with an external file is external.
    void relazioni(Catalogo& c) {
        std::string sql =
            "SELECT R.RDB$RELATION_NAME AS NOME, IIF(R.RDB$VIEW_BLR IS NULL, 0, 1) AS VISTA, "
            "R.RDB$VIEW_SOURCE AS SORGENTE, R.RDB$EXTERNAL_FILE AS ESTERNO";
        sql +=
            ha("RDB$RELATIONS.RDB$RELATION_TYPE") ? ", R.RDB$RELATION_TYPE AS TIPO" : ", 0 AS TIPO";
        sql +=
            " FROM RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
            "ORDER BY R.RDB$RELATION_NAME";
        righe(sql, [&](fb::Statement& st) {
            const QString n = nome(st.field("NOME"));
            if (intero(st.field("VISTA")) == 1) {
                // The position is taken before push_back, so it is the index of the element being
                // added; campi and the later steps find relations through these maps.
                viste_[n] = c.viste.size();
                c.viste.push_back({n, sorgente(st.field("SORGENTE")), {}});
                return;
            }
            TabellaCatalogo t;
            t.nome = n;
            t.fileEsterno = sorgente(st.field("ESTERNO"));
            switch (intero(st.field("TIPO"))) {
                case 4:
                    t.tipo = TabellaCatalogo::Tipo::TemporaneaConservaRighe;
                    break;
                case 5:
                    t.tipo = TabellaCatalogo::Tipo::TemporaneaEliminaRighe;
                    break;
                default:
                    if (!t.fileEsterno.isEmpty()) t.tipo = TabellaCatalogo::Tipo::Esterna;
            }
            tabelle_[n] = c.tabelle.size();
            c.tabelle.push_back(std::move(t));
        });
    }

    void campi(Catalogo& c) {
        // Identity columns are read only where RDB$IDENTITY_TYPE exists; otherwise both columns
        // read NULL and no field is an identity.
        const bool identita = ha("RDB$RELATION_FIELDS.RDB$IDENTITY_TYPE");
        std::string sql =
            "SELECT RF.RDB$RELATION_NAME AS RELAZIONE, RF.RDB$FIELD_NAME AS NOME, "
            "RF.RDB$FIELD_SOURCE AS DOMINIO, RF.RDB$DEFAULT_SOURCE AS PREDEFINITO_CAMPO, "
            "RF.RDB$NULL_FLAG AS NONNULLO_CAMPO, RF.RDB$COLLATION_ID AS COLLAZIONE_CAMPO, ";
        sql += kColonneTipo;
        sql += identita ? ", RF.RDB$IDENTITY_TYPE AS IDENTITA, RF.RDB$GENERATOR_NAME AS GENERATORE"
                        : ", NULL AS IDENTITA, NULL AS GENERATORE";
        sql +=
            " FROM RDB$RELATION_FIELDS RF"
            " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
            " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
            " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"
            " ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION, RF.RDB$FIELD_NAME";
        righe(sql, [&](fb::Statement& st) {
            const QString relazione = nome(st.field("RELAZIONE"));
            std::vector<CampoCatalogo>* campi = nullptr;
            if (auto t = tabelle_.find(relazione); t != tabelle_.end())
                campi = &c.tabelle[t->second].campi;
            else if (auto v = viste_.find(relazione); v != viste_.end())
                campi = &c.viste[v->second].campi;
            // Fields of relations in neither map are skipped.
            if (!campi) return;
            CampoCatalogo f;
            f.nome = nome(st.field("NOME"));
            // posizione is the 0-based place in the relation's list, following the ORDER BY on
            // RDB$FIELD_POSITION and then name, not the stored position value.
            f.posizione = int(campi->size());
            f.dominio = nome(st.field("DOMINIO"));
            f.dominioUtente = !Catalogo::dominioImplicito(f.dominio);
            f.tipo = tipo(st);
            f.predefinito = sorgente(st.field("PREDEFINITO_CAMPO"));
            f.nonNullo = intero(st.field("NONNULLO_CAMPO")) == 1;
            f.nonNulloDominio = intero(st.field("NONNULLO")) == 1;
            f.calcolato = sorgente(st.field("CALCOLATO"));
            f.tipo.colonna.nullable = !f.obbligatorio();
            // A field-level COLLATE becomes the type's own collation on an implicit domain; on a
            // user domain it is kept apart only when it differs from the domain's collation.
            if (!st.field("COLLAZIONE_CAMPO").isNull()) {
                const QString propria =
                    collazione(f.tipo.colonna.charset, int(intero(st.field("COLLAZIONE_CAMPO"))));
                if (!f.dominioUtente)
                    f.tipo.collazione = propria;
                else if (propria != f.tipo.collazione)
                    // COLLATE of the charset's default collation undoes the domain's one.
                    f.collazione = propria.isEmpty() ? f.tipo.insiemeCaratteri : propria;
            }
            f.identita = !st.field("IDENTITA").isNull();
            f.generatoreIdentita = nome(st.field("GENERATORE"));
            campi->push_back(std::move(f));
        });
        // Identity values are read after all fields, one GEN_ID(name, 0) query each, which returns
        // the generator's current value without advancing it.
        for (auto& t : c.tabelle)
            for (auto& f : t.campi)
                if (f.identita && !f.generatoreIdentita.isEmpty())
                    f.valoreIdentita = valoreGeneratore(f.generatoreIdentita);
    }

    int64_t valoreGeneratore(const QString& n) {
        int64_t v = 0;
        righe(
            "SELECT GEN_ID(" + SqlText::quoteIdentifier(n).toStdString() + ", 0) FROM RDB$DATABASE",
            [&](fb::Statement& st) { v = intero(st.field(0)); });
        return v;
    }

    void indici(Catalogo& c) {
        // perNome is filled only after every index is pushed, since pointers into the vectors are
        // stable only once they stop growing.
        std::map<QString, IndiceCatalogo*> perNome;
        righe(
            "SELECT I.RDB$INDEX_NAME AS NOME, I.RDB$RELATION_NAME AS RELAZIONE, "
            "I.RDB$UNIQUE_FLAG AS UNIVOCO, I.RDB$INDEX_TYPE AS DISCENDENTE, "
            "I.RDB$INDEX_INACTIVE AS INATTIVO, I.RDB$EXPRESSION_SOURCE AS ESPRESSIONE "
            "FROM RDB$INDICES I JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
            "ORDER BY I.RDB$RELATION_NAME, I.RDB$INDEX_ID",
            [&](fb::Statement& st) {
                auto t = tabelle_.find(nome(st.field("RELAZIONE")));
                if (t == tabelle_.end()) return;
                IndiceCatalogo i;
                i.nome = nome(st.field("NOME"));
                i.univoco = intero(st.field("UNIVOCO")) == 1;
                i.discendente = intero(st.field("DISCENDENTE")) == 1;
                // A NULL inactive flag reads as 0, so the index counts as active.
                i.attivo = intero(st.field("INATTIVO")) != 1;
                i.espressione = sorgente(st.field("ESPRESSIONE"));
                c.tabelle[t->second].indici.push_back(std::move(i));
            });
        for (auto& t : c.tabelle)
            for (auto& i : t.indici) perNome[i.nome] = &i;
        righe(
            "SELECT S.RDB$INDEX_NAME, S.RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS S "
            "JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = S.RDB$INDEX_NAME "
            "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
            "ORDER BY S.RDB$INDEX_NAME, S.RDB$FIELD_POSITION",
            [&](fb::Statement& st) {
                // Segments arrive in field-position order per index and are appended to its field
                // list; names not in perNome are ignored.
                auto i = perNome.find(nome(st.field(0)));
                if (i != perNome.end()) i->second->campi << nome(st.field(1));
            });
    }

    void vincoli(Catalogo& c) {
        std::map<QString, QString> controlli;
        righe(
            "SELECT CC.RDB$CONSTRAINT_NAME, T.RDB$TRIGGER_SOURCE FROM RDB$CHECK_CONSTRAINTS CC "
            "JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$CONSTRAINT_NAME = CC.RDB$CONSTRAINT_NAME "
            "JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = CC.RDB$TRIGGER_NAME "
            "WHERE RC.RDB$CONSTRAINT_TYPE = 'CHECK' ORDER BY T.RDB$TRIGGER_NAME",
            [&](fb::Statement& st) {
                // Two triggers (insert, update) carry the same source.
                controlli.emplace(nome(st.field(0)), sorgente(st.field(1)));
            });

        // The key a foreign key refers to, by constraint name: its table and columns.
        struct Chiave {
            QString tabella;
            QStringList campi;
        };
        std::map<QString, Chiave> chiavi;
        struct Riga {
            QString nome, tipo, relazione, indice, riferita, aggiornamento, eliminazione;
        };
        // All constraint rows are kept first so foreign keys can be resolved in a second pass,
        // once the keys of every table are known. Because rows are ordered by relation name, a
        // foreign key can come before the table it refers to.
        std::vector<Riga> lette;
        righe(
            "SELECT RC.RDB$CONSTRAINT_NAME, RC.RDB$CONSTRAINT_TYPE, RC.RDB$RELATION_NAME, "
            "RC.RDB$INDEX_NAME, RF.RDB$CONST_NAME_UQ, RF.RDB$UPDATE_RULE, RF.RDB$DELETE_RULE "
            "FROM RDB$RELATION_CONSTRAINTS RC "
            "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RC.RDB$RELATION_NAME "
            "LEFT JOIN RDB$REF_CONSTRAINTS RF ON RF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
            "AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY', 'CHECK') "
            "ORDER BY RC.RDB$RELATION_NAME, RC.RDB$CONSTRAINT_NAME",
            [&](fb::Statement& st) {
                lette.push_back({nome(st.field(0)), nome(st.field(1)), nome(st.field(2)),
                                 nome(st.field(3)), nome(st.field(4)), nome(st.field(5)),
                                 nome(st.field(6))});
            });
        auto campiIndice = [&](const TabellaCatalogo& t, const QString& indice) {
            const IndiceCatalogo* i = t.indice(indice);
            return i ? i->campi : QStringList();
        };
        for (const Riga& r : lette) {
            auto it = tabelle_.find(r.relazione);
            if (it == tabelle_.end()) continue;
            TabellaCatalogo& t = c.tabelle[it->second];
            for (IndiceCatalogo& i : t.indici)
                if (i.nome == r.indice) i.vincolo = r.nome;
            if (r.tipo == QLatin1String("PRIMARY KEY") || r.tipo == QLatin1String("UNIQUE")) {
                VincoloCatalogo v{r.nome, campiIndice(t, r.indice), r.indice};
                chiavi[r.nome] = {t.nome, v.campi};
                if (r.tipo == QLatin1String("PRIMARY KEY")) {
                    t.haChiavePrimaria = true;
                    t.chiavePrimaria = std::move(v);
                } else {
                    t.univoci.push_back(std::move(v));
                }
            } else if (r.tipo == QLatin1String("CHECK")) {
                // A check with no source found gets an empty one through operator[].
                t.controlli.push_back({r.nome, controlli[r.nome]});
            }
        }
        for (const Riga& r : lette) {
            if (r.tipo != QLatin1String("FOREIGN KEY")) continue;
            auto it = tabelle_.find(r.relazione);
            if (it == tabelle_.end()) continue;
            TabellaCatalogo& t = c.tabelle[it->second];
            // The referred key is looked up by RDB$CONST_NAME_UQ; an unknown name yields an empty
            // table and field list.
            const Chiave& k = chiavi[r.riferita];
            t.chiaviEsterne.push_back({r.nome, campiIndice(t, r.indice), k.tabella, k.campi,
                                       r.aggiornamento, r.eliminazione, r.indice});
        }
    }

    void generatori(Catalogo& c) {
        // Initial value and increment are read only when both columns exist; otherwise 0 and 1 are
        // selected.
        const bool valori =
            ha("RDB$GENERATORS.RDB$INITIAL_VALUE") && ha("RDB$GENERATORS.RDB$GENERATOR_INCREMENT");
        std::string sql = "SELECT RDB$GENERATOR_NAME";
        sql += valori ? ", RDB$INITIAL_VALUE, RDB$GENERATOR_INCREMENT" : ", 0, 1";
        sql +=
            " FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "ORDER BY RDB$GENERATOR_NAME";
        righe(sql, [&](fb::Statement& st) {
            // The current value starts at 0 and is filled below; a NULL increment counts as 1.
            c.generatori.push_back({nome(st.field(0)), 0, intero(st.field(1)),
                                    st.field(2).isNull() ? 1 : intero(st.field(2))});
        });
        for (auto& g : c.generatori) g.valore = valoreGeneratore(g.nome);
    }

    void triggerEProcedure(Catalogo& c) {
        righe(
            "SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
            "RDB$TRIGGER_INACTIVE, RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$TRIGGER_NAME",
            [&](fb::Statement& st) {
                // A trigger is active unless its inactive flag is 1; its type is kept as the raw
                // number.
                c.trigger.push_back({nome(st.field(0)),
                                     nome(st.field(1)),
                                     intero(st.field(2)),
                                     int(intero(st.field(3))),
                                     intero(st.field(4)) != 1,
                                     sorgente(st.field(5)),
                                     {}});
            });
        // Built after every push_back, as with the index map.
        std::map<QString, TriggerCatalogo*> perNome;
        for (auto& t : c.trigger) perNome[t.nome] = &t;
        // Dependent type 2: a trigger; depended-on type 14: a generator.
        righe(
            "SELECT DISTINCT RDB$DEPENDENT_NAME, RDB$DEPENDED_ON_NAME FROM RDB$DEPENDENCIES "
            "WHERE RDB$DEPENDENT_TYPE = 2 AND RDB$DEPENDED_ON_TYPE = 14",
            [&](fb::Statement& st) {
                // DISTINCT in the query means each generator a trigger uses is listed once.
                auto t = perNome.find(nome(st.field(0)));
                if (t != perNome.end()) t->second->generatori << nome(st.field(1));
            });
        righe(
            "SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$PROCEDURE_NAME",
            [&](fb::Statement& st) {
                c.procedure.push_back({nome(st.field(0)), sorgente(st.field(1))});
            });
    }

    fb::Database& db_;
    fb::Transaction tr_;
    QSet<QString> opzionali_;
    std::map<int, QString> insiemi_;
    std::map<int, int> byte_;
    std::map<std::pair<int, int>, QString> collazioni_;
    std::map<QString, size_t> tabelle_;
    std::map<QString, size_t> viste_;
};

// A linear search that returns the first element with exactly that name, or nullptr.
template <class T>
const T* cerca(const std::vector<T>& v, const QString& n) {
    for (const T& x : v)
        if (x.nome == n) return &x;
    return nullptr;
}

}  // namespace

Catalogo Catalogo::leggi(fb::Database& db) { return Lettura(db).leggi(); }

// Matches server-generated names such as INTEG_12, RDB$PRIMARY4, RDB$FOREIGN7 and RDB$15.
bool Catalogo::nomeDiSistema(const QString& n) {
    static const QRegularExpression re(
        QStringLiteral("^(INTEG_\\d+|RDB\\$(PRIMARY|FOREIGN)?\\d+)$"));
    return re.match(n).hasMatch();
}

// Matches only RDB$ followed by digits, the domain names that domini skips.
bool Catalogo::dominioImplicito(const QString& n) {
    static const QRegularExpression re(QStringLiteral("^RDB\\$\\d+$"));
    return re.match(n).hasMatch();
}

// Each lookup is by exact, case-sensitive name; nothing found gives nullptr.
const TabellaCatalogo* Catalogo::tabella(const QString& n) const { return cerca(tabelle, n); }
const VistaCatalogo* Catalogo::vista(const QString& n) const { return cerca(viste, n); }
const DominioCatalogo* Catalogo::dominio(const QString& n) const { return cerca(domini, n); }
const GeneratoreCatalogo* Catalogo::generatore(const QString& n) const {
    return cerca(generatori, n);
}

}  // namespace qg
