/*
 * Maintains one QUERYCLASS list and keeps the STOQUER rows that name its descriptions in step with
 * it. Each public command (Nuovo, Modifica, Elimina) runs its body through comando, which opens a
 * read-committed, waiting transaction and commits only when the body answers a value. Inside that
 * body, chiedi loops on the Prompter: etichetta cleans each typed text, and usata tests it against
 * the list. Nuovo then inserts from codiceNuovo through InserisciConCodiceLibero, Modifica updates
 * the row and renames it in STOQUER, and Elimina first checks STOQUER with inStorico. Descriptions
 * are always matched through every spelling from SqlText::acuteSpellings.
 */
#include "core/storico/ClassificazioniQuery.h"

#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/session/Metadati.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// SQLCODE of a duplicate value in a primary or unique key.
constexpr int kChiaveDuplicata = -803;
// Codes tried after a clash before the insert gives up.
constexpr int kTentativi = 100;

std::string s(const QString& v) { return v.toStdString(); }

// A transaction of the command: sees what others committed, waits for a row that
// another session is writing.
fb::TransactionOptions opzioniComando() { return fb::TransactionOptions::readCommitted().wait(); }

// "(:G0,:G1)" with one parameter per spelling of `testo`, bound on `st` once the
// statement holds it.
QString segnapostiGrafie(const QStringList& grafie) {
    // E.g. two spellings give "(:G0,:G1)". legaGrafie must be given the same list in the same
    // order, so that :Gi gets spelling i.
    QStringList p;
    for (int i = 0; i < grafie.size(); ++i) p << QStringLiteral(":G%1").arg(i);
    return u'(' + p.join(u',') + u')';
}
void legaGrafie(fb::Statement& st, const QStringList& grafie) {
    for (int i = 0; i < grafie.size(); ++i)
        st.param(s(QStringLiteral("G%1").arg(i))).setString(s(grafie[i]));
}

// Runs `corpo` in a transaction of its own: committed when it answers a value, rolled
// back when it answers nothing; a failure is rolled back and told after `errore`.
template <class T, class Corpo>
std::optional<T> comando(fb::Database& db, Prompter& prompter, const QString& errore,
                         Corpo&& corpo) {
    // The transaction is built outside the try so the catch can still roll it back. A refusal
    // inside corpo, such as a cancelled prompt, ends in a rollback and not in an error message.
    fb::Transaction tr(db, opzioniComando());
    try {
        tr.start();
        std::optional<T> esito = corpo(tr);
        if (esito)
            tr.commit();
        else
            tr.rollback();
        return esito;
    } catch (const fb::Error& e) {
        // Tested with active() because the error may come from start(), before there is anything
        // to roll back.
        if (tr.active()) tr.rollback();
        prompter.error(errore + u'\n' + QString::fromStdString(e.text()));
        return std::nullopt;
    }
}

}  // namespace

ClassificazioniQuery::ClassificazioniQuery(fb::Database& db, int n, Prompter& prompter)
    : db_(&db), n_(n), prompter_(&prompter) {}

QString ClassificazioniQuery::tabella() const {
    return QStringLiteral("QUERYCLASS") + QString::number(n_);
}

QStringList ClassificazioniQuery::sqlLista() const {
    return {QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
            QStringLiteral("  ") + tabella()};
}

QString ClassificazioniQuery::etichetta(const QString& digitata, QString* rifiuto) {
    // The checks run on the stored form, so the 20-character limit counts the converted text.
    // Empty text gives kInserireDescrizione, and more than kLunghezzaMassima gives
    // kDescrizioneTroppoLunga. rifiuto may be null when only the result is wanted.
    const QString e = SqlText::systemLabel(digitata);
    QString r;
    if (e.isEmpty())
        r = kInserireDescrizione;
    else if (e.size() > kLunghezzaMassima)
        r = kDescrizioneTroppoLunga;
    if (rifiuto) *rifiuto = r;
    // A refused text answers an empty string, the same value as an empty description.
    return r.isEmpty() ? e : QString();
}

// Counts rows whose DESCRIZIONE equals any spelling of etichetta. With escluso, the row being
// edited is left out, so keeping its own description is not taken as a duplicate.
bool ClassificazioniQuery::usata(fb::Transaction& tr, const QString& etichetta,
                                 std::optional<int> escluso) {
    const QStringList grafie = SqlText::acuteSpellings(etichetta);
    fb::Statement st(*db_, tr);
    st.addLine("SELECT");
    st.addLine("  COUNT(*) AS TOT");
    st.addLine("FROM");
    st.addLine(s(QStringLiteral("  ") + tabella()));
    st.addLine("WHERE");
    // The optional clause goes before the IN list so that the WHERE never ends on a dangling AND.
    if (escluso) {
        st.addLine("  CODICE<>:CODICE");
        st.addLine("  AND");
    }
    st.addLine(s(QStringLiteral("  DESCRIZIONE IN ") + segnapostiGrafie(grafie)));
    if (escluso) st.param("CODICE").setInt(*escluso);
    legaGrafie(st, grafie);
    st.execute();
    return st.field(0).asInt64() > 0;
}

std::optional<QString> ClassificazioniQuery::chiedi(fb::Transaction& tr, const QString& titolo,
                                                    QString valore, std::optional<int> escluso) {
    // The loop ends only when inputText reports a cancel or when a text passes both etichetta and
    // usata. Each refusal is shown as a warning, and the prompt is asked again.
    for (;;) {
        if (!prompter_->inputText(titolo, kEtichettaDescrizione, valore)) return std::nullopt;
        QString rifiuto;
        const QString e = etichetta(valore, &rifiuto);
        if (!rifiuto.isEmpty()) {
            prompter_->warning(rifiuto);
            continue;
        }
        if (usata(tr, e, escluso)) {
            prompter_->warning(kDescrizioneGiaUtilizzata);
            continue;
        }
        return e;
    }
}

// An empty list reads as 0, so the first code is 1; a max of 12 gives 13. Another session may take
// the same code before the insert, and InserisciConCodiceLibero handles that.
int ClassificazioniQuery::codiceNuovo(fb::Transaction& tr) {
    fb::Statement st(*db_, tr);
    st.addLine("SELECT");
    st.addLine("  COALESCE(MAX(CODICE),0) AS MASSIMO");
    st.addLine("FROM");
    st.addLine(s(QStringLiteral("  ") + tabella()));
    st.execute();
    return int(st.field(0).asInt64()) + 1;
}

// Prepared once, then run with codice, codice+1, … while the server reports SQLCODE -803. Any
// other error, or a clash on the 100th try, is rethrown to the caller. E.g. starting at 13 with 13
// and 14 taken answers 15.
int ClassificazioniQuery::InserisciConCodiceLibero(fb::Database& db, fb::Transaction& tr, int n,
                                                   int codice, const QString& etichetta) {
    fb::Statement st(db, tr);
    st.addLine("INSERT INTO QUERYCLASS" + std::to_string(n) + "(");
    st.addLine("CODICE,");
    st.addLine("DESCRIZIONE");
    st.addLine(")");
    st.addLine("VALUES(:CODICE,:DESCRIZIONE)");
    st.prepare();
    for (int tentativo = 1;; ++tentativo, ++codice) {
        st.param("CODICE").setInt(codice);
        st.param("DESCRIZIONE").setString(s(etichetta));
        try {
            st.execute();
            return codice;
        } catch (const fb::Error& e) {
            // The statement is undone alone; the transaction goes on with the next code.
            if (e.sqlcode() != kChiaveDuplicata || tentativo >= kTentativi) throw;
        }
    }
}

// The uniqueness test, the code lookup and the insert all run on the same transaction. A cancelled
// prompt rolls back a transaction that wrote nothing and answers nothing.
std::optional<int> ClassificazioniQuery::Nuovo() {
    return comando<int>(*db_, *prompter_, kErroreInserimentoClassificazione,
                        [&](fb::Transaction& tr) -> std::optional<int> {
                            const auto e =
                                chiedi(tr, QStringLiteral("Nuovo"), QString(), std::nullopt);
                            if (!e) return std::nullopt;
                            return InserisciConCodiceLibero(*db_, tr, n_, codiceNuovo(tr), *e);
                        });
}

int ClassificazioniQuery::inStorico(fb::Transaction& tr, const QString& descrizione) {
    // A database without STOQUER has no stored query that could name the description, so the count
    // is 0 with no query run.
    if (!IBEsisteTabella(*db_, QStringLiteral("STOQUER"))) return 0;
    const QStringList grafie = SqlText::acuteSpellings(descrizione);
    fb::Statement st(*db_, tr);
    st.addLine("SELECT");
    st.addLine("  COUNT(*) AS TOT");
    st.addLine("FROM");
    st.addLine("  STOQUER");
    st.addLine("WHERE");
    st.addLine(s(QStringLiteral("  CLASSIFICAZIONE%1 IN ").arg(n_) + segnapostiGrafie(grafie)));
    legaGrafie(st, grafie);
    st.execute();
    return int(st.field(0).asInt64());
}

void ClassificazioniQuery::rinominaInStorico(fb::Transaction& tr, const QString& vecchia,
                                             const QString& nuova) {
    // An empty old description is skipped, so it is never matched against rows; every spelling of
    // the old text is replaced by the new stored form.
    if (vecchia.isEmpty() || !IBEsisteTabella(*db_, QStringLiteral("STOQUER"))) return;
    const QStringList grafie = SqlText::acuteSpellings(vecchia);
    fb::Statement st(*db_, tr);
    st.addLine(s(QStringLiteral("UPDATE STOQUER SET CLASSIFICAZIONE%1=:NUOVA").arg(n_)));
    st.addLine(s(QStringLiteral("WHERE CLASSIFICAZIONE%1 IN ").arg(n_) + segnapostiGrafie(grafie)));
    st.param("NUOVA").setString(s(nuova));
    legaGrafie(st, grafie);
    st.execute();
}

std::optional<int> ClassificazioniQuery::Modifica(std::optional<int> codice,
                                                  const QString& descrizione) {
    // With nothing selected, the warning comes before any transaction is opened.
    if (!codice) {
        prompter_->warning(kSelezionareClassificazione);
        return std::nullopt;
    }
    return comando<int>(
        *db_, *prompter_, kErroreSalvataggioModifiche,
        [&](fb::Transaction& tr) -> std::optional<int> {
            // codice is passed as escluso so the row's own current description is accepted.
            const auto e = chiedi(tr, QStringLiteral("Modifica"), descrizione, codice);
            if (!e) return std::nullopt;
            fb::Statement st(*db_, tr);
            st.addLine(s(QStringLiteral("UPDATE ") + tabella() + QStringLiteral(" SET")));
            st.addLine("DESCRIZIONE=:DESCRIZIONE");
            st.addLine("WHERE");
            st.addLine("  CODICE=:CODICE");
            st.param("DESCRIZIONE").setString(s(*e));
            st.param("CODICE").setInt(*codice);
            st.execute();
            // The row update and the STOQUER rename share tr, so a failure in either one is rolled
            // back along with the other.
            rinominaInStorico(tr, descrizione, *e);
            return codice;
        });
}

bool ClassificazioniQuery::Elimina(std::optional<int> codice, const QString& descrizione) {
    if (!codice) {
        prompter_->warning(kSelezionareClassificazione);
        return false;
    }
    const auto eliminata = comando<bool>(
        *db_, *prompter_, kErroreEliminazione, [&](fb::Transaction& tr) -> std::optional<bool> {
            // The in-use test comes before the confirmation, so the person is never asked about a
            // row that cannot be deleted. Both refusals roll back.
            if (inStorico(tr, descrizione) > 0) {
                prompter_->warning(kDescrizioneInStorico);
                return std::nullopt;
            }
            if (prompter_->question(kEliminareClassificazione, Prompter::YesNo) !=
                Prompter::Answer::Yes)
                return std::nullopt;
            fb::Statement st(*db_, tr);
            st.addLine(s(QStringLiteral("DELETE FROM ") + tabella()));
            st.addLine("WHERE");
            st.addLine("  CODICE=:CODICE");
            st.param("CODICE").setInt(*codice);
            st.execute();
            return true;
        });
    // comando answers a value only after commit, so has_value means the row was deleted; an error
    // or a refusal gives false.
    return eliminata.has_value();
}

}  // namespace qg
