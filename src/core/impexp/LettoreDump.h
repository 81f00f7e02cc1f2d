#pragma once
// Reads an SQL dump forward, one line at a time, never the whole file: each line
// without its line end, its number from 1, the section it belongs to, and the file's
// format, which the header tells ("-- Formato 2" among the comment lines before the
// first section or statement; without it the file comes from the older writer).
#include <QByteArray>
#include <QFile>
#include <QString>

#include "core/impexp/TestoDump.h"

namespace qg {

class LettoreDump {
public:
    explicit LettoreDump(const QString& file);

    // False, with errore() set, when the file cannot be opened.
    bool apri();
    QString errore() const { return errore_; }

    // Moves to the next line; false at the end of the file or on a read error
    // (errore() then says which).
    bool prossima();
    const QByteArray& riga() const noexcept { return riga_; }
    qint64 numero() const noexcept { return numero_; }
    // The current line is a section header; sezione() is then its table.
    bool intestazione() const noexcept { return intestazione_; }
    // The table of the last section header read, empty before the first.
    const QString& sezione() const noexcept { return sezione_; }
    // Sections met so far (the current one's index is sezioni() - 1).
    int sezioni() const noexcept { return sezioni_; }
    FormatoDump formato() const noexcept { return formato_; }
    // Bytes read so far and the file's size, for progress.
    qint64 letti() const noexcept { return letti_; }
    qint64 dimensione() const { return file_.size(); }

private:
    QFile file_;
    QString errore_;
    QByteArray riga_;
    qint64 numero_ = 0;
    qint64 letti_ = 0;
    bool intestazione_ = false;
    bool inizioDati_ = false;  // a section or a statement was met: the header is over
    QString sezione_;
    int sezioni_ = 0;
    FormatoDump formato_ = FormatoDump::Precedente;
};

}  // namespace qg
