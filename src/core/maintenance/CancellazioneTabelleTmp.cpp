/*
 * Counts, lists and drops the user tables whose names start with TMP_, driven by procedi: it
 * refuses to start while a run is active, counts, asks, reads all the names, then drops each name
 * in a transaction of its own. The flags inCorso_ and fermare_ are shared with ferma and
 * puoChiudere. inCorso_ is set for the length of a run and cleared by a guard on every exit.
 * fermare_ is set by ferma and checked before each table. Each failure shows its message through
 * the prompter and makes the call return false or -1.
 */
#include "core/maintenance/CancellazioneTabelleTmp.h"

#include "core/common/Formats.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// Shown in two cases: when a run is asked for while one is active, and when closing is refused
// during a run.
const QString kInCorso = QStringLiteral(
    "Elaborazione in corso.\rPer fermare l'elaborazione premere il tasto Ferma elaborazione");

// Tables only (a view has its BLR), of the database's users.
const char* const kCondizione =
    "WHERE RDB$RELATION_NAME STARTING WITH 'TMP_' AND RDB$VIEW_BLR IS NULL"
    " AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0";

}  // namespace

QString CancellazioneTabelleTmp::formatoConteggio(qint64 n) { return Formats::formatCount(n); }

// Errors become a message and -1 here, so procedi can tell a failed count from zero tables and
// stop without a second message.
qint64 CancellazioneTabelleTmp::conta() {
    try {
        fb::Transaction tr(*db_, fb::TransactionOptions::reading());
        fb::Statement st(*db_, tr);
        st.addLine("SELECT");
        st.addLine("  COUNT(*) AS TOT");
        st.addLine("FROM RDB$RELATIONS");
        st.addLine(kCondizione);
        st.execute();
        const qint64 n = st.field(0).asInt64();
        st.close();
        tr.commit();
        return n;
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Interrogazione sui metadati fallita.\r") +
                         QString::fromStdString(e.text()));
        return -1;
    }
}

// Nothing is caught here: an fb::Error reaches the caller, and procedi shows the metadata message
// for it.
QStringList CancellazioneTabelleTmp::nomi() {
    QStringList nomi;
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    st.addLine("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS");
    st.addLine(kCondizione);
    st.addLine("ORDER BY RDB$RELATION_NAME");
    for (st.execute(); !st.eof(); st.next())
        nomi << SqlText::catalogueName(QString::fromStdString(st.field(0).asString()));
    st.close();
    tr.commit();
    return nomi;
}

bool CancellazioneTabelleTmp::procedi(Progress& progress) {
    if (inCorso_) {
        prompter_->warning(kInCorso);
        return false;
    }
    // The count is taken again on each run. Zero ends with the info message before any question is
    // asked.
    const qint64 totale = conta();
    if (totale < 0) return false;
    if (totale == 0) {
        prompter_->info(QStringLiteral("Nessuna tabella TMP_ da eliminare"));
        return false;
    }
    if (prompter_->question(QStringLiteral("Avviare l'elaborazione?"), Prompter::YesNo) !=
        Prompter::Answer::Yes)
        return false;

    QStringList tabelle;
    try {
        tabelle = nomi();
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Interrogazione sui metadati fallita.\r") +
                         QString::fromStdString(e.text()));
        return false;
    }
    // Set only after the question and the listing have succeeded, so an early return never leaves
    // a run marked active. fermare_ is cleared so that a stop asked during an earlier run cannot
    // end this one.
    inCorso_ = true;
    fermare_ = false;
    // Clears inCorso_ on each way out of the loop (stop, error return or completion), so ferma and
    // puoChiudere see the run as over.
    struct Fine {
        bool& inCorso;
        ~Fine() { inCorso = false; }
    } fine{inCorso_};

    const int n = int(tabelle.size());
    for (int i = 0; i < n; ++i) {
        // The person's stop, asked between tables.
        if (progress.stopRequested() || fermare_) {
            prompter_->info(QStringLiteral("Elaborazione fermata"));
            return false;
        }
        // The percent is set before the table is dropped. With 4 tables it shows 0, 25, 50 and 75,
        // and 100 only after the loop.
        progress.setPercent(int(qint64(i) * 100 / n));
        const QString& t = tabelle[i];
        // Called only when a callback was set.
        if (suTabella_) suTabella_(i + 1, t);
        try {
            fb::Transaction tr(*db_, fb::TransactionOptions::concurrencyNoWait());
            fb::Statement st(*db_, tr);
            st.setSql("DROP TABLE " + SqlText::quoteIdentifier(t).toStdString());
            st.execute();
            tr.commit();
        } catch (const fb::Error& e) {
            prompter_->error(QStringLiteral("Errore interno durante l'eliminazione della tabella ") +
                             t + u'\r' + QString::fromStdString(e.text()) +
                             QStringLiteral("\r(n° %1 di %2)").arg(i + 1).arg(n));
            return false;
        }
    }
    progress.setPercent(100);
    prompter_->info(QStringLiteral("Elaborazione completata"));
    return true;
}

void CancellazioneTabelleTmp::ferma() {
    if (!inCorso_) {
        prompter_->info(QStringLiteral("Nessuna elaborazione in corso"));
        return;
    }
    // The buttons are Yes and Ok. Only Yes sets fermare_; Ok leaves the run going.
    if (prompter_->question(QStringLiteral("Fermare l'elaborazione in corso?"),
                            Prompter::Yes | Prompter::Ok) == Prompter::Answer::Yes)
        fermare_ = true;
}

bool CancellazioneTabelleTmp::puoChiudere() {
    if (!inCorso_) return true;
    prompter_->warning(kInCorso);
    return false;
}

}  // namespace qg
