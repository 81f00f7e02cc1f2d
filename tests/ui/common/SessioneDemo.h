#pragma once
// A company "DEMO" for the window tests that need a session: the settings folder, the
// company pointer and the settings file in a temporary folder, and the session built
// on them and connected (its database created on first use, dropped at the end).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <memory>

#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "support/TempDatabase.h"

namespace qgtest {

class SessioneDemo {
public:
    explicit SessioneDemo(qg::Prompter& prompter)
        : root(QString::fromStdString(dir.path().string())) {
        for (const char* d : {"/windows", "/avvio", "/dati"}) QDir().mkpath(root + d);
        qputenv("QUERYGEN_WINDIR", (root + "/windows/").toUtf8());
        scrivi(root + "/avvio/ditta.cfg", "DEMO\r\n");
        scrivi(root + "/windows/quadrel.ini",
               "[DEMO]\r\nArchivio=" + root.toUtf8() + "/dati/archivio.fdb\r\n");
        sessione = std::make_unique<qg::TTabForm>(root + "/avvio/", root + "/programma", prompter);
        connessa = sessione->ConnettiDatabase();
    }
    ~SessioneDemo() {
        if (connessa) sessione->IBDatabase1().dropDatabase();
        qunsetenv("QUERYGEN_WINDIR");
    }
    SessioneDemo(const SessioneDemo&) = delete;
    SessioneDemo& operator=(const SessioneDemo&) = delete;

    static void scrivi(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }

    TempDir dir;
    QString root;
    std::unique_ptr<qg::TTabForm> sessione;
    bool connessa = false;
};

}  // namespace qgtest
