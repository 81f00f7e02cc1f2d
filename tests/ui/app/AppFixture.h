#pragma once
// A company on disk for the main window's tests: settings file, ditta.cfg, the
// company list NomiDit.db (Gamma, Alfa, Beta in physical order) and a database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <clocale>

#include "fb/Database.h"
#include "paradox/ParadoxTable.h"
#include "support/TempDatabase.h"

namespace qgtest {

// The widgets need an application object; one for the whole test program, on the
// offscreen platform unless another was asked for.
inline void assicuraApplicazione() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "qg_ui_tests";
    static char* argv[] = {nome, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
    // A main window closed by a test must not end the loops of the next ones.
    QApplication::setQuitOnLastWindowClosed(false);
    std::setlocale(LC_ALL, "C");
}

class DittaSuDisco : public ::testing::Test {
protected:
    void SetUp() override {
        assicuraApplicazione();
        root = QString::fromStdString(dir.path().string()) + "/";
        qputenv("QUERYGEN_WINDIR", (root + "windows/").toUtf8());
        for (const char* d : {"windows", "bin/NOMIDIT", "bin/stato", "temp"}) QDir().mkpath(root + d);
        scrivi("ditta.cfg", "Beta\n");
        px::ParadoxTable nd;
        nd.create((root + "bin/NOMIDIT").toStdString(), "NOMIDIT.DB",
                  {{"Codice", px::FieldType::Alpha, 5}, {"Descrizione", px::FieldType::Alpha, 40}});
        nd.append({"3", "Gamma"});
        nd.append({"1", "Alfa"});
        nd.append({"2", "Beta"});
        nd.close();
        fb::Database db;
        db.setDatabaseName((root + "ditta.fdb").toStdString());
        db.createDatabase();
        db.disconnect();
        scriviImpostazioni("No");
    }
    void TearDown() override { qunsetenv("QUERYGEN_WINDIR"); }

    void scriviImpostazioni(const QByteArray& obbedisci, const QByteArray& extra = {}) {
        QByteArray ini = "[DITTA]\r\nDirectory ditta=" + root.toUtf8() + "\r\n";
        for (const char* d : {"Alfa", "Beta", "Gamma", "Zeta"}) {
            ini += QByteArray("[") + d + "]\r\nDirectory bin=" + root.toUtf8() + "bin/\r\n" +
                   "Directory tabelle temporanee=" + root.toUtf8() + "temp/\r\n" +
                   "Archivio=" + root.toUtf8() + "ditta.fdb\r\nObbedisciStato=" + obbedisci + "\r\n";
        }
        scrivi("windows/quadrel.ini", ini + extra);
    }
    void scrivi(const QString& nome, const QByteArray& testo) {
        QFile f(root + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    QByteArray leggi(const QString& nome) const {
        QFile f(root + nome);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
    }

    TempDir dir;
    QString root;
};

}  // namespace qgtest
