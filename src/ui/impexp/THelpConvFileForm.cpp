#include "ui/impexp/THelpConvFileForm.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/impexp/HelpConversione.h"

namespace qg {

THelpConvFileForm::THelpConvFileForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("HelpConvFileForm"));
    setWindowTitle(QStringLiteral("Help conversione file"));
    MemoHelp = new QPlainTextEdit(HelpConversione::testo(), this);
    MemoHelp->setObjectName(QStringLiteral("MemoHelp"));
    MemoHelp->setReadOnly(true);
    MemoHelp->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ButtonChiudi = new QPushButton(QStringLiteral("Ch&iudi"), this);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoHelp);
    layout->addLayout(bottoni);
    resize(680, 560);
}

}  // namespace qg
