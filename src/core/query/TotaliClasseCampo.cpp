/*
 * Maps column types to a small set of field classes and answers the class tests used by totals,
 * sums, aggregates and sorting. A class can be reached in three ways: from server column info,
 * from a Qt meta type for locally held results, or from a stored type code. The first of these
 * passes through the third, so server columns are classed exactly like table fields.
 */
#include "core/query/TotaliClasseCampo.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/session/CampoSQL.h"
#include "core/session/DbUtils.h"
#include "fb/Statement.h"

namespace qg {

ClasseCampo classeCampo(const fb::FieldInfo& f) { return classeTipoCampo(TipoCampoDaColonna(f.type)); }

// The meta-type route never yields Grande or Scalato: LongLong counts as Intero, and no decimal
// type is mapped.
ClasseCampo classeCampo(QMetaType tipo) {
    switch (tipo.id()) {
        case QMetaType::Short: return ClasseCampo::Piccolo;
        case QMetaType::Int:
        case QMetaType::LongLong: return ClasseCampo::Intero;
        case QMetaType::Double:
        case QMetaType::Float: return ClasseCampo::Virgola;
        case QMetaType::QString: return ClasseCampo::Testo;
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime: return ClasseCampo::Data;
        case QMetaType::QByteArray: return ClasseCampo::Blob;
        default: return ClasseCampo::Altro;
    }
}

// Decimal maps to Scalato and BigInt to Grande; any code not listed maps to Altro.
ClasseCampo classeTipoCampo(uint8_t t) {
    switch (t) {
        case TipoCampo::SmallInt: return ClasseCampo::Piccolo;
        case TipoCampo::Integer: return ClasseCampo::Intero;
        case TipoCampo::BigInt: return ClasseCampo::Grande;
        case TipoCampo::Float:
        case TipoCampo::DoublePrecision: return ClasseCampo::Virgola;
        case TipoCampo::Decimal: return ClasseCampo::Scalato;
        case TipoCampo::Varchar:
        case TipoCampo::Char: return ClasseCampo::Testo;
        case TipoCampo::Date:
        case TipoCampo::Time:
        case TipoCampo::Timestamp: return ClasseCampo::Data;
        case TipoCampo::Blob: return ClasseCampo::Blob;
        default: return ClasseCampo::Altro;
    }
}

// Grande is left out, so a large-integer column cannot take totals or a client sum.
bool numericoPerTotali(ClasseCampo c) {
    return c == ClasseCampo::Piccolo || c == ClasseCampo::Intero || c == ClasseCampo::Virgola ||
           c == ClasseCampo::Scalato;
}

bool sommabile(ClasseCampo c) { return numericoPerTotali(c); }

// Adds Grande to the numeric classes, so a large-integer field can still be chosen for a SUM.
bool aggregabile(ClasseCampo c) { return numericoPerTotali(c) || c == ClasseCampo::Grande; }

// Every class except Blob can be sorted, Altro included.
bool ordinabile(ClasseCampo c) { return c != ClasseCampo::Blob; }

}  // namespace qg
