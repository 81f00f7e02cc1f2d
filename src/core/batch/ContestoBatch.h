#pragma once
// What a batch command works with: the output stream, the prompter and progress of
// the program without windows, the opening of "--db", and the usage error.
#include <QString>
#include <functional>
#include <ostream>

#include "core/batch/AmbienteBatch.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class Progress;

class ContestoBatch {
public:
    ContestoBatch(const AmbienteBatch& ambiente, Prompter& prompter, Progress& progress,
                  std::function<int(const QString&)> usoErrato)
        : amb_(ambiente),
          prompter_(prompter),
          progress_(progress),
          usoErrato_(std::move(usoErrato)) {}

    std::ostream& out() { return *amb_.out; }
    Prompter& prompter() { return prompter_; }
    Progress& progress() { return progress_; }
    const AmbienteBatch& ambiente() const { return amb_; }

    // Writes the reason and the usage text on standard error; answers UsoErrato.
    int usoErrato(const QString& motivo) { return usoErrato_(motivo); }
    // Opens "--db" with the settings' credentials and path mapping, never creating it.
    bool apriDatabase(fb::Database& db, const QString& nome);

private:
    const AmbienteBatch& amb_;
    Prompter& prompter_;
    Progress& progress_;
    std::function<int(const QString&)> usoErrato_;
};

}  // namespace qg
