#pragma once
// Metadata and transaction helpers that many tools share. Names that come from the
// catalogue or from a caller are bound as parameters; where a name has to appear as
// an identifier it is written through SqlText::quoteIdentifier. Transactions that a
// helper starts for itself end before it returns.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "core/session/CampoSQLList.h"
#include "fb/TransactionOptions.h"

namespace fb {
class Database;
class Transaction;
struct FieldDef;
struct FieldInfo;
struct ColumnType;
}  // namespace fb

namespace qg {

// Mask of the concurrency + nowait transactions that locks and logs use.
inline constexpr uint32_t kMascheraNoWait = 132;

// Clears the list and fills it with one descriptor per field of the table, in field
// order. False (and an empty list) for an empty name or a table without fields,
// which includes a table that does not exist. Errors of the server are thrown.
bool CaricaCampiTabella(const QString& tabella, fb::Database& db, TCampoSQLList& campi);

// Start the transaction when needed and look the name up in the catalogue (exact
// spelling, as the catalogue stores it). The transaction stays active.
bool EsisteTabella(const QString& tabella, fb::Database& db, fb::Transaction& tr);
bool EsisteGeneratore(const QString& generatore, fb::Database& db, fb::Transaction& tr);

// SELECT COUNT(*) FROM ( the given lines ) on the transaction's database. The lines
// are SQL text written by the program, scanned for no parameters.
int64_t ContaRecord(const QStringList& linee, fb::Transaction& tr);
// The rows of one table, its name written as an identifier.
int64_t ContaRecordTabella(const QString& tabella, fb::Transaction& tr);

// The options of a stored transaction mask: bit i (1..20) selects the i-th standard
// parameter, see fb::TransactionOptions::fromMask. Every mask the system keeps goes
// through here.
fb::TransactionOptions OpzioniTransazione(uint32_t maschera);
// Makes the transaction inactive (rolling it back) and gives it the options of the mask.
void ImpostaParametriTransazione(fb::Transaction& tr, uint32_t maschera);
// A new, started transaction on the database with the parameters of the mask.
std::unique_ptr<fb::Transaction> CreaTransazione(fb::Database& db, uint32_t maschera);
// Concurrency + nowait.
std::unique_ptr<fb::Transaction> CreaTransazioneNoWait(fb::Database& db);

// GEN_ID(generator, step) in a transaction of its own: step 1 draws the next number,
// step 0 reads the current one.
int64_t LeggiGeneratore(const QString& generatore, fb::Database& db, int64_t passo = 1);

// "INTEGER", "BIGINT", ... "BLOB"; "SCONOSCIUTO" for any other code.
QString NomeTipoSQL(int tipo);
// The column type of CREATE TABLE that holds a result column's values unchanged:
// CHAR/VARCHAR of its characters (CHARACTER SET OCTETS for binary text),
// NUMERIC(p,s) with room for its scale, the integer, float, date and time types,
// BLOB of its sub-type, BOOLEAN.
QString TipoColonnaSql(const fb::FieldDef& def);
// Internal code of a server field type (RDB$FIELD_TYPE, RDB$FIELD_SUB_TYPE and
// RDB$FIELD_SCALE). Any exact number with a scale (NUMERIC/DECIMAL, whether the
// server stores it as SMALLINT, INTEGER or BIGINT) is a DECIMAL.
uint8_t TipoCampoDaTipoServer(int tipoServer, int sottotipo, int scala = 0);
// The field genre of a column the client layer describes: the one mapping from
// fb::ColumnType that the grid, the query engine, totals, print and export build on.
// Exact numbers with a scale -> DECIMAL, CHAR, VARCHAR, SMALLINT, INTEGER, BIGINT,
// FLOAT, DOUBLE PRECISION, DATE, TIME, TIMESTAMP, BOOLEAN, BLOB (text or binary:
// the column type tells them apart); anything else 0.
uint8_t TipoCampoDaColonna(const fb::ColumnType& tipo);
// Internal code of a result column of a statement or dataset: text -> VARCHAR,
// SMALLINT, INTEGER, FLOAT and DOUBLE PRECISION -> FLOAT, scaled numbers -> DECIMAL,
// DATE, TIME, TIMESTAMP, BLOB, BIGINT; anything else 0.
uint8_t TipoCampoDaCampoDataset(const fb::FieldInfo& campo);

}  // namespace qg
