/*
 * Builds the controls the import windows share, so each window gets the same read-only,
 * non-auto-default and sizing settings. The builders return layouts or widgets for the caller to
 * place, and scegliFile fills a path box from the prompter's chooser.
 */
#include "ui/impexp/ControlliImportazione.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "core/common/Prompter.h"

namespace qg::ControlliImportazione {

QPlainTextEdit* areaTesto(QWidget* owner) {
    auto* m = new QPlainTextEdit(owner);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

QHBoxLayout* rigaFile(QPushButton* scegli, QLineEdit* percorso) {
    // The path box is read-only, so only the chooser changes it, and it takes the row's spare
    // width.
    percorso->setReadOnly(true);
    scegli->setAutoDefault(false);
    auto* riga = new QHBoxLayout;
    riga->addWidget(scegli);
    riga->addWidget(percorso, 1);
    return riga;
}

QHBoxLayout* rigaComandi(QCheckBox* opzione, const QList<QPushButton*>& bottoni) {
    auto* riga = new QHBoxLayout;
    riga->addWidget(opzione);
    riga->addStretch();
    for (QPushButton* b : bottoni) {
        // The buttons are not auto-default, so Enter in the window does not press them.
        b->setAutoDefault(false);
        riga->addWidget(b);
    }
    return riga;
}

QTableWidget* griglia(QWidget* owner, const QStringList& intestazioni) {
    // Starts with no rows and one column per title.
    auto* g = new QTableWidget(0, int(intestazioni.size()), owner);
    g->setHorizontalHeaderLabels(intestazioni);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns as wide as their titles and values (field lists are short), the last one
    // taking the rest: no title cut, no scroll bar on an empty list.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    return g;
}

bool scegliFile(Prompter& prompter, QLineEdit* percorso) {
    QString p = percorso->text();
    // The chooser starts from the box's current path. On cancel the box keeps its text and the
    // function returns false.
    if (!prompter.chooseOpenFile(QStringLiteral("Selezione file"),
                                 QStringLiteral("File CSV (*.csv *.txt);;Tutti i file (*)"), p))
        return false;
    percorso->setText(p);
    return true;
}

}  // namespace qg::ControlliImportazione
