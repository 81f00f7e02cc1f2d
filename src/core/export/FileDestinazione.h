#pragma once
// A file written under a temporary name beside its target and renamed into place
// only when it is complete, so that a failed or stopped export never leaves half a
// file where the user expects a good one. The temporary file goes when the object
// does, unless it was put in place.
#include <QString>

namespace qg {

class FileDestinazione {
public:
    explicit FileDestinazione(QString finale);
    ~FileDestinazione() noexcept;
    FileDestinazione(const FileDestinazione&) = delete;
    FileDestinazione& operator=(const FileDestinazione&) = delete;

    const QString& finale() const { return finale_; }
    const QString& temporaneo() const { return temporaneo_; }
    // Moves the temporary file over the target (replacing it); throws fb::Error with
    // the system's message on failure.
    void conferma();
    // Moves another finished file (a converter's output) over the target.
    void confermaDa(const QString& file);

private:
    QString finale_;
    QString temporaneo_;
    bool confermato_ = false;
};

}  // namespace qg
