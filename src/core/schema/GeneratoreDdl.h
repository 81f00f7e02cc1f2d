#pragma once
// The one mapping from the catalogue to DDL text: a field's type, a column, a table with
// its keys, indexes, foreign keys and checks, domains and generators. Every tool that
// creates or rebuilds a table writes it through here. Statements come without the
// closing ";"; identifiers are quoted only where they must be.
#include <QString>
#include <QStringList>

#include "core/schema/Catalogo.h"
#include "core/schema/OpzioniDdl.h"

namespace qg {

class GeneratoreDdl {
public:
    // Named domains and the default character set come from the catalogue.
    explicit GeneratoreDdl(const Catalogo& catalogo, OpzioniDdl opzioni = {});
    // For tables that have no catalogue row yet (made from a result or a file).
    explicit GeneratoreDdl(OpzioniDdl opzioni = {});

    // A field of the given kind, as a table made from a result or a file declares it.
    static CampoCatalogo campo(const QString& nome, const fb::ColumnType& tipo);

    // "INTEGER", "NUMERIC(15,2)", "VARCHAR(10) CHARACTER SET UTF8", "BLOB SUB_TYPE TEXT
    // SEGMENT SIZE 80"; for a field on a named domain, the domain's name. A kind that
    // DDL cannot declare (arrays, unknown types) throws fb::Error.
    QString tipoDdl(const CampoCatalogo& campo) const;
    QString tipoDdl(const TipoCatalogato& tipo) const;
    // The column as CREATE TABLE declares it: name, type or domain, DEFAULT, NOT NULL,
    // COLLATE; COMPUTED BY for a computed field.
    QString colonnaDdl(const CampoCatalogo& campo) const;

    // CREATE TABLE with its columns, primary key and unique constraints.
    QString creaTabella(const TabellaCatalogo& tabella) const;
    // CREATE INDEX for the indexes that belong to no constraint (ALTER INDEX ... INACTIVE
    // after an inactive one).
    QStringList indici(const TabellaCatalogo& tabella) const;
    // ALTER TABLE ... RESTART WITH for identity columns whose generator has moved on.
    QStringList riavvioIdentita(const TabellaCatalogo& tabella) const;
    QStringList chiaviEsterne(const TabellaCatalogo& tabella) const;
    QStringList controlli(const TabellaCatalogo& tabella) const;
    // All of the above for one table, in that order.
    QStringList ddlTabella(const TabellaCatalogo& tabella) const;

    QString creaDominio(const DominioCatalogo& dominio) const;
    // CREATE SEQUENCE, then ALTER SEQUENCE ... RESTART WITH its current value.
    QStringList creaGeneratore(const GeneratoreCatalogo& generatore) const;

    // The catalogue's tables (every user table when the list is empty) in an order that
    // an empty database accepts: domains, generators, tables with their keys, indexes,
    // identity restarts, foreign keys, checks. With a list, only the domains its tables use, the
    // generators their triggers use, and the foreign keys among the listed tables.
    QStringList ddlSchema(const QStringList& tabelle = {}) const;

private:
    QString insiemeCaratteri(const QString& nome) const;
    QString vincolo(const TabellaCatalogo& t, const VincoloCatalogo& v, const char* tipo) const;
    QString chiaveEsterna(const TabellaCatalogo& t, const ChiaveEsternaCatalogo& k) const;

    const Catalogo* catalogo_ = nullptr;
    OpzioniDdl opzioni_;
};

}  // namespace qg
