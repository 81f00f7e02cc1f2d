/*
 * Builds the help dialog: a read-only, fixed-pitch text area above a right-aligned closing button.
 * Its caption, object name, button text and starting size all come from the subclass that calls
 * the constructor.
 */
#include "ui/common/FinestraTestoHelp.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg {

// The constructor is protected, so the dialog is only made through subclasses, which pass their
// own texts and size.
FinestraTestoHelp::FinestraTestoHelp(QWidget* owner, const QString& nome, const QString& titolo,
                                     const QString& testo, const QString& chiudi,
                                     QSize dimensione)
    : QDialog(owner) {
    setObjectName(nome);
    setWindowTitle(titolo);
    MemoHelp = new QPlainTextEdit(testo, this);
    MemoHelp->setObjectName(QStringLiteral("MemoHelp"));
    MemoHelp->setReadOnly(true);
    MemoHelp->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ButtonChiudi = new QPushButton(chiudi, this);
    // Closing by the button accepts the dialog; Esc or the frame reject it instead.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoHelp);
    layout->addLayout(bottoni);
    resize(dimensione);
}

// Replaces the whole text; the dialog's size and scroll are not adjusted to it.
void FinestraTestoHelp::SettaTesto(const QString& testo) { MemoHelp->setPlainText(testo); }

}  // namespace qg
