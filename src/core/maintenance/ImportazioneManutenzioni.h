#pragma once
// "Import XML": the instructions of an instruction file added to a mode's table. Each
// selected instruction gets the next free number; the file's chains are renumbered
// to the new numbers, and those that name an instruction not imported are left out
// and named. SQL is stored exactly as the file holds it; COMMENTO has its blanks and
// line breaks trimmed at both ends and each apostrophe stored as "´".
#include <QDate>
#include <QStringList>
#include <vector>

#include "core/maintenance/FileIstruzioni.h"

namespace qg {

class ArchivioManutenzioni;
class Prompter;

class ImportazioneManutenzioni {
public:
    // Every instruction dated after `ultimaData`, or all when it is invalid (an empty
    // table).
    static std::vector<bool> preselezione(const FileIstruzioni::Contenuto& c, const QDate& ultimaData);

    // "Ritorna": asks, inserts the selected instructions and commits; then, when the
    // file has chains, asks whether to replace the table's chains with them. The new
    // numbers of the imported instructions, in file order; empty when nothing was
    // written.
    static std::vector<int> importa(ArchivioManutenzioni& archivio, Prompter& prompter,
                                    const FileIstruzioni::Contenuto& c,
                                    const std::vector<bool>& selezione);
};

}  // namespace qg
