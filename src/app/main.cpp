// The program entry: the application, the main window, the message loop. The
// process ends when the main window closes.
#include <QApplication>
#include <clocale>

#include "ui/app/TBaseMainForm.h"
#include "ui/common/TraduzioniQt.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Qt takes the C library locale from the environment; numbers and dates are
    // written through the system's fixed formats, never through the locale.
    std::setlocale(LC_ALL, "C");
    QApplication::setApplicationName(QStringLiteral("QUERY"));
    // Qt's own dialogs and buttons speak Italian too.
    const auto traduzioni = qg::CaricaTraduzioniQt();

    qg::TBaseMainForm BaseMainForm(qg::TBaseMainForm::avvioPredefinito());
    BaseMainForm.show();
    return app.exec();
}
