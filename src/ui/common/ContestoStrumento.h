#pragma once
// What a tool's opener receives from the main window: the owner of its window, the
// session slot (the tool keeps the slot, so that it always sees the current session,
// and never frees the session), the prompter and the way a tool window is shown
// modally. Openers are functions `void ApriX(ContestoStrumento&)` declared in the
// tool's own header and named on its row of ui/app/AperturaStrumenti.cpp.
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace qg {

class Prompter;
class TTabForm;

struct ContestoStrumento {
    QWidget* proprietario;
    std::unique_ptr<TTabForm>& sessione;
    Prompter& prompter;
    // Shows a tool window modally with `proprietario` as owner; its result.
    std::function<int(QDialog&)> mostra;

    TTabForm& s() const { return *sessione; }
};

using ApriStrumento = std::function<void(ContestoStrumento& contesto)>;

}  // namespace qg
