#include "ui/common/TraduzioniQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qg {

std::unique_ptr<QTranslator> CaricaTraduzioniQt() {
    auto t = std::make_unique<QTranslator>();
    if (!t->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(t.get());
    return t;
}

}  // namespace qg
