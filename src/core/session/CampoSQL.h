#pragma once
// The description of one table field as the tools use it: name, internal type code,
// character length, numeric precision and scale, and whether it belongs to the
// primary key.
#include <QString>
#include <cstdint>

namespace qg {

// Internal type codes; the names are those NomeTipoSQL prints.
namespace TipoCampo {
inline constexpr uint8_t Sconosciuto = 0;
inline constexpr uint8_t Integer = 1;
inline constexpr uint8_t BigInt = 2;
inline constexpr uint8_t SmallInt = 3;
inline constexpr uint8_t Float = 4;
inline constexpr uint8_t Date = 5;
inline constexpr uint8_t Time = 6;
inline constexpr uint8_t Decimal = 7;
inline constexpr uint8_t Timestamp = 8;
inline constexpr uint8_t Varchar = 9;
inline constexpr uint8_t Char = 10;
inline constexpr uint8_t DoublePrecision = 11;
inline constexpr uint8_t Blob = 12;
inline constexpr uint8_t Boolean = 13;
}  // namespace TipoCampo

struct TCampoSQL {
    static constexpr int kLunghezzaNome = 31;

    QString Nome;            // trimmed, at most 31 characters
    uint8_t Tipo = 0;        // TipoCampo code
    int16_t Dimensione = 0;  // character length
    uint8_t Precisione = 0;  // numeric precision
    uint8_t Scala = 0;       // numeric scale, as a positive number
    bool Chiave = false;     // part of the primary key
};

}  // namespace qg
