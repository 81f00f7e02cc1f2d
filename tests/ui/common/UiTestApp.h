#pragma once
// The one application object of the window tests, created on first use with the
// offscreen platform unless the environment asks for another.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace qgtest {

inline QApplication& uiApp() {
    if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return *a;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qg_ui_tests";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);  // lives until the process ends
    QApplication::setQuitOnLastWindowClosed(false);
    return *app;
}

// Runs `act` on the modal window of type W as soon as it shows (for dialogs opened
// with exec()). The window is passed in; act must close it.
template <class W>
void whenModal(std::function<void(W*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

}  // namespace qgtest
