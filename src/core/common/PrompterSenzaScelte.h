#pragma once
// A prompter for programs that run without a person: every input and every choice
// is cancelled. Messages and questions stay to the program to handle.
#include "core/common/Prompter.h"

namespace qg {

class PrompterSenzaScelte : public Prompter {
public:
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputTwo(const QString&, const QString&, QString&, QString&) override { return false; }
    bool inputDate(const QString&, const QString&, QDate&) override { return false; }
    bool chooseOpenFile(const QString&, const QString&, QString&) override { return false; }
    bool chooseSaveFile(const QString&, const QString&, QString&) override { return false; }
    bool chooseFolder(const QString&, QString&) override { return false; }
    bool chooseTable(const QString&, const QStringList&, QString&) override { return false; }
};

}  // namespace qg
