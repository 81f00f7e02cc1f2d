/*
 * Runs one conversion from checks to report. controlla validates the paths and the replacement
 * text and picks the script, ScriptConversione loads it, and esegui then streams origin lines
 * through a ConvertitoreRighe into a TFileCSVWrite on a temporary file. The temporary is renamed
 * onto the destination only when the run completed; on an fb::Error or a stop it is removed.
 * Anomalies collect in anomalie_ and reach the registro_ sink as each line adds them, and after a
 * completed run they are written to the anomaly file. righe_ and anomalie_ are reset by each
 * esegui and stay readable afterwards.
 */
#include "core/impexp/ConversioneFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/TextFileWriter.h"
#include "core/impexp/ConvertitoreRighe.h"
#include "core/impexp/LettoreRighe.h"
#include "core/impexp/ScriptConversione.h"
#include "core/impexp/TFileCSVWrite.h"
#include "fb/Error.h"

namespace qg {

const QString ConversioneFile::kAnomalie = QStringLiteral("Anomalie.txt");

namespace {

// QFile::encodeName gives the bytes the platform uses for file names, so std::filesystem sees the
// same path that Qt sees.
std::filesystem::path percorsoFs(const QString& p) {
    return std::filesystem::path(QFile::encodeName(p).toStdString());
}

bool stessoFile(const QString& a, const QString& b) {
    std::error_code ec;
    // The error_code overload does not throw; when the comparison cannot be made, ec is set and
    // the two paths count as different.
    return std::filesystem::equivalent(percorsoFs(a), percorsoFs(b), ec) && !ec;
}

// The temporary file beside the destination, created empty; empty on failure.
QString fileTemporaneo(const QString& destinazione, QString& errore) {
    const QFileInfo d(destinazione);
    // The leading '.' and the six-X template give a hidden, unique name in the destination's own
    // folder, so the final rename stays within one directory.
    QTemporaryFile t(d.absolutePath() + QStringLiteral("/.") + d.fileName() +
                     QStringLiteral(".XXXXXX"));
    // Without this, the QTemporaryFile would delete the file when t goes out of scope, and the
    // writer could not reopen it by name.
    t.setAutoRemove(false);
    if (!t.open()) {
        errore = t.errorString();
        return {};
    }
    const QString nome = t.fileName();
    t.close();
    return nome;
}

}  // namespace

ConversioneFile::ConversioneFile(Prompter& prompter, Progress& progress,
                                 std::function<void(const QString&)> registro)
    : prompter_(&prompter), progress_(&progress), registro_(std::move(registro)) {}

// Examples: "out" becomes "out.dat", "out." becomes "out.dat", and "a.csv" stays as it is; a path
// ending in a separator has an empty file name and is returned unchanged.
QString ConversioneFile::conEstensione(const QString& destinazione) {
    const QString nome = QFileInfo(destinazione).fileName();
    if (nome.isEmpty()) return destinazione;
    if (nome.endsWith(u'.')) return destinazione + QStringLiteral("dat");
    if (!nome.contains(u'.')) return destinazione + QStringLiteral(".dat");
    return destinazione;
}

bool ConversioneFile::controlla(const Opzioni& o, QString& script) {
    if (o.origine.isEmpty() || !QFileInfo(o.origine).isFile()) {
        prompter_->warning(QStringLiteral("Attenzione: file origine inesistente"));
        return false;
    }
    if (o.destinazione.trimmed().isEmpty()) {
        prompter_->warning(
            QStringLiteral("Attenzione: si prega di specificare un file di destinazione"));
        return false;
    }
    if (!QFileInfo(QFileInfo(o.destinazione).absolutePath()).isDir()) {
        prompter_->warning(QStringLiteral(
            "Attenzione: il percorso scelto per il file destinazione è inesistente"));
        return false;
    }
    if (stessoFile(o.origine, o.destinazione)) {
        prompter_->warning(
            QStringLiteral("Attenzione: il file destinazione coincide con il file origine"));
        return false;
    }
    // Any of these characters in the replacement would split a value into extra columns or extra
    // lines of the output.
    if (o.sostituto.contains(u';') || o.sostituto.contains(u'\r') || o.sostituto.contains(u'\n')) {
        prompter_->warning(QStringLiteral(
            "Attenzione: il testo che sostituisce il carattere \";\" non può contenere \";\" "
            "né interruzioni di riga"));
        return false;
    }
    // The out-parameter is filled only on success, so callers must not read it after false.
    script = o.script.isEmpty() ? ScriptConversione::percorsoScript(o.origine) : o.script;
    return true;
}

ConversioneFile::Esito ConversioneFile::esegui(const Opzioni& o) {
    // Reset first, so that a run ending before the loop shows no counts left over from an earlier
    // run.
    anomalie_.clear();
    righe_ = 0;
    QString percorso;
    if (!controlla(o, percorso)) return Esito::NonAvviata;
    QString errore;
    const ScriptConversione script = ScriptConversione::carica(percorso, errore);
    if (!errore.isEmpty()) {
        prompter_->warning(errore);
        return Esito::NonAvviata;
    }
    // chiediAvvio_ is false when the command line has already answered; any answer but Yes returns
    // before any file is created.
    if (chiediAvvio_ && prompter_->question(QStringLiteral("Avviare la conversione?"),
                                            Prompter::YesNo) != Prompter::Answer::Yes)
        return Esito::NonAvviata;

    progress_->setPercent(0);
    QString temporaneo;
    Esito esito = Esito::Completata;
    try {
        LettoreRighe origine;
        if (!origine.apri(o.origine))
            throw fb::Error(("Impossibile aprire il file " + o.origine + "\n" +
                             origine.errorString())
                                .toStdString());
        // The total comes from a separate pass over the file and drives only the percentage; it
        // drops by one when the first line was skipped, and stays as it is when there was no line
        // to skip.
        qint64 totali = LettoreRighe::contaRighe(o.origine);
        QString riga;
        if (o.saltaPrimaRiga && origine.leggi(riga)) --totali;

        // Created only after the origin has opened, so a missing origin leaves no temporary file
        // behind.
        temporaneo = fileTemporaneo(o.destinazione, errore);
        if (temporaneo.isEmpty())
            throw fb::Error(("Impossibile creare il file " + o.destinazione + "\n" + errore)
                                .toStdString());
        TFileCSVWrite w;
        w.FileName = temporaneo;
        w.SeparatorReplacement = o.sostituto;
        w.Open(true);
        ConvertitoreRighe convertitore(script, o.sostituto);
        if (o.intestazione) {
            convertitore.intestazione(w);
            w.WriteLine();
        }
        int percento = 0;
        qsizetype segnalate = 0;
        while (origine.leggi(riga)) {
            ++righe_;
            convertitore.converti(riga, righe_, w, anomalie_);
            w.WriteLine();
            // segnalate counts how many anomalies the sink has already had, so each anomaly is
            // passed on once, in order, right after its line.
            for (; segnalate < anomalie_.size(); ++segnalate) registro_(anomalie_[segnalate]);
            const int p = totali > 0 ? int((righe_ * 100 + totali / 2) / totali) : 100;
            // The stop request is read only when the shown percentage changes, not on every line.
            if (p != percento) {
                percento = p;
                progress_->setPercent(p);
                if (progress_->stopRequested()) {
                    esito = Esito::Interrotta;
                    break;
                }
            }
        }
        w.Close();
        if (esito == Esito::Completata) {
            std::error_code ec;
            // An existing destination is replaced; on error the catch below removes the temporary,
            // and the destination keeps its old content.
            std::filesystem::rename(percorsoFs(temporaneo), percorsoFs(o.destinazione), ec);
            if (ec)
                throw fb::Error("Impossibile scrivere il file " + o.destinazione.toStdString() +
                                "\n" + ec.message());
            // Cleared so that the catch no longer treats the renamed file as a temporary to
            // delete.
            temporaneo.clear();
        }
    } catch (const fb::Error& e) {
        // temporaneo is empty when the failure came before the temporary existed.
        if (!temporaneo.isEmpty()) QFile::remove(temporaneo);
        prompter_->error(QStringLiteral("Errore durante la conversione\n") +
                         QString::fromStdString(e.text()));
        return Esito::Fallita;
    }
    // A stopped run removes its partial output and leaves any old anomaly file alone; anomalie_
    // still holds what was found.
    if (esito == Esito::Interrotta) {
        QFile::remove(temporaneo);
        prompter_->warning(QStringLiteral("Elaborazione interrotta"));
        return esito;
    }

    // The anomaly file lives beside the origin, not beside the destination.
    const QString fileAnomalie = QFileInfo(o.origine).absolutePath() + u'/' + kAnomalie;
    if (anomalie_.isEmpty()) {
        QFile::remove(fileAnomalie);
        registro_(QStringLiteral("Non sono state rilevate anomalie"));
    } else {
        TextFileWriter f;
        bool scritto = f.open(fileAnomalie);
        for (const QString& a : anomalie_) f.writeLine(a);
        // close is evaluated first, so the file is closed even when open failed; either failure
        // produces the error message.
        scritto = f.close() && scritto;
        if (!scritto)
            prompter_->error(QStringLiteral("Impossibile scrivere il file ") + fileAnomalie +
                             u'\n' + f.errorString());
    }
    prompter_->info(QStringLiteral("Elaborazione Completata"));
    return esito;
}

}  // namespace qg
