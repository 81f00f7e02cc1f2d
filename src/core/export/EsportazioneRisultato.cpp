/*
 * Runs the export of a result in the chosen format and action. esegui first runs
 * controlliIniziali, unless the caller passes controllato. instrada then sends the source to one
 * route per format: text, database table, an XLSX writer of its own, or the office suite's
 * converter for XLS and XLSX, with or without a template. After a success with any action but
 * Semplice, apri launches the spreadsheet program on the result. Each route records the file it
 * wrote in fileScritto_, and excelX records its truncated cells in troncate_; esegui resets both.
 */
#include "core/export/EsportazioneRisultato.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "core/common/Formats.h"
#include "core/common/Paths.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/export/ConvertitoreLibreOffice.h"
#include "core/export/EsportazioneLibreOffice.h"
#include "core/export/EsportazioneTabella.h"
#include "core/export/EsportazioneTesto.h"
#include "core/export/EsportazioneXlsx.h"
#include "core/export/FileDestinazione.h"
#include "core/export/SorgenteColonneLimitate.h"
#include "core/export/SorgenteEsportazione.h"
#include "core/impexp/TFile.h"
#include "fb/Error.h"

namespace qg {

namespace {

QString virgolette(const QString& s) { return u'"' + s + u'"'; }

// The name is the current time to the millisecond plus the extension, inside the given folder.
QString nomeTemporaneo(const QString& cartella, const QString& estensione) {
    return Paths::withTrailingBackslash(cartella) +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + estensione;
}

// canonicalFilePath is empty for a path that does not exist, so a missing folder never matches
// anything, itself included.
bool stessaCartella(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

}  // namespace

EsportazioneRisultato::EsportazioneRisultato(Prompter& prompter, Progress& progress)
    : prompter_(&prompter), progress_(&progress) {
    // The default launcher starts the program detached, with the file as its only argument, and
    // answers whether it started; apri always launches through avvio_.
    avvio_ = [](const QString& programma, const QString& file) {
        return QProcess::startDetached(programma, {file});
    };
}

// Both paths sit under the parent of the program's folder: a program folder ".../app/bin" gives
// ".../app/dati/macro_libre_office/", trailing slash included.
QString EsportazioneRisultato::cartellaModelliLibreOffice(const QString& cartellaProgramma) {
    QDir d(cartellaProgramma);
    d.cdUp();
    return QDir::cleanPath(d.absoluteFilePath(QStringLiteral("dati/macro_libre_office"))) + u'/';
}

QString EsportazioneRisultato::destinazioneUnioneLibreOffice(const QString& cartellaProgramma) {
    QDir d(cartellaProgramma);
    d.cdUp();
    return QDir::cleanPath(d.absoluteFilePath(QStringLiteral("dati/export_xls/temp_export.xlsx")));
}

// The checks run in order, and the first refusal answers false after its message. Along the way o
// may change: programmaExcel, cartella and nomeFile.
bool EsportazioneRisultato::controlliIniziali(OpzioniEsportazione& o) {
    const bool libre = OpzioniEsportazione::formatoLibreOffice(o.formato);
    // A database table needs no program, template or file, so none of the checks apply.
    if (o.formato == FormatoEsportazione::TabellaInterbase) return true;
    // A template is filled only through the office suite's routes: the spreadsheet
    // routes of our own write a new workbook, so they refuse rather than ignore it.
    if (o.azione == AzioneEsportazione::ApriConUnione &&
        (o.formato == FormatoEsportazione::Excel || o.formato == FormatoEsportazione::ExcelX)) {
        prompter_->warning(kUnioneSoloLibreOffice);
        return false;
    }
    // For the suite's formats, a program that is unset or not found leads to a proposal: the
    // configured programmaPredefinito, else the one found on the PATH. It is written into o only
    // when the person answers Yes; without a proposal that exists, the check fails.
    if (libre && (o.programmaExcel.isEmpty() || !QFileInfo::exists(o.programmaLocale()))) {
        QString testo = o.programmaExcel.isEmpty()
                            ? QStringLiteral("Eseguibile Excel non indicato")
                            : QStringLiteral("Eseguibile Excel ") + virgolette(o.programmaExcel) +
                                  QStringLiteral(" non trovato");
        const QString proposta = o.programmaPredefinito.isEmpty()
                                     ? ConvertitoreLibreOffice::programmaPredefinito()
                                     : o.programmaPredefinito;
        if (!proposta.isEmpty() && QFileInfo::exists(proposta)) {
            testo += QStringLiteral("\rPropongo di assegnare ") + virgolette(proposta) +
                     QStringLiteral("\rProcedo?");
            if (prompter_->question(testo, Prompter::YesNo) != Prompter::Answer::Yes) return false;
            o.programmaExcel = proposta;
        } else {
            prompter_->error(
                testo +
                QStringLiteral("\rSi prega di impostare un programma valido eseguibile "
                               "Excel da aprire (Libre Office Calc) nell'apposita sezione"));
            return false;
        }
    }
    // Every action but Semplice launches the program afterwards, so the program must be a file
    // that is executable. For Semplice, only the suite's formats need it, and that is checked
    // above.
    if (o.azione != AzioneEsportazione::Semplice && o.programmaExcel.isEmpty()) {
        prompter_->warning(QStringLiteral("Impostare prima l'eseguibile Excel"));
        return false;
    }
    if (o.azione != AzioneEsportazione::Semplice) {
        const QFileInfo programma(o.programmaLocale());
        if (!programma.isFile() || !programma.isExecutable()) {
            prompter_->warning(QStringLiteral("Eseguibile Excel ") + virgolette(o.programmaExcel) +
                               QStringLiteral(" non trovato o non eseguibile"));
            return false;
        }
    }
    if (o.azione == AzioneEsportazione::ApriConUnione) {
        const QString t = o.modelloLocale();
        // The template must exist and must not be open in another session.
        if (t.isEmpty() || !QFileInfo::exists(t)) {
            prompter_->warning(QStringLiteral("Excel preimpostato ") +
                               virgolette(o.excelPreimpostato) + QStringLiteral(" non trovato"));
            return false;
        }
        if (TFile::IsInUse(t)) {
            prompter_->warning(QStringLiteral("Excel preimpostato ") +
                               virgolette(o.excelPreimpostato) +
                               QStringLiteral(" aperto in un'altra sessione"));
            return false;
        }
        // With the suite, the template must lie in the macro folder, compared by canonical path.
        // The export is then redirected onto the fixed work file, whose folder is created when
        // missing.
        if (libre) {
            const QString cartella = cartellaModelliLibreOffice(o.cartellaProgramma);
            if (!stessaCartella(QFileInfo(t).absolutePath(), cartella)) {
                prompter_->warning(
                    QStringLiteral(
                        "Attenzione: l'unione con LibreOffice funziona solo con template "
                        "salvati in ") +
                    virgolette(cartella));
                return false;
            }
            const QString dest = destinazioneUnioneLibreOffice(o.cartellaProgramma);
            QDir().mkpath(QFileInfo(dest).absolutePath());
            o.cartella = QFileInfo(dest).absolutePath() + u'/';
            o.nomeFile = QFileInfo(dest).fileName();
            prompter_->info(
                QStringLiteral("Attenzione: sto creando un foglio di calcolo unendo un "
                               "template che contiene macro e pivot, l'export avverrà su ") +
                virgolette(dest));
        }
    }
    // The union's work file is the program's own, replaced every time.
    if (o.chiediSovrascrittura && o.azione != AzioneEsportazione::ApriConUnione &&
        QFileInfo(o.percorso()).isFile() &&
        prompter_->question(QStringLiteral("Il file esiste già, sovrascriverlo?"),
                            Prompter::YesNo) != Prompter::Answer::Yes)
        return false;
    return true;
}

EsportazioneRisultato::Esito EsportazioneRisultato::esegui(SorgenteEsportazione& sorgente,
                                                           OpzioniEsportazione& o,
                                                           bool controllato) {
    // Both are reset first, so a failed or cancelled run never reports the previous run's file or
    // count.
    fileScritto_.clear();
    troncate_ = 0;
    // controllato true means the caller has already run controlliIniziali on these same options.
    if (!controllato && !controlliIniziali(o)) return Esito::Fallito;
    Esito e = Esito::Fallito;
    // The routes report their database and file failures as fb::Error. Anything else
    // is not a failure of the export: the batch prompter's question without an answer
    // must reach its command, which has already written the question.
    try {
        e = instrada(sorgente, o);
    } catch (const fb::Error& err) {
        // The source is closed before the message. Ripiego sets a thrown error apart from the
        // Fallito of a route that handled its own.
        sorgente.chiudi();
        prompter_->error(QString::fromStdString(err.text()));
        return Esito::Ripiego;
    }
    // Opening follows only a success; a table export has no file to open.
    if (e == Esito::Riuscito && o.azione != AzioneEsportazione::Semplice &&
        o.formato != FormatoEsportazione::TabellaInterbase)
        apri(o);
    return e;
}

EsportazioneRisultato::Esito EsportazioneRisultato::instrada(SorgenteEsportazione& s,
                                                             OpzioniEsportazione& o) {
    // Excel and LibreOfficeXls share the suite's XLS route; inside libreOffice they differ only in
    // their messages.
    switch (o.formato) {
        case FormatoEsportazione::Testo:
            return testo(s, o);
        case FormatoEsportazione::TabellaInterbase:
            return tabella(s, o);
        case FormatoEsportazione::ExcelX:
            return excelX(s, o);
        case FormatoEsportazione::ExcelL:
        case FormatoEsportazione::ExcelLTesto:
            return excelL(s, o);
        case FormatoEsportazione::Excel:
        case FormatoEsportazione::LibreOfficeXls:
            return libreOffice(s, o, false);
        case FormatoEsportazione::LibreOfficeXlsx:
            return libreOffice(s, o, true);
    }
    // Reached only by a value outside the listed formats.
    return Esito::Fallito;
}

// righeDati stays -1 (no limit) when the rows fit. The check counts the header row and righeInPiu
// extra rows. On Yes the data rows are cut to what fits: were the limit 1000 with a template,
// righeDati would be 998. On No the answer is false and the route is cancelled.
bool EsportazioneRisultato::limiti(SorgenteEsportazione& s, bool xls, qint64& righeDati,
                                   int righeInPiu) {
    righeDati = -1;
    const qint64 limite = xls ? kRigheXls : kRigheXlsx;
    const qint64 righe = s.conta();
    if (righe + 1 + righeInPiu > limite) {  // the header is a row too
        const QString testo =
            QStringLiteral(
                "Ci sono %1 record da esportare. Il formato %2 può gestire fino a %3 "
                "righe: continuare lo stesso?")
                .arg(Formats::formatCount(righe),
                     xls ? QStringLiteral("XLS") : QStringLiteral("XLSX"),
                     Formats::formatCount(limite));
        if (prompter_->question(testo, Prompter::YesNo) != Prompter::Answer::Yes) return false;
        righeDati = limite - 1 - righeInPiu;
    }
    return true;
}

EsportazioneRisultato::Esito EsportazioneRisultato::testo(SorgenteEsportazione& s,
                                                          const OpzioniEsportazione& o) {
    // The text goes to the temporary file of FileDestinazione and is confirmed only after scrivi
    // succeeds; the finished message is shown only for Semplice.
    FileDestinazione dest(o.percorso());
    EsportazioneTesto t(*progress_);
    if (!t.scrivi(s, o, dest.temporaneo())) return Esito::Annullato;
    dest.conferma();
    fileScritto_ = dest.finale();
    if (o.azione == AzioneEsportazione::Semplice) prompter_->info(kExportTerminato);
    return Esito::Riuscito;
}

EsportazioneRisultato::Esito EsportazioneRisultato::tabella(SorgenteEsportazione& s,
                                                            const OpzioniEsportazione& o) {
    // The source's own database comes first and database_ is the fallback. With neither, the
    // fb::Error reaches esegui, which answers Ripiego.
    fb::Database* db = s.database() ? s.database() : database_;
    if (!db) throw fb::Error("Nessun database per la tabella di esportazione");
    EsportazioneTabella t(*db, *prompter_, *progress_);
    t.setCartellaProbe(o.cartellaLocale());
    // This route answers only Riuscito or Fallito, never Annullato.
    return t.esegui(s, o.nomeFile) ? Esito::Riuscito : Esito::Fallito;
}

void EsportazioneRisultato::avvisaTroncate() {
    // troncate_ is set only by excelX, so after the other routes this shows nothing.
    if (troncate_ > 0)
        prompter_->warning(QStringLiteral("Attenzione: %1 celle di testo superavano i %2 caratteri "
                                          "che una cella può contenere e sono state troncate")
                               .arg(Formats::formatCount(troncate_))
                               .arg(Formats::formatCount(EsportazioneXlsx::kMassimoTestoCella)));
}

EsportazioneRisultato::Esito EsportazioneRisultato::excelX(SorgenteEsportazione& s,
                                                           const OpzioniEsportazione& o) {
    qint64 righeDati = -1;
    // XLSX here is limited in rows only; no column question is asked.
    if (!limiti(s, false, righeDati)) return Esito::Annullato;
    try {
        FileDestinazione dest(o.percorso());
        EsportazioneXlsx x(*progress_);
        x.setNomeMostrato(dest.finale());
        // The file is written under the temporary name while the final name is shown, then
        // confirmed.
        if (!x.scrivi(s, dest.temporaneo(), righeDati)) return Esito::Annullato;
        dest.conferma();
        fileScritto_ = dest.finale();
        // The count is read after the confirm, and the warning waits until after the catch, so it
        // never follows a failed write.
        troncate_ = x.celleTroncate();
    } catch (const fb::Error& e) {
        s.chiudi();
        prompter_->error(kExportExcelErrore + QStringLiteral("\r\r") +
                         QString::fromStdString(e.text()));
        return Esito::Fallito;
    }
    avvisaTroncate();
    if (o.azione == AzioneEsportazione::Semplice) prompter_->info(kExportExcelTerminato);
    return Esito::Riuscito;
}

EsportazioneRisultato::Esito EsportazioneRisultato::excelL(SorgenteEsportazione& base,
                                                           const OpzioniEsportazione& o) {
    // s wraps base with the XLS column limit. The column question counts on base, so that it
    // reports every visible column.
    SorgenteColonneLimitate s(base, kColonneXls);
    if (!limitiColonne(base)) return Esito::Annullato;
    qint64 righeDati = -1;
    if (!limiti(s, true, righeDati)) return Esito::Annullato;
    try {
        // The intermediate text file goes in the target's folder under a time-based name; Via
        // removes it on every exit from this block.
        const QString csv =
            nomeTemporaneo(QFileInfo(o.percorso()).absolutePath(), QStringLiteral(".csv"));
        struct Via {
            QString p;
            ~Via() { QFile::remove(p); }
        } viaCsv{csv};
        EsportazioneTesto t(*progress_);
        if (!t.scrivi(s, o, csv, righeDati)) return Esito::Annullato;
        // The numeric columns read as numbers (Italian notation), the others as text.
        QStringList formati;
        int colonna = 0;
        // Example: visible fields that are numeric, text and numeric give "1/1/2/2/3/1" under
        // ExcelL; under ExcelLTesto every column gets 2. Hidden fields are skipped and do not
        // advance the column number.
        for (const CampoEsportazione& c : s.campi()) {
            if (!c.visibile) continue;
            const bool numero = o.formato == FormatoEsportazione::ExcelL && c.numerico();
            formati << QStringLiteral("%1/%2").arg(++colonna).arg(numero ? 1 : 2);
        }
        // The separator is the first character of o.separatore, or 59 when none is set.
        const int separatore = o.separatore.isEmpty() ? 59 : int(o.separatore.at(0).unicode());
        // The text file quotes nothing: a double quote is a character like any other.
        const QString filtro = ConvertitoreLibreOffice::filtroCsv(
            separatore, ConvertitoreLibreOffice::kNessunDelimitatore, 1, formati.join(u'/'), 1040);
        ConvertitoreLibreOffice conv(*progress_);
        // The product lands beside the intermediate file, named after it, and is then moved onto
        // the target; fileScritto_ takes the target path.
        const QString prodotto = conv.converti(
            ConvertitoreLibreOffice::sofficeDi(o.programmaLocale()), csv,
            QFileInfo(csv).absolutePath(), ConvertitoreLibreOffice::Uscita::Xls, filtro);
        // An empty product means the converter was stopped.
        if (prodotto.isEmpty()) return Esito::Annullato;
        FileDestinazione(o.percorso()).confermaDa(prodotto);
        fileScritto_ = o.percorso();
    } catch (const fb::Error& e) {
        s.chiudi();
        prompter_->error(kExportExcelErrore + QStringLiteral("\r\r") +
                         QString::fromStdString(e.text()));
        return Esito::Fallito;
    }
    if (o.azione == AzioneEsportazione::Semplice) prompter_->info(kExportExcelTerminato);
    return Esito::Riuscito;
}

// Counts the visible fields of the given source; at or below kColonneXls no question is asked.
bool EsportazioneRisultato::limitiColonne(SorgenteEsportazione& s) {
    int visibili = 0;
    for (const CampoEsportazione& c : s.campi())
        if (c.visibile) ++visibili;
    if (visibili <= kColonneXls) return true;
    const QString testo =
        QStringLiteral(
            "Ci sono %1 colonne da esportare. Il formato XLS può gestire fino a %2 "
            "colonne: continuare lo stesso?")
            .arg(visibili)
            .arg(kColonneXls);
    return prompter_->question(testo, Prompter::YesNo) == Prompter::Answer::Yes;
}

EsportazioneRisultato::Esito EsportazioneRisultato::libreOffice(SorgenteEsportazione& base,
                                                                const OpzioniEsportazione& o,
                                                                bool xlsx) {
    // A template is used only with the suite's formats; for the Excel format, controlliIniziali
    // has already refused a union.
    const bool conModello = o.azione == AzioneEsportazione::ApriConUnione &&
                            OpzioniEsportazione::formatoLibreOffice(o.formato);
    // The XLSX route gets a limit of 16384 columns and asks nothing; the XLS route asks first.
    SorgenteColonneLimitate limitata(base, xlsx ? 16384 : kColonneXls);
    if (!xlsx && !limitiColonne(base)) return Esito::Annullato;
    qint64 righeDati = -1;
    // With a template the range line takes a row of the sheet too.
    if (!limiti(limitata, !xlsx, righeDati, conModello ? 1 : 0)) return Esito::Annullato;
    // libreria marks the Excel format, which takes this same route but keeps the Excel messages.
    const bool libreria = o.formato == FormatoEsportazione::Excel;
    try {
        EsportazioneLibreOffice lo(*progress_);
        if (!lo.esegui(
                limitata, o.percorso(),
                xlsx ? ConvertitoreLibreOffice::Uscita::Xlsx : ConvertitoreLibreOffice::Uscita::Xls,
                ConvertitoreLibreOffice::sofficeDi(o.programmaLocale()), conModello, righeDati))
            return Esito::Annullato;
        fileScritto_ = o.percorso();
    } catch (const fb::Error& e) {
        // It is the limited wrapper that is closed here, as in the route's other exits.
        limitata.chiudi();
        const QString testo = QString::fromStdString(e.text());
        prompter_->error(libreria ? kExportExcelErrore + QStringLiteral("\r\r") + testo : testo);
        return Esito::Fallito;
    }
    if (o.azione == AzioneEsportazione::Semplice)
        prompter_->info(libreria ? kExportExcelTerminato : QStringLiteral("Operazione completata"));
    return Esito::Riuscito;
}

void EsportazioneRisultato::apri(const OpzioniEsportazione& o) {
    // Checked again here because esegui with controllato skips controlliIniziali.
    if (o.programmaExcel.isEmpty()) {
        prompter_->error(QStringLiteral(
            "Errore: specificare parametro \"Programma riferimento Excel\" nel quadrel.ini"));
        return;
    }
    // After a union into XLSX the program opens the template, not the work file written; every
    // other case opens fileScritto_.
    const bool modello = o.azione == AzioneEsportazione::ApriConUnione &&
                         o.formato == FormatoEsportazione::LibreOfficeXlsx;
    const QString file = modello ? o.modelloLocale() : fileScritto_;
    // A launcher that fails to start shows an error naming both the program and the file; the
    // export itself still counts as done.
    if (!avvio_(o.programmaLocale(), file))
        prompter_->error(QStringLiteral("Impossibile avviare l'eseguibile Excel ") +
                         virgolette(o.programmaExcel) + QStringLiteral(" con il file ") +
                         virgolette(file));
}

}  // namespace qg
