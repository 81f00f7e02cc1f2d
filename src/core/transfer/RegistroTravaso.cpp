/*
 * Keeps every log line and forwards each one to the optional output. Event lines are stamped by
 * the injected clock when one is set, otherwise by the current time.
 */
#include "core/transfer/RegistroTravaso.h"

#include <QTime>

namespace qg {

// The stored lines are cleared before the callback runs, so the callback sees an empty page.
void RegistroTravaso::pulisci() {
    righe_.clear();
    if (suPulizia_) suPulizia_();
}

void RegistroTravaso::riga(const QString& testo) {
    righe_.append(testo);
    if (uscita_) uscita_(testo);
}

void RegistroTravaso::evento(const QString& testo) {
    const QString ora =
        orologio_ ? orologio_() : QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    riga(ora + testo);
}

}  // namespace qg
