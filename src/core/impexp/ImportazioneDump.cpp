/*
 * Loads a dump file of INSERT lines into the tables those lines name, all inside one concurrency
 * transaction. Aggiungi and AzzeraEdInserisci each ask for confirmation first; the second mode
 * empties every table listed in the summary before loading. importa reads the file through
 * LettoreDump and parses each line with RigaInsert. It matches the values to the table's stored
 * fields from the catalogue and feeds a separate CaricatoreRighe for each table. Lines refused by
 * the parser, the checks or the server are gathered in file order, and riferisci reports them. In
 * the emptying mode, any refused line undoes the whole run.
 */
#include "core/impexp/ImportazioneDump.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "core/bulk/CaricatoreRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/impexp/LettoreDump.h"
#include "core/impexp/RigaInsert.h"
#include "core/schema/Catalogo.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

const QString ImportazioneDump::kDomandaAggiungi = QStringLiteral(
    "Importare i record presenti nel file aggiungendoli alle tabelle del database?");
const QString ImportazioneDump::kDomandaAzzera = QStringLiteral(
    "Azzerare le tabelle coinvolte prima di importare i record del file nel database?");
const QString ImportazioneDump::kImpossibileAzzerare =
    QStringLiteral("Impossibile azzerare la tabella ");
const QString ImportazioneDump::kCompletata = QStringLiteral("Elaborazione completata");
const QString ImportazioneDump::kNessunaTabella =
    QStringLiteral("Il file scelto non contiene tabelle da importare");

namespace {

// What a field takes from a literal.
enum class Destinazione {
    // Used for every type not listed below, so the server applies its own conversion of the
    // literal's text.
    Testo,    // the text, converted by the server as the literal would be
    Double,   // read here exactly
    Float,
    Binario,  // a binary BLOB: bytes
    Ottetti,  // CHARACTER SET OCTETS: bytes
};

// The kind checks come before isOctets, so a Double, Float or binary BLOB column never takes the
// octets path.
Destinazione destinazione(const fb::ColumnType& t) {
    if (t.kind == fb::Kind::Double) return Destinazione::Double;
    if (t.kind == fb::Kind::Float) return Destinazione::Float;
    if (t.kind == fb::Kind::BinaryBlob) return Destinazione::Binario;
    if (t.isOctets()) return Destinazione::Ottetti;
    return Destinazione::Testo;
}

fb::Value valore(const LetteraleDump& l, Destinazione d) {
    using T = LetteraleDump::Tipo;
    // A NULL literal stays null whatever the field.
    if (l.tipo == T::Null) return {};
    const auto byte = [&] { return std::string(l.byte.constData(), size_t(l.byte.size())); };
    // A binary BLOB field takes the literal's raw bytes, whether the literal was written as text
    // or as binary.
    if (d == Destinazione::Binario) return fb::Value(fb::Blob{byte(), false});
    if (l.tipo == T::Binario || d == Destinazione::Ottetti) return fb::Value(byte());
    if (d == Destinazione::Double) {
        if (auto x = TestoDump::leggiDouble(l.byte)) return fb::Value(*x);
    } else if (d == Destinazione::Float) {
        // The number is read as a float and then widened, so "0.1" binds as 0.10000000149011612,
        // the float's precision.
        if (auto x = TestoDump::leggiFloat(l.byte)) return fb::Value(double(*x));
    }
    // Not a number the client reads: the server converts it, or says why not.
    return fb::Value(TestoDump::utf8(l.byte));
}

QString riga(qint64 n) {
    return QStringLiteral("Impossibile importare la riga n° ") + QString::number(n) +
           QStringLiteral(" del file scelto");
}

}  // namespace

// A table the lines name, as the catalogue has it.
struct ImportazioneDump::Tabella {
    QString nome;
    bool esiste = false;
    // Compared with a line's value count to spot lines that include values for computed fields.
    int campi = 0;                        // every field, computed ones too
    std::vector<bool> calcolato;          // by field
    QStringList memorizzati;              // the fields an INSERT writes, in order
    std::vector<Destinazione> destinazioni;  // of those
    // Created at the table's first acceptable line, so a table whose lines are all refused has
    // none and is skipped at the end.
    std::unique_ptr<CaricatoreRighe> caricatore;
};

ImportazioneDump::ImportazioneDump(fb::Database& db, Prompter& prompter, QString file,
                                   RiepilogoDump riepilogo)
    : db_(&db), prompter_(&prompter), file_(std::move(file)), riepilogo_(std::move(riepilogo)) {}

bool ImportazioneDump::Conferma(Modo modo) {
    return prompter_->question(modo == Modo::Aggiungi ? kDomandaAggiungi : kDomandaAzzera,
                               Prompter::YesNo) == Prompter::Answer::Yes;
}

ImportazioneDump::Esito ImportazioneDump::Aggiungi() {
    // Answering No returns NonEseguita without opening the file or the database.
    return Conferma(Modo::Aggiungi) ? esegui(Modo::Aggiungi) : Esito::NonEseguita;
}

ImportazioneDump::Esito ImportazioneDump::AzzeraEdInserisci() {
    return Conferma(Modo::AzzeraEdInserisci) ? esegui(Modo::AzzeraEdInserisci)
                                             : Esito::NonEseguita;
}

ImportazioneDump::Esito ImportazioneDump::esegui(Modo modo) {
    // Results of any previous run are cleared first.
    importate_ = 0;
    rifiuti_.clear();
    // A summary with no sections is reported as information but still returns Fallita.
    if (riepilogo_.sezioni.empty()) {
        prompter_->info(kNessunaTabella);
        return Esito::Fallita;
    }
    const Esito esito = importa(modo);
    // Only Completata and ConErrori get the final report; the failure paths have already shown
    // their own message.
    if (esito == Esito::Completata || esito == Esito::ConErrori) riferisci(modo);
    return esito;
}

ImportazioneDump::Esito ImportazioneDump::importa(Modo modo) {
    NullProgress nessuno;
    // Without a data progress bar, a NullProgress stands in, so the loop can always check stop
    // requests and set percentages.
    Progress& dati = dati_ ? *dati_ : nessuno;
    const auto interrotta = [&] {
        // An interruption is reported with its own message but returns Fallita.
        prompter_->error(kOperazioneInterrotta);
        return Esito::Fallita;
    };

    LettoreDump lettore(file_);
    if (!lettore.apri()) {
        prompter_->error(lettore.errore());
        return Esito::Fallita;
    }
    // The file is opened before the transaction, so an unreadable file fails without touching the
    // database.
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency());
    try {
        if (!db_->connected()) db_->connect();
        const Catalogo catalogo = Catalogo::leggi(*db_);
        tr.start();

        if (modo == Modo::AzzeraEdInserisci) {
            QSet<QString> azzerate;
            // Each distinct table of the summary is emptied once, in section order; a missing
            // table rolls back the deletions already done.
            for (const RiepilogoDump::Sezione& s : riepilogo_.sezioni) {
                if (azzerate.contains(s.tabella)) continue;
                azzerate.insert(s.tabella);
                if (!catalogo.tabella(s.tabella)) {
                    tr.rollback();
                    prompter_->error(kImpossibileAzzerare + s.tabella + QStringLiteral("\nTabella ") +
                                     s.tabella + QStringLiteral(" inesistente"));
                    return Esito::Fallita;
                }
                fb::Statement st(*db_, tr);
                st.setParamCheck(false);
                st.setSql(("DELETE FROM " + SqlText::quoteIdentifier(s.tabella)).toStdString());
                try {
                    // The DELETE runs through ChiamataInterrompibile, and a false result means a
                    // stop, which undoes the earlier deletions too.
                    if (!ChiamataInterrompibile(*db_, dati).esegui([&] { st.execute(); })) {
                        tr.rollback();
                        return interrotta();
                    }
                } catch (const fb::Error& e) {
                    tr.rollback();
                    prompter_->error(kImpossibileAzzerare + s.tabella + u'\n' +
                                     QString::fromStdString(e.text()));
                    return Esito::Fallita;
                }
            }
        }

        // Keyed by the table name as the line writes it; corrente caches the last entry, so a run
        // of lines for the same table skips the lookup.
        std::map<QByteArray, Tabella> tabelle;
        Tabella* corrente = nullptr;
        QByteArray scrittaCorrente;
        RigaInsert r;
        QString motivo;
        std::vector<fb::Value> valori;
        const int sezioni = int(riepilogo_.sezioni.size());
        qint64 righeSezione = 0, totaleSezione = 0;
        int percento = -1;
        if (tabelle_) tabelle_->setPercent(0);
        dati.setPercent(0);
        while (lettore.prossima()) {
            if (dati.stopRequested()) {
                tr.rollback();
                return interrotta();
            }
            const qint64 n = lettore.numero();
            if (lettore.intestazione()) {
                // Section i is counted from zero, so the table bar shows the share of sections
                // already done: the third header of four gives 2*100/4 = 50.
                const int i = lettore.sezioni() - 1;
                if (tabelle_) tabelle_->setPercent(i * 100 / sezioni);
                righeSezione = 0;
                // A header beyond the summary's sections gets no total, and the data bar then
                // stays at 0 for that section.
                totaleSezione = i < sezioni ? riepilogo_.sezioni[size_t(i)].righe : 0;
                dati.setPercent(percento = 0);
                continue;
            }
            if (TestoDump::commentoOVuota(lettore.riga())) continue;
            // A parse failure is kept with its line number and the run goes on.
            if (!r.leggi(lettore.riga(), lettore.formato(), &motivo)) {
                rifiuti_.push_back({n, motivo});
                continue;
            }
            if (!corrente || r.tabellaScritta() != scrittaCorrente) {
                scrittaCorrente = r.tabellaScritta();
                auto [it, nuova] = tabelle.try_emplace(scrittaCorrente);
                corrente = &it->second;
                if (nuova) {
                    corrente->nome = r.tabella();
                    // The catalogue is read once per written name; a missing table keeps an entry
                    // with esiste false, so each of its lines is refused without another lookup.
                    if (const TabellaCatalogo* t = catalogo.tabella(corrente->nome)) {
                        corrente->esiste = true;
                        corrente->campi = int(t->campi.size());
                        for (const CampoCatalogo& c : t->campi) {
                            const bool calcolato = !c.calcolato.isEmpty();
                            corrente->calcolato.push_back(calcolato);
                            if (calcolato) continue;
                            corrente->memorizzati << c.nome;
                            corrente->destinazioni.push_back(destinazione(c.tipo.colonna));
                        }
                    }
                }
            }
            Tabella& t = *corrente;
            if (!t.esiste) {
                rifiuti_.push_back({n, QStringLiteral("Tabella ") + t.nome + QStringLiteral(" inesistente")});
                continue;
            }
            const auto& letti = r.valori();
            const int memorizzati = int(t.memorizzati.size());
            // The older writer wrote computed fields too: their values are left out.
            const bool conCalcolati = int(letti.size()) == t.campi && t.campi != memorizzati;
            if (int(letti.size()) != memorizzati && !conCalcolati) {
                rifiuti_.push_back(
                    {n, QStringLiteral("La riga ha %1 valori, la tabella %2 ha %3 campi")
                            .arg(letti.size())
                            .arg(t.nome)
                            .arg(memorizzati)});
                continue;
            }
            valori.clear();
            // i walks the line's values and j walks the stored fields, advancing only for values
            // that are kept.
            for (size_t i = 0, j = 0; i < letti.size(); ++i) {
                if (conCalcolati && t.calcolato[i]) continue;
                valori.push_back(valore(letti[i], t.destinazioni[j++]));
            }
            if (!t.caricatore)
                t.caricatore = std::make_unique<CaricatoreRighe>(*db_, tr, t.nome, t.memorizzati);
            // The return is ignored here; the server's refusals are collected from rifiutate()
            // after termina.
            t.caricatore->aggiungi(valori, n);
            ++righeSezione;
            if (totaleSezione > 0) {
                // Capped at 100, and set only when the value changes.
                const int p = int(std::min<qint64>(100, righeSezione * 100 / totaleSezione));
                if (p != percento) dati.setPercent(percento = p);
            }
        }
        if (!lettore.errore().isEmpty()) {
            tr.rollback();
            prompter_->error(lettore.errore());
            return Esito::Fallita;
        }
        // Loaders finish in map order, by written table name, and only then are the rows counted
        // and the refusals known.
        for (auto& [scritta, t] : tabelle) {
            if (!t.caricatore) continue;
            t.caricatore->termina();
            importate_ += t.caricatore->conteggi().inserite;
            for (const RigaRifiutata& rr : t.caricatore->rifiutate())
                rifiuti_.push_back({rr.etichetta, rr.messaggio});
        }
        // Stable sort by line, so parse refusals and server refusals interleave in file order, and
        // refusals of the same line keep their order.
        std::stable_sort(rifiuti_.begin(), rifiuti_.end(),
                         [](const Rifiuto& a, const Rifiuto& b) { return a.riga < b.riga; });
        if (tabelle_) tabelle_->setPercent(100);
        dati.setPercent(100);
        // In emptying mode, a single refused line undoes the deletions and every insert, so the
        // tables keep their old rows.
        if (modo == Modo::AzzeraEdInserisci && !rifiuti_.empty()) {
            tr.rollback();
            importate_ = 0;
            return Esito::ConErrori;
        }
        tr.commit();
        return rifiuti_.empty() ? Esito::Completata : Esito::ConErrori;
    } catch (const fb::Error& e) {
        try {
            // Errors from the rollback are swallowed, so the message reports the original error.
            if (tr.active()) tr.rollback();
        } catch (...) {
        }
        importate_ = 0;
        if (e.isCancelled()) return interrotta();
        prompter_->error(QStringLiteral("Errore interno durante l'importazione:\n") +
                         QString::fromStdString(e.text()));
        return Esito::Fallita;
    }
}

void ImportazioneDump::riferisci(Modo modo) {
    if (rifiuti_.empty()) {
        prompter_->info(kCompletata);
        return;
    }
    QStringList elenco;
    // A massimoElenco_ of zero or less lists every refusal; with 30 refusals and a limit of 10,
    // ten are listed followed by "... e altre 20".
    const size_t mostrati = massimoElenco_ > 0 ? std::min(rifiuti_.size(), size_t(massimoElenco_))
                                               : rifiuti_.size();
    for (size_t i = 0; i < mostrati; ++i)
        elenco << riga(rifiuti_[i].riga) + u'\n' + rifiuti_[i].messaggio;
    if (mostrati < rifiuti_.size())
        elenco << QStringLiteral("... e altre %1 righe non importate").arg(rifiuti_.size() - mostrati);
    // The closing line states, for the emptying mode, that nothing was kept; otherwise it gives
    // the count of rows imported.
    elenco << (modo == Modo::AzzeraEdInserisci
                   ? QStringLiteral("Nessun record importato: le tabelle conservano i record precedenti")
                   : QStringLiteral("Record importati: %1").arg(importate_));
    prompter_->error(elenco.join(u'\n'));
}

}  // namespace qg
