/*
 * Carries out the query window's definition actions through f_. Whole-definition edits run their
 * dialog on a copy and put it back through sostituisci only on acceptance. Single-row edits write
 * that row's Condizione and refresh the row with rigaCambiata. Most edits refuse a blocked query
 * first. genereRiga reads a row's field type from the database catalog so that dialogs treat it as
 * date, number or text. Elaborazioni avanzate dispatches to field visibility, blocking,
 * side-by-side union and chain stepping.
 */
#include "ui/query/AzioniDefinizione.h"

#include "core/common/Formats.h"
#include "core/common/Prompter.h"
#include "core/query/CampiVisibili.h"
#include "core/query/CatalogoQuery.h"
#include "core/query/CatenaQuery.h"
#include "core/query/ElabAvanzate.h"
#include "core/query/MotoreQuery.h"
#include "core/query/UnioneQuery.h"
#include "fb/Error.h"
#include "ui/query/DefinizioneModel.h"
#include "ui/query/TBloccaQForm.h"
#include "ui/query/TEditCondForm.h"
#include "ui/query/TElabAvanForm.h"
#include "ui/query/TEliminaForm.h"
#include "ui/query/TFormuleForm.h"
#include "ui/query/TIBAggForm.h"
#include "ui/query/TIBCamVisForm.h"
#include "ui/query/TIBLQueryForm.h"
#include "ui/query/TRaggMesiForm.h"
#include "ui/query/TRangeForm.h"

namespace qg {

namespace MD = ModificaDefinizione;

bool AzioniDefinizione::rifiutaSeBloccata() {
    // Returns true only after warning, so callers just return.
    if (!f_->bloccata()) return false;
    f_->prompter_->warning(kMsgQueryBloccata);
    return true;
}

bool AzioniDefinizione::rigaCampo(int riga) const {
    Definizione& d = f_->definizione();
    return riga >= 0 && riga < int(d.size()) && d[size_t(riga)].eCampo();
}

void AzioniDefinizione::sostituisci(const Definizione& nuova) {
    // Rows come only from the window's own routines: the protection of the grid is
    // lifted while they are put in.
    f_->defModel_->setProtetto(false);
    // The vector is replaced before ricarica so the model reset shows the new rows.
    f_->definizione() = nuova;
    f_->defModel_->ricarica();
    f_->defModel_->setProtetto(true);
    f_->aggiornaLegendaPassi();
}

GenereCampo AzioniDefinizione::genereRiga(int riga) {
    Definizione& d = f_->definizione();
    // Out-of-range rows fall back to text.
    if (riga < 0 || riga >= int(d.size())) return GenereCampo::Testo;
    const RigaDefinizione& r = d[size_t(riga)];
    const QString principale = MotoreQuery::tabellaInterrogata(f_->parametriEsecuzione());
    QString tabella = principale, campo = r.Nome;
    // For a linked field the first character of the name is the join alias, the second is skipped
    // and the rest is the field, e.g. "B.CODICE" gives alias B and field CODICE. The table is
    // taken from the nearest earlier join row with that alias; the main table is used if none is
    // found.
    if (r.eCampoCollegato()) {
        campo = r.Nome.mid(2);
        // The loop runs from riga-1 down to 0.
        for (int i = riga; i-- > 0;)
            if (d[size_t(i)].eJoin() && d[size_t(i)].aliasJoin() == r.Nome.left(1)) {
                tabella = d[size_t(i)].tabellaDaCollegare();
                break;
            }
    }
    try {
        // A fresh catalog is loaded on each call. Any database error makes the row count as text.
        CatalogoQuery c;
        c.caricaTabella(*f_->db_, tabella);
        return MD::genere(c.tipoCampo(tabella, campo));
    } catch (const fb::Error&) {
        return GenereCampo::Testo;
    }
}

void AzioniDefinizione::AggiungiTabella() {
    if (rifiutaSeBloccata()) return;
    Definizione copia = f_->definizione();
    TIBAggForm dlg(f_, f_->ditta_, copia, *f_->db_, *f_->prompter_);
    // The dialog edits only the copy, so Cancel leaves the definition untouched.
    if (dlg.exec() == QDialog::Accepted) sostituisci(copia);
}

void AzioniDefinizione::EliminaTabella() {
    if (rifiutaSeBloccata()) return;
    Definizione copia = f_->definizione();
    TEliminaForm dlg(f_, MD::tabelleEliminabili(copia));
    // Cancelling or choosing nothing does nothing. After that, a refusal from verificaEliminazione
    // is shown, then a confirmation is asked, and only on Ok is the table removed.
    if (dlg.exec() != QDialog::Accepted || dlg.Scelta().isEmpty()) return;
    const QString rifiuto = MD::verificaEliminazione(copia, dlg.Scelta());
    if (!rifiuto.isEmpty()) {
        f_->prompter_->warning(rifiuto);
        return;
    }
    if (f_->prompter_->question(kEliminoTabella, Prompter::OkCancel) != Prompter::Answer::Ok) return;
    MD::eliminaTabella(copia, dlg.Scelta());
    sostituisci(copia);
}

void AzioniDefinizione::Range(int riga) {
    if (!rigaCampo(riga)) return;
    RigaDefinizione& r = f_->definizione()[size_t(riga)];
    // The dialog gets the field name and its date, number or text kind; an accepted condition
    // replaces the row's.
    TRangeForm dlg(f_, r.Nome, genereRiga(riga), *f_->prompter_);
    if (dlg.exec() != QDialog::Accepted) return;
    f_->definizione()[size_t(riga)].Condizione = dlg.Condizione();
    f_->defModel_->rigaCambiata(riga);
}

void AzioniDefinizione::Formule(int riga) {
    if (!rigaCampo(riga)) return;
    if (rifiutaSeBloccata()) return;
    Definizione& d = f_->definizione();
    TFormuleForm dlg(f_, MD::campiQuery(d), d[size_t(riga)].Nome, *f_->prompter_);
    if (dlg.exec() != QDialog::Accepted) return;
    f_->definizione()[size_t(riga)].Condizione = dlg.Condizione();
    f_->defModel_->rigaCambiata(riga);
}

void AzioniDefinizione::AnniMesi(int riga) {
    if (!rigaCampo(riga)) return;
    if (rifiutaSeBloccata()) return;
    Definizione& d = f_->definizione();
    QStringList date;
    // The candidates are hidden or shown rows whose field is a date. genereRiga loads the catalog
    // once for each such row.
    for (int i = 0; i < int(d.size()); ++i)
        if ((d[size_t(i)].Mostra == TipoRiga::Nascosto || d[size_t(i)].Mostra == TipoRiga::Mostrato) &&
            genereRiga(i) == GenereCampo::Data)
            date << d[size_t(i)].Nome;
    TRaggMesiForm dlg(f_, date, *f_->prompter_);
    if (dlg.exec() != QDialog::Accepted) return;
    f_->definizione()[size_t(riga)].Condizione = dlg.Condizione();
    f_->defModel_->rigaCambiata(riga);
}

void AzioniDefinizione::EditorCondizione(int riga) {
    // Unlike the F6–F8 and F10 actions, this accepts any row in range, not only field rows.
    Definizione& d = f_->definizione();
    if (riga < 0 || riga >= int(d.size())) return;
    if (rifiutaSeBloccata()) return;
    TEditCondForm dlg(f_, d[size_t(riga)].Condizione);
    if (dlg.exec() != QDialog::Accepted) return;
    f_->definizione()[size_t(riga)].Condizione = dlg.Condizione();
    f_->defModel_->rigaCambiata(riga);
}

void AzioniDefinizione::Valore(int riga) {
    if (!rigaCampo(riga)) return;
    const GenereCampo g = genereRiga(riga);
    const QString nome = f_->definizione()[size_t(riga)].Nome;
    QString valore;
    // Date fields ask for a date, defaulting to today, and format it with Formats::formatDate;
    // other fields ask for free text. Cancelling leaves the row unchanged.
    if (g == GenereCampo::Data) {
        QDate data = QDate::currentDate();
        if (!f_->prompter_->inputDate(nome, QStringLiteral("Inserisci la data:"), data)) return;
        valore = Formats::formatDate(data);
    } else if (!f_->prompter_->inputText(nome, QStringLiteral("Inserisci il valore:"), valore)) {
        return;
    }
    const auto c = MD::condizioneValore(nome, g, valore);
    // If condizioneValore gives no condition, the row is left unchanged.
    if (!c) return;
    f_->definizione()[size_t(riga)].Condizione = *c;
    f_->defModel_->rigaCambiata(riga);
}

void AzioniDefinizione::campiVisibili() {
    fb::Database& db = *f_->db_;
    const QString principale = MotoreQuery::tabellaInterrogata(f_->parametriEsecuzione());
    // The lookup gives the field list of any table, or an empty list on a database error.
    CampiVisibili cv(f_->definizione(), principale, [&db](const QString& t) {
        try {
            CatalogoQuery c;
            c.caricaTabella(db, t);
            return c.campi(t);
        } catch (const fb::Error&) {
            return QStringList();
        }
    });
    TIBCamVisForm dlg(f_, f_->ditta_, cv, *f_->prompter_);
    if (dlg.exec() == QDialog::Accepted) sostituisci(cv.ricostruisci());
}

void AzioniDefinizione::ElaborazioniAvanzate() {
    // Without a chain the level is 0.
    const int livello = f_->catena_ ? f_->catena_->livello() : 0;
    TElabAvanForm dlg(f_, f_->ditta_, ElabAvanzate::Stato::di(f_->definizione(), livello),
                      *f_->prompter_);
    if (dlg.exec() != QDialog::Accepted) return;
    using A = ElabAvanzate::Azione;
    switch (dlg.Scelta()) {
    case A::CampiVisibili:
        campiVisibili();
        break;
    case A::Blocca: {
        Definizione copia = f_->definizione();
        TBloccaQForm b(f_, f_->ditta_, copia, *f_->prompter_);
        if (b.exec() == QDialog::Accepted) sostituisci(copia);
        break;
    }
    case A::AggiungiUnione: {
        Definizione copia = f_->definizione();
        const QString rifiuto = UnioneQuery::aggiungi(copia, f_->tabella_);
        // A non-empty message is a refusal, and the definition stays as it was.
        if (!rifiuto.isEmpty()) {
            f_->prompter_->warning(rifiuto);
            break;
        }
        sostituisci(copia);
        break;
    }
    case A::TogliUnione: {
        if (f_->prompter_->question(kEliminoAffiancata, Prompter::OkCancel) != Prompter::Answer::Ok) break;
        Definizione copia = f_->definizione();
        // If togli returns false, the definition is not replaced.
        if (UnioneQuery::togli(copia)) sostituisci(copia);
        break;
    }
    case A::Precedente:
    case A::Successiva:
    case A::EliminaSuccessiva:
        // The action travels as an int and passiSuccessivi casts it back.
        passiSuccessivi(int(dlg.Scelta()));
        break;
    case A::Nessuna:
        break;
    }
}

void AzioniDefinizione::passiSuccessivi(int azione) {
    using A = ElabAvanzate::Azione;
    // Chain steps work only in history mode with a chain.
    if (!f_->apertura_.storico || !f_->catena_) {
        f_->prompter_->info(kMsgSoloStorico);
        return;
    }
    try {
        switch (A(azione)) {
        case A::Precedente:
            f_->catena_->PassaAQueryPrecedente(true);
            break;
        case A::Successiva:
            // If the semaphore cannot be taken, the step is skipped and dopoCambioPasso does not
            // run.
            if (!f_->occupaSemaforo()) return;
            f_->catena_->PassaAQuerySuccessiva();
            break;
        case A::EliminaSuccessiva:
            if (f_->prompter_->question(kEliminoQuerySuccessiva, Prompter::OkCancel) !=
                Prompter::Answer::Ok)
                return;
            f_->catena_->EliminaUltimaQuerySuccessiva();
            break;
        default:
            return;
        }
    } catch (const fb::Error& e) {
        f_->prompter_->error(QString::fromStdString(e.what()));
    }
    // Runs after a step or after a reported error; the early returns (busy semaphore, declined
    // confirmation) skip it.
    f_->dopoCambioPasso();
}

}  // namespace qg
