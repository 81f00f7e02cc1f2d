#pragma once
// Replaces a file in one step: the new content is written to a hidden temporary file
// beside the file it replaces (".NAME.PID.part") and renamed over it only when complete,
// so that a failure, a stop or a killed process never leaves half a file where a good
// one was. A symbolic link is followed: the file it names is replaced and the link stays.
// The new file takes the old one's mode, and its owner and group where the process may
// give them; a new file gets the mode the process's umask allows. Temporary files left
// in the folder by processes that are gone (killed while writing) are removed when the
// next one is created.
#include <QByteArray>
#include <QString>

namespace qg {

class SostituzioneFile {
public:
    explicit SostituzioneFile(QString destinazione);
    // Removes the temporary file unless it was put in place.
    ~SostituzioneFile() noexcept;
    SostituzioneFile(const SostituzioneFile&) = delete;
    SostituzioneFile& operator=(const SostituzioneFile&) = delete;

    // The file as it was named, and the file that is replaced (the link followed).
    const QString& destinazione() const { return destinazione_; }
    const QString& reale() const { return reale_; }
    const QString& temporaneo() const { return temporaneo_; }

    // Removes the folder's leftovers and creates the temporary file, readable by its
    // owner only until it is put in place; false with errore() set.
    bool crea();
    // Writes all of `dati` to the temporary file created by crea(); false with errore().
    bool scrivi(const QByteArray& dati);
    // Puts the temporary file in place of the real target; false with errore() set
    // (the old file is then untouched).
    bool conferma();
    // Puts another finished file (a converter's output, in the same folder) in place.
    bool confermaDa(const QString& file);

    // "Impossibile scrivere il file NAME: reason", naming the file as it was given.
    const QString& errore() const { return errore_; }
    int codiceErrore() const { return codice_; }

    // The temporary name used by process `pid` for `reale`.
    static QString nomeTemporaneo(const QString& reale, qint64 pid);
    // The file a chain of symbolic links ends at (the path itself when it is no link);
    // the result may not exist yet.
    static QString seguiCollegamenti(const QString& percorso);
    // Removes from `cartella` the temporary files of processes that are gone; returns
    // how many.
    static int rimuoviAvanzi(const QString& cartella);

private:
    bool fallisce(int codice);
    bool metti(const QString& file);

    QString destinazione_;
    QString reale_;
    QString temporaneo_;
    QString errore_;
    int codice_ = 0;
    int lock_ = -1;  // the temporary file held locked while it is written
    bool confermato_ = false;
};

}  // namespace qg
