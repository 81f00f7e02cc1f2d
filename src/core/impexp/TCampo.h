#pragma once
// A column of the destination table as the CSV import plans it: where its value comes
// from and how a text of the file becomes its value. Texts are read in the system's
// fixed formats (decimal ",", dates dd/MM/yyyy), never in the process locale.
#include <QString>
#include <cstdint>
#include <optional>

#include "fb/Kind.h"
#include "fb/Value.h"

namespace qg {

enum class TipoValoreCampo : uint8_t { Decimale, Data, Ora, DataOra, Testo, Intero };
enum class OrigineCampo : uint8_t {
    AumentoPercentuale,
    Costante,
    AutoIncremento,
    EsclusoAggiornamento,
    DaFile
};

struct TCampo {
    int16_t Posizione = 0;  // column index from 0: value Posizione + 1 of a line
    QString Nome;
    TipoValoreCampo TipoValore = TipoValoreCampo::Testo;
    OrigineCampo Origine = OrigineCampo::DaFile;
    double Percentuale = 0;
    QString Costante;
    QString Generatore;

    fb::ColumnType tipo;       // the column's own type
    bool calcolato = false;    // COMPUTED BY: it takes its place in a line, never a value
    fb::Value valoreCostante;  // Costante read by the column's kind

    // How the file's text becomes the value: nothing when it does not convert; an
    // empty text is NULL.
    std::optional<fb::Value> converti(const QString& testo) const;
    // The file's text raised by the percentage (exactly for NUMERIC and DECIMAL,
    // rounded half away from zero to the scale); NULL for an empty text; nothing when
    // it does not convert.
    std::optional<fb::Value> aumenta(const QString& testo) const;
};

// The way a column's kind reads a text.
TipoValoreCampo tipoValore(const fb::ColumnType& tipo);
// "Decimale", "Data", "Ora", "DataOra", "Testo", "Intero".
QString nomeTipoValore(TipoValoreCampo t);

}  // namespace qg
