#pragma once
// The session context: the current company, its folders, the company database
// file and the open connection to it, the closing-state option and the numbers
// under which the data grid stores its looks. Every tool receives it.
#include <QString>
#include <memory>

#include "core/common/Paths.h"
#include "core/session/AttivaDatabase.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;

class TTabForm {
public:
    static const QString kDittaMancante;  // "Ditta.cfg mancante o errato"

    // Built from the start directory (ends with the separator); the program's
    // folder decides where the settings file lies. The connection stays closed
    // until ConnettiDatabase.
    TTabForm(const QString& directoryAvvio, const QString& cartellaProgramma, Prompter& prompter);
    ~TTabForm();
    TTabForm(const TTabForm&) = delete;
    TTabForm& operator=(const TTabForm&) = delete;

    // The settings file: "quadrel.ini" of the folder "ini_log_err" beside the
    // program when that folder exists, else of the settings folder.
    static QString percorsoIniOpzioni(const QString& cartellaProgramma);

    void LetturaNomeProgetto();
    void SettaLavoroDir();
    void ScriviLavoroDir();
    void SettaOpzioni();
    // Opens the company database; false (after "Errore apertura archivio") on failure.
    bool ConnettiDatabase();
    bool ConnettiDatabase(ApriDatabase& apri);
    void CheckTabQueryClass(int n);
    void InizializzaSituazioni();

    void SettaArchivio(const QString& v) { Archivio = v; }
    void SettaNomeProgetto(const QString& v) { NomeProgetto = v; }
    void SettaDirectoryLavoro(const QString& v) { DirectoryLavoro = v; }
    void SettaDirectoryBin(const QString& v) { DirectoryBin = v; }
    void SettaDirectoryTemp(const QString& v) { DirectoryTemp = v; }

    fb::Database& IBDatabase1() { return *database_; }
    fb::Transaction& IBTransaction1();
    Prompter& prompter() { return *prompter_; }
    // Mapping of stored Windows paths for files that are not databases.
    const Paths::Mapping& mapping() const { return mapping_; }
    // A stored path (folders end in "\") as a path of this machine.
    QString percorsoLocale(const QString& stored) const;

    QString NomeProgetto;
    QString DirectoryDitta;
    QString DirectoryBin;
    QString DirectoryLavoro;
    QString DirectoryTemp;
    QString Archivio;
    QString DirectoryAvvio;
    QString ObbedisciStato;
    QString IniOpzioni;
    QString Utente;
    QString Password;
    bool ModoUtente = false;
    bool LoginRichiesto = false;
    int CodiceProgetto = 0;
    int SituazioneClass1 = 0;
    int SituazioneClass2 = 0;
    int SituazioneStorico = 0;

private:
    QString leggi(const QString& sezione, const QString& chiave, const QString& predefinito) const;
    bool eCartellaWindows(const QString& v) const;

    Prompter* prompter_;
    Paths::Mapping mapping_;
    std::unique_ptr<fb::Database> database_;
};

}  // namespace qg
