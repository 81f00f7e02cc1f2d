#pragma once
// The texts a chart shows around its drawing: the title ("Senza titolo" when none was
// typed) and the axis titles "Asse X: ...", "Asse Y: ...", "Asse Z: ..." (none when
// the description is empty). They are shown as typed.
#include <QString>

namespace qg {

struct TitoliGrafico {
    QString titolo;
    QString asseX;
    QString asseY;
    QString asseZ;

    static TitoliGrafico da(const QString& titolo, const QString& descrizioneX,
                            const QString& descrizioneY, const QString& descrizioneZ);
};

}  // namespace qg
