/*
 * Opens an existing database from a path the person typed, never creating one, and turns a failure
 * into an Esito plus a message shown through the prompter. apri routes the path through
 * AttivaDatabase with ApriEsistente. It then reads that object's last server error and attempted
 * name to choose the outcome and wording. The pointer overload wraps the same call and returns
 * null for every outcome except Aperto.
 */
#include "core/session/DatabaseEsterno.h"

#include <QFile>
#include <QFileInfo>

#include "core/common/IniFile.h"
#include "core/common/Prompter.h"
#include "fb/Database.h"

namespace qg {

namespace {

// The opening routine's connection step without the create. The routine asks the
// person for a server only when the path could not even be tried from here: after an
// answer from an engine there is nothing a server name would change.
class ApriEsistente final : public ApriDatabase {
public:
    using ApriDatabase::ApriDatabase;
    bool connettiOCrea(fb::Database& db, const QString& percorso, const QString& server, Prompter&,
                       const QString& password, const QString& utente, const QString&) override {
        // The create step is skipped: the prompter and the drive letter are ignored and only a
        // plain connection is tried.
        return connetti(db, percorso, server, password, utente);
    }
    // A server is asked for only when the last attempt produced no connection name, that is, when
    // the path was unreachable from here.
    bool chiediServer() const override { return nomeTentato().isEmpty(); }
};

// The host of a connection name: "srv" of "srv:path", "srv/3050:path" or "inet://srv/path".
QString host(const QString& nome) {
    // With neither a scheme nor ':' present, indexOf returns -1 and left(-1) keeps the whole text,
    // so a bare name is its own host.
    QString h = nome;
    if (const int schema = int(h.indexOf(QLatin1String("://"))); schema >= 0) {
        h = h.mid(schema + 3);
        return h.left(int(h.indexOf(u'/')));
    }
    h = h.left(int(h.indexOf(u':')));
    if (const int porta = int(h.indexOf(u'/')); porta >= 0) h = h.left(porta);
    return h;
}

QString virgolette(const QString& s) { return u'"' + s + u'"'; }

}  // namespace

DatabaseEsterno::DatabaseEsterno(Credenziali credenziali, Paths::Mapping mapping)
    : credenziali_(std::move(credenziali)), mapping_(std::move(mapping)) {}

DatabaseEsterno DatabaseEsterno::daImpostazioni(const QString& fileImpostazioni) {
    Paths::Mapping mapping;
    // The path mapping comes only from an existing settings file; the credentials follow the same
    // file and the environment.
    if (!fileImpostazioni.isEmpty() && QFile::exists(fileImpostazioni))
        mapping = Paths::Mapping::fromIni(IniFile(fileImpostazioni));
    return DatabaseEsterno(Credenziali::predefinite(fileImpostazioni), std::move(mapping));
}

QString DatabaseEsterno::messaggioFileMancante(const QString& percorso) {
    return QStringLiteral("L'archivio ") + virgolette(percorso) +
           QStringLiteral(" non è stato trovato");
}

DatabaseEsterno::Esito DatabaseEsterno::apri(fb::Database& db, const QString& percorso,
                                             Prompter& prompter) {
    // The message is cleared first, so after a successful open it stays empty.
    messaggio_.clear();
    ApriEsistente apri(credenziali_, mapping_);
    bool aperto = false;
    // Server paths are never mapped locally. A local directory is opened as a data folder with the
    // default file name; any other non-blank path is split into folder and file name.
    const QString locale =
        Paths::isServerPath(percorso) ? QString() : Paths::toLocalPath(percorso, mapping_);
    if (!locale.isEmpty() && QFileInfo(locale).isDir())
        aperto =
            AttivaDatabase(db, Paths::withTrailingBackslash(percorso), {}, prompter, {}, {}, apri);
    else if (!percorso.trimmed().isEmpty())
        aperto = AttivaDatabase(db, Paths::extractFilePath(percorso),
                                Paths::extractFileName(percorso), prompter, {}, {}, apri);
    if (aperto) return Esito::Aperto;

    const auto& e = apri.erroreServer();
    Esito esito = Esito::Errore;
    // The order matters. A blank path is reported as a missing file, even though no attempt was
    // made. A missing server error means the path was unreachable. After that, the server's error
    // kind decides, and anything unrecognised stays Errore.
    if (percorso.trimmed().isEmpty())
        esito = Esito::FileMancante;
    else if (!e)
        esito = Esito::PercorsoNonRaggiungibile;
    else if (e->isMissingDatabaseFile())
        esito = Esito::FileMancante;
    else if (e->isLoginRefused())
        esito = Esito::AccessoNegato;
    else if (e->isNetworkFailure())
        esito = Esito::ServerNonRaggiungibile;
    const QString testoServer = e ? QString::fromStdString(e->text()) : QString();
    switch (esito) {
        // A missing file is shown as a warning and returns here, skipping the error call shared by
        // the other outcomes.
        case Esito::FileMancante:
            messaggio_ = messaggioFileMancante(percorso);
            prompter.warning(messaggio_);
            return esito;
        case Esito::AccessoNegato:
            messaggio_ = QStringLiteral("Accesso negato all'archivio ") + virgolette(percorso) +
                         QStringLiteral(": utente o password errati");
            break;
        case Esito::ServerNonRaggiungibile:
            // The server named is the host of the last attempted connection name, not of the typed
            // path.
            messaggio_ = QStringLiteral("Server ") + virgolette(host(apri.nomeTentato())) +
                         QStringLiteral(" non raggiungibile: impossibile aprire l'archivio ") +
                         virgolette(percorso) + u'\n' + testoServer;
            break;
        case Esito::PercorsoNonRaggiungibile:
            messaggio_ = QStringLiteral("L'archivio ") + virgolette(percorso) +
                         QStringLiteral(
                             " non è raggiungibile da questo computer: indicarlo come "
                             "server:percorso o configurare il dati.ini accanto");
            break;
        default:
            messaggio_ = QStringLiteral("Impossibile aprire l'archivio ") + virgolette(percorso) +
                         QStringLiteral(":\n") + testoServer;
    }
    prompter.error(messaggio_);
    return esito;
}

std::unique_ptr<fb::Database> DatabaseEsterno::apri(const QString& percorso, Prompter& prompter) {
    auto db = std::make_unique<fb::Database>();
    // The database is destroyed when opening fails, so the caller receives either an open
    // connection or null.
    if (apri(*db, percorso, prompter) != Esito::Aperto) return nullptr;
    return db;
}

}  // namespace qg
