/*
 * Opens a database for the program without windows. apri sends a local folder through the shared
 * AttivaDatabase routine, passing this object as the opener, and sends any other name straight to
 * connettiOCrea, which only connects. On either path the reason for a failure is kept in
 * ultimoErrore_, and apri appends it to its single error message.
 */
#include "core/batch/ApriDatabaseBatch.h"

#include <QFileInfo>

#include "core/common/Prompter.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

namespace {
std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }
}  // namespace

bool ApriDatabaseBatch::connettiOCrea(fb::Database& db, const QString& percorso,
                                      const QString& server, Prompter&, const QString& password,
                                      const QString& utente, const QString&) {
    // Cleared first so that a reason left by an earlier attempt never appears in the message for
    // this one.
    ultimoErrore_.clear();
    db.disconnect();
    // An empty user or password falls back to the stored credentials. The prompter and the drive
    // letter are not used here.
    db.setUser(utf8(utente.isEmpty() ? credenziali().utente : utente));
    db.setPassword(utf8(password.isEmpty() ? credenziali().password : password));
    const QString nome = nomeConnessione(percorso, server);
    // An empty connection name means the path cannot be reached from this computer, so no
    // connection is attempted.
    if (nome.isEmpty()) {
        ultimoErrore_ =
            QStringLiteral("Percorso non raggiungibile da questo computer: ") + percorso;
        return false;
    }
    db.setDatabaseName(utf8(nome));
    try {
        db.connect();
        return true;
    } catch (const fb::Error& e) {
        ultimoErrore_ = QString::fromStdString(e.text());
        return false;
    }
}

bool ApriDatabaseBatch::apri(fb::Database& db, const QString& nome, Prompter& prompter) {
    bool ok = false;
    const QFileInfo info(nome);
    if (!Paths::isServerPath(nome) && info.isDir()) {
        QString cartella = nome;
        if (!cartella.endsWith(u'/')) cartella += u'/';
        ok = AttivaDatabase(db, cartella, {}, prompter, {}, {}, *this);
    } else {
        ok = connettiOCrea(db, nome, {}, prompter, {}, {}, {});
    }
    if (!ok) {
        QString testo = QStringLiteral("Errore apertura archivio");
        if (!ultimoErrore().isEmpty()) testo += u'\n' + ultimoErrore();
        prompter.error(testo);
    }
    return ok;
}

}  // namespace qg
