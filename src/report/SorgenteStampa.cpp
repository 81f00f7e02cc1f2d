/*
 * Turns the current row's value of a field into the text a print shows, choosing the format from
 * the QVariant's type; every source that does not override testo() gets this.
 */
#include "report/SorgenteStampa.h"

#include <QDate>
#include <QDateTime>

#include "core/common/Formats.h"

namespace qg {

QString SorgenteStampa::testo(int campo) const {
    const QVariant v = valore(campo);
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return Formats::formatNumber(v.toDouble(), -1);
        case QMetaType::QDate:
            return Formats::formatDate(v.toDate());
        case QMetaType::QDateTime: {
            const QDateTime t = v.toDateTime();
            // A timestamp at exactly midnight prints as a date only.
            return t.time() == QTime(0, 0) ? Formats::formatDate(t.date())
                                           : Formats::formatTimestamp(t);
        }
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return v.toString();
    }
}

}  // namespace qg
