/*
 * Converts a supplier file with a conversion script. The options are gathered into
 * ConversioneFile::Opzioni: the origin is searched for beside the script when --origine is absent,
 * and the destination is derived from the origin. The conversion then runs without its start
 * question, and its messages go to standard error.
 */
#include "core/batch/ComandoConverti.h"

#include <QDir>
#include <QFileInfo>

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/Prompter.h"
#include "core/impexp/ConversioneFile.h"

namespace qg {

namespace {

// The files beside the script with the script's name less its extension.
QStringList originiPossibili(const QString& script) {
    const QFileInfo s(script);
    QStringList trovati;
    // Hidden files are included, and the list is sorted by name so the candidates listed in an
    // error come out in a fixed order.
    const QFileInfoList voci = s.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& f : voci) {
        if (f.fileName() == s.fileName()) continue;
        // completeBaseName drops only the last extension, and the comparison ignores case. For
        // "Forn.cnv", "forn.txt" matches, and so does a "Forn.csv" in the same folder.
        if (f.completeBaseName().compare(s.completeBaseName(), Qt::CaseInsensitive) == 0)
            trovati << f.filePath();
    }
    return trovati;
}

QString conEstensioneCsv(const QString& origine) {
    const QFileInfo f(origine);
    const QString nome = f.fileName();
    // punto must be above 0, so a name starting with "." is kept whole: ".dati" gives ".dati.csv",
    // while "/in/forn.v1.txt" gives "/in/forn.v1.csv".
    const qsizetype punto = nome.lastIndexOf(u'.');
    // The folder part of the path is kept exactly as it was given.
    return origine.left(origine.size() - nome.size()) + (punto > 0 ? nome.left(punto) : nome) +
           QStringLiteral(".csv");
}

}  // namespace

int EseguiComandoConverti(const OpzioniBatch& o, ContestoBatch& contesto) {
    if (!o.ha(QStringLiteral("--script")))
        return contesto.usoErrato(QStringLiteral("Manca --script"));
    if (!o.posizionali.isEmpty())
        return contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    Prompter& prompter = contesto.prompter();
    ConversioneFile::Opzioni opzioni;
    opzioni.script = o.valore(QStringLiteral("--script"));
    // A missing script is a reported failure with status 1, not wrong usage.
    if (!QFileInfo(opzioni.script).isFile()) {
        prompter.warning(QStringLiteral("Attenzione: script di conversione inesistente: ") +
                         opzioni.script);
        return Fallimento;
    }
    if (o.ha(QStringLiteral("--origine"))) {
        opzioni.origine = o.valore(QStringLiteral("--origine"));
    } else {
        const QStringList origini = originiPossibili(opzioni.script);
        // Several candidates are wrong usage (status 2) and are listed in the message; no
        // candidate at all is a failure (status 1).
        if (origini.size() > 1)
            return contesto.usoErrato(QStringLiteral("Più file origine possibili (") +
                                      origini.join(QStringLiteral(", ")) +
                                      QStringLiteral("): indicare --origine"));
        if (origini.isEmpty()) {
            prompter.warning(QStringLiteral("Attenzione: file origine inesistente"));
            return Fallimento;
        }
        opzioni.origine = origini.first();
    }
    opzioni.destinazione = o.ha(QStringLiteral("--destinazione"))
                               ? o.valore(QStringLiteral("--destinazione"))
                               : conEstensioneCsv(opzioni.origine);
    opzioni.saltaPrimaRiga = o.ha(QStringLiteral("--salta-prima-riga"));
    opzioni.intestazione = o.ha(QStringLiteral("--intestazione"));
    if (o.ha(QStringLiteral("--sostituisci")))
        opzioni.sostituto = o.valore(QStringLiteral("--sostituisci"));

    std::ostream& err = *contesto.ambiente().err;
    ConversioneFile conversione(prompter, contesto.progress(), [&err](const QString& riga) {
        err << riga.toUtf8().toStdString() << '\n' << std::flush;
    });
    // Set to false so the conversion does not ask before starting; in batch, a question without
    // --si or --no stops the run.
    conversione.setChiediAvvio(false);
    return conversione.esegui(opzioni) == ConversioneFile::Esito::Completata ? Successo
                                                                              : Fallimento;
}

}  // namespace qg
