/*
 * Builds a chart's titles: the typed title, or "Senza titolo" when it is empty, and each axis
 * title as "Asse X: " (Y, Z) plus its description, or empty when the description is empty.
 */
#include "core/grafici/TitoliGrafico.h"

namespace qg {

namespace {
QString asse(const char* nome, const QString& descrizione) {
    return descrizione.isEmpty()
               ? QString()
               : QStringLiteral("Asse %1: ").arg(QLatin1String(nome)) + descrizione;
}
}  // namespace

TitoliGrafico TitoliGrafico::da(const QString& titolo, const QString& descrizioneX,
                                const QString& descrizioneY, const QString& descrizioneZ) {
    return {titolo.isEmpty() ? QStringLiteral("Senza titolo") : titolo, asse("X", descrizioneX),
            asse("Y", descrizioneY), asse("Z", descrizioneZ)};
}

}  // namespace qg
