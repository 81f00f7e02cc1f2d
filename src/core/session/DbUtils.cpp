/*
 * Catalogue lookups, field-list loading, row counts, transaction creation from stored masks,
 * generator reads and type-code conversion for the tools that share them. Each helper builds its
 * SQL line by line on an fb::Statement. A caller's name reaches the server either as a bound
 * parameter (the catalogue lookups) or quoted through SqlText::quoteIdentifier (counts and
 * generators). Helpers given a transaction leave it as they found it or started;
 * CaricaCampiTabella and LeggiGeneratore run in a transaction of their own and commit it. Three
 * converters reduce server, column and dataset type descriptions to the same TipoCampo codes, and
 * TipoColonnaSql turns a column back into DDL text.
 */
#include "core/session/DbUtils.h"

#include <algorithm>

#include "core/common/SqlText.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// Qt's toStdString yields UTF-8 bytes; every name and SQL line handed to the fb layer in this file
// passes through it.
std::string utf8(const QString& s) { return s.toStdString(); }

// Read-only catalogue reads of the helpers' own transactions.
const fb::TransactionOptions kLetturaCatalogo = fb::TransactionOptions::reading();

// Catalogue names are compared through a cast, so that a name longer than the
// catalogue's columns simply finds nothing instead of failing on truncation; a name
// longer than the cast cannot be in the catalogue at all.
constexpr int kLunghezzaMassimaNome = 252;

// Shared body of EsisteTabella and EsisteGeneratore. The catalogue table and column are spliced
// into the SQL as text, so they come only from the literals in this file; the name itself is
// bound. The transaction is started before the length test, so it is active on return even when a
// name longer than 252 characters answers false without any query.
bool esisteNome(fb::Database& db, fb::Transaction& tr, const char* catalogo, const char* colonna,
                const QString& nome) {
    tr.ensureStarted();
    if (nome.size() > kLunghezzaMassimaNome) return false;
    fb::Statement st(db, tr);
    st.addLine("SELECT");
    st.addLine("  COUNT(*) AS TOT");
    st.addLine("FROM");
    st.addLine(std::string("  ") + catalogo);
    st.addLine("WHERE");
    st.addLine(std::string("  ") + colonna + "=CAST(:NOME AS VARCHAR(252))");
    st.param("NOME").setString(utf8(nome));
    st.execute();
    // COUNT(*) yields one row, but an empty result still reads as "not found" instead of touching
    // a missing field.
    const bool esiste = !st.eof() && st.field("TOT").asInt64() > 0;
    st.close();
    return esiste;
}

}  // namespace

// The list is cleared first, so every false return leaves it empty. The same 252-character limit
// as the catalogue lookups applies before any query is run.
bool CaricaCampiTabella(const QString& tabella, fb::Database& db, TCampoSQLList& campi) {
    campi.Clear();
    if (tabella.isEmpty() || tabella.size() > kLunghezzaMassimaNome) return false;

    // A read-only transaction of its own, committed once all rows have been read.
    fb::Transaction tr(db, kLetturaCatalogo);
    tr.start();
    fb::Statement st(db, tr);
    for (const char* l : {"SELECT",
                          "  TRIM(A.RDB$FIELD_NAME) AS NOME,",
                          "  COALESCE(B.RDB$FIELD_TYPE,0) AS TIPO,",
                          "  COALESCE(B.RDB$FIELD_SUB_TYPE,0) AS SUBTIPO,",
                          "  COALESCE(B.RDB$CHARACTER_LENGTH,0) AS DIMENSIONE,",
                          "  COALESCE(B.RDB$FIELD_PRECISION,0) AS PRECISIONE,",
                          "  COALESCE(ABS(B.RDB$FIELD_SCALE),0) AS SCALA,",
                          "  COALESCE(C.CHIAVE,0) AS CHIAVE",
                          "FROM",
                          "  RDB$RELATION_FIELDS A",
                          "  INNER JOIN RDB$FIELDS B ON",
                          "  A.RDB$FIELD_SOURCE=B.RDB$FIELD_NAME",
                          "  LEFT JOIN(",
                          "    SELECT",
                          "      A1.RDB$RELATION_NAME,",
                          "      B1.RDB$FIELD_NAME,",
                          "      1 AS CHIAVE",
                          "    FROM",
                          "      RDB$RELATION_CONSTRAINTS A1",
                          "      LEFT JOIN RDB$INDEX_SEGMENTS B1 ON",
                          "      A1.RDB$INDEX_NAME=B1.RDB$INDEX_NAME",
                          "    WHERE",
                          "      A1.RDB$CONSTRAINT_TYPE='PRIMARY KEY'",
                          "  ) C ON",
                          "  A.RDB$RELATION_NAME=C.RDB$RELATION_NAME",
                          "  AND",
                          "  A.RDB$FIELD_NAME=C.RDB$FIELD_NAME",
                          "WHERE",
                          "  A.RDB$RELATION_NAME=CAST(:TABELLA AS VARCHAR(252))",
                          "ORDER BY",
                          "  A.RDB$FIELD_POSITION"})
        st.addLine(l);
    // The catalogue query marks a field as key when it appears among the index segments of the
    // table's PRIMARY KEY constraint; the LEFT JOIN with COALESCE gives 0 to every other field.
    // ABS turns the negative scale the server stores into a positive count of decimals, so a
    // stored scale of -2 becomes 2.
    st.param("TABELLA").setString(utf8(tabella));
    st.execute();
    for (; !st.eof(); st.next()) {
        // SCALA feeds both the type choice and the scale byte. For example, type code 8 with scale
        // 2 becomes Decimal with scale 2, while type code 8 with scale 0 becomes Integer.
        // Precision and length are narrowed to the widths the list keeps.
        const int scala = int(st.field("SCALA").asInt64());
        campi.Add(QString::fromStdString(st.field("NOME").asString()),
                  TipoCampoDaTipoServer(int(st.field("TIPO").asInt64()),
                                        int(st.field("SUBTIPO").asInt64()), scala),
                  st.field("CHIAVE").asInt64() == 1, uint8_t(scala),
                  uint8_t(st.field("PRECISIONE").asInt64()),
                  int16_t(st.field("DIMENSIONE").asInt64()));
    }
    st.close();
    tr.commit();
    // An unknown table returns no rows, so it ends up here as false with an empty list.
    return !campi.isEmpty();
}

bool EsisteTabella(const QString& tabella, fb::Database& db, fb::Transaction& tr) {
    return esisteNome(db, tr, "RDB$RELATIONS", "RDB$RELATION_NAME", tabella);
}

bool EsisteGeneratore(const QString& generatore, fb::Database& db, fb::Transaction& tr) {
    return esisteNome(db, tr, "RDB$GENERATORS", "RDB$GENERATOR_NAME", generatore);
}

// The caller's lines become a derived table, so any SELECT can be counted as written. Parameter
// checking is off so the text is passed on as it stands. An empty result gives 0.
int64_t ContaRecord(const QStringList& linee, fb::Transaction& tr) {
    fb::Statement st(tr.database(), tr);
    st.setParamCheck(false);
    st.addLine("SELECT");
    st.addLine("  COUNT(*) AS TOT");
    st.addLine("FROM");
    st.addLine("  (");
    for (const QString& l : linee) st.addLine(utf8(l));
    st.addLine("  )");
    st.execute();
    const int64_t tot = st.eof() ? 0 : st.field("TOT").asInt64();
    st.close();
    return tot;
}

int64_t ContaRecordTabella(const QString& tabella, fb::Transaction& tr) {
    // Quoting lets any table name, including one in mixed case or with spaces, be counted exactly
    // as spelled.
    return ContaRecord({QStringLiteral("SELECT * FROM ") + SqlText::quoteIdentifier(tabella)}, tr);
}

fb::TransactionOptions OpzioniTransazione(uint32_t maschera) {
    return fb::TransactionOptions::fromMask(maschera);
}

void ImpostaParametriTransazione(fb::Transaction& tr, uint32_t maschera) {
    // Any work in progress on the transaction is rolled back, not committed. It is left inactive
    // with the new options, and the caller starts it again, as CreaTransazione does.
    if (tr.active()) tr.rollback();
    tr.setOptions(OpzioniTransazione(maschera));
}

std::unique_ptr<fb::Transaction> CreaTransazione(fb::Database& db, uint32_t maschera) {
    auto tr = std::make_unique<fb::Transaction>(db);
    ImpostaParametriTransazione(*tr, maschera);
    tr->start();
    return tr;
}

std::unique_ptr<fb::Transaction> CreaTransazioneNoWait(fb::Database& db) {
    return CreaTransazione(db, kMascheraNoWait);
}

// GEN_ID needs the generator as an identifier, so it is quoted and spliced in rather than bound,
// and the step is written in as a number. For example, step 1 returns the value after incrementing
// it, and step 0 returns the current value unchanged.
int64_t LeggiGeneratore(const QString& generatore, fb::Database& db, int64_t passo) {
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.addLine("SELECT");
    st.addLine("  GEN_ID(" + utf8(SqlText::quoteIdentifier(generatore)) + "," +
               std::to_string(passo) + ") AS VALORE");
    st.addLine("FROM");
    st.addLine("  RDB$DATABASE");
    st.execute();
    const int64_t valore = st.field("VALORE").asInt64();
    st.close();
    tr.commit();
    return valore;
}

// Names the internal codes without sizes, so Decimal gives plain "DECIMAL". Codes outside the
// listed ones, Sconosciuto among them, give "SCONOSCIUTO".
QString NomeTipoSQL(int tipo) {
    switch (tipo) {
        case TipoCampo::Integer:
            return QStringLiteral("INTEGER");
        case TipoCampo::BigInt:
            return QStringLiteral("BIGINT");
        case TipoCampo::SmallInt:
            return QStringLiteral("SMALLINT");
        case TipoCampo::Float:
            return QStringLiteral("FLOAT");
        case TipoCampo::Date:
            return QStringLiteral("DATE");
        case TipoCampo::Time:
            return QStringLiteral("TIME");
        case TipoCampo::Decimal:
            return QStringLiteral("DECIMAL");
        case TipoCampo::Timestamp:
            return QStringLiteral("TIMESTAMP");
        case TipoCampo::Varchar:
            return QStringLiteral("VARCHAR");
        case TipoCampo::Char:
            return QStringLiteral("CHAR");
        case TipoCampo::DoublePrecision:
            return QStringLiteral("DOUBLE PRECISION");
        case TipoCampo::Blob:
            return QStringLiteral("BLOB");
        case TipoCampo::Boolean:
            return QStringLiteral("BOOLEAN");
        default:
            return QStringLiteral("SCONOSCIUTO");
    }
}

// The exact integer codes 7, 8 and 16 become Decimal whenever a scale is present; code 16 also
// becomes Decimal for sub-type 2. For example, (16, 2, 0) gives Decimal while (16, 0, 0) gives
// BigInt. The other listed codes map one to one. No code here yields Boolean, and unlisted codes
// give Sconosciuto.
uint8_t TipoCampoDaTipoServer(int tipoServer, int sottotipo, int scala) {
    switch (tipoServer) {
        case 7:
            return scala != 0 ? TipoCampo::Decimal : TipoCampo::SmallInt;
        case 8:
            return scala != 0 ? TipoCampo::Decimal : TipoCampo::Integer;
        case 10:
            return TipoCampo::Float;
        case 12:
            return TipoCampo::Date;
        case 13:
            return TipoCampo::Time;
        case 14:
            return TipoCampo::Char;
        case 16:
            return sottotipo == 2 || scala != 0 ? TipoCampo::Decimal : TipoCampo::BigInt;
        case 27:
            return TipoCampo::DoublePrecision;
        case 35:
            return TipoCampo::Timestamp;
        case 37:
            return TipoCampo::Varchar;
        case 261:
            return TipoCampo::Blob;
        default:
            return TipoCampo::Sconosciuto;
    }
}

uint8_t TipoCampoDaColonna(const fb::ColumnType& tipo) {
    // The scale test comes before the kind switch, so a scaled SMALLINT, INTEGER or BIGINT column
    // always reports Decimal.
    if (tipo.isScaled()) return TipoCampo::Decimal;
    switch (tipo.kind) {
        case fb::Kind::SmallInt: return TipoCampo::SmallInt;
        case fb::Kind::Integer: return TipoCampo::Integer;
        case fb::Kind::BigInt: return TipoCampo::BigInt;
        case fb::Kind::Float: return TipoCampo::Float;
        case fb::Kind::Double: return TipoCampo::DoublePrecision;
        case fb::Kind::Char: return TipoCampo::Char;
        case fb::Kind::Varchar: return TipoCampo::Varchar;
        case fb::Kind::Date: return TipoCampo::Date;
        case fb::Kind::Time: return TipoCampo::Time;
        case fb::Kind::Timestamp: return TipoCampo::Timestamp;
        case fb::Kind::Boolean: return TipoCampo::Boolean;
        case fb::Kind::TextBlob:
        case fb::Kind::BinaryBlob: return TipoCampo::Blob;
        default: return TipoCampo::Sconosciuto;
    }
}

uint8_t TipoCampoDaCampoDataset(const fb::FieldInfo& campo) {
    // Narrows the column mapping for datasets: CHAR reports Varchar, DOUBLE PRECISION reports
    // Float and BOOLEAN reports Sconosciuto. Every other code, Decimal included, passes through
    // unchanged.
    switch (const uint8_t t = TipoCampoDaColonna(campo.type)) {
        case TipoCampo::Char: return TipoCampo::Varchar;
        case TipoCampo::DoublePrecision: return TipoCampo::Float;
        case TipoCampo::Boolean: return TipoCampo::Sconosciuto;
        default: return t;
    }
}

QString TipoColonnaSql(const fb::FieldDef& def) {
    const fb::ColumnType& t = def.type;
    // The length is the declared size when positive, else the character length, and never below 1.
    // For example, size 0 with character length 0 gives CHAR(1).
    const int caratteri = std::max(1, def.size > 0 ? def.size : def.charLength());
    if (t.isScaled()) {
        // A missing precision defaults to 18, and the maximum keeps precision at least equal to
        // scale. For example, precision 0 with scale 4 gives NUMERIC(18,4), and precision 3 with
        // scale 5 gives NUMERIC(5,5).
        const int cifre = def.precision > 0 ? def.precision : 18;
        return QStringLiteral("NUMERIC(%1,%2)").arg(std::max(cifre, t.scale)).arg(t.scale);
    }
    // The OCTETS suffix is added only in the CHAR and VARCHAR branches; the fallback VARCHAR for
    // unknown types is written without it.
    const QString insieme = t.isOctets() ? QStringLiteral(" CHARACTER SET OCTETS") : QString();
    switch (TipoCampoDaColonna(t)) {
        case TipoCampo::Char:
            return QStringLiteral("CHAR(%1)").arg(caratteri) + insieme;
        case TipoCampo::Varchar:
            return QStringLiteral("VARCHAR(%1)").arg(caratteri) + insieme;
        case TipoCampo::SmallInt:
            return QStringLiteral("SMALLINT");
        case TipoCampo::Integer:
            return QStringLiteral("INTEGER");
        case TipoCampo::BigInt:
            return QStringLiteral("BIGINT");
        case TipoCampo::Float:
            return QStringLiteral("FLOAT");
        case TipoCampo::DoublePrecision:
            return QStringLiteral("DOUBLE PRECISION");
        case TipoCampo::Date:
            return QStringLiteral("DATE");
        case TipoCampo::Time:
            return QStringLiteral("TIME");
        case TipoCampo::Timestamp:
            return QStringLiteral("TIMESTAMP");
        case TipoCampo::Blob:
            return QStringLiteral("BLOB SUB_TYPE %1").arg(t.blobSubType);
        case TipoCampo::Boolean:
            return QStringLiteral("BOOLEAN");
        default:
            return QStringLiteral("VARCHAR(%1)").arg(caratteri);
    }
}


}  // namespace qg
