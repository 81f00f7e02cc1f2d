#pragma once
// Qt's own Italian texts (file, font and colour dialogs, standard buttons, context
// menus of the edit boxes), from the translations installed with Qt.
#include <QTranslator>
#include <memory>

namespace qg {

// Installs Qt's Italian catalogue in the application; the translator stays
// installed while the returned object lives. Null when the catalogue is missing
// (the dialogs then speak English).
std::unique_ptr<QTranslator> CaricaTraduzioniQt();

}  // namespace qg
