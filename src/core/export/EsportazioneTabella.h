#pragma once
// The "Tabella Interbase" route: a new table of the query's database with the
// visible fields of the result (same names, types and sizes), filled with the
// result's rows. The name, in upper case, is checked against what the server accepts
// first; an existing table whose name begins with "TMP" may be replaced after a
// question, any other is refused. A table that fails while it is being filled is
// dropped again, and so is one whose filling the person stops ("Interrompi" cancels
// the server's statement at once).
#include <QString>

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class Progress;
class SorgenteEsportazione;

inline const QString kTabellaTerminata =
    QStringLiteral("Export su tabella in formato interbase terminato");

class EsportazioneTabella {
public:
    EsportazioneTabella(fb::Database& db, Prompter& prompter, Progress& progress)
        : db_(&db), prompter_(&prompter), progress_(&progress) {}

    // The folder where the failing statement is saved as "dbprobe.sql".
    void setCartellaProbe(const QString& cartella) { cartellaProbe_ = cartella; }

    // True when the table was made and filled (after the system's message).
    bool esegui(SorgenteEsportazione& sorgente, const QString& nome);

    // The longest table name the server accepts.
    int lunghezzaMassimaNome();

private:
    enum class Riempimento { Riempita, Fallita, Interrotta };

    bool esiste(const QString& nome);
    void ddl(const QString& sql);
    Riempimento riempiDaServer(SorgenteEsportazione& sorgente, const QString& nome,
                               const QStringList& colonne);
    Riempimento riempiRigaPerRiga(SorgenteEsportazione& sorgente, const QString& nome,
                                  const QStringList& colonne, const QList<int>& indici);
    void salvaProbe(const QString& sql);

    fb::Database* db_;
    Prompter* prompter_;
    Progress* progress_;
    QString cartellaProbe_;
};

}  // namespace qg
