#pragma once
// A value of the row being exported as the database gave it, without a QVariant or a
// QString: what the writers of large files read, reusing one object per row so that a
// value costs no allocation.
#include <cstdint>
#include <string>

#include "fb/Types.h"

namespace qg {

struct ValoreGrezzo {
    enum class Tipo {
        Nullo,
        Intero,
        Decimale,
        Reale,
        Data,
        Ora,
        DataOra,
        Testo,
        Booleano,
        Binario
    };

    Tipo tipo = Tipo::Nullo;
    int64_t intero = 0;  // Intero; Decimale: the scaled integer
    int scala = 0;       // Decimale: decimals
    double reale = 0;
    fb::Date data;  // Data, DataOra
    fb::Time ora;   // Ora, DataOra
    bool booleano = false;
    std::string testo;  // Testo: UTF-8; Binario: the bytes
};

}  // namespace qg
