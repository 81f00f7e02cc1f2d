#pragma once
// "&Genera Manut.": the instruction set that rebuilds a database's structure. One
// CreaTabella per user table (its SQL from the one type-to-DDL mapper, the type,
// default, NOT NULL and CHECK of a domain written out on the column, since no
// instruction type creates domains), one CreaGeneratore per user generator, one
// AggiungiIndici per index that belongs to no constraint, with its order. The old set
// and its chains are replaced in the transaction that writes the new one, so a
// failure keeps the old set. What no instruction type holds (views, triggers,
// procedures, foreign keys, table checks) is named after "Elaborazione completata".
// The maintenance tool's own tables are left out.
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/maintenance/IstruzioneManutenzione.h"

namespace qg {

class ArchivioManutenzioni;
class Catalogo;
class Prompter;

class GenerazioneManutenzioni {
public:
    GenerazioneManutenzioni(ArchivioManutenzioni& archivio, Prompter& prompter)
        : archivio_(archivio), prompter_(prompter) {}

    // With `tabelle` empty the whole database; otherwise those tables, their indexes
    // and every user generator. True when the new set was committed.
    bool genera(const QStringList& tabelle = {}, const QDate& data = QDate::currentDate());
    // How many instructions the last run wrote.
    int generate() const { return generate_; }

    // The instructions (numbered from 1) and the names of what they do not hold.
    static std::vector<IstruzioneManutenzione> istruzioni(const Catalogo& catalogo,
                                                          const QStringList& tabelle,
                                                          const QDate& data,
                                                          QStringList* nonRiprodotti = nullptr);
    // CREATE TABLE of a table with its named domains written out on the columns.
    static QString creaTabella(const Catalogo& catalogo, const QString& tabella);

private:
    ArchivioManutenzioni& archivio_;
    Prompter& prompter_;
    int generate_ = 0;
};

}  // namespace qg
