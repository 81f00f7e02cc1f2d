/*
 * Builds dump file names from the company database path and runs the two file dialogs through
 * Prompter, showing a message for each problem before giving up.
 */
#include "core/impexp/SceltaFileDump.h"

#include <QDir>
#include <QFileInfo>

#include "core/common/Paths.h"
#include "core/common/Prompter.h"
#include "core/impexp/ImportazioneDump.h"

namespace qg::SceltaFileDump {

QString nomeDump(const QString& nome) {
    const QString sql = QStringLiteral(".SQL");
    const qsizetype punto = nome.lastIndexOf(u'.');
    // No dot, or only a leading one, counts as no extension, so "note" gives "note.SQL"; any other
    // extension is kept, so "note.txt" stays as it is.
    if (punto <= 0) return nome + sql;
    const QString estensione = nome.mid(punto);
    if (estensione.compare(QLatin1String(".gdb"), Qt::CaseInsensitive) == 0 ||
        estensione.compare(QLatin1String(".fdb"), Qt::CaseInsensitive) == 0)
        return nome.left(punto) + sql;
    return nome;
}

QString fileProposto(const QString& database) {
    const QString nome = nomeDump(Paths::extractFileName(database));
    if (Paths::isServerPath(database))
        return Paths::withTrailingBackslash(QDir::homePath()) + nome;
    return Paths::extractFilePath(database) + nome;
}

std::optional<QString> fileDaGenerare(Prompter& prompter, const QString& attuale,
                                      const QString& database) {
    QString scelto = attuale;
    if (!prompter.chooseSaveFile(kTitolo, kFiltro, scelto)) return std::nullopt;
    QString cartella = Paths::extractFilePath(scelto);
    QString nome = Paths::extractFileName(scelto);
    // When the dialog returns a folder, the name comes from the database: choosing /dati with
    // Archivio.fdb gives the folder made to end in a backslash, then Archivio.SQL.
    if (!scelto.isEmpty() && QFileInfo(scelto).isDir()) {
        cartella = Paths::withTrailingBackslash(scelto);
        nome.clear();
    }
    if (nome.isEmpty()) nome = Paths::extractFileName(database);
    if (!cartella.isEmpty() && !QFileInfo(cartella).isDir()) prompter.info(kPercorsoInesistente);
    return cartella + nomeDump(nome);
}

std::optional<RiepilogoDump> fileDaImportare(Prompter& prompter, const QString& attuale,
                                             QString& scelto) {
    scelto = attuale;
    if (!prompter.chooseOpenFile(kTitolo, kFiltro, scelto)) return std::nullopt;
    // The dialog may return a name that does not exist, so it is checked before the file is read.
    if (!QFileInfo(scelto).isFile()) {
        prompter.info(kFileInesistente);
        return std::nullopt;
    }
    QString errore;
    std::optional<RiepilogoDump> riepilogo = RiepilogoDump::leggi(scelto, errore);
    if (!riepilogo) {
        prompter.error(errore);
        return std::nullopt;
    }
    // A readable file with no section header has nothing to import.
    if (riepilogo->sezioni.empty()) {
        prompter.info(ImportazioneDump::kNessunaTabella);
        return std::nullopt;
    }
    return riepilogo;
}

}  // namespace qg::SceltaFileDump
