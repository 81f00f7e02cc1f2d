/*
 * Reads an update job file and runs it. The header line chooses between a Paradox target
 * ("[STOAGGFDBBDE]", handled by aggiornaBde) and a second Firebird archive ("[STOAGGFDBFDB]"). The
 * NAME=value lines up to "[SCRIPT]" fill the job, and everything after that line is the script.
 * The company database is opened from --db, each log line goes to standard output as it comes, and
 * the status is 0 only when the run ends with no failed row.
 */
#include "core/batch/ComandoAggiorna.h"

#include <QFile>

#include "core/batch/AmbienteBatch.h"
#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/IniFile.h"
#include "core/common/Paths.h"
#include "core/common/Prompter.h"
#include "core/transfer/AggiornamentoBde.h"
#include "core/transfer/AggiornamentoFdb.h"
#include "fb/Database.h"

namespace qg {

namespace {

void scrivi(ContestoBatch& contesto, const QString& riga) {
    // Flushed after each line so the log shows progress while the update is still running.
    contesto.out() << riga.toUtf8().toStdString() << '\n' << std::flush;
}

// A "[STOAGGFDBBDE]" job: a Paradox table updated from the company database.
int aggiornaBde(const OpzioniBatch& o, ContestoBatch& contesto, const QStringList& righe) {
    LavoroAggFdbBde lavoro;
    int i = 1;
    // Starts at index 1 because index 0 is the header, which the caller has already checked.
    for (; i < righe.size(); ++i) {
        const QString riga = righe[i].trimmed();
        if (riga.toUpper() == QLatin1String("[SCRIPT]")) break;
        // Blank lines before "[SCRIPT]" are skipped. Names are matched in upper case and values
        // are trimmed, so "titolo = Prova" sets the title to "Prova".
        if (riga.isEmpty()) continue;
        const int u = riga.indexOf(u'=');
        // Without "=", indexOf gives -1 and left(-1) returns the whole line. A bare
        // "IGNORACONTROLLO" is therefore read as that name with an empty value, which means false.
        const QString nome = riga.left(u).trimmed().toUpper();
        const QString valore = u < 0 ? QString() : riga.mid(u + 1).trimmed();
        if (nome == QLatin1String("NOMETABELLAFDB")) lavoro.tabellaFdb = valore;
        else if (nome == QLatin1String("PERCORSOTABELLAPX")) lavoro.percorsoPx = valore;
        else if (nome == QLatin1String("NOMETABELLAPX")) lavoro.tabellaPx = valore;
        else if (nome == QLatin1String("IGNORACONTROLLO")) lavoro.ignoraControllo = valore.toUpper() == QLatin1String("SI");
        else if (nome == QLatin1String("TITOLO")) lavoro.titolo = valore;
        else return contesto.usoErrato(QStringLiteral("Voce sconosciuta nel file: ") + riga);
    }
    if (i >= righe.size()) return contesto.usoErrato(QStringLiteral("Manca la riga [SCRIPT] nel file"));
    // The script lines are not trimmed, so leading spaces and blank lines survive; they are joined
    // with LF.
    lavoro.script = righe.mid(i + 1).join(u'\n');

    fb::Database ditta;
    if (!contesto.apriDatabase(ditta, o.valore(QStringLiteral("--db")))) return Fallimento;
    Paths::Mapping mappatura;
    const QString impostazioni = contesto.ambiente().fileImpostazioni;
    // Without an existing settings file the path mapping stays default-constructed.
    if (!impostazioni.isEmpty() && QFile::exists(impostazioni))
        mappatura = Paths::Mapping::fromIni(IniFile(impostazioni));
    AggiornamentoFdbBde aggiornamento(ditta, contesto.prompter(), contesto.progress(),
                                      [&contesto](const QString& r) { scrivi(contesto, r); }, std::move(mappatura));
    const auto esito = aggiornamento.esegui(lavoro);
    // A run that ends but has a failed row still returns 1.
    return esito == AggiornamentoFdbBde::Esito::Terminata && aggiornamento.conteggi().falliti == 0 ? Successo
                                                                                                    : Fallimento;
}

}  // namespace

int EseguiComandoAggiorna(const OpzioniBatch& o, ContestoBatch& contesto) {
    if (!o.ha(QStringLiteral("--db"))) return contesto.usoErrato(QStringLiteral("Manca --db"));
    if (!o.ha(QStringLiteral("--script"))) return contesto.usoErrato(QStringLiteral("Manca --script"));
    if (!o.posizionali.isEmpty())
        return contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    const QString percorso = o.valore(QStringLiteral("--script"));
    QFile file(percorso);
    // An unreadable file is a reported failure with status 1, not wrong usage.
    if (!file.open(QIODevice::ReadOnly)) {
        contesto.prompter().error(QStringLiteral("Impossibile leggere il file \"") + percorso + u'"');
        return Fallimento;
    }
    QString testo = QString::fromUtf8(file.readAll());
    // CRLF becomes LF before splitting, so the script lines, which are never trimmed, carry no
    // "\r".
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList righe = testo.split(u'\n');
    // An empty file splits into one empty line, so its empty header fails the check below as wrong
    // usage.
    const QString intestazione = righe.value(0).trimmed().toUpper();
    if (intestazione == QLatin1String("[STOAGGFDBBDE]")) return aggiornaBde(o, contesto, righe);
    if (intestazione != QLatin1String("[STOAGGFDBFDB]"))
        return contesto.usoErrato(
            QStringLiteral("La prima riga del file deve essere [STOAGGFDBFDB] o [STOAGGFDBBDE]"));
    LavoroAggFdbFdb lavoro;
    int i = 1;
    for (; i < righe.size(); ++i) {
        const QString riga = righe[i].trimmed();
        if (riga.toUpper() == QLatin1String("[SCRIPT]")) break;
        if (riga.isEmpty()) continue;
        const int u = riga.indexOf(u'=');
        const QString nome = riga.left(u).trimmed().toUpper();
        const QString valore = u < 0 ? QString() : riga.mid(u + 1).trimmed();
        if (nome == QLatin1String("NOMETABELLAFDB1")) lavoro.tabellaOrigine = valore;
        else if (nome == QLatin1String("ARCHIVIOTABELLAFDB2")) lavoro.archivioDestinazione = valore;
        else if (nome == QLatin1String("NOMETABELLAFDB2")) lavoro.tabellaDestinazione = valore;
        else if (nome == QLatin1String("IGNORACONTROLLO")) lavoro.ignoraControllo = valore.toUpper() == QLatin1String("SI");
        else if (nome == QLatin1String("TITOLO")) lavoro.titolo = valore;
        else return contesto.usoErrato(QStringLiteral("Voce sconosciuta nel file: ") + riga);
    }
    if (i >= righe.size()) return contesto.usoErrato(QStringLiteral("Manca la riga [SCRIPT] nel file"));
    lavoro.script = righe.mid(i + 1).join(u'\n');
    // Checked after parsing and before any database is opened: a missing destination gives a
    // warning and status 1.
    if (lavoro.archivioDestinazione.isEmpty()) {
        contesto.prompter().warning(QStringLiteral("Archivio FDB Destinazione non impostato"));
        return Fallimento;
    }

    fb::Database ditta, destinazione;
    if (!contesto.apriDatabase(ditta, o.valore(QStringLiteral("--db")))) return Fallimento;
    // The destination named in the file is opened the same way as --db, so it accepts the same
    // forms.
    if (!contesto.apriDatabase(destinazione, lavoro.archivioDestinazione)) return Fallimento;
    // Unlike the Paradox job, this update gets no path mapping.
    AggiornamentoFdbFdb aggiornamento(ditta, destinazione, contesto.prompter(), contesto.progress(),
                                      [&contesto](const QString& r) { scrivi(contesto, r); });
    const auto esito = aggiornamento.esegui(lavoro);
    return esito == AggiornamentoFdbFdb::Esito::Terminata && aggiornamento.conteggi().falliti == 0 ? Successo
                                                                                                    : Fallimento;
}

}  // namespace qg
