/*
 * Finds the office suite's converter and runs one conversion with it. programmaPredefinito and
 * sofficeDi find the executables. filtroCsv builds the import filter string that converti passes
 * as --infilter. converti checks its inputs, then starts the converter with a throwaway profile.
 * It polls the running process so that a Progress stop request can end it, and judges the result
 * by the exit status and the file written. Every failure goes through errore, which throws
 * fb::Error; a stop is reported by an empty answer instead.
 */
#include "core/export/ConvertitoreLibreOffice.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "core/common/Progress.h"
#include "fb/Error.h"

namespace qg {

namespace {

// Being [[noreturn]] lets converti use errore as a guard with no return after it.
[[noreturn]] void errore(const QString& testo) { throw fb::Error(testo.toStdString()); }

QString virgolette(const QString& s) { return u'"' + s + u'"'; }

}  // namespace

QString ConvertitoreLibreOffice::programmaPredefinito() {
    // The first of these names found on the PATH wins, in this order.
    for (const char* nome : {"localc", "soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(nome));
        if (!p.isEmpty()) return p;
    }
    return {};
}

QString ConvertitoreLibreOffice::sofficeDi(const QString& programma) {
    if (!programma.isEmpty()) {
        const QFileInfo fi(programma);
        // A "soffice" in the same folder as the given program comes first. Next is the program
        // itself, if its file name starts with "soffice" and it is executable. Last is the PATH,
        // which gives empty when nothing is found.
        const QString accanto = fi.absolutePath() + QStringLiteral("/soffice");
        if (QFileInfo(accanto).isExecutable()) return accanto;
        if (fi.fileName().startsWith(QLatin1String("soffice")) && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString ConvertitoreLibreOffice::filtroCsv(int separatore, int delimitatoreTesto,
                                           int insiemeCaratteri, const QString& formatiColonne,
                                           int lingua) {
    // The fourth token is always 1 and the last always true; the rest follow the arguments in
    // order. Example: filtroCsv(59, 34, 76, "", 1033) gives "Text - txt - csv
    // (StarCalc):59,34,76,1,,1033,true".
    return QStringLiteral("Text - txt - csv (StarCalc):%1,%2,%3,1,%4,%5,true")
        .arg(separatore)
        .arg(delimitatoreTesto)
        .arg(insiemeCaratteri)
        .arg(formatiColonne)
        .arg(lingua);
}

QString ConvertitoreLibreOffice::converti(const QString& soffice, const QString& ingresso,
                                          const QString& cartellaUscita, Uscita uscita,
                                          const QString& filtro) {
    // The checks run in this order and the first failure throws. The bin folder in the second
    // message is derived from the converter's own path.
    if (soffice.isEmpty()) errore(QStringLiteral("Directory bin LibreOffice non specificata"));
    const QString cartellaBin = QFileInfo(soffice).absolutePath();
    if (!QFileInfo(soffice).isExecutable())
        errore(QStringLiteral("Directory bin LibreOffice ") + virgolette(cartellaBin) +
               QStringLiteral(" non trovata"));
    if (ingresso.isEmpty()) errore(QStringLiteral("File Input non specificato"));
    if (!QFileInfo::exists(ingresso))
        errore(QStringLiteral("File Input ") + virgolette(ingresso) +
               QStringLiteral(" non trovato"));
    // The output folder is checked only for being non-empty; a folder that does not exist is left
    // to the converter.
    if (cartellaUscita.isEmpty()) errore(QStringLiteral("File Output non specificato"));

    QString estensione, formato;
    switch (uscita) {
        case Uscita::Xls:
            estensione = QStringLiteral("xls");
            formato = QStringLiteral("xls:MS Excel 97");
            break;
        case Uscita::Xlsx:
            estensione = QStringLiteral("xlsx");
            formato = QStringLiteral("xlsx:Calc MS Excel 2007 XML");
            break;
        case Uscita::Csv:
            estensione = QStringLiteral("csv");
            formato = QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1");
            break;
    }
    // The converter names its output after the input's complete base name, so the expected path is
    // rebuilt here: "report.csv" converted to Xlsx gives "report.xlsx" in cartellaUscita. It is
    // removed first, so that a leftover from an earlier run cannot pass the size check below.
    const QString prodotto =
        QDir(cartellaUscita).filePath(QFileInfo(ingresso).completeBaseName() + u'.' + estensione);
    QFile::remove(prodotto);

    // QTemporaryDir deletes its folder when it leaves scope, so each call runs with a new empty
    // profile; the option takes the folder as a file URL.
    QTemporaryDir profilo;
    QStringList argomenti{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profilo.path()).toString(),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
        formato};
    if (!filtro.isEmpty()) argomenti << QStringLiteral("--infilter=") + filtro;
    argomenti << QStringLiteral("--outdir") << cartellaUscita << ingresso;

    // Standard error is kept apart so that only it is read into the failure message.
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(soffice, argomenti);
    if (!p.waitForStarted(30000)) errore(QStringLiteral("CreateProcess Error"));
    // The loop polls every 200 ms instead of waiting once, so that a stop request is seen between
    // polls. The NotRunning check ends the loop for a process that is over even when
    // waitForFinished answered false.
    while (!p.waitForFinished(200)) {
        if (p.state() == QProcess::NotRunning) break;
        // On a stop the process is killed and given up to 5 s to end. Its partial output is
        // removed, and an empty string is answered instead of throwing.
        if (progress_->stopRequested()) {
            p.kill();
            p.waitForFinished(5000);
            QFile::remove(prodotto);
            return {};
        }
    }
    const QString messaggi = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    // All three must hold. An exit code of 0 with a missing or empty file still fails, since
    // QFileInfo::size is 0 for a missing file.
    const bool riuscito = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
                          QFileInfo(prodotto).size() > 0;
    if (!riuscito) {
        QFile::remove(prodotto);
        // The converter's standard error, when there is any, follows the exit code after a "\r".
        errore(
            QStringLiteral("Conversione LibreOffice non riuscita (uscita %1)").arg(p.exitCode()) +
            (messaggi.isEmpty() ? QString() : u'\r' + messaggi));
    }
    return prodotto;
}

}  // namespace qg
