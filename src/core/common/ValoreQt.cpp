/*
 * Maps one fb::Value to a QVariant by switching on its kind. Decimal is returned as a double, and
 * both text and blob bytes are read as UTF-8 through QString::fromStdString.
 */
#include "core/common/ValoreQt.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace qg {

QVariant valoreQt(const fb::Value& v) {
    using K = fb::Value::Kind;
    switch (v.kind()) {
        case K::Null:
            return {};
        case K::Int:
            return qlonglong(v.asInt64());
        case K::Decimal:
        case K::Double:
            return v.asDouble();
        case K::Text:
            return QString::fromStdString(*v.textIf());
        case K::Blob:
            return QString::fromStdString(v.blobIf()->bytes);
        case K::Date: {
            const fb::Date d = v.asDate();
            return QDate(d.year, d.month, d.day);
        }
        case K::Time: {
            const fb::Time t = v.asTime();
            // QTime takes milliseconds, so fraction is divided by 10 and the remainder dropped:
            // fraction 5678 gives 567 ms.
            return QTime(t.hour, t.minute, t.second, t.fraction / 10);
        }
        case K::Timestamp: {
            const fb::Timestamp ts = v.asTimestamp();
            return QDateTime(
                QDate(ts.date.year, ts.date.month, ts.date.day),
                QTime(ts.time.hour, ts.time.minute, ts.time.second, ts.time.fraction / 10));
        }
        case K::Bool:
            return v.asBool();
    }
    // Reached only for a kind outside the listed cases, and gives a null QVariant.
    return {};
}

}  // namespace qg
