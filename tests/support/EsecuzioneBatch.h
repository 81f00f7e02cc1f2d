#pragma once
// Runs querygen-batch's commands in the test's own process, as the program would run
// them, and keeps what they wrote on standard output and standard error.
#include <QStringList>
#include <sstream>
#include <string>

#include "core/batch/AmbienteBatch.h"
#include "core/batch/ComandiBatch.h"

namespace qgtest {

struct EsitoBatch {
    int codice;
    std::string out, err;
};

inline EsitoBatch eseguiBatch(const QStringList& argomenti) {
    std::ostringstream out, err;
    qg::AmbienteBatch a;
    a.out = &out;
    a.err = &err;
    const int codice = qg::ComandiBatch(a).esegui(argomenti);
    return {codice, out.str(), err.str()};
}

}  // namespace qgtest
