#pragma once
// The work table that holds the result of a comparison in the principal database, for
// the query window to show. It is marked twice: its name is "TMP_CMP_" followed by the
// number of the attachment that made it (so comparisons on separate connections never
// meet), and its description names the tool. Only a table with both marks is ever
// dropped: the system never drops or indexes a table it did not make.
#include <QString>

#include "core/compare/ComparazioneTabelle.h"

namespace fb {
class Database;
}

namespace qg {

class Progress;

class TabellaComparazione {
public:
    static const QString kDescrizione;  // the description the work tables carry

    // "TMP_CMP_" + CURRENT_CONNECTION of `db`.
    static QString nome(fb::Database& db);
    // Compares and writes the reported rows into a new work table of `principale`
    // (typed from the reported side's columns), committed; `tabella` gets its name.
    // Work tables left behind by ended attachments of the same user, and an earlier one
    // of this attachment, are dropped first. Only Completata leaves a table; on any
    // other outcome or an error (thrown as fb::Error) nothing is left.
    static ComparazioneTabelle::Esito crea(fb::Database& principale, fb::Database& comparazione,
                                           const RichiestaComparazione& richiesta,
                                           Progress& progress, QString& tabella);
    // Drops `tabella` when it carries both marks; false when it does not or the drop fails.
    static bool elimina(fb::Database& db, const QString& tabella);
    // Drops the marked tables of attachments that have ended (those of the current
    // user, whose attachments it always sees) and this attachment's own.
    static void eliminaAbbandonate(fb::Database& db);
};

}  // namespace qg
