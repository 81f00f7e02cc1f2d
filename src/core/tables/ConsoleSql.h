#pragma once
// The console's archive as its window works it: the list of stored statements, the
// current one, the two modes (browse, and edit where the title and the statement can
// be written) and the row being edited, with the messages of each command. The window
// only shows what this says and passes the texts of its fields.
//
// A row is "in edit" from "Nuovo", "Edit" or a template until it is stored or
// cancelled; meanwhile the list cannot move, nothing can run and the window cannot
// close. A template puts the row in edit but leaves the buttons in browse mode: the
// person enters edit mode with "Edit" before "Memorizza".
#include <QList>
#include <QString>
#include <optional>

#include "core/tables/ArchivioSql.h"
#include "core/tables/ModelliSql.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class ConsoleSql {
public:
    ConsoleSql(fb::Database& db, Prompter& prompter);

    // Opens the archive, creating STOSQL when it is missing; false after the message.
    bool apri();

    const QList<VoceSql>& voci() const { return voci_; }
    int corrente() const { return corrente_; }
    // Moves to a row of the list; refused while a row is in edit.
    bool seleziona(int indice);
    const VoceSql* voceCorrente() const;

    bool modoModifica() const { return modoModifica_; }
    bool rigaInModifica() const { return rigaInModifica_; }
    bool inserimento() const { return inserimento_; }
    // The Codice of the row in edit (of the new row while inserting).
    int codiceInModifica() const { return codiceInModifica_; }

    void nuovo();
    void edit();
    // Stores the row in edit with the texts of the fields; false when nothing was stored.
    bool memorizza(const QString& titolo, const QString& sql);
    // Cancels the row in edit after asking; false when nothing was cancelled.
    bool annulla();
    // "Aggiorna ±": cancels without asking and reads the archive again.
    void aggiorna();
    bool elimina();
    // "Avanti" of the templates: the table chooser, then the template on the chosen
    // table, with the row put in edit; nothing when no table was chosen.
    std::optional<QString> avanti(ModelliSql::Gruppo gruppo, int scelta);
    // The text that "Esegui" and "Esegui block" run: nothing (after the message) while
    // a row is in edit, or when there is no row.
    std::optional<QString> testoDaEseguire();
    // Reads the archive again and returns to the current row (after a statement ran).
    void ricarica();
    // False (after the message) while a row is in edit.
    bool puoChiudere();

private:
    bool leggi(std::optional<int> codice, int indice);
    void mettiInModifica();

    ArchivioSql archivio_;
    fb::Database* db_;
    Prompter* prompter_;
    QList<VoceSql> voci_;
    int corrente_ = -1;
    bool modoModifica_ = false;
    bool rigaInModifica_ = false;
    bool inserimento_ = false;
    int codiceInModifica_ = 0;
};

}  // namespace qg
