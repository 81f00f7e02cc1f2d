/*
 * Turns a field value into record-view text: aCapo splits it into rows and taglia flattens it to
 * one row. Both first treat "\r\n" and a lone "\r" as a single line break.
 */
#include "ui/query/VistaRecord.h"

namespace qg::VistaRecord {

QStringList aCapo(const QString& testo, int larghezza) {
    QStringList righe;
    QString t = testo;
    t.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    t.replace(u'\r', u'\n');
    for (QString linea : t.split(u'\n')) {
        if (linea.isEmpty()) {
            righe << QString();
            continue;
        }
        while (linea.size() > larghezza) {
            // With width 5, "abc defgh" finds the blank at 3 and gives "abc", then "defgh"; a
            // blank found only at index 0 counts as none, so the line is cut hard.
            int taglio = linea.lastIndexOf(u' ', larghezza);
            if (taglio <= 0) {
                righe << linea.left(larghezza);
                linea = linea.mid(larghezza);
            } else {
                righe << linea.left(taglio);
                linea = linea.mid(taglio + 1);
            }
        }
        righe << linea;
    }
    while (righe.size() > 1 && righe.last().isEmpty()) righe.removeLast();
    return righe;
}

QString taglia(const QString& testo, int larghezza) {
    QString t = testo;
    t.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t.left(larghezza);
}

}  // namespace qg::VistaRecord
