/*
 * Checks and opens query archive databases with the credentials and path mapping fixed at
 * construction; the opening itself is done by DatabaseEsterno.
 */
#include "core/storico/ArchivioQuery.h"

#include <QFileInfo>

#include "core/common/Prompter.h"
#include "core/session/DatabaseEsterno.h"
#include "fb/Database.h"

namespace qg {

QString MessaggioArchivioNonTrovato(const QString& percorso) {
    return DatabaseEsterno::messaggioFileMancante(percorso);
}

ArchivioQuery::ArchivioQuery(Credenziali credenziali, Paths::Mapping mapping)
    : credenziali_(std::move(credenziali)), mapping_(std::move(mapping)) {}

bool ArchivioQuery::esiste(const QString& percorso) const {
    // A blank path counts as missing.
    if (percorso.trimmed().isEmpty()) return false;
    const QString nome = ApriDatabase::nomeConnessione(percorso, {});
    // An empty connection name or a server path cannot be checked as a local file, so it counts as
    // present and is left to the open to fail.
    if (nome.isEmpty() || Paths::isServerPath(nome)) return true;
    return QFileInfo(nome).isFile();
}

std::unique_ptr<fb::Database> ArchivioQuery::apri(const QString& percorso,
                                                  Prompter& prompter) const {
    return DatabaseEsterno(credenziali_, mapping_).apri(percorso, prompter);
}

std::unique_ptr<fb::Database> ArchivioQuery::apriEsistente(const QString& percorso,
                                                           Prompter& prompter) const {
    // A missing archive gives a warning and a null result without any attempt to open it.
    if (!esiste(percorso)) {
        prompter.warning(MessaggioArchivioNonTrovato(percorso));
        return nullptr;
    }
    return apri(percorso, prompter);
}

}  // namespace qg
