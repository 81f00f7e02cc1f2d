#pragma once
// One row of the tool registry: a tool as the main window's menu and querygen-batch
// know it. The window that opens it is named by the same object name in the windows'
// half of the registry (ui/app/AperturaStrumenti).
#include <QString>

#include "core/batch/ComandoBatch.h"
#include "core/strumenti/ConsensoStrumento.h"

namespace qg {

// The menus of the main window, in their order; Nessuno for a batch command that
// has no menu entry.
enum class MenuPrincipale {
    Nessuno,
    Sistema,
    Query,
    Manutenzioni,
    Elaborazioni,
    Impostazioni,
    Info
};

struct VoceStrumento {
    QString nome;  // the menu entry's object name ("StoricoQuery1"), the key of its opener
    MenuPrincipale menu = MenuPrincipale::Nessuno;
    QString voce;                // the entry's caption, "&" before the accelerator
    ConsensoStrumento consenso;  // asked before the tool opens
    bool nascosta = false;       // an entry that is there but not shown
    ComandoBatch batch;          // its querygen-batch command, if any
};

}  // namespace qg
