/*
 * Keeps named sets of field associations in two tables: a header in STOASSIMPT (code, title,
 * origin and destination table) and its rows in STOASSIMPR, keyed by header code and N. salva
 * creates the tables when missing, numbers the header one above the highest code and writes header
 * and rows in a single transaction. leggi reads one set back ordered by N, and elimina removes
 * rows and header together. creaTabelle, salva and elimina catch fb::Error and show it through
 * Prompter, while elenco and leggi let it reach the caller.
 */
#include "core/impexp/StoricoAssociazioni.h"

#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg::StoricoAssociazioni {

namespace {

// QString::toStdString yields UTF-8, hence the name.
std::string utf8(const QString& s) { return s.toStdString(); }
// A NULL column reads as empty text, and trimming drops the blanks a CHAR value may carry.
QString testo(fb::Field f) { return f.isNull() ? QString() : QString::fromStdString(f.asString()).trimmed(); }

// Counts catalogue rows with that exact name, so the name must be passed as the catalogue stores
// it, which here means upper case.
bool esiste(fb::Database& db, fb::Transaction& tr, const char* tabella) {
    fb::Statement st(db, tr);
    st.setSql("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME");
    st.param("NOME").setString(tabella);
    st.execute();
    return st.field(0).asInt64() > 0;
}

// This is the SQLCODE Firebird reports for a duplicate primary or unique key.
constexpr int kViolazioneChiave = -803;

}  // namespace

bool creaTabelle(fb::Database& db, Prompter& prompter) {
    struct Tabella {
        const char* nome;
        const char* ddl;
    };
    static const Tabella tabelle[] = {
        {"STOASSIMPT",
         "CREATE TABLE STOASSIMPT (CODICE INTEGER NOT NULL, TITOLO VARCHAR(40),"
         " TABELLAORIGINE VARCHAR(31), TABELLADESTINAZIONE VARCHAR(31),"
         " CONSTRAINT STOASSIMPT_PK PRIMARY KEY (CODICE))"},
        {"STOASSIMPR",
         "CREATE TABLE STOASSIMPR (CODICETESTATA INTEGER NOT NULL, N INTEGER NOT NULL,"
         " CAMPOORIGINE VARCHAR(33), CAMPODESTINAZIONE VARCHAR(33), CAMPODESTINAZIONE2 VARCHAR(33),"
         " CONSTRAINT STOASSIMPR_PK PRIMARY KEY (CODICETESTATA, N))"},
    };
    // Each table is checked and created in its own transaction, committed before the next one. The
    // first failure is shown and returns false, and any table already created stays in place.
    for (const Tabella& t : tabelle) {
        try {
            fb::Transaction tr(db);
            tr.start();
            if (!esiste(db, tr, t.nome)) {
                fb::Statement st(db, tr);
                st.setSql(t.ddl);
                st.execute();
            }
            tr.commit();
        } catch (const fb::Error& e) {
            prompter.error(QStringLiteral("Errore interno di CREATE: impossibile creare la tabella ") +
                           QString::fromLatin1(t.nome) + u'\n' + QString::fromStdString(e.text()));
            return false;
        }
    }
    return true;
}

int salva(fb::Database& db, Prompter& prompter, const QString& origine,
          const QString& destinazione, const std::vector<AssociazioneCampi>& associazioni) {
    // The three checks run in this order and only the first failing one is shown. A return of 0
    // tells the caller nothing was saved, since codes written here start at 1.
    if (origine.isEmpty()) {
        prompter.warning(QStringLiteral("Si prega di specificare una tabella origine"));
        return 0;
    }
    if (destinazione.isEmpty()) {
        prompter.warning(QStringLiteral("Si prega di specificare una tabella destinazione"));
        return 0;
    }
    if (associazioni.empty()) {
        prompter.warning(QStringLiteral("Si prega di inserire almeno un'associazione"));
        return 0;
    }
    QString titolo;
    // Cancelling the title box saves nothing, and an empty title is stored as "Titolo mancante".
    if (!prompter.inputText(QStringLiteral("Nuovo set associazioni"),
                            QStringLiteral("Inserire un titolo"), titolo))
        return 0;
    if (titolo.isEmpty()) titolo = QStringLiteral("Titolo mancante");
    // The tables are made sure to exist before the first query touches them.
    if (!creaTabelle(db, prompter)) return 0;
    for (int tentativo = 0;; ++tentativo) {
        try {
            fb::Transaction tr(db);
            tr.start();
            fb::Statement massimo(db, tr);
            massimo.setSql("SELECT MAX(CODICE) FROM STOASSIMPT");
            massimo.execute();
            // On an empty table MAX gives NULL, so the first code is 1; otherwise it is the
            // highest code plus one, so codes 1, 2 and 5 give 6.
            const int codice = massimo.field(0).isNull() ? 1 : int(massimo.field(0).asInt64()) + 1;
            massimo.close();
            fb::Statement t(db, tr);
            t.setSql("INSERT INTO STOASSIMPT (CODICE,TITOLO,TABELLAORIGINE,TABELLADESTINAZIONE)"
                     " VALUES (:CODICE, :TITOLO, :ORIGINE, :DESTINAZIONE)");
            t.param("CODICE").setInt(codice);
            // The title is cut to 40 characters to fit TITOLO VARCHAR(40).
            t.param("TITOLO").setString(utf8(SqlText::systemLabel(titolo).left(40)));
            t.param("ORIGINE").setString(utf8(origine));
            t.param("DESTINAZIONE").setString(utf8(destinazione));
            t.execute();
            fb::Statement r(db, tr);
            r.setSql("INSERT INTO STOASSIMPR (CODICETESTATA,N,CAMPOORIGINE,CAMPODESTINAZIONE,"
                     "CAMPODESTINAZIONE2) VALUES (:CODICE, :N, :ORIGINE, :DESTINAZIONE, :DESTINAZIONE2)");
            // The statement is prepared once, and each row only sets its parameters again before
            // execute.
            r.prepare();
            for (const AssociazioneCampi& a : associazioni) {
                r.param("CODICE").setInt(codice);
                r.param("N").setInt(a.n);
                r.param("ORIGINE").setString(utf8(a.campoOrigine));
                r.param("DESTINAZIONE").setString(utf8(a.campoDestinazione));
                // An empty second destination is stored as NULL rather than as empty text.
                if (a.campoDestinazione2.isEmpty())
                    r.param("DESTINAZIONE2").setNull();
                else
                    r.param("DESTINAZIONE2").setString(utf8(a.campoDestinazione2));
                r.execute();
            }
            tr.commit();
            return codice;
        } catch (const fb::Error& e) {
            // Another user took the code between the MAX and the INSERT: take the next.
            if (e.sqlcode() == kViolazioneChiave && tentativo < 5) continue;
            // Duplicate-key failures are retried at most five times, six attempts in all; any
            // other error, or a sixth duplicate, is shown and the function returns 0.
            prompter.error(QStringLiteral("Errore interno di INSERT: impossibile inserire nello "
                                          "storico un nuovo set di associazioni\n") +
                           QString::fromStdString(e.text()));
            return 0;
        }
    }
}

// Lists headers only, ordered by code, with their associations left empty; leggi fills them in for
// a single set.
std::vector<SetAssociazioni> elenco(fb::Database& db) {
    std::vector<SetAssociazioni> set;
    fb::Transaction tr(db);
    tr.start();
    fb::Statement st(db, tr);
    st.setSql("SELECT CODICE, TITOLO, TABELLAORIGINE, TABELLADESTINAZIONE FROM STOASSIMPT"
              " ORDER BY CODICE");
    st.execute();
    for (; !st.eof(); st.next())
        set.push_back({int(st.field(0).asInt64()), testo(st.field(1)), testo(st.field(2)),
                       testo(st.field(3)), {}});
    st.close();
    tr.commit();
    return set;
}

std::optional<SetAssociazioni> leggi(fb::Database& db, int codice) {
    fb::Transaction tr(db);
    tr.start();
    fb::Statement t(db, tr);
    t.setSql("SELECT CODICE, TITOLO, TABELLAORIGINE, TABELLADESTINAZIONE FROM STOASSIMPT"
             " WHERE CODICE = :CODICE");
    t.param("CODICE").setInt(codice);
    t.execute();
    // An unknown code gives nothing.
    if (t.eof()) return std::nullopt;
    SetAssociazioni s{codice, testo(t.field(1)), testo(t.field(2)), testo(t.field(3)), {}};
    t.close();
    fb::Statement r(db, tr);
    r.setSql("SELECT N, CAMPOORIGINE, CAMPODESTINAZIONE, CAMPODESTINAZIONE2 FROM STOASSIMPR"
             " WHERE CODICETESTATA = :CODICE ORDER BY N");
    r.param("CODICE").setInt(codice);
    r.execute();
    for (; !r.eof(); r.next())
        s.associazioni.push_back({int(r.field(0).asInt64()), testo(r.field(1)), testo(r.field(2)),
                                  testo(r.field(3))});
    r.close();
    tr.commit();
    return s;
}

// Deletes the rows before their header, and commits only after both statements have run. A code
// with no header or rows deletes nothing and still returns true.
bool elimina(fb::Database& db, Prompter& prompter, int codice) {
    try {
        fb::Transaction tr(db);
        tr.start();
        for (const char* sql : {"DELETE FROM STOASSIMPR WHERE CODICETESTATA = :CODICE",
                                "DELETE FROM STOASSIMPT WHERE CODICE = :CODICE"}) {
            fb::Statement st(db, tr);
            st.setSql(sql);
            st.param("CODICE").setInt(codice);
            st.execute();
        }
        tr.commit();
        return true;
    } catch (const fb::Error& e) {
        prompter.error(QStringLiteral("Errore interno di DELETE: impossibile eliminare il set di "
                                      "associazioni corrente\n") +
                       QString::fromStdString(e.text()));
        return false;
    }
}

}  // namespace qg::StoricoAssociazioni
