/*
 * Reads an SQL dump one line per call, keeping the line number, the bytes read and the current
 * section, and tracking the dump format while the header lasts.
 */
#include "core/impexp/LettoreDump.h"

#include "core/common/Cp1252.h"

namespace qg {

LettoreDump::LettoreDump(const QString& file) : file_(file) {}

bool LettoreDump::apri() {
    if (file_.open(QIODevice::ReadOnly)) return true;
    errore_ = QStringLiteral("Impossibile aprire il file ") + file_.fileName() +
              QStringLiteral(":\n") + file_.errorString();
    return false;
}

bool LettoreDump::prossima() {
    if (file_.atEnd()) return false;
    riga_ = file_.readLine();
    // An empty line with no device error is not a failure.
    if (riga_.isEmpty() && file_.error() != QFileDevice::NoError) {
        errore_ = QStringLiteral("Errore di lettura del file ") + file_.fileName() +
                  QStringLiteral(":\n") + file_.errorString();
        return false;
    }
    // Bytes are counted before the line end is cut, so letti() can reach dimensione().
    letti_ += riga_.size();
    ++numero_;
    if (riga_.endsWith('\n')) riga_.chop(1);
    if (riga_.endsWith('\r')) riga_.chop(1);

    intestazione_ = false;
    if (auto tabella = TestoDump::tabellaSezione(riga_)) {
        intestazione_ = true;
        inizioDati_ = true;
        sezione_ = *tabella;
        ++sezioni_;
    } else if (!inizioDati_) {
        static const QByteArray marca = Cp1252::encode(TestoDump::kMarcaFormato);
        if (riga_.trimmed() == marca)
            formato_ = FormatoDump::Versione2;
        else if (!TestoDump::commentoOVuota(riga_))
            inizioDati_ = true;
    }
    return true;
}

}  // namespace qg
