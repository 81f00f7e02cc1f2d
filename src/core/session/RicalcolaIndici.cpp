/*
 * Asks the user, then runs one server-side block that issues SET STATISTICS for each non-system
 * index. It reports the outcome through the same Prompter.
 */
#include "core/session/RicalcolaIndici.h"

#include "core/common/Prompter.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

const char* const kDomandaRicalcoloSelettivita =
    "Ogni query eseguita dal DB Engine si appoggia automaticamente a degli indici, se presenti (PLAN). Lo "
    "scopo è quello di fornire il risultato nel minor tempo possibile, ma per farlo è necessario individuare "
    "quali sono gli indici più utili. La selettività è proprio il grado di \"utilità\" di un indice: si "
    "tratta di un valore assegnato automaticamente dal DB Engine al momento della creazione di un indice "
    "sulla base della qualità dei dati presenti nelle colonne coinvolte. E' quindi utile ricalcolare la "
    "selettività degli indici per incrementare le prestazioni del DB Engine. Dovrebbe essere un'operazione "
    "svolta periodicamente, o comunque dopo l'aggiunta o l'eliminazione di una quantità rilevante di "
    "dati.\rEffettuare il ricalcolo?";

bool RicalcolaSelettivitaIndici(fb::Database& db, Prompter& prompter) {
    // Any answer but Yes returns false without touching the database.
    if (prompter.question(QString::fromUtf8(kDomandaRicalcoloSelettivita), Prompter::YesNo) !=
        Prompter::Answer::Yes)
        return false;
    fb::Transaction tr(db, fb::TransactionOptions::concurrencyNoWait());
    try {
        tr.start();
        fb::Statement st(db, tr);
        // Parameter checking is off so the block's :S references go to the server as written. Each
        // index name has its double quotes doubled inside the quoted identifier; for example, the
        // name AB"C becomes "AB""C" in the generated statement.
        st.setParamCheck(false);
        // The indexes of the user's tables, each name quoted so that any name works.
        for (const char* riga :
             {"EXECUTE BLOCK", "AS", "   DECLARE VARIABLE S VARCHAR(200);", "BEGIN",
              "   FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES",
              "       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :S DO", "   BEGIN",
              "      S = 'SET STATISTICS INDEX \"' || REPLACE(S, '\"', '\"\"') || '\";';",
              "      EXECUTE STATEMENT :S;", "   END", "   SUSPEND;", "END"})
            st.addLine(riga);
        st.execute();
        st.close();
        tr.commitRetaining();
        tr.commit();
    } catch (const fb::Error& e) {
        // The server's error text follows "Operazione fallita" on a new line, and no success
        // message is shown.
        prompter.error(QStringLiteral("Operazione fallita\n") + QString::fromStdString(e.text()));
        return false;  // the transaction rolls back when it goes
    }
    prompter.info(QStringLiteral("Operazione effettuata"));
    return true;
}

}  // namespace qg
