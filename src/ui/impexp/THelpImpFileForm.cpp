#include "ui/impexp/THelpImpFileForm.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/impexp/HelpImportazione.h"

namespace qg {

THelpImpFileForm::THelpImpFileForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("HelpImpFileForm"));
    setWindowTitle(QStringLiteral("Help importazione file"));
    MemoHelp = new QPlainTextEdit(HelpImportazione::script(), this);
    MemoHelp->setObjectName(QStringLiteral("MemoHelp"));
    MemoHelp->setReadOnly(true);
    MemoHelp->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoHelp);
    layout->addLayout(bottoni);
    resize(640, 520);
}

void THelpImpFileForm::SettaTesto(const QString& testo) { MemoHelp->setPlainText(testo); }

}  // namespace qg
