#pragma once
// The classes of result fields that the order, totals and sums dialogs offer:
//   numeric for totals  small integer, integer, float, scaled numeric
//   summable            the same
//   aggregable in SQL   small integer, integer, float, scaled numeric, large integer
//   sortable            every type but blobs (memo and binary)
// A large integer is aggregable but neither totalled nor summed on the client.
#include <QMetaType>
#include <cstdint>

namespace fb {
struct FieldInfo;
}

namespace qg {

enum class ClasseCampo { Piccolo, Intero, Grande, Virgola, Scalato, Testo, Data, Blob, Altro };

// The class of a server result's field.
ClasseCampo classeCampo(const fb::FieldInfo& f);
// The class of a column of the local table that holds a result with procedural
// columns (every integer is kept as a 64-bit integer there, so it counts as integer).
ClasseCampo classeCampo(QMetaType tipo);
// The class of a catalogue field (TipoCampo code).
ClasseCampo classeTipoCampo(uint8_t tipoCampo);

bool numericoPerTotali(ClasseCampo c);
bool sommabile(ClasseCampo c);
bool aggregabile(ClasseCampo c);
bool ordinabile(ClasseCampo c);

}  // namespace qg
