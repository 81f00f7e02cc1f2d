// The program entry: the application, the main window, the message loop. The
// process ends when the main window closes.
#include <QApplication>
#include <clocale>
#include <cstdio>

#include "ui/app/TBaseMainForm.h"
#include "ui/common/TraduzioniQt.h"
#include "ui/common/SegnaliWorkbench.h"

namespace {

int interrotto() {
    std::fputs("Operazione interrotta\n", stderr);
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Qt takes the C library locale from the environment; numbers and dates are
    // written through the system's fixed formats, never through the locale.
    std::setlocale(LC_ALL, "C");
    QApplication::setApplicationName(QStringLiteral("QUERY"));
    // Qt's own dialogs and buttons speak Italian too.
    const auto traduzioni = qg::CaricaTraduzioniQt();

    // SIGINT, SIGTERM and SIGHUP stop the running job and end the program with status 1.
    qg::SegnaliWorkbench segnali;
    qg::TBaseMainForm BaseMainForm(qg::TBaseMainForm::avvioPredefinito());
    if (qg::SegnaliWorkbench::interruzione()) return interrotto();  // during the start
    BaseMainForm.show();
    const int esito = app.exec();
    return qg::SegnaliWorkbench::interruzione() ? interrotto() : esito;
}
