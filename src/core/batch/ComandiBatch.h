#pragma once
// The commands of querygen-batch, the program without windows: the batch commands of
// the tool registry's rows (core/strumenti/RegistroStrumenti), each with its options,
// its usage and the function that runs it. The program entry only builds the
// environment and calls esegui; tests drive the same logic with their own streams.
//
// Exit status: 0 on success, 1 on a failure the system reports (its Italian text on
// standard error), 2 on wrong usage (the usage text on standard error).
#include <QString>
#include <QStringList>

#include "core/batch/AmbienteBatch.h"

namespace qg {

class ComandiBatch {
public:
    explicit ComandiBatch(AmbienteBatch ambiente);

    // Runs the command line without the program name.
    int esegui(const QStringList& argomenti);
    // The usage text, one paragraph per command.
    QString uso() const;

private:
    int usoErrato(const QString& motivo);

    AmbienteBatch amb_;
};

}  // namespace qg
