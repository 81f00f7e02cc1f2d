/*
 * Implements Prompter with Qt dialogs, all modal over parent_. Messages go through one QMessageBox
 * helper that chooses the title, shortens long texts and maps Prompter's button bits to Italian
 * buttons and back. The inputs open the small forms and copy their values back only when the form
 * is accepted. The choosers leave the path untouched when the user cancels.
 */
#include "ui/common/QtPrompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "ui/common/TListTabForm.h"
#include "ui/common/TQimDataForm.h"
#include "ui/common/TQimIn1Form.h"
#include "ui/common/TQimIn2Form.h"

namespace qg {

namespace {

// Question and any other icon get "Conferma".
QString titolo(QMessageBox::Icon icona) {
    switch (icona) {
        case QMessageBox::Information:
            return QStringLiteral("Informazione");
        case QMessageBox::Warning:
            return QStringLiteral("Attenzione");
        case QMessageBox::Critical:
            return QStringLiteral("Errore");
        default:
            return QStringLiteral("Conferma");
    }
}

// Only roles are assigned here. The answer is found later by comparing the clicked button, so two
// buttons with the same role stay distinct.
QMessageBox::ButtonRole ruolo(Prompter::Answer a) {
    switch (a) {
        case Prompter::Answer::Ok:
        case Prompter::Answer::Yes:
        case Prompter::Answer::Retry:
            return QMessageBox::AcceptRole;
        case Prompter::Answer::No:
            return QMessageBox::NoRole;
        case Prompter::Answer::Ignore:
            return QMessageBox::ActionRole;
        default:
            return QMessageBox::RejectRole;
    }
}

// Lines shown in the box before it is shortened. The count includes the ellipsis line and the last
// line.
constexpr qsizetype kRigheMassime = 16;

Prompter::Answer mostra(QWidget* parent, QMessageBox::Icon icona, const QString& testo,
                        Prompter::Buttons bottoni) {
    QMessageBox box(icona, titolo(icona), testo, QMessageBox::NoButton, parent);
    // A text longer than a screen (every failed row of an import, say) shows its first
    // lines and its last one, so that the box and its buttons stay on the screen; the
    // whole text is under "Mostra dettagli...".
    const QString tutto = QString(testo).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList righe = tutto.split(u'\n');
    if (righe.size() > kRigheMassime) {
        QStringList corto = righe.mid(0, kRigheMassime - 2);
        corto << QStringLiteral("\u2026") << righe.last();
        box.setText(corto.join(u'\n'));
        box.setDetailedText(tutto);
    }
    // Buttons are always added in this fixed order, whatever the order of the bits, so Yes comes
    // before No, and both come before Cancel.
    const std::pair<Prompter::Buttons, Prompter::Answer> ordine[] = {
        {Prompter::Yes, Prompter::Answer::Yes},      {Prompter::No, Prompter::Answer::No},
        {Prompter::Ok, Prompter::Answer::Ok},        {Prompter::Abort, Prompter::Answer::Abort},
        {Prompter::Retry, Prompter::Answer::Retry},  {Prompter::Ignore, Prompter::Answer::Ignore},
        {Prompter::Cancel, Prompter::Answer::Cancel}};
    std::vector<std::pair<QAbstractButton*, Prompter::Answer>> creati;
    QAbstractButton* esc = nullptr;
    for (const auto& [bit, risposta] : ordine) {
        if (!(unsigned(bottoni) & unsigned(bit))) continue;
        QPushButton* b = box.addButton(QtPrompter::testoBottone(risposta), ruolo(risposta));
        creati.emplace_back(b, risposta);
        // Esc means Cancel when Cancel is offered; otherwise it means No. With both offered,
        // Cancel comes later in the order and overwrites No.
        if (risposta == Prompter::Answer::Cancel ||
            (risposta == Prompter::Answer::No && !(unsigned(bottoni) & Prompter::Cancel)))
            esc = b;
        // The first button added is the default, so with Yes|No the default is Yes.
        if (creati.size() == 1) box.setDefaultButton(b);
    }
    if (esc)
        box.setEscapeButton(esc);
    else if (creati.size() == 1)
        box.setEscapeButton(creati.front().first);
    box.exec();
    for (const auto& [b, risposta] : creati)
        if (box.clickedButton() == b) return risposta;
    // Reached when no listed button was clicked. The result is Cancel if Cancel was offered or No
    // was not; otherwise it is No.
    return (unsigned(bottoni) & Prompter::Cancel) || !(unsigned(bottoni) & Prompter::No)
               ? Prompter::Answer::Cancel
               : Prompter::Answer::No;
}

}  // namespace

QString QtPrompter::testoBottone(Answer a) {
    switch (a) {
        case Answer::Ok:
            return QStringLiteral("OK");
        case Answer::Cancel:
            return QStringLiteral("Annulla");
        case Answer::Yes:
            return QStringLiteral("Sì");
        case Answer::No:
            return QStringLiteral("No");
        case Answer::Abort:
            return QStringLiteral("Interrompi");
        case Answer::Retry:
            return QStringLiteral("Riprova");
        case Answer::Ignore:
            return QStringLiteral("Ignora");
    }
    // Reached only for a value outside the enumerators; the button then has no text.
    return {};
}

void QtPrompter::info(const QString& text) { mostra(parent_, QMessageBox::Information, text, Ok); }

void QtPrompter::warning(const QString& text) { mostra(parent_, QMessageBox::Warning, text, Ok); }

void QtPrompter::error(const QString& text) { mostra(parent_, QMessageBox::Critical, text, Ok); }

Prompter::Answer QtPrompter::question(const QString& text, Buttons buttons) {
    // A question with no buttons gets a single "OK", so the box can always be closed.
    if (!unsigned(buttons)) buttons = Ok;
    return mostra(parent_, QMessageBox::Question, text, buttons);
}

// The label is changed only when non-empty, so the form's own prompt stays otherwise. value is
// changed only on acceptance.
bool QtPrompter::inputText(const QString& caption, const QString& label, QString& value) {
    TQimIn1Form f(parent_);
    f.setWindowTitle(caption);
    if (!label.isEmpty()) f.setLabel(label);
    f.setValore(value);
    if (f.exec() != QDialog::Accepted) return false;
    value = f.Valore();
    return true;
}

bool QtPrompter::inputTwo(const QString& caption, const QString& label, QString& first,
                          QString& second) {
    TQimIn2Form f(parent_);
    f.setWindowTitle(caption);
    if (!label.isEmpty()) f.setLabel(label);
    f.setValori(first, second);
    if (f.exec() != QDialog::Accepted) return false;
    first = f.Valore1();
    second = f.Valore2();
    return true;
}

// On acceptance the date is the one the form parsed, which TQimDataForm accepts only when valid.
bool QtPrompter::inputDate(const QString& caption, const QString& label, QDate& value) {
    TQimDataForm f(parent_);
    f.setWindowTitle(caption);
    if (!label.isEmpty()) f.setLabel(label);
    f.setData(value);
    if (f.exec() != QDialog::Accepted) return false;
    value = f.Data();
    return true;
}

// path is the starting file or folder of the dialog. An empty result means the user cancelled, and
// path then keeps its old value. The save and folder choosers below follow the same rule.
bool QtPrompter::chooseOpenFile(const QString& caption, const QString& filter, QString& path) {
    const QString scelto = QFileDialog::getOpenFileName(parent_, caption, path, filter);
    if (scelto.isEmpty()) return false;
    path = scelto;
    return true;
}

bool QtPrompter::chooseSaveFile(const QString& caption, const QString& filter, QString& path) {
    const QString scelto = QFileDialog::getSaveFileName(parent_, caption, path, filter);
    if (scelto.isEmpty()) return false;
    path = scelto;
    return true;
}

bool QtPrompter::chooseFolder(const QString& caption, QString& path) {
    const QString scelto = QFileDialog::getExistingDirectory(parent_, caption, path);
    if (scelto.isEmpty()) return false;
    path = scelto;
    return true;
}

// The result comes from Scelta(), not from exec(), so only "Apri" or a double click on an item
// counts as a choice.
bool QtPrompter::chooseTable(const QString& caption, const QStringList& tables, QString& chosen) {
    TListTabForm f(parent_, tables);
    if (!caption.isEmpty()) f.setWindowTitle(caption);
    f.exec();
    if (!f.Scelta()) return false;
    chosen = f.NomeTabella();
    return true;
}

}  // namespace qg
