/*
 * Builds the session context in a fixed order: the settings file path, the path mapping read from
 * it, the company name from ditta.cfg, then folders and options from the company's section, then
 * the situation numbers. Every read opens the settings file anew through leggi. ScriviLavoroDir
 * writes back only three of the values and saves only when one changed. The database object exists
 * from construction but is connected only by ConnettiDatabase. CheckTabQueryClass creates
 * QUERYCLASS<n> tables on its default transaction.
 */
#include "core/session/TTabForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/common/Cp1252.h"
#include "core/common/IniFile.h"
#include "core/common/Prompter.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

const QString TTabForm::kDittaMancante = QStringLiteral("Ditta.cfg mancante o errato");

namespace {
// The default for folder keys. A missing key reads as this value, which eCartellaWindows then maps
// to DirectoryAvvio where the caller checks it.
const QString kWindows = QStringLiteral("C:\\WINDOWS\\");
}

QString TTabForm::percorsoIniOpzioni(const QString& cartellaProgramma) {
    if (!cartellaProgramma.isEmpty()) {
        // The lookup ignores case, so a folder written "Ini_Log_Err" is found. When quadrel.ini is
        // absent there, the path is still built inside that folder so the file can be created.
        const QString log = Paths::findFileCaseInsensitive(cartellaProgramma, QStringLiteral("ini_log_err"));
        if (!log.isEmpty() && QFileInfo(log).isDir()) {
            const QString f = Paths::findFileCaseInsensitive(log, QStringLiteral("quadrel.ini"));
            return f.isEmpty() ? log + QStringLiteral("/quadrel.ini") : f;
        }
    }
    const QString cartella = Paths::settingsFolder();
    const QString f = Paths::findFileCaseInsensitive(cartella, QStringLiteral("quadrel.ini"));
    return f.isEmpty() ? cartella + QStringLiteral("quadrel.ini") : f;
}

TTabForm::TTabForm(const QString& directoryAvvio, const QString& cartellaProgramma, Prompter& prompter)
    : DirectoryAvvio(directoryAvvio), prompter_(&prompter), database_(std::make_unique<fb::Database>()) {
    IniOpzioni = percorsoIniOpzioni(cartellaProgramma);
    {
        // The IniFile lives only for the mapping read.
        IniFile ini(IniOpzioni);
        mapping_ = Paths::Mapping::fromIni(ini);
    }
    LetturaNomeProgetto();
    // With ditta.cfg unreadable, the folders and option stay empty, but the situation numbers are
    // still set.
    if (NomeProgetto != kDittaMancante) {
        SettaLavoroDir();
        SettaOpzioni();
    }
    InizializzaSituazioni();
}

TTabForm::~TTabForm() = default;

fb::Transaction& TTabForm::IBTransaction1() { return database_->defaultTransaction(); }

QString TTabForm::leggi(const QString& sezione, const QString& chiave, const QString& predefinito) const {
    IniFile ini(IniOpzioni);
    return ini.readString(sezione, chiave, predefinito);
}

bool TTabForm::eCartellaWindows(const QString& v) const {
    const QString u = v.toUpper();
    // Matching ignores case and accepts both forms, so "c:\windows" and "C:\Windows\" both count.
    return u == QLatin1String("C:\\WINDOWS") || u == QLatin1String("C:\\WINDOWS\\");
}

QString TTabForm::percorsoLocale(const QString& stored) const { return Paths::toLocalPath(stored, mapping_); }

void TTabForm::LetturaNomeProgetto() {
    NomeProgetto = kDittaMancante;
    // A missing "Directory ditta" key gives kWindows and therefore the start directory.
    QString dir = leggi(QStringLiteral("DITTA"), QStringLiteral("Directory ditta"), kWindows);
    if (eCartellaWindows(dir)) dir = DirectoryAvvio;
    DirectoryDitta = dir;
    // The path is joined in the stored Windows form, then mapped. For example, "C:\DITTA1" becomes
    // "C:\DITTA1\ditta.cfg" before percorsoLocale.
    QFile f(percorsoLocale(dir + QStringLiteral("\\") + QStringLiteral("ditta.cfg")));
    // On failure NomeProgetto keeps kDittaMancante, which the constructor tests.
    if (!f.open(QIODevice::ReadOnly)) {
        prompter_->error(QStringLiteral(
            "Non trovato il file ditta.cfg: verificare directory associata all'icona programma"));
        return;
    }
    // Only the first line is used. The loop strips CR and LF, covering Windows line ends, before
    // the Windows-1252 decoding.
    QByteArray riga = f.readLine();
    while (riga.endsWith('\n') || riga.endsWith('\r')) riga.chop(1);
    NomeProgetto = Cp1252::decode(riga);
}

void TTabForm::SettaLavoroDir() {
    DirectoryLavoro = leggi(NomeProgetto, QStringLiteral("Directory di lavoro"), kWindows);
    QString bin = leggi(NomeProgetto, QStringLiteral("Directory bin"), kWindows);
    // Only the bin folder maps the Windows default to the start directory; the working folder
    // keeps whatever was read.
    DirectoryBin = eCartellaWindows(bin) ? DirectoryAvvio : bin;
    // The temp folder defaults to the working folder just read, so SettaLavoroDir must keep this
    // order.
    DirectoryTemp = leggi(NomeProgetto, QStringLiteral("Directory tabelle temporanee"), DirectoryLavoro);
    Archivio = leggi(NomeProgetto, QStringLiteral("Archivio"), {});
}

void TTabForm::ScriviLavoroDir() {
    IniFile ini(IniOpzioni);
    ini.writeString(NomeProgetto, QStringLiteral("Directory tabelle temporanee"), DirectoryTemp);
    ini.writeString(NomeProgetto, QStringLiteral("Directory di lavoro"), DirectoryLavoro);
    ini.writeString(NomeProgetto, QStringLiteral("Archivio"), Archivio);
    // The folder of the settings file is created first, since the path may lie in a folder not yet
    // made.
    if (ini.isModified()) {
        QDir().mkpath(QFileInfo(IniOpzioni).absolutePath());
        ini.save();
    }
}

void TTabForm::SettaOpzioni() {
    ObbedisciStato = leggi(NomeProgetto, QStringLiteral("ObbedisciStato"), QStringLiteral("No"));
}

bool TTabForm::ConnettiDatabase() {
    ApriDatabase apri(Credenziali::predefinite(IniOpzioni), mapping_);
    return ConnettiDatabase(apri);
}

bool TTabForm::ConnettiDatabase(ApriDatabase& apri) {
    // Archivio is split into folder and file name for AttivaDatabase.
    const QString cartella = Paths::extractFilePath(Archivio);
    const QString nome = Paths::extractFileName(Archivio);
    if (AttivaDatabase(*database_, cartella, nome, *prompter_, {}, {}, apri)) return true;
    QString testo = QStringLiteral("Errore apertura archivio");
    // The last error of the opener, when there is one, goes on its own line under the fixed text.
    if (!apri.ultimoErrore().isEmpty()) testo += QLatin1Char('\n') + apri.ultimoErrore();
    prompter_->error(testo);
    return false;
}

void TTabForm::CheckTabQueryClass(int n) {
    const QString nome = QStringLiteral("QUERYCLASS") + QString::number(n);
    try {
        fb::Statement q(*database_, IBTransaction1());
        q.setParamCheck(false);
        q.addLine("SELECT");
        q.addLine("  COUNT(*) AS TOT");
        q.addLine("FROM");
        q.addLine("  RDB$RELATIONS");
        q.addLine("WHERE");
        // For example, n = 3 looks up QUERYCLASS3 in the system relations.
        q.addLine("  RDB$RELATION_NAME='" + nome.toStdString() + "'");
        q.execute();
        const int64_t tot = q.field("TOT").asInt64();
        q.close();
        if (tot == 0) {
            fb::Statement c(*database_, IBTransaction1());
            c.setParamCheck(false);
            c.addLine("CREATE TABLE " + nome.toStdString() + "(");
            c.addLine("CODICE INTEGER NOT NULL PRIMARY KEY,");
            c.addLine("DESCRIZIONE VARCHAR(20)");
            c.addLine(")");
            c.execute();
            // commitRetaining keeps the shared default transaction open for its other users.
            IBTransaction1().commitRetaining();
        }
    } catch (const fb::Error& e) {
        // A failed CREATE leaves nothing behind: the statement is undone alone.
        prompter_->error(QStringLiteral("Errore interno durante la creazione della tabella \"") + nome +
                         QStringLiteral("\":\n") + QString::fromStdString(e.text()));
    }
}

void TTabForm::InizializzaSituazioni() {
    // Fixed numbers for this program, independent of the settings file.
    CodiceProgetto = 526;
    SituazioneClass1 = 1;
    SituazioneClass2 = 2;
    SituazioneStorico = 3;
}

}  // namespace qg
