#pragma once
// The tool registry: every entry of the main window's menus and every querygen-batch
// command, one row each, in menu order. The main window builds its menus from it and
// asks a row's consent before opening its tool; querygen-batch builds its command list
// and usage from the rows' batch commands. A new tool is one row more (or its existing
// row filled in) plus its classes.
#include <QString>
#include <vector>

#include "core/strumenti/VoceStrumento.h"

namespace qg {

class RegistroStrumenti {
public:
    struct Menu {
        MenuPrincipale menu;
        QString nome;    // object name ("Sistema1")
        QString titolo;  // caption ("Sistema")
    };

    // The menus in their order on the menu bar.
    static const std::vector<Menu>& menu();
    // Every row, in menu order (batch-only rows last).
    static const std::vector<VoceStrumento>& voci();
    // The row of that object name; null when there is none.
    static const VoceStrumento* voce(const QString& nome);
    // The rows' batch commands, in row order.
    static std::vector<const ComandoBatch*> comandiBatch();
};

}  // namespace qg
