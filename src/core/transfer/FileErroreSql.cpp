/*
 * Saves a failed statement as a text file in the first of three folders that accepts it. The
 * constructor fixes the program folder, cartelle derives the candidate list from it, and scrivi
 * walks that list in order.
 */
#include "core/transfer/FileErroreSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/common/TextFileWriter.h"

namespace qg {

// The fallbacks run in order: the given folder, then the running application's folder when an
// application object exists, then the current directory.
FileErroreSql::FileErroreSql(QString cartellaProgramma) : programma_(std::move(cartellaProgramma)) {
    if (programma_.isEmpty() && QCoreApplication::instance())
        programma_ = QCoreApplication::applicationDirPath();
    if (programma_.isEmpty()) programma_ = QDir::currentPath();
}

QStringList FileErroreSql::cartelle() const {
    QString stato = qEnvironmentVariable("XDG_STATE_HOME");
    if (stato.isEmpty()) stato = QDir::homePath() + QStringLiteral("/.local/state");
    return {programma_, QDir(programma_).filePath(QStringLiteral("ini_log_err")),
            QDir(stato).filePath(QStringLiteral("querygen"))};
}

QString FileErroreSql::scrivi(const QString& istruzione) const {
    QString testo = istruzione;
    // Line endings are normalised before splitting, so no line keeps a stray "\r". For example,
    // "SELECT 1\r\nFROM X" becomes the lines "SELECT 1" and "FROM X;".
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList righe = (testo + u';').split(u'\n');
    const QStringList candidate = cartelle();
    for (int i = 0; i < candidate.size(); ++i) {
        const QString& cartella = candidate[i];
        // The state folder is ours to create; the others are used only when they exist.
        if (i == candidate.size() - 1) QDir().mkpath(cartella);
        if (!QFileInfo(cartella).isDir()) continue;
        const QString file = QDir(cartella).absoluteFilePath(QStringLiteral("Errore.sql"));
        TextFileWriter w;
        // A file that cannot be opened or closed is not fatal. The next folder is tried, and empty
        // is returned only after every folder has failed.
        if (!w.open(file)) continue;
        for (const QString& r : righe) w.writeLine(r);
        if (!w.close()) continue;
        return file;
    }
    return {};
}

}  // namespace qg
