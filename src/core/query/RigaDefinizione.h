#pragma once
// One row of a query definition. A query is a list of these rows, kept in Numero
// order: one per field of the queried table, plus rows that join tables, link them,
// lock the query, mark a union or chain the query to a successive step.
//
// Nome and Condizione are read by kind:
//   field rows (0, 1, 5, 6)  Nome = field name, or alias + "." + field for a joined
//                            table; Condizione = a filter, a raw predicate "(...)",
//                            a computed column "(CALC ...)" or "(EXTRACT ...)";
//   join rows (9, 3)         Nome = table + " = " + alias letter; Condizione empty,
//                            "P" (conditions inside ON) or "UNION" (union marker);
//   link rows (8)            Nome = alias + "." + field of the joined table;
//                            Condizione = the field it must equal;
//   chain rows (4)           Nome = "QUERY SUCCESSIVA" / "QUERY PRECEDENTE";
//                            Condizione = the step code of the other step;
//   lock rows (7)            Nome = "QUERY BLOCCATA"; Condizione = "" or the key.
#include <QString>
#include <vector>

namespace qg {

namespace TipoRiga {
inline constexpr int Nascosto = 0;        // field not in the result
inline constexpr int Mostrato = 1;        // field shown in the result
inline constexpr int JoinDestro = 3;      // joined table, right join
inline constexpr int Catena = 4;          // "QUERY SUCCESSIVA" / "QUERY PRECEDENTE"
inline constexpr int MostratoBis = 5;     // shown, composed like 1
inline constexpr int MostratoUnione = 6;  // shown field of the first block of a union
inline constexpr int Blocco = 7;          // "QUERY BLOCCATA"
inline constexpr int Collegamento = 8;    // join link
inline constexpr int JoinSinistro = 9;    // joined table, left join; or union marker
}  // namespace TipoRiga

inline const QString kQuerySuccessiva = QStringLiteral("QUERY SUCCESSIVA");
inline const QString kQueryPrecedente = QStringLiteral("QUERY PRECEDENTE");
inline const QString kQueryBloccata = QStringLiteral("QUERY BLOCCATA");
inline const QString kAliasPrincipale = QStringLiteral("XX");

struct RigaDefinizione {
    int Numero = 0;
    QString Nome;
    int Mostra = TipoRiga::Mostrato;
    QString Condizione;

    bool operator==(const RigaDefinizione&) const = default;

    // A field row (kind 0, 1, 5 or 6).
    bool eCampo() const;
    // A field row shown in the result (kind 1, 5 or 6).
    bool eMostrato() const;
    // A join row (kind 9 or 3).
    bool eJoin() const;
    // Nome names a field of a joined table: "." in second position.
    bool eCampoCollegato() const;
    // The field as it goes into a statement: Nome itself for a joined table's field,
    // else "XX." + Nome.
    QString campoQualificato() const;
    // The alias letter of a joined field or link row ("A" for "A.CODICE"); "XX" for
    // the main table's fields.
    QString alias() const;
    // Of a join row: the table name (Nome up to " = ") and the alias letter.
    QString tabellaJoin() const;
    QString aliasJoin() const;
    // A join row of a linked query: its table is "XXXXXXXX.XXX" and it joins the
    // table that holds another stored query's result, named by the first four
    // characters of its condition (the query code with leading zeros).
    bool eQueryCollegata() const;
    // The table a join row joins: the linked query's table, or tabellaJoin().
    QString tabellaDaCollegare() const;
};

inline const QString kTabellaQueryCollegata = QStringLiteral("XXXXXXXX.XXX");

using Definizione = std::vector<RigaDefinizione>;

// The first definition of a table: one shown row per field, numbered from 1.
Definizione DefinizioneIniziale(const QStringList& campi);
// The alias of a table joined next: the letter after the one that starts the last
// row's Nome when that Nome has "." in second position, else "A".
QString ProssimoAlias(const Definizione& def);

}  // namespace qg
