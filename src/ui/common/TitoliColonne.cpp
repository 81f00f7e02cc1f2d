/*
 * Widens each grid column that is narrower than its header title plus the style's header margins
 * and 8 pixels, and never narrows one. It also left-aligns titles, elides their right end and
 * turns off word wrap.
 */
#include "ui/common/TitoliColonne.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace qg {

void TitoliLeggibili(QTableView* griglia) {
    QHeaderView* h = griglia->horizontalHeader();
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setTextElideMode(Qt::ElideRight);
    griglia->setWordWrap(false);
    // With no model there are no titles to measure, but the header settings above still apply.
    if (!griglia->model()) return;
    const QFontMetrics fm(h->font());
    const int margine = 2 * griglia->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    for (int c = 0; c < griglia->model()->columnCount(); ++c) {
        const QString titolo = griglia->model()->headerData(c, Qt::Horizontal).toString();
        const int larghezza = fm.horizontalAdvance(titolo) + margine;
        if (griglia->columnWidth(c) < larghezza) griglia->setColumnWidth(c, larghezza);
    }
}

}  // namespace qg
