#include "core/impexp/TFileCSV.h"

#include "core/common/Cp1252.h"

namespace qg {

TFileCSV::~TFileCSV() noexcept {
    // A derived writer has flushed in its own destructor; here only the handle goes.
    Stream.reset();
}

void TFileCSV::Close() { Stream.reset(); }

QByteArray TFileCSV::valueBytes(int index) const {
    return index >= 0 && index < valueCount() ? Values[size_t(index)] : QByteArray();
}

QString TFileCSV::value(int index) const { return Cp1252::decode(valueBytes(index)); }

}  // namespace qg
