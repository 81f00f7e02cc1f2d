#pragma once
// The print options' fixture: a settings file and a report folder in a temporary
// folder, for the company "Rossi Forniture S.r.l.".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/ScriptedPrompter.h"

namespace qgtest {

class OpzioniStampaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ini_ = dir_.filePath("quadrel.ini");
        report_ = dir_.filePath("bin/Report");
        QDir().mkpath(report_);
    }
    void scriviIni(const QByteArray& testo) {
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }

    const QString kDitta = QStringLiteral("Rossi Forniture S.r.l.");
    QTemporaryDir dir_;
    QString ini_, report_;
    qg::test::ScriptedPrompter prompter_;
};

}  // namespace qgtest
