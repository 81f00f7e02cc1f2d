/*
 * Implements the two batch copy commands between an origin database (--da) and a destination
 * (--a). Both open the two databases through apri, then take the names from the options or, when
 * none are given, from the origin's catalogue. The names go to TravasoTabelle or
 * TravasoGeneratori, with a RegistroTravaso that writes each log line to the context's output. A
 * catalogue read error is reported through the prompter and gives Fallimento; otherwise the status
 * is Successo only when the copy reports Completato.
 */
#include "core/batch/ComandoTravaso.h"

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/Prompter.h"
#include "core/schema/Catalogo.h"
#include "core/transfer/RegistroTravaso.h"
#include "core/transfer/TravasoGeneratori.h"
#include "core/transfer/TravasoTabelle.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

namespace {

// Opens --da and --a; UsoErrato or Fallimento in `esito` when it cannot.
bool apri(const OpzioniBatch& o, ContestoBatch& contesto, fb::Database& da, fb::Database& a,
          int& esito) {
    if (!o.ha(QStringLiteral("--da"))) {
        esito = contesto.usoErrato(QStringLiteral("Manca --da"));
        return false;
    }
    if (!o.ha(QStringLiteral("--a"))) {
        esito = contesto.usoErrato(QStringLiteral("Manca --a"));
        return false;
    }
    if (!o.posizionali.isEmpty()) {
        esito = contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
        return false;
    }
    // Set before opening, so a failed open of either database returns Fallimento. The && skips
    // opening --a when --da fails.
    esito = Fallimento;
    return contesto.apriDatabase(da, o.valore(QStringLiteral("--da"))) &&
           contesto.apriDatabase(a, o.valore(QStringLiteral("--a")));
}

RegistroTravaso registroSu(ContestoBatch& contesto) {
    // The lambda captures the stream's address, so the log writer must not outlive the context's
    // output. Each line is written as UTF-8 and flushed at once.
    std::ostream* out = &contesto.out();
    return RegistroTravaso([out](const QString& riga) {
        *out << riga.toUtf8().toStdString() << '\n' << std::flush;
    });
}

}  // namespace

int EseguiComandoTravaso(const OpzioniBatch& o, ContestoBatch& contesto) {
    const QStringList tabelle = o.ripetute.value(QStringLiteral("--tabella"));
    const bool tutte = o.ha(QStringLiteral("--tutte"));
    // Exactly one of the two is required: a table list together with --tutte, or neither, is a
    // usage error.
    if (tabelle.isEmpty() == !tutte)
        return contesto.usoErrato(QStringLiteral("Indicare --tabella o --tutte"));
    fb::Database da, a;
    int esito = Fallimento;
    // esito holds UsoErrato or Fallimento, whichever apri set.
    if (!apri(o, contesto, da, a, esito)) return esito;
    QStringList scelte = tabelle;
    if (tutte) {
        try {
            // With --tutte, every table listed by the origin's catalogue is appended, in the
            // catalogue's order.
            for (const TabellaCatalogo& t : Catalogo::leggi(da).tabelle) scelte << t.nome;
        } catch (const fb::Error& e) {
            contesto.prompter().error(QString::fromStdString(e.text()));
            return Fallimento;
        }
    }
    OpzioniTravaso opzioni;
    // --ricrea turns ricrea on and turns azzera and creaMancanti off.
    if (o.ha(QStringLiteral("--ricrea"))) {
        opzioni.ricrea = true;
        opzioni.azzera = false;
        opzioni.creaMancanti = false;
    }
    RegistroTravaso registro = registroSu(contesto);
    TravasoTabelle travaso(&da, &a, contesto.prompter(), contesto.progress(), registro);
    // Confirmation is asked in the SeSovrascrive case; in batch the prompter answers it from --si
    // or --no, or stops the run.
    travaso.setConferma(TravasoTabelle::Conferma::SeSovrascrive);
    return travaso.travasa(scelte, opzioni) == TravasoTabelle::Esito::Completato ? Successo
                                                                                  : Fallimento;
}

int EseguiComandoTravasoGeneratori(const OpzioniBatch& o, ContestoBatch& contesto) {
    fb::Database da, a;
    int esito = Fallimento;
    if (!apri(o, contesto, da, a, esito)) return esito;
    QStringList generatori = o.ripetute.value(QStringLiteral("--generatore"));
    // With no --generatore, every generator listed by the origin's catalogue is used.
    if (generatori.isEmpty()) {
        try {
            for (const GeneratoreCatalogo& g : Catalogo::leggi(da).generatori) generatori << g.nome;
        } catch (const fb::Error& e) {
            contesto.prompter().error(QString::fromStdString(e.text()));
            return Fallimento;
        }
        // An origin without generators has nothing to copy, which counts as success.
        if (generatori.isEmpty()) {
            contesto.prompter().info(QStringLiteral("Nessun generatore in origine"));
            return Successo;
        }
    }
    RegistroTravaso registro = registroSu(contesto);
    TravasoGeneratori travaso(&da, &a, contesto.prompter(), contesto.progress(), registro);
    return travaso.ribalta(generatori, false) == TravasoGeneratori::Esito::Completato ? Successo
                                                                                     : Fallimento;
}

}  // namespace qg
