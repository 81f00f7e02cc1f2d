#include "ui/common/TraduzioniQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qg {

std::unique_ptr<QTranslator> CaricaTraduzioniQt() {
    // Dates and names that Qt's own dialogs make (a file's date, "Cartella") in Italian
    // too, whatever locale the program was started under. The system's own values keep
    // their fixed formats, which never go through the default locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto t = std::make_unique<QTranslator>();
    if (!t->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(t.get());
    return t;
}

}  // namespace qg
