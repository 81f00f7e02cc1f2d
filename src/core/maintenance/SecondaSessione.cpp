/*
 * Builds a second session context that copies a session's settings file, company, archive and
 * folders, then opens its database through the external-database opener. The program folder passed
 * to the new context is worked out from where the settings file sits.
 */
#include "core/maintenance/SecondaSessione.h"

#include <QDir>
#include <QFileInfo>

#include "core/session/DatabaseEsterno.h"
#include "core/session/TTabForm.h"

namespace qg {

std::unique_ptr<TTabForm> ApriSecondaSessione(const TTabForm& s, Prompter& prompter) {
    // The program's folder is the one whose "ini_log_err" holds the settings file, if any.
    const QDir cartellaIni = QFileInfo(s.IniOpzioni).dir();
    QString programma;
    // For a settings file at P/ini_log_err/opz.ini, the folder's absolute path is P/ini_log_err
    // and its parent P is the program folder; any other folder leaves the program folder empty.
    if (cartellaIni.dirName().compare(QLatin1String("ini_log_err"), Qt::CaseInsensitive) == 0)
        programma = QFileInfo(cartellaIni.absolutePath()).path();
    auto seconda = std::make_unique<TTabForm>(s.DirectoryAvvio, programma, prompter);
    seconda->IniOpzioni = s.IniOpzioni;
    seconda->SettaNomeProgetto(s.NomeProgetto);
    seconda->SettaArchivio(s.Archivio);
    seconda->SettaDirectoryBin(s.DirectoryBin);
    seconda->SettaDirectoryLavoro(s.DirectoryLavoro);
    seconda->SettaDirectoryTemp(s.DirectoryTemp);
    DatabaseEsterno esterno = DatabaseEsterno::daImpostazioni(s.IniOpzioni);
    // Any outcome but opened returns null, and the unique_ptr frees the half-built context.
    if (esterno.apri(seconda->IBDatabase1(), s.Archivio, prompter) != DatabaseEsterno::Esito::Aperto)
        return nullptr;
    return seconda;
}

}  // namespace qg
