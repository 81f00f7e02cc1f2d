/*
 * Imports a semicolon-separated file into one table by the rules of a PianoImportazione, all
 * inside a single transaction. esegui checks the file and counts its lines, then runs in order the
 * optional delete by reference field (elimina), the optional duplicate check through a support
 * table (controllaDuplicati) and the load (importa). It commits only when every step returns
 * Passo::Avanti. importa turns each line into typed values and hands them to a CaricatoreRighe,
 * whose refusal and result callbacks can come after later lines were sent, so messages about a
 * line are held in inAttesa_ and released in line order.
 */
#include "core/impexp/ImportazioneCsv.h"

#include <QFileInfo>
#include <limits>

#include "core/bulk/CaricatoreRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Formats.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/impexp/ControlloDuplicati.h"
#include "core/impexp/LettoreRighe.h"
#include "core/impexp/VoceElenco.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

using ScriptImportazione::virgolette;
using Op = OperazioneCaricamento;

// Text of the error box shown when a step fails or an internal error stops the run; the error
// text, when shown, follows after a CR.
const QString kElaborazioneInterrotta = QStringLiteral("Elaborazione interrotta");
const QString kElaborazioneTerminata = QStringLiteral("Elaborazione terminata");

// Label followed by the count as Formats prints it, for the summary lines of importa and the final
// warning.
QString conteggio(const char* testo, qint64 n) {
    return QString::fromUtf8(testo) + Formats::formatCount(n);
}

// "Riga 5: valore "x" non valido per il campo n° 3 (PREZZO)"
QString valoreNonValidoPerNumero(qint64 riga, const QString& testo, const TCampo& c) {
    // Posizione counts from zero, so the field shown as n° 3 has Posizione 2.
    return QStringLiteral("Riga %1: valore ").arg(riga) + virgolette(testo) +
           QStringLiteral(" non valido per il campo n° %1 (").arg(c.Posizione + 1) + c.Nome + u')';
}

}  // namespace

// The clock defaults to the current time and only feeds the timestamp of stage messages; registro
// receives every log line.
ImportazioneCsv::ImportazioneCsv(fb::Database& db, Prompter& prompter, Progress& progress,
                                 std::function<void(const QString&)> registro)
    : db_(&db),
      prompter_(&prompter),
      progress_(&progress),
      registro_(std::move(registro)),
      orologio_([] { return QTime::currentTime(); }) {}

ImportazioneCsv::~ImportazioneCsv() = default;

// Stage messages begin with ": " and get "- " plus the clock's formatted time in front; any other
// line goes out unchanged.
void ImportazioneCsv::log(const QString& testo) {
    if (testo.startsWith(QLatin1String(": ")))
        registro_(QStringLiteral("- ") + Formats::formatTime(orologio_()) + testo);
    else
        registro_(testo);
}

// Writes at once only when nothing is held and every line sent to the loader has been reported.
// Otherwise the message waits under its line number, because a refusal for an earlier line may
// still arrive and must be logged first.
void ImportazioneCsv::logRiga(qint64 riga, const QString& testo) {
    if (inAttesa_.empty() && ultimaConclusa_ >= ultimaInviata_)
        log(testo);
    else
        inAttesa_[riga] << testo;
}

// Logs and drops, in ascending line order, the held messages of every line before riga, not riga
// itself: with 7 and 9 held, scaricaFinoA(8) writes 7 and keeps 9. The maximum qint64 releases
// all.
void ImportazioneCsv::scaricaFinoA(qint64 riga) {
    while (!inAttesa_.empty() && inAttesa_.begin()->first < riga) {
        for (const QString& t : inAttesa_.begin()->second) log(t);
        inAttesa_.erase(inAttesa_.begin());
    }
}

// A file that cannot be opened throws fb::Error, which esegui reports as an internal error, so the
// return is always true.
bool ImportazioneCsv::apriFile(LettoreRighe& file) {
    if (file.apri(file_)) return true;
    throw fb::Error(("Impossibile aprire il file " + file_ + ": " + file.errorString()).toStdString());
}

// An empty line returns false for the caller to skip; otherwise each occurrence of the script's CR
// tag becomes CR LF before the line is split.
bool ImportazioneCsv::prepara(QString& linea) const {
    if (linea.isEmpty()) return false;
    const QString& tag = piano_->parametri.TagCR;
    if (!tag.isEmpty()) linea.replace(tag, QStringLiteral("\r\n"));
    return true;
}

void ImportazioneCsv::percentuale(qint64 lette) {
    // Rounded percent of the counted lines: with 3 lines, 1 read gives (100 + 1) / 3 = 33 and 2
    // give 67; a zero total gives 0. setPercent runs only on a change, and -1 in percento_ forces
    // the first call.
    const int p = conteggi_.totali ? int((lette * 100 + conteggi_.totali / 2) / conteggi_.totali) : 0;
    if (p == percento_) return;
    percento_ = p;
    progress_->setPercent(p);
}

ImportazioneCsv::Esito ImportazioneCsv::esegui(const QString& fileDati,
                                               const PianoImportazione& piano) {
    // Every per-run member is reset first, since esegui can run again on the same object; only the
    // address of piano is kept, so it must outlive the call.
    piano_ = &piano;
    file_ = fileDati;
    conteggi_ = {};
    inAttesa_.clear();
    ultimaInviata_ = ultimaConclusa_ = 0;
    percento_ = -1;
    // A missing file or a No to the question returns NonAvviata before anything is logged.
    if (!QFileInfo(fileDati).isFile()) {
        prompter_->warning(QStringLiteral("Attenzione: il file ") + virgolette(fileDati) +
                           QStringLiteral(" non esiste"));
        return Esito::NonAvviata;
    }
    if (chiediAvvio_ && prompter_->question(QStringLiteral("Avviare l'elaborazione?"),
                                            Prompter::YesNo) != Prompter::Answer::Yes)
        return Esito::NonAvviata;

    log(QStringLiteral(": Scansione preliminare file"));
    qint64 righe = LettoreRighe::contaRighe(fileDati);
    // The skipped header is not counted, so it enters neither the totals nor the percentage base.
    if (saltaPrimaRiga_ && righe > 0) --righe;
    conteggi_.totali = righe;
    log(QStringLiteral("Individuati ") + Formats::formatCount(righe) +
        QStringLiteral(" record nel file"));
    // A file without data lines ends here with FileVuoto and no message box.
    if (righe == 0) return Esito::FileVuoto;

    const TParametriScript& p = piano.parametri;
    std::unique_ptr<ControlloDuplicati> duplicati;
    Esito esito = Esito::Terminata;
    try {
        // The support table is created before the transaction starts; if that fails the run ends
        // as Fallita without opening one.
        if (p.ControlloDuplicati) {
            duplicati = std::make_unique<ControlloDuplicati>(*db_, piano);
            QString errore;
            if (!duplicati->crea(errore)) {
                log(QStringLiteral(": Inizio controllo duplicati (") +
                    piano.nomiChiave().join(u',') + u')');
                log(errore);
                prompter_->error(kElaborazioneInterrotta);
                esito = Esito::Fallita;
            }
        }
        if (esito == Esito::Terminata) {
            fb::Transaction tr(*db_);
            tr.start();
            try {
                // All three steps share tr, so the delete is undone whenever the duplicate check
                // or the load does not finish.
                Passo passo = Passo::Avanti;
                if (p.EliminaRecord) passo = elimina(tr);
                if (passo == Passo::Avanti && duplicati) passo = controllaDuplicati(tr, *duplicati);
                if (passo == Passo::Avanti) passo = importa(tr, duplicati.get());
                if (passo == Passo::Avanti) {
                    tr.commit();
                } else {
                    // interrompi rolls back itself, and tr.active() keeps a second rollback from
                    // running; a Fallito step is rolled back here.
                    if (passo == Passo::Interrotto) interrompi(tr);
                    if (tr.active()) tr.rollback();
                    esito = passo == Passo::Interrotto ? Esito::Interrotta : Esito::Fallita;
                }
            } catch (...) {
                // rilascia runs on the error path as on the normal one while tr is still in scope;
                // the exception then reaches the fb::Error handler below or leaves esegui.
                if (duplicati) duplicati->rilascia();
                throw;
            }
            if (duplicati) duplicati->rilascia();
        }
    } catch (const fb::Error& e) {
        // Whatever failed, the transaction rolled back on its way out.
        scaricaFinoA(std::numeric_limits<qint64>::max());
        const QString testo = QString::fromStdString(e.text());
        log(QStringLiteral("Errore interno durante l'importazione: ") + testo);
        prompter_->error(kElaborazioneInterrotta + u'\r' + testo);
        esito = Esito::Fallita;
    }
    // The support table is emptied whatever the outcome; a failure here only warns and leaves
    // esito unchanged.
    if (duplicati) {
        QString errore;
        if (!duplicati->elimina(errore))
            prompter_->warning(QStringLiteral("Impossibile azzerare la tabella di appoggio per il "
                                              "controllo duplicati: \r") +
                               errore);
    }
    // The closing box appears only for a completed run: a warning with the failed count when lines
    // failed, otherwise an info box.
    if (esito == Esito::Terminata) {
        if (conteggi_.falliti > 0)
            prompter_->warning(kElaborazioneTerminata + u'\r' +
                               conteggio("Record falliti: ", conteggi_.falliti));
        else
            prompter_->info(kElaborazioneTerminata);
    }
    return esito;
}

// Held line messages are flushed first so they come before the interruption notice; afterwards tr
// is no longer active, which esegui checks.
void ImportazioneCsv::interrompi(fb::Transaction& tr) {
    scaricaFinoA(std::numeric_limits<qint64>::max());
    db_->clearPendingCancel();
    tr.rollback();
    log(QStringLiteral(": acquisizione interrotta"));
}

ImportazioneCsv::Passo ImportazioneCsv::elimina(fb::Transaction& tr) {
    const TParametriScript& p = piano_->parametri;
    log(QStringLiteral(": Inizio eliminazione dati campo di riferimento"));
    // The field as SQL would have read its name; the value as its column reads a text.
    QString campo = p.CampoRiferimento;
    // Unquoted SQL names read as upper case, so a name the plan lacks as written but holds in
    // upper case is used in upper case; quoteIdentifier then keeps it exact.
    if (!piano_->campo(campo) && piano_->campo(campo.toUpper())) campo = campo.toUpper();
    // The value is bound as text unless the field is known and its conversion succeeds, in which
    // case it goes with the field's type.
    fb::Value valore(p.ValoreRiferimento.toStdString());
    if (const TCampo* c = piano_->campo(campo))
        if (const auto v = c->converti(p.ValoreRiferimento)) valore = *v;
    fb::Statement st(*db_, tr);
    bool eseguita = false;
    try {
        st.setParamCheck(false);
        st.setSql(("DELETE FROM " + SqlText::quoteIdentifier(piano_->tabella) + " WHERE " +
                   SqlText::quoteIdentifier(campo) + " = ?")
                      .toStdString());
        st.prepare();
        st.paramAt(0).setValue(valore);
        // A false result from ChiamataInterrompibile is taken as a stop and makes the step
        // Interrotto rather than Fallito.
        eseguita = ChiamataInterrompibile(*db_, *progress_).esegui([&st] { st.execute(); });
    } catch (const fb::Error& e) {
        // A lost connection goes up to esegui's handler; any other DELETE error is logged with the
        // field name as the script wrote it and fails the step.
        if (e.isConnectionLost()) throw;
        log(QStringLiteral("Errore interno di DELETE: impossibile eliminare i record con ") +
            p.CampoRiferimento + QStringLiteral(" pari a ") + virgolette(p.ValoreRiferimento));
        log(QString::fromStdString(e.text()));
        prompter_->error(kElaborazioneInterrotta);
        return Passo::Fallito;
    }
    if (!eseguita) return Passo::Interrotto;
    log(QStringLiteral(": Eliminazione dati campo di riferimento terminata (") +
        Formats::formatCount(st.rowsAffected()) + QStringLiteral(" record)"));
    return Passo::Avanti;
}

ImportazioneCsv::Passo ImportazioneCsv::controllaDuplicati(fb::Transaction& tr,
                                                           ControlloDuplicati& duplicati) {
    log(QStringLiteral(": Inizio controllo duplicati (") + piano_->nomiChiave().join(u',') + u')');
    duplicati.inizia(tr, *progress_);
    LettoreRighe file;
    apriFile(file);
    percento_ = -1;
    progress_->setPercent(0);
    QString linea, errore;
    qint64 numero = 0, lette = 0;
    if (saltaPrimaRiga_ && file.leggi(linea)) numero = 1;
    auto fallito = [&] {
        log(errore);
        prompter_->error(kElaborazioneInterrotta);
        return Passo::Fallito;
    };
    while (file.leggi(linea)) {
        ++numero;
        if (progress_->stopRequested()) return Passo::Interrotto;
        percentuale(++lette);
        if (!prepara(linea)) continue;
        // A refusal with an empty error text means the filling was stopped, not that the line was
        // bad.
        if (!duplicati.aggiungi(numero, linea, errore)) {
            if (!errore.isEmpty()) return fallito();
            return Passo::Interrotto;
        }
    }
    // Each repeated key combination is logged; a false return from trova is treated as a stop.
    const bool trovate = duplicati.trova([this](qint64, const QString& chiave) {
        log(QStringLiteral(
            "Trovata una combinazione di valori campi univoci presente più di una volta:"));
        log(chiave);
    });
    if (!trovate) return Passo::Interrotto;
    log(QStringLiteral(": Controllo duplicati terminato"));
    return Passo::Avanti;
}

// Called by the loader for a refused line: messages of earlier lines go out first, then this line
// counts as concluded and failed.
void ImportazioneCsv::suRifiuto(const RigaRifiutata& r) {
    scaricaFinoA(r.etichetta);
    ultimaConclusa_ = r.etichetta;
    ++conteggi_.falliti;
    // The label says UPDATE when chiavePresente_ finds the line's key in the table, otherwise
    // INSERT; while it is empty the label is INSERT.
    const bool aggiornamento = chiavePresente_ && chiavePresente_(r);
    log((aggiornamento ? QStringLiteral("Errore di UPDATE relativo alla riga ")
                       : QStringLiteral("Errore di INSERT relativo alla riga ")) +
        QString::number(r.etichetta) + QStringLiteral(": ") + r.messaggio);
}

ImportazioneCsv::Passo ImportazioneCsv::importa(fb::Transaction& tr,
                                                const ControlloDuplicati* duplicati) {
    const TParametriScript& p = piano_->parametri;
    log(QStringLiteral(": Inizio acquisizione file"));
    percento_ = -1;
    progress_->setPercent(0);

    // What the loader writes: every stored column but the numbered one, which an
    // insert takes from its generator.
    QStringList colonne;
    std::vector<const TCampo*> campi;
    OpzioniCaricamento opzioni;
    QString autoinc;
    for (const TCampo& c : piano_->Campi) {
        if (c.calcolato) continue;
        // The numbered field is written as the expression GEN_ID(generator, 1) instead of a file
        // value, so it has no place in colonne or valori.
        if (c.Origine == OrigineCampo::AutoIncremento) {
            autoinc = c.Nome;
            opzioni.espressioni.append({c.Nome, QStringLiteral("GEN_ID(") +
                                                    SqlText::quoteIdentifier(c.Generatore) +
                                                    QStringLiteral(", 1)")});
            continue;
        }
        colonne << c.Nome;
        campi.push_back(&c);
        // Fields excluded from updates are still written by inserts.
        if (c.Origine == OrigineCampo::EsclusoAggiornamento) opzioni.nonAggiornate << c.Nome;
    }
    const QStringList chiave = piano_->nomiChiave();
    // A line finds its row unless there is nothing to find it by.
    const bool ricerca = !chiave.isEmpty() && !chiave.contains(autoinc);
    // With no lookup the operation is Inserisci whatever AGGIUNGI and AGGIORNA say. With a lookup,
    // AGGIORNA=SI gives AggiornaOInserisci, or AggiornaPerChiave when AGGIUNGI=NO, and AGGIORNA=NO
    // gives InserisciSeAssente.
    Op op = Op::Inserisci;
    if (ricerca && p.Aggiorna)
        op = p.Aggiungi ? Op::AggiornaOInserisci : Op::AggiornaPerChiave;
    else if (ricerca)
        op = Op::InserisciSeAssente;
    opzioni.esiti = true;
    CaricatoreRighe carico(*db_, tr, piano_->tabella, colonne, op, ricerca ? chiave : QStringList{},
                           opzioni);
    carico.setProgress(progress_);

    // A refused row that could have been either: was its key there?
    std::unique_ptr<fb::Statement> ricercaChiave;
    // Only AggiornaOInserisci needs a query: refusals under AggiornaPerChiave are always updates,
    // under the other operations always inserts.
    chiavePresente_ = [&](const RigaRifiutata& r) {
        if (op == Op::AggiornaPerChiave) return true;
        if (op != Op::AggiornaOInserisci) return false;
        // The SELECT is built on the first such refusal only, with one parameter per key field,
        // bound from r.chiave by position.
        if (!ricercaChiave) {
            QStringList condizioni;
            for (const QString& k : chiave)
                condizioni << SqlText::quoteIdentifier(k) + QStringLiteral(" = ?");
            ricercaChiave = std::make_unique<fb::Statement>(*db_, tr);
            ricercaChiave->setParamCheck(false);
            ricercaChiave->setSql(("SELECT 1 FROM " + SqlText::quoteIdentifier(piano_->tabella) +
                                   " WHERE " + condizioni.join(QStringLiteral(" AND ")))
                                      .toStdString());
        }
        for (size_t i = 0; i < r.chiave.size(); ++i)
            ricercaChiave->paramAt(int(i)).setValue(r.chiave[i]);
        ricercaChiave->execute();
        const bool trovata = !ricercaChiave->eof();
        ricercaChiave->close();
        return trovata;
    };
    carico.setSuRifiuto([this](const RigaRifiutata& r) { suRifiuto(r); });
    carico.setSuEsito([this](qint64 riga, const CaricatoreRighe::EsitoRiga& e) {
        scaricaFinoA(riga);
        ultimaConclusa_ = riga;
        conteggi_.aggiunti += e.inserite;
        conteggi_.aggiornati += e.aggiornate;
        if (e.presente) ++conteggi_.giaPresenti;
        if (e.aggiornate > 1)
            log(QStringLiteral("La riga %1 ha causato l'aggiornamento di %2 record")
                    .arg(riga)
                    .arg(e.aggiornate));
    });
    // Clears chiavePresente_ on every way out of importa, returns and exceptions alike, because
    // the lambda refers to locals of this call.
    struct Fine {
        std::function<bool(const RigaRifiutata&)>& f;
        ~Fine() { f = nullptr; }
    } fine{chiavePresente_};

    // The match fields, each once, as the lookup converts them.
    std::vector<const TCampo*> campiChiave;
    // Key fields are converted before the others, and a key error makes the value loop break at
    // once, so an invalid key gives one message for the line.
    if (ricerca)
        for (const QString& k : chiave) campiChiave.push_back(piano_->campo(k));
    const bool puoInserire = op != Op::AggiornaPerChiave;

    LettoreRighe file;
    apriFile(file);
    QString linea;
    qint64 numero = 0, lette = 0;
    if (saltaPrimaRiga_ && file.leggi(linea)) numero = 1;
    std::vector<fb::Value> valori;
    QStringList errori;
    while (file.leggi(linea)) {
        ++numero;
        if (progress_->stopRequested()) return Passo::Interrotto;
        percentuale(++lette);
        if (!prepara(linea)) {
            ++conteggi_.vuote;
            continue;
        }
        if (duplicati && duplicati->duplicata(numero)) {
            ++conteggi_.duplicati;
            continue;
        }
        errori.clear();
        const QList<QStringView> voci = VociElenco(linea);
        for (const TCampo* c : campiChiave) {
            const QString testo = VoceDi(voci, c->Posizione + 1).toString();
            if (!c->converti(testo)) {
                errori << valoreNonValidoPerNumero(numero, testo, *c);
                break;
            }
        }
        valori.clear();
        valori.reserve(campi.size());
        for (const TCampo* c : campi) {
            if (!errori.isEmpty() && !campiChiave.empty()) break;
            // A constant replaces the file's value, which is then neither read nor checked.
            if (c->Origine == OrigineCampo::Costante) {
                valori.push_back(c->valoreCostante);
                continue;
            }
            const QString testo = VoceDi(voci, c->Posizione + 1).toString();
            if (c->Origine == OrigineCampo::AumentoPercentuale) {
                auto v = c->aumenta(testo);
                if (!v) errori << valoreNonValidoPerNumero(numero, testo, *c);
                valori.push_back(v ? std::move(*v) : fb::Value());
                continue;
            }
            auto v = c->converti(testo);
            // A value that only an insert would write does not fail an update.
            if (!v && (puoInserire || c->Origine != OrigineCampo::EsclusoAggiornamento))
                errori << QStringLiteral("Riga %1, campo ").arg(numero) + virgolette(c->Nome) +
                              QStringLiteral(": valore ") + virgolette(testo) +
                              QStringLiteral(" non valido");
            valori.push_back(v ? std::move(*v) : fb::Value());
        }
        // A line with errors counts as failed here, and its messages wait behind any line still at
        // the loader.
        if (!errori.isEmpty()) {
            ++conteggi_.falliti;
            for (const QString& e : errori) logRiga(numero, e);
            continue;
        }
        // Set before sending, so logRiga knows a line is in flight until the loader reports it
        // through setSuEsito or setSuRifiuto.
        ultimaInviata_ = numero;
        // A false return stops the import only when the loader's state is Interrotto; in any other
        // state the loop goes on.
        if (!carico.aggiungi(std::move(valori), numero) &&
            carico.stato() == CaricatoreRighe::Stato::Interrotto)
            return Passo::Interrotto;
    }
    if (!carico.termina() && carico.stato() == CaricatoreRighe::Stato::Interrotto)
        return Passo::Interrotto;
    // After termina no line is in flight, so every held message can be written before the summary.
    scaricaFinoA(std::numeric_limits<qint64>::max());

    log(QStringLiteral(": Terminata acquisizione file"));
    log(conteggio("Record aggiornati: ", conteggi_.aggiornati));
    log(conteggio("Record aggiunti: ", conteggi_.aggiunti));
    // Already-present lines are reported only for InserisciSeAssente, duplicates only when the
    // check ran, empty lines only when there were any.
    if (op == Op::InserisciSeAssente)
        log(conteggio("Record già presenti: ", conteggi_.giaPresenti));
    log(conteggio("Record falliti: ", conteggi_.falliti));
    if (duplicati) log(conteggio("Record esclusi perchè duplicati: ", conteggi_.duplicati));
    if (conteggi_.vuote) log(conteggio("Righe vuote: ", conteggi_.vuote));
    log(conteggio("Record totali: ", conteggi_.totali));
    return Passo::Avanti;
}

}  // namespace qg
