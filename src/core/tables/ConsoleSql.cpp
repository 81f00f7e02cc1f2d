/*
 * Keeps the console window's state on top of ArchivioSql: the list read from STOSQL, the current
 * index, edit mode and the row in edit. Each archive failure is caught as fb::Error and shown
 * through the Prompter with the error's text, so callers see only false or an empty result. After
 * a store, cancel, delete or reload, leggi reads the whole list again and puts the cursor back by
 * Codice, or else by index.
 */
#include "core/tables/ConsoleSql.h"

#include "core/common/Prompter.h"
#include "core/session/TableList.h"
#include "fb/Error.h"

namespace qg {

namespace {
QString testo(const fb::Error& e) { return QString::fromStdString(e.text()); }
}  // namespace

ConsoleSql::ConsoleSql(fb::Database& db, Prompter& prompter)
    : archivio_(db), db_(&db), prompter_(&prompter) {}

bool ConsoleSql::apri() {
    try {
        archivio_.prepara();
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Errore interno durante la creazione della tabella STOSQL\r") +
                         testo(e));
        return false;
    }
    modoModifica_ = false;
    return leggi(std::nullopt, 0);
}

bool ConsoleSql::leggi(std::optional<int> codice, int indice) {
    try {
        voci_ = archivio_.voci();
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Errore interno durante la lettura della tabella STOSQL\r") +
                         testo(e));
        // On failure the list is emptied and there is no current row, so voceCorrente returns
        // null.
        voci_.clear();
        corrente_ = -1;
        return false;
    }
    // The index is clamped to the list first: with 5 rows, indice 7 gives 4. A matching Codice
    // then overrides it; a Codice no longer present leaves the clamped index.
    corrente_ = voci_.isEmpty() ? -1 : std::clamp(indice, 0, int(voci_.size()) - 1);
    if (codice)
        for (int i = 0; i < voci_.size(); ++i)
            if (voci_[i].codice == *codice) corrente_ = i;
    return true;
}

bool ConsoleSql::seleziona(int indice) {
    // While a row is in edit, the current row cannot change.
    if (rigaInModifica_ || indice < 0 || indice >= voci_.size()) return false;
    corrente_ = indice;
    return true;
}

const VoceSql* ConsoleSql::voceCorrente() const {
    return corrente_ >= 0 && corrente_ < voci_.size() ? &voci_[corrente_] : nullptr;
}

void ConsoleSql::nuovo() {
    int codice = 1;
    try {
        codice = archivio_.nuovoCodice();
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Errore interno durante la lettura della tabella STOSQL\r") +
                         testo(e));
        return;
    }
    // Both the row in edit and edit mode are set only after a Codice was obtained; on failure the
    // state is left untouched.
    rigaInModifica_ = true;
    inserimento_ = true;
    codiceInModifica_ = codice;
    modoModifica_ = true;
}

void ConsoleSql::mettiInModifica() {
    if (rigaInModifica_) return;
    // An empty archive has no row to edit: a new one is made.
    if (const VoceSql* v = voceCorrente()) {
        inserimento_ = false;
        codiceInModifica_ = v->codice;
        rigaInModifica_ = true;
        return;
    }
    try {
        codiceInModifica_ = archivio_.nuovoCodice();
    } catch (const fb::Error&) {
        // Here a failure is not reported: the new row just takes Codice 1.
        codiceInModifica_ = 1;
    }
    inserimento_ = true;
    rigaInModifica_ = true;
}

void ConsoleSql::edit() {
    modoModifica_ = true;
    mettiInModifica();
}

bool ConsoleSql::memorizza(const QString& titolo, const QString& sql) {
    if (!modoModifica_) {
        prompter_->warning(QStringLiteral("Non ci sono modifiche da salvare"));
        return false;
    }
    // With edit mode on but no row in edit, nothing is written, yet the modes are still reset and
    // the list is read again.
    if (rigaInModifica_) {
        try {
            archivio_.memorizza({codiceInModifica_, titolo, sql}, inserimento_);
        } catch (const fb::Error& e) {
            prompter_->error(QStringLiteral("Errore interno durante la memorizzazione\r") + testo(e));
            return false;
        }
    }
    // The Codice is kept before the flags are reset, so the reread lands on the stored row: a new
    // row numbered 8 becomes the current one. The result of leggi is ignored, so true is returned
    // even when the reread fails.
    const int codice = codiceInModifica_;
    rigaInModifica_ = inserimento_ = false;
    modoModifica_ = false;
    leggi(codice, corrente_);
    return true;
}

bool ConsoleSql::annulla() {
    if (!modoModifica_) {
        prompter_->warning(QStringLiteral("Non ci sono modifiche da annullare"));
        return false;
    }
    if (prompter_->question(QStringLiteral("Sicuro di voler annullare le modifiche?"),
                            Prompter::YesNo) != Prompter::Answer::Yes)
        return false;
    // Nothing has been stored, so reading the archive again is what discards the edited texts.
    aggiorna();
    return true;
}

void ConsoleSql::aggiorna() {
    const VoceSql* v = voceCorrente();
    // The current Codice is taken before the reload, because the pointer does not survive leggi
    // replacing the list.
    const std::optional<int> codice = v ? std::optional<int>(v->codice) : std::nullopt;
    rigaInModifica_ = inserimento_ = false;
    modoModifica_ = false;
    leggi(codice, corrente_);
}

bool ConsoleSql::elimina() {
    const VoceSql* v = voceCorrente();
    if (!v) {
        prompter_->warning(QStringLiteral("Non ci sono record da cancellare!"));
        return false;
    }
    if (prompter_->question(QStringLiteral("Sicuro di voler cancellare il record selezionato?"),
                            Prompter::YesNo) != Prompter::Answer::Yes)
        return false;
    try {
        archivio_.elimina(v->codice);
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Errore interno durante la cancellazione\r") + testo(e));
        return false;
    }
    // The deleted Codice is gone, so only the clamped index remains: with 3 rows, deleting index 2
    // leaves 2 rows and index 1 becomes current.
    leggi(std::nullopt, corrente_);
    return true;
}

std::optional<QString> ConsoleSql::avanti(ModelliSql::Gruppo gruppo, int scelta) {
    QStringList tabelle;
    try {
        tabelle = LeggiTabelleUtente(*db_);
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Interrogazione sui metadati fallita.\r") + testo(e));
        return std::nullopt;
    }
    QString tabella;
    // Cancelling the chooser or choosing an empty name returns nothing and leaves the edit state
    // as it was.
    if (!prompter_->chooseTable(QString(), tabelle, tabella) || tabella.isEmpty())
        return std::nullopt;
    // The row goes into edit, but modoModifica is not set, so storing needs "Edit" first.
    mettiInModifica();
    return ModelliSql::modello(gruppo, scelta, tabella);
}

std::optional<QString> ConsoleSql::testoDaEseguire() {
    if (rigaInModifica_) {
        prompter_->warning(QStringLiteral("Si prega di memorizzare le modifiche prima"));
        return std::nullopt;
    }
    const VoceSql* v = voceCorrente();
    // A statement of blanks only gives nothing, with no message.
    if (!v || v->sql.trimmed().isEmpty()) return std::nullopt;
    return v->sql;
}

void ConsoleSql::ricarica() {
    const VoceSql* v = voceCorrente();
    leggi(v ? std::optional<int>(v->codice) : std::nullopt, corrente_);
}

bool ConsoleSql::puoChiudere() {
    // With no row in edit the window may close even if edit mode is on.
    if (!rigaInModifica_) return true;
    prompter_->warning(
        QStringLiteral("Si prega di salvare o annullare le modifiche prima di chiudere la finestra"));
    return false;
}

}  // namespace qg
