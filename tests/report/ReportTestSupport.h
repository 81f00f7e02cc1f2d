#pragma once
// Shared pieces of the report tests, and of the window tests of ui/report: the
// application object of the engine tests (fonts need one), field descriptions,
// in-memory sources, PDF text through pdftotext.
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <ostream>

#include "report/CampoStampa.h"
#include "report/SorgenteStampaMemoria.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qgtest {

inline QGuiApplication& reportApp() {
    if (auto* a = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *a;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qg_report_tests";
    static char* argv[] = {name, nullptr};
    auto* app = new QGuiApplication(argc, argv);  // lives until the process ends
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return *app;
}

inline qg::CampoStampa campo(const QString& nome, int larghezza,
                             qg::TipoCampoStampa tipo = qg::TipoCampoStampa::Testo, int cifre = 0,
                             bool totale = false, int scala = 0) {
    qg::CampoStampa c;
    c.nome = nome;
    c.larghezza = larghezza;
    c.tipo = tipo;
    c.cifre = cifre;
    c.totale = totale;
    c.scala = scala;
    return c;
}

// The text of a PDF, pages split at the form feed pdftotext writes between them.
inline QStringList testoPdf(const QString& percorso) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), percorso, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    QStringList pagine = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pagine.isEmpty() && pagine.last().trimmed().isEmpty()) pagine.removeLast();
    return pagine;
}

inline QString leggiFile(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll());
}

}  // namespace qgtest
