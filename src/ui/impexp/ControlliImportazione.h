#pragma once
// The pieces the import windows share: the read-only log areas, the data file's row
// and its choice, the row of commands.
#include <QList>
#include <QStringList>

#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "ui/common/ContestoStrumento.h"

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace qg {

class Prompter;

namespace ControlliImportazione {

// A read-only text area whose lines are not wrapped.
QPlainTextEdit* areaTesto(QWidget* owner);
// "&File da acquisire" and the read-only box of the chosen path.
QHBoxLayout* rigaFile(QPushButton* scegli, QLineEdit* percorso);
// The check box on the left, the buttons on the right.
QHBoxLayout* rigaComandi(QCheckBox* opzione, const QList<QPushButton*>& bottoni);
// A read-only list of whole rows, one selectable at a time, under these titles.
QTableWidget* griglia(QWidget* owner, const QStringList& intestazioni);
// The open-file dialog "Selezione file"; false when cancelled, else the path in the box.
bool scegliFile(Prompter& prompter, QLineEdit* percorso);

// Opens window W on the session's database, connecting it first when it is not.
template <class W>
void apri(ContestoStrumento& contesto) {
    TTabForm& s = contesto.s();
    if (!s.IBDatabase1().connected() && !s.ConnettiDatabase()) return;
    W f(contesto.proprietario, s, contesto.prompter);
    contesto.mostra(f);
}

}  // namespace ControlliImportazione

}  // namespace qg
