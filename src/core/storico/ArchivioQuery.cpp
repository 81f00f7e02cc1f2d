#include "core/storico/ArchivioQuery.h"

#include <QFileInfo>

#include "core/common/Prompter.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

namespace {

// The opening routine's connection step without the create: a second database
// that cannot be opened stays unopened.
class ApriSenzaCreare : public ApriDatabase {
public:
    using ApriDatabase::ApriDatabase;
    bool connettiOCrea(fb::Database& db, const QString& percorso, const QString& server,
                       Prompter& /*prompter*/, const QString& password, const QString& utente,
                       const QString& /*letteraDisco*/) override {
        ultimoErrore_.clear();
        db.disconnect();
        db.setUser((utente.isEmpty() ? credenziali().utente : utente).toStdString());
        db.setPassword((password.isEmpty() ? credenziali().password : password).toStdString());
        const QString nome = nomeConnessione(percorso, server);
        if (nome.isEmpty()) {
            ultimoErrore_ =
                QStringLiteral("Percorso non raggiungibile da questo computer: ") + percorso;
            return false;
        }
        db.setDatabaseName(nome.toStdString());
        try {
            db.connect();
            return true;
        } catch (const fb::Error& e) {
            ultimoErrore_ = QString::fromStdString(e.text());
            return false;
        }
    }
};

}  // namespace

QString MessaggioArchivioNonTrovato(const QString& percorso) {
    return QStringLiteral("L'archivio \"") + percorso + QStringLiteral("\" non è stato trovato");
}

ArchivioQuery::ArchivioQuery(Credenziali credenziali, Paths::Mapping mapping)
    : credenziali_(std::move(credenziali)), mapping_(std::move(mapping)) {}

bool ArchivioQuery::esiste(const QString& percorso) const {
    if (percorso.trimmed().isEmpty() || Paths::isServerPath(percorso)) return false;
    const QString nome = ApriDatabase::nomeConnessione(percorso, {});
    if (nome.isEmpty()) return false;
    return QFileInfo(nome).isFile();
}

std::unique_ptr<fb::Database> ArchivioQuery::apri(const QString& percorso,
                                                  Prompter& prompter) const {
    auto db = std::make_unique<fb::Database>();
    ApriSenzaCreare apri(credenziali_, mapping_);
    if (!AttivaDatabase(*db, Paths::extractFilePath(percorso), Paths::extractFileName(percorso),
                        prompter, {}, {}, apri))
        return nullptr;
    return db;
}

std::unique_ptr<fb::Database> ArchivioQuery::apriEsistente(const QString& percorso,
                                                           Prompter& prompter) const {
    if (!esiste(percorso)) {
        prompter.warning(MessaggioArchivioNonTrovato(percorso));
        return nullptr;
    }
    return apri(percorso, prompter);
}

}  // namespace qg
