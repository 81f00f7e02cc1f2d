/*
 * Turns the numeric type description read from the system catalogue into an fb::ColumnType, and
 * turns character-set ids into names. colonna maps the type code to a Kind first, then fills only
 * the attributes that fit that kind: scale and precision for the integer kinds, lengths and
 * charset for text, and sub-type for blobs. nomeInsieme is a fixed lookup table.
 */
#include "core/schema/TipoCatalogo.h"

#include <utility>

namespace qg::TipoCatalogo {

namespace {
// RDB$FIELD_TYPE codes.
enum : int {
    kSmallInt = 7,
    kInteger = 8,
    kFloat = 10,
    kDate = 12,
    kTime = 13,
    kChar = 14,
    kBigInt = 16,
    kBoolean = 23,
    kDouble = 27,
    kTimestamp = 35,
    kVarchar = 37,
    kBlob = 261,
};
}  // namespace

fb::ColumnType colonna(const Descrizione& d, bool nullable) {
    fb::ColumnType t;
    // Nullability is set before the switch, so even an unhandled type code returns a column that
    // keeps the caller's nullability.
    t.nullable = nullable;
    switch (d.tipo) {
        case kSmallInt:
            t.kind = fb::Kind::SmallInt;
            break;
        case kInteger:
            t.kind = fb::Kind::Integer;
            break;
        case kBigInt:
            t.kind = fb::Kind::BigInt;
            break;
        case kFloat:
            t.kind = fb::Kind::Float;
            break;
        case kDouble:
            t.kind = fb::Kind::Double;
            break;
        case kDate:
            t.kind = fb::Kind::Date;
            break;
        case kTime:
            t.kind = fb::Kind::Time;
            break;
        case kTimestamp:
            t.kind = fb::Kind::Timestamp;
            break;
        case kBoolean:
            t.kind = fb::Kind::Boolean;
            break;
        case kChar:
            t.kind = fb::Kind::Char;
            break;
        case kVarchar:
            t.kind = fb::Kind::Varchar;
            break;
        case kBlob:
            // Only sub-type 1 counts as text; every other blob sub-type, including 0, is read as
            // binary.
            t.kind = d.sottotipo == 1 ? fb::Kind::TextBlob : fb::Kind::BinaryBlob;
            break;
        default:
            // An unknown code returns early with the kind left at its default. That default is
            // Kind::Null, as the header documents, and no lengths, scale or charset are filled.
            return t;
    }
    if (t.kind == fb::Kind::SmallInt || t.kind == fb::Kind::Integer || t.kind == fb::Kind::BigInt) {
        // The catalogue stores scale as zero or negative, so it is negated. For example,
        // RDB$FIELD_SCALE -2 with precision 9 gives scale 2, precision 9.
        t.scale = -d.scala;
        t.precision = d.precisione;
    }
    if (t.isText()) {
        t.length = d.lunghezza;
        // Without a stored character length, it is derived from the byte length. For example, 40
        // bytes in a 4-byte-per-character set gives 10 characters. A set with 0 bytes per
        // character divides by 1, never by zero.
        t.charLength = d.lunghezzaCaratteri > 0
                           ? d.lunghezzaCaratteri
                           : d.lunghezza / (d.byteCarattere > 0 ? d.byteCarattere : 1);
        t.charset = d.insieme;
    }
    if (t.isBlob()) {
        t.blobSubType = d.sottotipo;
        // Only text blobs carry a character set; binary blobs leave charset untouched.
        if (t.kind == fb::Kind::TextBlob) t.charset = d.insieme;
    }
    return t;
}

QString nomeInsieme(int id) {
    // The ids are fixed by the server and the same in every database.
    static const std::pair<int, const char*> kNomi[] = {
        {0, "NONE"},       {1, "OCTETS"},     {2, "ASCII"},      {3, "UNICODE_FSS"},
        {4, "UTF8"},       {5, "SJIS_0208"},  {6, "EUCJ_0208"},  {9, "DOS737"},
        {10, "DOS437"},    {11, "DOS850"},    {12, "DOS865"},    {13, "DOS860"},
        {14, "DOS863"},    {15, "DOS775"},    {16, "DOS858"},    {17, "DOS862"},
        {18, "DOS864"},    {19, "NEXT"},      {21, "ISO8859_1"}, {22, "ISO8859_2"},
        {23, "ISO8859_3"}, {34, "ISO8859_4"}, {35, "ISO8859_5"}, {36, "ISO8859_6"},
        {37, "ISO8859_7"}, {38, "ISO8859_8"}, {39, "ISO8859_9"}, {40, "ISO8859_13"},
        {44, "KSC_5601"},  {45, "DOS852"},    {46, "DOS857"},    {47, "DOS861"},
        {48, "DOS866"},    {49, "DOS869"},    {50, "CYRL"},      {51, "WIN1250"},
        {52, "WIN1251"},   {53, "WIN1252"},   {54, "WIN1253"},   {55, "WIN1254"},
        {56, "BIG_5"},     {57, "GB_2312"},   {58, "WIN1255"},   {59, "WIN1256"},
        {60, "WIN1257"},   {63, "KOI8R"},     {64, "KOI8U"},     {65, "WIN1258"},
        {66, "TIS620"},    {67, "GBK"},       {68, "CP943C"},    {69, "GB18030"},
    };
    // This is a linear scan of the table. The first matching id wins, and an unknown id falls
    // through to an empty QString.
    for (const auto& [n, nome] : kNomi)
        if (n == id) return QString::fromLatin1(nome);
    return {};
}

}  // namespace qg::TipoCatalogo
