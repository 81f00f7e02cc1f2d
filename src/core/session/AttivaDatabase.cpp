/*
 * Opens a database through a search that is driven by the dati.ini beside the data folder.
 * AttivaDatabase reads the CONFIG section and tries, in order, a server alias, a share path built
 * from the configured server, the data folder itself (rewritten as server:path when it is a UNC
 * name), and finally a server name that is read from the file or asked for and saved. Every
 * attempt goes through an ApriDatabase. Its connetti resets and then records the last error and
 * the attempted name, and its connettiOCrea creates the file only after a missing-file report.
 * CreaUpdateSQL builds UPDATE and INSERT texts with named parameters from field names.
 */
#include "core/session/AttivaDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/common/Formats.h"
#include "core/common/IniFile.h"
#include "core/common/Prompter.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

const char* const kNomeFilePredefinito = "archivio.fdb";
const char* const kUtentePredefinito = "SYSDBA";
// The password that the suite's databases have always been created with; a
// setting ("Firebird"/"Password") or ISC_PASSWORD replaces it.
const char* const kPasswordPredefinita = "plinthova";

// The fb::Database setters take std::string, so every Qt text passed to them goes through this
// UTF-8 conversion.
std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// The dati.ini beside a database folder, wherever that folder is reachable
// from this machine.
QString percorsoDatiIni(const QString& cartella, const Paths::Mapping& mapping) {
    // The folder is first mapped to this machine; an empty result falls back to the current
    // directory.
    QString locale = Paths::toLocalPath(cartella, mapping);
    if (locale.isEmpty()) locale = QStringLiteral("./");
    // The lookup ignores case, so "Dati.ini" is found too. When no file exists, the path where it
    // would lie is returned, so a later save creates it there. For example, "/dati" gives
    // "/dati/dati.ini".
    QString trovato = Paths::findFileCaseInsensitive(locale, QStringLiteral("dati.ini"));
    if (!trovato.isEmpty()) return trovato;
    if (!locale.endsWith('/')) locale += '/';
    return locale + QStringLiteral("dati.ini");
}

}  // namespace

// Each source overrides the one before it: defaults, then the settings file, then the environment.
// An environment variable counts only when non-empty, so setting only ISC_USER keeps the password
// from the file.
Credenziali Credenziali::predefinite(const QString& fileImpostazioni) {
    Credenziali c{QString::fromLatin1(kUtentePredefinito), QString::fromLatin1(kPasswordPredefinita)};
    if (!fileImpostazioni.isEmpty() && QFileInfo::exists(fileImpostazioni)) {
        IniFile ini(fileImpostazioni);
        c.utente = ini.readString(QStringLiteral("Firebird"), QStringLiteral("Utente"), c.utente);
        c.password = ini.readString(QStringLiteral("Firebird"), QStringLiteral("Password"), c.password);
    }
    const QString envUser = qEnvironmentVariable("ISC_USER");
    const QString envPassword = qEnvironmentVariable("ISC_PASSWORD");
    if (!envUser.isEmpty()) c.utente = envUser;
    if (!envPassword.isEmpty()) c.password = envPassword;
    return c;
}

ApriDatabase::ApriDatabase(Credenziali credenziali, Paths::Mapping mapping)
    : credenziali_(std::move(credenziali)), mapping_(std::move(mapping)) {}

QString ApriDatabase::nomeConnessione(const QString& percorso, const QString& server) {
    // An explicit server always wins. For example, server "srv" and path "/db/a.fdb" give
    // "srv:/db/a.fdb".
    if (!server.isEmpty()) return server + QLatin1Char(':') + percorso;
    if (Paths::isServerPath(percorso)) return percorso;
    // A UNC name or a Windows drive reaches nothing here: a database on a share
    // belongs to the engine of the machine that shares it.
    if (percorso.startsWith(QLatin1String("\\\\")) || percorso.startsWith(QLatin1String("//")))
        return {};
    // The expression is built once. It matches "C:\x" or "c:/x" at the start, and such a path
    // yields an empty name.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (drive.match(percorso).hasMatch()) return {};
    QString locale = Paths::toLocalPath(percorso);
    return locale;
}

bool ApriDatabase::connetti(fb::Database& db, const QString& percorso, const QString& server,
                            const QString& password, const QString& utente) {
    // Every reported value is cleared before the attempt, so ultimoErrore, erroreServer and
    // nomeTentato describe only this call. The disconnect lets the same db object be reused.
    ultimoErrore_.clear();
    erroreServer_.reset();
    nomeTentato_.clear();
    db.disconnect();
    // An empty user or password argument falls back to the stored credentials.
    db.setUser(utf8(utente.isEmpty() ? credenziali_.utente : utente));
    db.setPassword(utf8(password.isEmpty() ? credenziali_.password : password));
    const QString nome = nomeConnessione(percorso, server);
    // When the path cannot be named from here, erroreServer_ and nomeTentato_ stay empty. Callers
    // use this to tell "never tried" from a failure that a server reported.
    if (nome.isEmpty()) {
        ultimoErrore_ = QStringLiteral("Percorso non raggiungibile da questo computer: ") + percorso;
        return false;
    }
    nomeTentato_ = nome;
    db.setDatabaseName(utf8(nome));
    try {
        db.connect();
        return true;
    } catch (const fb::Error& e) {
        erroreServer_ = e;
        ultimoErrore_ = QString::fromStdString(e.text());
        return false;
    }
}

bool ApriDatabase::connettiOCrea(fb::Database& db, const QString& percorso, const QString& server,
                                 Prompter& prompter, const QString& password, const QString& utente,
                                 const QString& /*letteraDisco*/) {
    if (connetti(db, percorso, server, password, utente)) return true;
    // Creation is attempted only after a missing-file report. An unreachable path has no server
    // error and so also returns false.
    if (!erroreServer_ || !erroreServer_->isMissingDatabaseFile()) return false;
    try {
        // The file is created under the name that connetti just set on db.
        db.createDatabase(4096);
    } catch (const fb::Error& e) {
        erroreServer_ = e;
        ultimoErrore_ = QString::fromStdString(e.text());
        return false;
    }
    // After a successful create, the earlier missing-file error is dropped, so erroreServer
    // reports success.
    erroreServer_.reset();
    ultimoErrore_.clear();
    prompter.info(QStringLiteral("Effettuata creazione data base"));
    return true;
}

bool ConnettiOCreaDatabase(fb::Database& db, const QString& percorso, const QString& server,
                           Prompter& prompter, const QString& password, const QString& utente,
                           const QString& letteraDisco) {
    // A default ApriDatabase is used, with credentials from the environment or the built-in
    // defaults, and no path mapping.
    ApriDatabase apri;
    return apri.connettiOCrea(db, percorso, server, prompter, password, utente, letteraDisco);
}

bool AttivaDatabase(fb::Database& db, const QString& cartella, const QString& nomeFileDato,
                    Prompter& prompter, const QString& password, const QString& utente) {
    ApriDatabase apri;
    return AttivaDatabase(db, cartella, nomeFileDato, prompter, password, utente, apri);
}

bool AttivaDatabase(fb::Database& db, const QString& cartellaData, const QString& nomeFileDato,
                    Prompter& prompter, const QString& password, const QString& utente,
                    ApriDatabase& apri) {
    const QString nomeFile =
        nomeFileDato.isEmpty() ? QString::fromLatin1(kNomeFilePredefinito) : nomeFileDato;
    const QString sezione = QStringLiteral("CONFIG");
    // dati.ini is located through the mapping of the given ApriDatabase, so a replacement
    // ApriDatabase also controls where the file is read.
    IniFile dati(percorsoDatiIni(cartellaData, apri.mapping()));
    QString nomeServer = dati.readString(sezione, QStringLiteral("Nome Server"), {});
    const QString alias = dati.readString(sezione, QStringLiteral("Alias"), {});
    const QString percorsoDatabase = dati.readString(sezione, QStringLiteral("PercorsoDatabase"), {});
    const QString percorsoNelServer =
        dati.readString(sezione, QStringLiteral("Percorso Nel Server"), {});

    bool connesso = false;
    // 1. a server-side alias
    if (!nomeServer.isEmpty() && !alias.isEmpty())
        connesso = apri.connettiOCrea(db, alias, nomeServer, prompter, password, utente, {});

    // 2. the folder as shared on the server's network: the last attempt
    if (!connesso && !percorsoDatabase.isEmpty()) {
        // With PercorsoDatabase set, this step is final: its result is returned and steps 3 and 4
        // never run. For example, server "srv" and PercorsoDatabase "dati" give
        // "\\srv\dati\archivio.fdb".
        QString cartella = QStringLiteral("\\\\") + nomeServer + QLatin1Char('\\') + percorsoDatabase;
        if (!cartella.endsWith(QLatin1Char('\\'))) cartella += QLatin1Char('\\');
        return apri.connettiOCrea(db, cartella + nomeFile, {}, prompter, password, utente, {});
    }
    if (connesso) return true;

    // 3. the folder itself, a network folder converted into a server path
    QString cartella = cartellaData;
    bool rinuncia = false;
    bool condivisioneConNome = false;
    bool condivisioneLettera = false;
    // A UNC folder is split into server, share and rest. "\\srv\D\arch\" gives "srv:D:\arch\". A
    // named share "dati" with Percorso Nel Server "E:\dati\" gives "srv:E:\dati\". Without that
    // setting the routine warns and gives up.
    if (cartella.contains(QLatin1String("\\\\"))) {
        const int inizio = int(cartella.indexOf(QLatin1String("\\\\"))) + 2;
        const int finServer = int(cartella.indexOf(QLatin1Char('\\'), inizio));
        // With no backslash after the server name, the whole remainder is taken as the server and
        // the share stays empty.
        const QString server = cartella.mid(inizio, finServer < 0 ? -1 : finServer - inizio);
        const int finShare = finServer < 0 ? -1 : int(cartella.indexOf(QLatin1Char('\\'), finServer + 1));
        const QString share =
            finServer < 0 ? QString() : cartella.mid(finServer + 1, finShare < 0 ? -1 : finShare - finServer - 1);
        // The rest keeps its leading backslash; without a third backslash it becomes a lone "\".
        const QString resto = finShare < 0 ? QStringLiteral("\\") : cartella.mid(finShare);
        if (share.size() == 1) {
            cartella = server + QLatin1Char(':') + share + QLatin1Char(':') + resto;
            condivisioneLettera = true;
        } else if (!percorsoNelServer.isEmpty()) {
            cartella = server + QLatin1Char(':') + percorsoNelServer;
            condivisioneConNome = true;
        } else {
            prompter.warning(
                QStringLiteral("Attenzione: il disco con gli archivi è stato condiviso in rete con un nome - ") +
                share +
                QStringLiteral(" - e non con la lettera che lo identifica. Si consiglia di correggere la "
                               "condivisione oppure ") +
                QStringLiteral("di correggere manualmente la sezione Percorso Nel Server nel file Dati.ini "
                               "accanto al database"));
            rinuncia = true;
        }
    }
    // Here cartella is either the folder as given or its server:path rewrite.
    if (!rinuncia) connesso = apri.connettiOCrea(db, cartella + nomeFile, {}, prompter, password, utente, {});
    // A failed named-share rewrite ends the routine with an error, before step 4 can try another
    // server.
    if (condivisioneConNome && !connesso) {
        prompter.error(QStringLiteral("Errore: nonostante le configurazioni, il particolare percorso di rete "
                                      "sta rendendo impossibile l'attivazione del database"));
        return false;
    }
    // A folder already turned into a server path gives no better name with
    // another server in front of it.
    if (connesso || rinuncia || condivisioneLettera) return connesso;

    // 4. ask for the server that hosts the database
    nomeServer = dati.readString(sezione, QStringLiteral("Nome Server"), {});
    QString lettera = dati.readString(sezione, QStringLiteral("Lettera Disco Server"), {});
    if (nomeServer.isEmpty()) {
        // A replacement ApriDatabase can refuse to ask, and then the routine ends with false and
        // no prompts.
        if (!apri.chiediServer()) return false;
        prompter.info(QStringLiteral("Non trovato dati.ini"));
        QString primo, secondo;
        // The answers are saved only when a server name was given, and the letter only when it is
        // non-empty. Cancelling the dialog leaves nomeServer empty and ends with the error below.
        if (prompter.inputTwo(QStringLiteral("Non trovato dati.ini"),
                              QStringLiteral("Inserire il nome del computer e la lettera della sua\n"
                                             "unità disco dove risulta ospitato (o sarà ospitato) il database"),
                              primo, secondo)) {
            nomeServer = primo.trimmed();
            lettera = secondo.trimmed();
            if (!nomeServer.isEmpty()) {
                dati.writeString(sezione, QStringLiteral("Nome Server"), nomeServer);
                if (!lettera.isEmpty()) dati.writeString(sezione, QStringLiteral("Lettera Disco Server"), lettera);
                dati.save();
            }
        }
    }
    if (nomeServer.isEmpty()) {
        prompter.error(QStringLiteral("Apertura / creazione del database non riuscita!"));
        return false;
    }
    QString percorso = cartella + nomeFile;
    // Only the first character of the path is replaced by the letter's first character. For
    // example, "C:\dati\" with letter "D" becomes "D:\dati\archivio.fdb" on nomeServer.
    if (!lettera.isEmpty() && !percorso.isEmpty()) percorso[0] = lettera[0];
    return apri.connettiOCrea(db, percorso, nomeServer, prompter, password, utente, lettera);
}

QStringList CreaUpdateSQL(const QStringList& campi, const QString& tabella, const QString& tipo) {
    QStringList righe;
    // The table name is quoted and the field names are used as given. Any kind other than "UPDATE"
    // in any case produces an INSERT.
    const QString virgolettata = QLatin1Char('"') + tabella + QLatin1Char('"');
    if (tipo.toUpper() == QLatin1String("UPDATE")) {
        righe << QStringLiteral("UPDATE ") + virgolettata << QStringLiteral("SET");
        // Every field but the last ends with a comma. For example, fields {A,B} give the lines
        // "A=:A," and "B=:B".
        for (int i = 0; i < campi.size(); ++i)
            righe << campi[i] + QStringLiteral("=:") + campi[i] + (i + 1 < campi.size() ? "," : "");
    } else {
        righe << QStringLiteral("INSERT INTO ") + virgolettata << QStringLiteral("(");
        for (int i = 0; i < campi.size(); ++i) righe << campi[i] + (i + 1 < campi.size() ? "," : "");
        righe << QStringLiteral(")") << QStringLiteral("VALUES") << QStringLiteral("(");
        for (int i = 0; i < campi.size(); ++i)
            righe << QLatin1Char(':') + campi[i] + (i + 1 < campi.size() ? "," : "");
        righe << QStringLiteral(")");
    }
    return righe;
}

QStringList CreaUpdateSQL(fb::Database& db, fb::Transaction& tr, const QStringList& sqlQuery,
                          const QString& tabella, const QString& tipo) {
    // The query is only prepared, never executed, just to read its output field names in order.
    fb::Statement copia(db, tr);
    for (const auto& riga : sqlQuery) copia.addLine(utf8(riga));
    copia.prepare();
    QStringList campi;
    for (const auto& f : copia.fieldInfos()) campi << QString::fromStdString(f.name);
    return CreaUpdateSQL(campi, tabella, tipo);
}

// The date formatting is delegated to Formats::sqlDate.
QString DataSQL(const QDate& data) { return Formats::sqlDate(data); }

}  // namespace qg
