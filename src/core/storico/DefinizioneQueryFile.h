#pragma once
// Definition files of stored queries: the STOQUER row, the fields of the queried
// table and every step of the chain with its definition rows (STOINT) and look
// (STOASP), between the markers "<TESTAFILE>" and "<FINEFILE>". The files are CP1252
// with CR LF; values are separated by ";" and cannot hold one. Used by the history
// window (file and clipboard) and by programs without windows.
#include <QString>
#include <QStringList>

#include "core/storico/ArchivioQuery.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;
struct TestoDefinizioneQuery;

class DefinizioneQueryFile {
public:
    DefinizioneQueryFile(fb::Database& ditta, Prompter& prompter,
                         ArchivioQuery archivio = ArchivioQuery());

    // The lines of the definition of query `codice`; empty (after the message) when
    // the query or its database cannot be read.
    QStringList Testo(int codice);
    // Writes the definition into `percorso`; false after "Errore in creazione file ...".
    bool Scrivi(int codice, const QString& percorso);
    // ImportaDefinizioneQuery: stores the definition read from the file as a new query
    // and answers its code (nothing when nothing was stored). Ends with "Importazione
    // completa." or, for a file cut before "<FINEFILE>", "File di importazione query
    // non completo.".
    std::optional<int> Importa(const QString& percorso);
    std::optional<int> ImportaTesto(const QStringList& righe);

    // LeggiCampo: field n (from 1) of a line, counted after its first "=".
    static QString LeggiCampo(const QString& riga, int n);

private:
    // The next code of STOQUER, free in the query's other database too.
    int nuovoCodiceQuery(fb::Transaction& trDitta, fb::Database* altro);
    // Stores the query's row under `codice` and the rows of its steps.
    void scriviQuery(fb::Transaction& trDitta, fb::Transaction& trPassi, fb::Database& dbPassi,
                     const TestoDefinizioneQuery& testo, int codice);

    fb::Database* ditta_;
    Prompter* prompter_;
    ArchivioQuery archivio_;
};

}  // namespace qg
