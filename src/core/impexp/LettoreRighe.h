#pragma once
// Reads a text file of the suite line by line: CP1252, lines ended by CR LF or by LF
// alone, the last one with or without its end. A file that begins with the UTF-8 byte
// order mark is read as UTF-8 (the mark is not part of the first line).
#include <QByteArray>
#include <QFile>
#include <QString>

namespace qg {

class LettoreRighe {
public:
    LettoreRighe() = default;
    LettoreRighe(const LettoreRighe&) = delete;
    LettoreRighe& operator=(const LettoreRighe&) = delete;

    // False when the file cannot be opened (errorString() says why).
    bool apri(const QString& percorso);
    void chiudi();
    QString errorString() const { return file_.errorString(); }

    // The next line, without its end; false at the end of the file.
    bool leggi(QString& riga);
    // Lines read so far.
    qint64 righeLette() const noexcept { return lette_; }

    // The number of lines of a file (0 when it cannot be read).
    static qint64 contaRighe(const QString& percorso);

private:
    bool riempi();

    QFile file_;
    QByteArray buffer_;
    qsizetype inizio_ = 0;
    bool utf8_ = false;
    bool fine_ = false;
    qint64 lette_ = 0;
};

}  // namespace qg
