/*
 * Makes the three history tables of the query window ready, then reads the descriptions of the
 * query classifications. Prepara runs one step per table through passo, and each step follows the
 * same path. It checks the table in a read transaction of its own, creates the table when missing,
 * reads the declared column widths from the catalogue, and widens a narrow column with an ALTER in
 * its own DDL transaction. A step reports failed ALTERs itself as info, warning or error; passo
 * reports any other fb::Error and lets the next step run. CheckStoQuery comes last and adds the
 * STOQUER columns that older tables lack.
 */
#include "core/storico/TabelleStoricoQuery.h"

#include <functional>
#include <initializer_list>
#include <string>

#include "core/common/Prompter.h"
#include "core/schema/EsecutoreDdl.h"
#include "core/session/CampoSQLList.h"
#include "core/session/DbUtils.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

// These names serve the existence checks, the width reads and the messages; the CREATE and most
// ALTER statements spell the names out in their own text.
const QString TabelleStoricoQuery::kStoint = QStringLiteral("STOINT");
const QString TabelleStoricoQuery::kStoasp = QStringLiteral("STOASP");
const QString TabelleStoricoQuery::kStoquer = QStringLiteral("STOQUER");

namespace {

QString testoErrore(const fb::Error& e) { return QString::fromStdString(e.text()); }

// One DDL statement, its lines joined, in a transaction of its own; the server's error
// is rethrown after the rollback.
void eseguiDdl(fb::Database& db, std::initializer_list<std::string> righe) {
    // Each given line becomes one line of the statement text, joined with '\n'.
    QStringList testo;
    for (const auto& r : righe) testo << QString::fromStdString(r);
    EsecutoreDdl(db).eseguiOEccezione(testo.join(u'\n'));
}

bool esiste(fb::Database& db, const QString& tabella) {
    // The existence check uses a read-only transaction committed at once, so no transaction stays
    // open across the DDL that may follow.
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    const bool c = EsisteTabella(tabella, db, tr);
    tr.commit();
    return c;
}

// Declared size in characters of a column, -1 when the table or column is missing.
int dimensione(fb::Database& db, const QString& tabella, const QString& campo) {
    TCampoSQLList campi;
    // A table or column that cannot be found gives -1, and each caller tests for >= 0, so nothing
    // is altered when the width is unknown.
    if (!CaricaCampiTabella(tabella, db, campi)) return -1;
    const int i = campi.IndexOf(campo);
    return i < 0 ? -1 : campi[i].Dimensione;
}

void creaStep(fb::Database& db, const std::string& tabella,
              std::initializer_list<std::string> colonne, const std::string& chiave) {
    // Example: STOINT gives "CREATE TABLE STOINT (", then each column line, which must end with
    // its own comma, then CONSTRAINT "STOINT_CHIAVEPRIMARIA" PRIMARY KEY
    // (Codice1,Codice2,Numero)).
    QStringList testo{QString::fromStdString("CREATE TABLE " + tabella + " (")};
    for (const auto& c : colonne) testo << QString::fromStdString(c);
    testo << QString::fromStdString("CONSTRAINT \"" + tabella + "_CHIAVEPRIMARIA\" PRIMARY KEY (" +
                                    chiave + "))");
    EsecutoreDdl(db).eseguiOEccezione(testo.join(u'\n'));
}

// %1 is filled with the table name through arg().
const QString kTracciatoAggiornato = QStringLiteral("Tracciato della tabella %1 aggiornato");
QString impossibileAggiornare(const QString& tabella) {
    return QStringLiteral("Impossibile aggiornare il tracciato della tabella ") + tabella +
           QStringLiteral(". Per aggiornarlo provare ad accedere in un secondo ") +
           QStringLiteral("momento a questa schermata.");
}
// It starts with a space so that it can be appended to the sentence of impossibileAggiornare.
const QString kNomiLunghi =
    QStringLiteral(" Finchè non verrà aggiornato non ") +
    QStringLiteral("sarà possibile trattare campi di tabelle con un nome contenente ") +
    QStringLiteral("più di 28 caratteri");

void preparaStoint(fb::Database& db, Prompter& prompter) {
    const QString t = TabelleStoricoQuery::kStoint;
    // Only an existing table can have an old CONDIZIONE. A table created here already has
    // VARCHAR(1024) and VARCHAR(40), so the checks below find nothing to widen.
    if (esiste(db, t)) {
        const int condizione = dimensione(db, t, QStringLiteral("CONDIZIONE"));
        // Example: CONDIZIONE declared as 255 is widened to 1024, while 1024 or more, or -1 for a
        // missing column, is left alone. A failure here is reported as an error, and the NOME
        // check still runs.
        if (condizione >= 0 && condizione < 1024) {
            try {
                eseguiDdl(
                    db, {"ALTER TABLE " + t.toStdString(), "ALTER CONDIZIONE TYPE VARCHAR(1024)"});
            } catch (const fb::Error& e) {
                prompter.error(
                    QStringLiteral("Errore interno durante l'aggiornamento della tabella ") + t +
                    QStringLiteral(":\n") + testoErrore(e));
            }
        }
    } else {
        TabelleStoricoQuery::CreaStoint(db);
    }
    // The NOME check runs for both an old table and a new one.
    const int nome = dimensione(db, t, QStringLiteral("NOME"));
    // Example: NOME of 30 is widened to 40 and reported as updated. A failing ALTER gives a
    // warning, not an error.
    if (nome >= 0 && nome < 40) {
        try {
            eseguiDdl(db, {"ALTER TABLE " + t.toStdString() + " ALTER NOME TYPE VARCHAR(40)"});
            prompter.info(kTracciatoAggiornato.arg(t));
        } catch (const fb::Error&) {
            prompter.warning(impossibileAggiornare(t));
        }
    }
}

void preparaStoasp(fb::Database& db, Prompter& prompter) {
    const QString t = TabelleStoricoQuery::kStoasp;
    if (!esiste(db, t)) TabelleStoricoQuery::CreaStoasp(db);
    const int nome = dimensione(db, t, QStringLiteral("NOMECAMPO"));
    // Widths up to 30 are widened to 31, so 30 becomes 31, and 31 or more is kept.
    if (nome >= 0 && nome <= 30) {
        try {
            eseguiDdl(db, {"ALTER TABLE " + t.toStdString() + " ALTER NOMECAMPO TYPE VARCHAR(31)"});
            prompter.info(kTracciatoAggiornato.arg(t));
        } catch (const fb::Error&) {
            prompter.warning(impossibileAggiornare(t) + kNomiLunghi);
        }
    }
}

void preparaStoquer(fb::Database& db, Prompter& prompter) {
    if (!esiste(db, TabelleStoricoQuery::kStoquer)) TabelleStoricoQuery::CreaStoquer(db);
    const int tabella = dimensione(db, TabelleStoricoQuery::kStoquer, QStringLiteral("TABELLA"));
    // The same rule applies to TABELLA: 30 or less becomes VARCHAR(31).
    if (tabella >= 0 && tabella <= 30) {
        try {
            eseguiDdl(db, {"ALTER TABLE STOQUER ALTER TABELLA TYPE VARCHAR(31)"});
            prompter.info(
                QStringLiteral("Tracciato della tabella STOQUER aggiornato per memorizzare nomi "
                               "delle tabelle lunghi"));
        } catch (const fb::Error&) {
            prompter.warning(QStringLiteral(
                "Impossibile aggiornare il tracciato della tabella STOQUER.Per aggiornarlo provare "
                "ad "
                "accedere in un secondo momento a questa schermata. Finchè non verrà aggiornato "
                "non sarà "
                "possibile trattare campi di tabelle con un nome contenente più di 28 caratteri"));
        }
    }
}

// Runs a step; a failure that is not one of its own reports (a failed CREATE, a
// catalogue read) is shown and the start goes on.
void passo(Prompter& prompter, const QString& tabella, const std::function<void()>& f) {
    try {
        // Here come the errors that a step does not catch itself: the existence check, the
        // catalogue read of a width, or a failed CREATE. Each is shown with the table's name, and
        // Prepara goes on with the next step.
        f();
    } catch (const fb::Error& e) {
        prompter.error(QStringLiteral("Errore interno durante l'aggiornamento della tabella ") +
                       tabella + QStringLiteral(":\n") + testoErrore(e));
    }
}

}  // namespace

bool TabelleStoricoQuery::CreaStoint(fb::Database& db) {
    // An existing table is left untouched and gives false; only a created table gives true.
    if (esiste(db, kStoint)) return false;
    creaStep(db, "STOINT",
             {"Codice1 INTEGER Not Null,", "Codice2 Float Not Null,", "Numero INTEGER Not Null,",
              "Nome VarChar(40),", "Mostra INTEGER,", "Condizione VarChar(1024),"},
             "Codice1,Codice2,Numero");
    return true;
}

bool TabelleStoricoQuery::CreaStoasp(fb::Database& db) {
    if (esiste(db, kStoasp)) return false;
    creaStep(db, "STOASP",
             {"Codice1 INTEGER Not Null,", "Codice2 Float Not Null,", "NCampo INTEGER Not Null,",
              "NomeCampo VarChar(31),", "Dim INTEGER,", "Vis INTEGER,", "Pos INTEGER,",
              "Raggruppa INTEGER,"},
             "Codice1,Codice2,NCampo");
    return true;
}

bool TabelleStoricoQuery::CreaStoquer(fb::Database& db) {
    if (esiste(db, kStoquer)) return false;
    // STOQUER is created through eseguiDdl with its quoted name. It already has CLASSIFICAZIONE1,
    // CLASSIFICAZIONE2, NOMEEXPORT and NOTE, so CheckStoQuery adds nothing to a table created
    // here.
    eseguiDdl(db,
              {"CREATE TABLE \"STOQUER\" (", "Codice INTEGER Not Null,", "Titolo VarChar(40),",
               "Tabella VarChar(31),", "Percorso VarChar(128),", "CLASSIFICAZIONE1 VARCHAR(20),",
               "CLASSIFICAZIONE2 VARCHAR(20),", "NOMEEXPORT VARCHAR(31),", "NOTE Blob sub_type 1,",
               "CONSTRAINT \"STOQUER_CHIAVEPRIMARIA\" PRIMARY KEY (Codice))"});
    return true;
}

void TabelleStoricoQuery::CheckStoQuery(fb::Database& db, Prompter& prompter) {
    try {
        // The SELECT is only prepared, never executed: the prepared statement gives the list of
        // result columns that fieldIndex searches.
        fb::Transaction tr(db, fb::TransactionOptions::reading());
        tr.start();
        fb::Statement st(db, tr);
        st.addLine("SELECT FIRST 1 * FROM STOQUER");
        st.prepare();
        const std::pair<const char*, const char*> colonne[] = {
            {"CLASSIFICAZIONE1", "ADD CLASSIFICAZIONE1 VARCHAR(20)"},
            {"CLASSIFICAZIONE2", "ADD CLASSIFICAZIONE2 VARCHAR(20)"},
            {"NOMEEXPORT", "ADD NOMEEXPORT VARCHAR(31)"},
            {"NOTE", "ADD NOTE Blob sub_type 1"},
        };
        std::vector<const char*> mancanti;
        for (const auto& [campo, aggiunta] : colonne)
            if (st.fieldIndex(campo) < 0) mancanti.push_back(aggiunta);
        // The read transaction is ended before any DDL runs, so the ALTERs do not meet a
        // transaction still open on the same table.
        if (tr.active()) tr.commit();
        for (const char* aggiunta : mancanti) eseguiDdl(db, {"ALTER TABLE STOQUER", aggiunta});
    } catch (const fb::Error& e) {
        // Any fb::Error from the prepare, the commit or an ALTER ends up here as one message, and
        // no later ALTER runs.
        prompter.error(
            QStringLiteral("Errore interno durante l'aggiornamento della tabella STOQUER:\n") +
            testoErrore(e));
    }
}

void TabelleStoricoQuery::Prepara(fb::Database& db, Prompter& prompter) {
    // STOQUER is prepared before CheckStoQuery runs, so a missing STOQUER has already been created
    // when its columns are checked.
    passo(prompter, kStoint, [&] { preparaStoint(db, prompter); });
    passo(prompter, kStoasp, [&] { preparaStoasp(db, prompter); });
    passo(prompter, kStoquer, [&] { preparaStoquer(db, prompter); });
    CheckStoQuery(db, prompter);
}

void TabelleStoricoQuery::Prepara(TTabForm& sessione) {
    // The session's database and prompter are used. The two query classification checks run after
    // all the history tables.
    Prepara(sessione.IBDatabase1(), sessione.prompter());
    sessione.CheckTabQueryClass(1);
    sessione.CheckTabQueryClass(2);
}

QStringList TabelleStoricoQuery::Classificazioni(fb::Database& db, int n) {
    // The list starts with one empty string, ahead of the descriptions read from the table.
    QStringList voci{QString()};
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    tr.start();
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    // The table name is built from n, for example n = 2 reads QUERYCLASS2. It is composed into the
    // text because a table name cannot be a statement parameter.
    for (const std::string& r : {std::string("SELECT"), std::string("  DESCRIZIONE"),
                                 std::string("FROM"), "  QUERYCLASS" + std::to_string(n),
                                 std::string("ORDER BY"), std::string("  DESCRIZIONE")})
        st.addLine(r);
    // No try here: an fb::Error goes to the caller before the commit, and the transaction is left
    // to its destructor.
    st.execute();
    // Field 0 is DESCRIZIONE, the only selected column; the rows come in ORDER BY DESCRIZIONE
    // order.
    for (; !st.eof(); st.next()) voci << QString::fromStdString(st.field(0).asString());
    st.close();
    tr.commit();
    return voci;
}

}  // namespace qg
