/*
 * Copies generator values from an origin database to a destination, and resets chosen generators
 * to zero, reporting through a log, a progress bar and questions to the user. Both copy paths work
 * in two phases. First, for each generator, they read its origin value with GEN_ID(...,0) in a
 * short read transaction and create it in the destination when it is missing (travasa only with
 * creaMancanti). Then they set every collected value with one ALTER SEQUENCE each, inside a single
 * destination transaction committed at the end. The table-page methods log failures and skip the
 * generator, while ribalta and azzeraSelezionati write the failed statement to Errore.sql and ask
 * whether to go on. The origin catalogue, needed for START WITH and INCREMENT BY, is read lazily
 * once.
 */
#include "core/transfer/TravasoGeneratori.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/schema/Catalogo.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/schema/GeneratoreDdl.h"
#include "core/transfer/ControlliTravaso.h"
#include "core/transfer/FileErroreSql.h"
#include "core/transfer/RegistroTravaso.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

// Shorthands shared by every method below: quoted identifier, log quoting, UTF-8 text for the
// client library, and the server's error message as a QString.
QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }
QString v(const QString& x) { return RegistroTravaso::virgolette(x); }
std::string sql(const QString& s) { return s.toUtf8().toStdString(); }
QString testo(const fb::Error& e) { return QString::fromStdString(e.text()); }

// GEN_ID with a step of 0 returns the current value without advancing the generator, so reading
// the origin never changes it.
QString lettura(const QString& g) {
    return QStringLiteral("SELECT GEN_ID(") + q(g) + QStringLiteral(",0) AS VALORE FROM RDB$DATABASE");
}

// Runs one statement in `tr`; the server's text on failure.
bool esegui(fb::Database& db, fb::Transaction& tr, const QString& istruzione, QString* errore) {
    // Server errors are turned into false here, so callers decide whether a failed statement is
    // logged, asked about or ignored; parameter checking is off because the text carries no
    // parameters.
    try {
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(sql(istruzione));
        st.execute();
        return true;
    } catch (const fb::Error& e) {
        if (errore) *errore = testo(e);
        return false;
    }
}

const QString kDomandaRibalta = QStringLiteral(
    "Attenzione: il ribaltamento delle tabelle sovrascrive i dati di quelle già esistenti. "
    "Assicurarsi di aver fatto un backup del database. Procedere?");

// Example: three selected names give "Procedo ad azzerare 3 generatori selezionati?".
QString domandaAzzera(qsizetype n) {
    return QStringLiteral("Procedo ad azzerare ") + QString::number(n) +
           QStringLiteral(" generatori selezionati?");
}

}  // namespace

// Holds non-owning pointers: the databases, prompter, progress and log must outlive this object.
// ribalta, azzera and azzeraSelezionati test the database connections themselves before using
// them.
TravasoGeneratori::TravasoGeneratori(fb::Database* origine, fb::Database* destinazione,
                                     Prompter& prompter, Progress& progress,
                                     RegistroTravaso& registro)
    : o_(origine), d_(destinazione), prompter_(&prompter), progress_(&progress), reg_(&registro) {}

TravasoGeneratori::~TravasoGeneratori() = default;

QString TravasoGeneratori::creazione(const QString& g) {
    // START WITH and INCREMENT BY as the origin has them; the value is set afterwards.
    if (!origine_) {
        // origine_ is set before the read, so a failed read leaves an empty catalogue in place and
        // later calls do not try again; when the catalogue has no entry for the generator the bare
        // CREATE SEQUENCE below is used.
        origine_ = std::make_unique<Catalogo>();
        try {
            *origine_ = Catalogo::leggi(*o_);
        } catch (const fb::Error&) {
            // Without the origin's catalogue the generator gets the server's defaults.
        }
    }
    if (const GeneratoreCatalogo* c = origine_->generatore(g))
        return GeneratoreDdl(*origine_).creaGeneratore(*c).first();
    return QStringLiteral("CREATE SEQUENCE ") + q(g);
}

QString TravasoGeneratori::impostazione(const QString& g, qint64 valore) {
    // Example: value 42 gives ALTER SEQUENCE, the quoted name, then RESTART WITH 42. Static and
    // public, so the text can be built without an instance; azzera and azzeraSelezionati pass 0.
    return QStringLiteral("ALTER SEQUENCE ") + q(g) + QStringLiteral(" RESTART WITH ") +
           QString::number(valore);
}

// Any server error, a missing generator included, yields nullopt instead of an exception, so the
// caller can skip or ask about that one generator and carry on.
std::optional<qint64> TravasoGeneratori::valore(fb::Database& db, const QString& g) {
    try {
        fb::Transaction tr(db, fb::TransactionOptions::reading());
        tr.start();
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(sql(lettura(g)));
        st.execute();
        const qint64 n = st.field(0).asInt64();
        st.close();
        tr.commit();
        return n;
    } catch (const fb::Error&) {
        return std::nullopt;
    }
}

// Unlike valore, errors here are not caught: they reach the caller's catch and end the whole run.
// The name goes in as a parameter, so it must match RDB$GENERATOR_NAME exactly as stored.
bool TravasoGeneratori::esiste(fb::Database& db, const QString& g) {
    // A transaction of its own: it sees the generators committed a moment ago.
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement st(db, tr);
    st.setSql("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?");
    st.prepare();
    st.paramAt(0).setString(sql(g));
    st.execute();
    const bool c = st.field(0).asInt64() > 0;
    st.close();
    tr.commit();
    return c;
}

void TravasoGeneratori::avanzamento(const QString& g, int n, int totale) {
    progress_->setStatus(QStringLiteral("Generatore ") + v(g) + QStringLiteral(" (") +
                         QString::number(n) + QStringLiteral(" di ") + QString::number(totale) + u')');
    // Example: generator 3 of 7 shows 43 (300/7 = 42.86, rounded); a zero total shows 100 instead
    // of dividing by zero.
    progress_->setPercent(totale > 0 ? int(std::lround(n * 100.0 / totale)) : 100);
}

bool TravasoGeneratori::chiediContinua(const QString& istruzione, const QString& domanda) {
    // fileErrore_ keeps the path of the last Errore.sql written, which fileErrore() reports after
    // the run; ribalta and azzeraSelezionati clear it at their start.
    fileErrore_ = FileErroreSql(cartellaProgramma_).scrivi(istruzione);
    reg_->riga(QStringLiteral("Istruzione non eseguita:"));
    reg_->riga(istruzione);
    // Only an explicit Yes continues; any other answer makes the caller stop.
    return prompter_->question(QStringLiteral("Errore interno. Controllare il file \n\"") + fileErrore_ +
                                   QStringLiteral("\"\n") + domanda,
                               Prompter::YesNo) == Prompter::Answer::Yes;
}

// ------------------------------------------------------------------ "Travaso Tabelle"

TravasoGeneratori::Esito TravasoGeneratori::compara(const QStringList& generatori) {
    // A false result covers both a failed check and a declined question; nothing has been logged
    // or changed yet.
    if (!ControlliTravaso(o_, d_, generatori,
                          QStringLiteral("E' necessario selezionare almeno un generatore per "
                                         "effettuare la comparazione"),
                          kDomandaComparazione, *prompter_))
        return Esito::NonEseguito;
    // The log is cleared only after the checks pass, so a refused run leaves the previous log
    // visible.
    reg_->pulisci();
    try {
        reg_->riga(QStringLiteral("Verifica generatori"));
        // Only the destination is queried and no value is compared; the first server error
        // abandons the remaining names.
        for (const QString& g : generatori)
            reg_->riga(QStringLiteral("Generatore ") + v(g) +
                       (esiste(*d_, g) ? QStringLiteral(" presente in destinazione")
                                       : QStringLiteral(" non presente in destinazione")));
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return Esito::Fallito;
    }
    prompter_->info(QStringLiteral("Comparazione terminata"));
    return Esito::Completato;
}

TravasoGeneratori::Esito TravasoGeneratori::travasa(const QStringList& generatori,
                                                    bool creaMancanti) {
    if (!ControlliTravaso(o_, d_, generatori,
                          QStringLiteral("E' necessario selezionare almeno un generatore per "
                                         "effettuare il travaso"),
                          kDomandaTravaso, *prompter_))
        return Esito::NonEseguito;
    reg_->pulisci();
    try {
        // First the missing generators, each committed; then every value in one
        // transaction.
        std::vector<std::pair<QString, qint64>> valori;
        // Phase one: stop check, creation if missing, origin value. Generators that cannot be
        // created or read are logged and left out of valori, so phase two touches only generators
        // known on both sides.
        const int totale = int(generatori.size());
        for (int i = 0; i < totale; ++i) {
            // A stop here returns before the value transaction starts, so no destination value has
            // been changed by this run.
            if (progress_->stopRequested()) {
                reg_->evento(QStringLiteral(": Elaborazione interrotta"));
                return Esito::Interrotto;
            }
            const QString& g = generatori[i];
            avanzamento(g, i + 1, totale);
            if (!esiste(*d_, g)) {
                if (!creaMancanti) {
                    reg_->evento(QStringLiteral(": Generatore ") + v(g) +
                                 QStringLiteral(" non trovato in destinazione (il generatore verrà "
                                                "escluso)"));
                    reg_->vuota();
                    continue;
                }
                // A fresh executor per generator; its errore() is read only after esegui reports
                // failure.
                EsecutoreDdl ddl(*d_);
                if (!ddl.esegui(creazione(g))) {
                    reg_->evento(QStringLiteral(": Creazione generatore ") + v(g) +
                                 QStringLiteral(" fallita (il generatore verrà escluso): ") +
                                 testo(*ddl.errore()));
                    reg_->vuota();
                    continue;
                }
                reg_->evento(QStringLiteral(": Creato generatore ") + v(g));
            }
            // The origin is read after the creation, so a generator missing in the origin but just
            // created in the destination still gets no value.
            const std::optional<qint64> n = valore(*o_, g);
            if (!n) {
                reg_->evento(QStringLiteral(": Generatore ") + v(g) +
                             QStringLiteral(" non trovato in origine (il generatore verrà escluso)"));
                reg_->vuota();
                continue;
            }
            valori.emplace_back(g, *n);
        }
        // Phase two: all values in one destination transaction. A failed ALTER is logged with its
        // statement but neither stops the loop nor rolls back the others, and the run still ends
        // as Completato.
        fb::Transaction tr(*d_);
        tr.start();
        for (const auto& [g, n] : valori) {
            reg_->evento(QStringLiteral(": Valorizzazione generatore ") + v(g));
            const QString istruzione = impostazione(g, n);
            if (!esegui(*d_, tr, istruzione, nullptr)) {
                reg_->riga(QStringLiteral("Errore di SET GENERATOR:"));
                reg_->riga(istruzione);
            }
            reg_->vuota();
        }
        reg_->evento(QStringLiteral(": fine travaso generatori"));
        reg_->vuota();
        // The commit comes after the closing log lines; if it throws, the catch reports the error
        // and returns Fallito with those lines already written.
        tr.commit();
        reg_->vuota();
        reg_->evento(QStringLiteral(": Elaborazione completata"));
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return Esito::Fallito;
    }
    prompter_->info(QStringLiteral("Elaborazione completata"));
    return Esito::Completato;
}

// Resets generators in the origin, not the destination. There is no stop check; each failed ALTER
// is logged and the rest still run in the same transaction.
TravasoGeneratori::Esito TravasoGeneratori::azzera(const QStringList& generatori) {
    if (!o_ || !o_->connected()) {
        prompter_->warning(kMancaOrigine);
        return Esito::NonEseguito;
    }
    if (generatori.isEmpty()) {
        prompter_->warning(QStringLiteral(
            "E' necessario selezionare almeno un generatore per effettuare il travaso"));
        return Esito::NonEseguito;
    }
    // The question quotes the count of selected names before any of them is checked for existence.
    if (prompter_->question(domandaAzzera(generatori.size()), Prompter::YesNo) !=
        Prompter::Answer::Yes)
        return Esito::NonEseguito;
    reg_->pulisci();
    try {
        fb::Transaction tr(*o_);
        tr.start();
        const int totale = int(generatori.size());
        for (int i = 0; i < totale; ++i) {
            const QString& g = generatori[i];
            avanzamento(g, i + 1, totale);
            reg_->evento(QStringLiteral(": Valorizzazione generatore ") + v(g));
            const QString istruzione = impostazione(g, 0);
            if (!esegui(*o_, tr, istruzione, nullptr)) {
                reg_->riga(QStringLiteral("Errore di SET GENERATOR:"));
                reg_->riga(istruzione);
            }
            reg_->vuota();
        }
        // Committed before the closing log line; unlike the other methods, success shows no info
        // message.
        tr.commit();
        reg_->evento(QStringLiteral(": fine azzera generatori"));
        reg_->vuota();
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return Esito::Fallito;
    }
    return Esito::Completato;
}

// ---------------------------------------------------------------- "Travaso Generatori"

TravasoGeneratori::Esito TravasoGeneratori::ribalta(const QStringList& generatori, bool chiedi) {
    // Checks run in the order origin, destination, list; the first failing one warns and returns
    // NonEseguito.
    if (!o_ || !o_->connected()) {
        prompter_->warning(QStringLiteral("Selezionare un database Origine"));
        return Esito::NonEseguito;
    }
    if (!d_ || !d_->connected()) {
        prompter_->warning(QStringLiteral("Selezionare un database Destinazione"));
        return Esito::NonEseguito;
    }
    if (generatori.isEmpty()) {
        prompter_->warning(QStringLiteral("Selezionare almeno un generatore Origine da ribaltare"));
        return Esito::NonEseguito;
    }
    // With chiedi false the question is skipped entirely, so a batch call goes straight to the
    // copy.
    if (chiedi && prompter_->question(kDomandaRibalta, Prompter::YesNo) != Prompter::Answer::Yes)
        return Esito::NonEseguito;
    fileErrore_.clear();
    const QString domanda = QStringLiteral("Continuare lo stesso l'acquisizione?");
    // fermato becomes true on the first No; both loops test it, so no further generator is read,
    // created or set after that answer.
    bool fermato = false;
    try {
        std::vector<std::pair<QString, qint64>> valori;
        const int totale = int(generatori.size());
        for (int i = 0; i < totale && !fermato; ++i) {
            const QString& g = generatori[i];
            avanzamento(g, i + 1, totale);
            const std::optional<qint64> n = valore(*o_, g);
            if (!n) {
                // The statement written to Errore.sql is the SELECT that failed, and the generator
                // is skipped whatever the answer.
                fermato = !chiediContinua(lettura(g), domanda);
                continue;
            }
            if (!esiste(*d_, g)) {
                EsecutoreDdl ddl(*d_);
                if (!ddl.esegui(creazione(g))) {
                    // creazione(g) is called again only to build the text for Errore.sql; with the
                    // catalogue already cached it yields the same statement that failed.
                    fermato = !chiediContinua(creazione(g), domanda);
                    continue;
                }
            }
            valori.emplace_back(g, *n);
        }
        // The transaction starts even when phase one stopped; the loop then does nothing and the
        // check below rolls it back.
        fb::Transaction tr(*d_);
        tr.start();
        for (size_t i = 0; i < valori.size() && !fermato; ++i) {
            const QString istruzione = impostazione(valori[i].first, valori[i].second);
            if (!esegui(*d_, tr, istruzione, nullptr)) fermato = !chiediContinua(istruzione, domanda);
        }
        // A No in either phase rolls back every value set so far and reports Interrotto without an
        // info message.
        if (fermato) {
            tr.rollback();
            return Esito::Interrotto;
        }
        tr.commit();
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return Esito::Fallito;
    }
    prompter_->info(QStringLiteral("Elaborazione completata"));
    return Esito::Completato;
}

// Same reset as azzera but with the Errore.sql question on each failure; here the empty list is
// checked before the connection.
TravasoGeneratori::Esito TravasoGeneratori::azzeraSelezionati(const QStringList& generatori) {
    if (generatori.isEmpty()) {
        prompter_->warning(QStringLiteral("Selezionare almeno un generatore Origine da azzerare"));
        return Esito::NonEseguito;
    }
    if (!o_ || !o_->connected()) {
        prompter_->warning(QStringLiteral("Selezionare un database Origine"));
        return Esito::NonEseguito;
    }
    if (prompter_->question(domandaAzzera(generatori.size()), Prompter::YesNo) !=
        Prompter::Answer::Yes)
        return Esito::NonEseguito;
    fileErrore_.clear();
    try {
        fb::Transaction tr(*o_);
        tr.start();
        const int totale = int(generatori.size());
        for (int i = 0; i < totale; ++i) {
            avanzamento(generatori[i], i + 1, totale);
            const QString istruzione = impostazione(generatori[i], 0);
            // The question is asked only when the ALTER failed, since && short-circuits; a No
            // rolls back every reset made in this call.
            if (!esegui(*o_, tr, istruzione, nullptr) &&
                !chiediContinua(istruzione, QStringLiteral("Continuare lo stesso?"))) {
                tr.rollback();
                return Esito::Interrotto;
            }
        }
        tr.commit();
    } catch (const fb::Error& e) {
        prompter_->error(testo(e));
        return Esito::Fallito;
    }
    prompter_->info(QStringLiteral("Elaborazione completata"));
    return Esito::Completato;
}

}  // namespace qg
