/*
 * Parses the querygen-batch command line and runs one registered command. The first argument picks
 * the registry row, and the remaining arguments become an OpzioniBatch checked against that row's
 * option lists. The command then runs with a prompter, a progress and a context built on the
 * environment's streams. Wrong usage writes the reason and the usage text to standard error and
 * returns 2; unanswered questions, server errors and stops become status 1 here.
 */
#include "core/batch/ComandiBatch.h"

#include <optional>

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/batch/ProgressBatch.h"
#include "core/batch/PrompterBatch.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/strumenti/RegistroStrumenti.h"
#include "core/common/MessaggioErrore.h"
#include "fb/Error.h"

namespace qg {

namespace {

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

ComandiBatch::ComandiBatch(AmbienteBatch ambiente) : amb_(std::move(ambiente)) {}

QString ComandiBatch::uso() const {
    QString t = QStringLiteral("Uso: querygen-batch <comando> [opzioni]\n\n");
    for (const ComandoBatch* c : RegistroStrumenti::comandiBatch()) {
        QString descrizione = c->descrizione;
        // Continuation lines of a description get the same six-space indent as its first line.
        descrizione.replace(u'\n', QStringLiteral("\n      "));
        t += QStringLiteral("  ") + c->sintassi + QStringLiteral("\n      ") + descrizione +
             QStringLiteral("\n\n");
    }
    t += QStringLiteral(
        "--db accetta un percorso locale, host:percorso, host/porta:percorso o una cartella\n"
        "con il suo dati.ini; un database mancante non viene mai creato. Utente, password\n"
        "e set di caratteri sono quelli delle impostazioni e di ISC_USER/ISC_PASSWORD,\n"
        "mai della riga di comando.\n"
        "--si / --no rispondono alle domande del sistema; senza, una domanda ferma\n"
        "l'esecuzione con il suo testo.\n"
        "Le righe escono su standard output in UTF-8, valori separati da \";\" e righe\n"
        "terminate da LF; i messaggi vanno su standard error.\n"
        "Uscita: 0 riuscito, 1 errore segnalato, 2 uso errato. Ctrl-C (o SIGTERM, SIGHUP)\n"
        "interrompe il comando, annulla il lavoro in corso ed esce con 1.\n");
    return t;
}

int ComandiBatch::usoErrato(const QString& motivo) {
    if (!motivo.isEmpty()) *amb_.err << utf8(motivo) << '\n';
    *amb_.err << utf8(uso());
    amb_.err->flush();
    return UsoErrato;
}

int ComandiBatch::esegui(const QStringList& argomenti) {
    if (argomenti.isEmpty()) return usoErrato({});
    const QString nome = argomenti.first();
    // --help is recognised only as the first argument. Its text goes to standard output with
    // status 0, unlike the usage text shown on errors.
    if (nome == QLatin1String("--help")) {
        *amb_.out << utf8(uso());
        amb_.out->flush();
        return Successo;
    }
    const ComandoBatch* comando = nullptr;
    // The loop does not stop at a match, so if two rows share a name the later one runs.
    for (const ComandoBatch* c : RegistroStrumenti::comandiBatch())
        if (c->comando == nome) comando = c;
    if (!comando) return usoErrato(QStringLiteral("Comando sconosciuto: ") + nome);

    OpzioniBatch o;
    for (int i = 1; i < argomenti.size(); ++i) {
        const QString& a = argomenti[i];
        if (comando->conValore.contains(a)) {
            const bool ripetibile = comando->ripetibili.contains(a);
            // A value option needs a following argument, and a non-repeatable one may appear only
            // once. The next argument is taken as the value even when it starts with "--".
            if (i + 1 >= argomenti.size() || (o.valori.contains(a) && !ripetibile))
                return usoErrato(QStringLiteral("Opzione senza valore o ripetuta: ") + a);
            ++i;
            // A repeatable option keeps its first value in valori and every value in ripetute:
            // "--tabella A --tabella B" gives valori "A" and ripetute ["A","B"].
            if (!o.valori.contains(a)) o.valori.insert(a, argomenti[i]);
            if (ripetibile) o.ripetute[a] << argomenti[i];
        } else if (comando->senzaValore.contains(a)) {
            o.flag.insert(a);
        } else if (a.startsWith(QLatin1String("--"))) {
            return usoErrato(QStringLiteral("Opzione sconosciuta: ") + a);
        } else {
            // Any argument not starting with "--", "-x" included, is positional; each command
            // decides whether it accepts positionals.
            o.posizionali << a;
        }
    }
    if (o.flag.contains(QStringLiteral("--si")) && o.flag.contains(QStringLiteral("--no")))
        return usoErrato(QStringLiteral("--si e --no si escludono"));

    // Left unset when neither flag was given, so the prompter has no answer to a question.
    std::optional<bool> risposta;
    if (o.flag.contains(QStringLiteral("--si"))) risposta = true;
    if (o.flag.contains(QStringLiteral("--no"))) risposta = false;
    PrompterBatch prompter(*amb_.err, risposta);
    ProgressBatch progress(*amb_.err, amb_.terminale, amb_.interruzione);
    ContestoBatch contesto(amb_, prompter, progress,
                           [this](const QString& motivo) { return usoErrato(motivo); });
    int esito = Fallimento;
    try {
        esito = comando->esegui(o, contesto);
    } catch (const DomandaSenzaRisposta&) {
        esito = Fallimento;  // the question's text is already on standard error
    } catch (const fb::Error& e) {
        // A cancelled statement gets no message here; the stop check below reports it.
        if (!e.isCancelled())
            prompter.error(messaggioErrore(kEsecuzioneBatchFallita, e));
    }
    // A run told to stop that did not end by itself says so, once.
    if (esito != Successo && progress.stopRequested()) {
        progress.chiudiRiga();
        if (prompter.ultimo() != kOperazioneInterrotta) prompter.error(kOperazioneInterrotta);
        return Fallimento;
    }
    // A command that returned 0 keeps that status even if a stop was requested meanwhile.
    return esito;
}

}  // namespace qg
