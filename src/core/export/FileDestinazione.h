#pragma once
// An export's file, written under a temporary name beside its target and renamed into
// place only when it is complete (SostituzioneFile), so that a failed or stopped export
// never leaves half a file where the user expects a good one. The temporary file goes
// when the object does, unless it was put in place.
#include <QString>

#include "core/common/SostituzioneFile.h"

namespace qg {

class FileDestinazione {
public:
    // Creates the temporary file; throws fb::Error naming the file and the reason when
    // it cannot (a missing folder, a read-only disk, ...).
    explicit FileDestinazione(QString finale);

    const QString& finale() const { return file_.destinazione(); }
    const QString& temporaneo() const { return file_.temporaneo(); }
    // Moves the temporary file over the target (replacing it); throws fb::Error with
    // the system's message on failure.
    void conferma();
    // Moves another finished file (a converter's output) over the target.
    void confermaDa(const QString& file);

private:
    SostituzioneFile file_;
};

}  // namespace qg
