#pragma once
// A value read from the database as a Qt value: null for NULL; qlonglong for
// integers; double for floats and NUMERIC/DECIMAL; QString for text and text blobs
// (the bytes of a binary blob as text); QDate, QTime, QDateTime; bool.
#include <QVariant>

#include "fb/Value.h"

namespace qg {

QVariant valoreQt(const fb::Value& v);

}  // namespace qg
