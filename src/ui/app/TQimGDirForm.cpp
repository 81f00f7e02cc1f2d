/*
 * Folder picker over the whole file system. A QFileSystemModel that lists only folders and drives
 * feeds a tree that shows just the name column, and a label repeats the path of the current item
 * on every move. The constructor places the tree on the current temporary-tables folder, or on the
 * home folder when that folder is missing. OK stores the current folder, with a final separator,
 * in Directory and accepts. Cancel sets Risposta to "cancel" and rejects; Esc or the title bar
 * rejects without touching it, so Risposta stays "ok".
 */
#include "ui/app/TQimGDirForm.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/common/Paths.h"

namespace qg {

TQimGDirForm::TQimGDirForm(QWidget* owner, const QString& ditta, const QString& directoryTemp)
    : QDialog(owner) {
    setObjectName(QStringLiteral("QimGDirForm"));
    setWindowTitle(QStringLiteral("Selezione directory tabelle temporanee - Ditta: ") + ditta);

    modello_ = new QFileSystemModel(this);
    // Only folders and drives are listed: no files, and no "." or ".." entries.
    modello_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Rooting the model at the file system root lets selezionaCartella find an index for any
    // absolute folder.
    modello_->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(modello_);
    // The model's other columns (size, type, date) are hidden, leaving names only.
    for (int c = 1; c < modello_->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonOk);
    bottoni->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DirectoryListBox1, 1);
    layout->addLayout(bottoni);
    resize(420, 440);

    // The selection model exists only after setModel, so this connection has to follow it. It
    // keeps the label in step with keyboard moves as well as clicks.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { Label1->setText(modello_->filePath(i)); });
    connect(ButtonOk, &QPushButton::clicked, this, &TQimGDirForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TQimGDirForm::ButtonCancelClick);

    // Start on the current folder; without one, on the home folder.
    QString inizio = directoryTemp;
    // Trailing separators are cut so the path matches the model's form. For example "C:\Temp\"
    // becomes "C:\Temp", and "/" keeps its single character.
    while (inizio.size() > 1 && (inizio.endsWith(QLatin1Char('/')) || inizio.endsWith(QLatin1Char('\\'))))
        inizio.chop(1);
    if (inizio.isEmpty() || !QFileInfo(inizio).isDir()) inizio = QDir::homePath();
    selezionaCartella(inizio);
}

QString TQimGDirForm::cartellaCorrente() const {
    // With no current item the index is invalid and the path comes back empty.
    return modello_->filePath(DirectoryListBox1->currentIndex());
}

void TQimGDirForm::selezionaCartella(const QString& cartella) {
    // absoluteFilePath turns a relative path into the model's absolute form. An invalid index
    // leaves the tree and the label as they were.
    const QModelIndex i = modello_->index(QFileInfo(cartella).absoluteFilePath());
    if (!i.isValid()) return;
    DirectoryListBox1->setCurrentIndex(i);
    DirectoryListBox1->scrollTo(i);
    Label1->setText(modello_->filePath(i));
}

void TQimGDirForm::ButtonOkClick() {
    const QString scelta = cartellaCorrente();
    // If nothing is current, Directory keeps its earlier value (empty at start), yet the dialog
    // still accepts.
    if (!scelta.isEmpty()) Directory = Paths::withTrailingBackslash(scelta);
    accept();
}

void TQimGDirForm::ButtonCancelClick() {
    Risposta = QStringLiteral("cancel");
    reject();
}

}  // namespace qg
