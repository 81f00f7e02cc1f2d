/*
 * Builds the XML preview dialog: a fixed-width, non-wrapping memo above a right-aligned pair of
 * buttons, where "Salva documento" accepts and "Chiudi" rejects. Anteprima runs it modally and
 * writes the edited text back to the caller only on accept.
 */
#include "ui/xml/TAntXml.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qg {

TAntXml::TAntXml(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Anteprima dello script Xml"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ButtonSalva = new QPushButton(QStringLiteral("Salva documento"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    connect(ButtonSalva, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonSalva);
    pulsanti->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(pulsanti);
    resize(760, 560);
}

void TAntXml::setTesto(const QString& testo) {
    QString t = testo;
    // CR LF becomes a single LF for display, and testo() turns each LF back into CR LF, so
    // "a\r\nb" comes back as "a\r\nb"; a lone LF in the input also comes back as CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->setPlainText(t);
}

QString TAntXml::testo() const {
    QString t = Memo1->toPlainText();
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

bool TAntXml::Anteprima(QWidget* owner, QString& testo) {
    TAntXml f(owner);
    f.setTesto(testo);
    // On "Chiudi" or on closing the window, the caller's text is left exactly as it was passed in.
    if (f.exec() != QDialog::Accepted) return false;
    testo = f.testo();
    return true;
}

}  // namespace qg
