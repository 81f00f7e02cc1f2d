#pragma once
// Applying, checking and undoing the instructions of one maintenance mode. Plain
// statements run through the DDL runner in a transaction of their own: an instruction
// counts as applied only once its commit went through. Key, type and name changes run
// the rebuild procedures. Names that an undo puts into a statement are those of the
// catalogue, found from the verification's arguments.
#include <QList>
#include <QString>

#include "core/maintenance/IstruzioneManutenzione.h"

namespace qg {

class ArchivioManutenzioni;
class Prompter;
class Progress;

class EsecuzioneManutenzioni {
public:
    // `percorsoArchivio` is the session's database path: the key-field type change
    // first writes "ReadMe.txt" in its folder when it is a local path, otherwise in the
    // work folder (where Errore.sql goes too).
    EsecuzioneManutenzioni(ArchivioManutenzioni& archivio, Prompter& prompter, Progress& progress,
                           QString cartellaLavoro, QString percorsoArchivio = {});

    struct Esito {
        int totali = 0;
        int eseguite = 0;
    };
    // "Esegui Selez.": the selected numbers in list order, after the confirmation.
    Esito esegui(const QList<int>& selezionate);
    // "Verifica Manut.": true when the instruction can still be applied.
    bool controlla(int codice);
    // "Annulla Manut.": true when the instruction was undone.
    bool annulla(int codice);

    // The folder of the access test of a key-field type change.
    QString cartellaProva() const;

private:
    bool applica(const IstruzioneManutenzione& i);
    bool provaAccesso();

    ArchivioManutenzioni& archivio_;
    Prompter& prompter_;
    Progress& progress_;
    QString cartellaLavoro_;
    QString percorsoArchivio_;
};

}  // namespace qg
