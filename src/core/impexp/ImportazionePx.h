#pragma once
// "Importazione Tabelle BDE": whole Paradox tables brought into the company database.
// Each table is registered in STOBDE (RegistroBde) under the name of its Firebird
// version; "Importa" creates that table from the Paradox structure and fills it,
// "Acq. Dati" fills a Firebird table that exists already.
//
// Both first read every Paradox row, writing nothing, and convert each value whose
// conversion can fail (BCD numbers), so that a value the Firebird column cannot hold is reported before
// anything changes; the rows are then read and converted again as they are loaded (held in
// memory they would cost as much as the load). Rows are bound as typed values through the
// row loader, in one transaction with the date of the acquisition; the first refused row
// stops the copy and undoes it whole.
//
// A first import creates the table and loads it directly; on failure the new table is
// dropped again. A re-import never risks the version that is there: the rows go first
// into a staging table of this attachment ("TMP_BDE_<n>"); only once it holds every row,
// counted, the old version is dropped and the new one created and filled from it. When
// that last step fails the staging table is kept and named in the message.
//
// The Paradox folder of a record is a stored path, mapped through [PercorsiLinux].
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/common/Paths.h"
#include "core/impexp/RegistroBde.h"
#include "fb/Kind.h"
#include "fb/Value.h"

namespace fb {
class Database;
class Transaction;
}  // namespace fb
namespace px {
class ParadoxTable;
}

namespace qg {

class Prompter;
class Progress;

class ImportazionePx {
public:
    enum class Esito { NonAvviata, Interrotta, Fallita, Completata };

    ImportazionePx(fb::Database& db, Prompter& prompter, Progress& progress,
                   Paths::Mapping mappatura = {});

    // "Aggiungi ID (chiave)" and "Crea indici secondari".
    void setAggiungiId(bool si) { aggiungiId_ = si; }
    void setIndiciSecondari(bool si) { indiciSecondari_ = si; }
    // Whether "Confermare l'importazione?" and "Procedere con l'acquisizione dei dati?"
    // are asked (the command line has answered them).
    void setChiediConferma(bool si) { chiediConferma_ = si; }
    // Called with the record number before each row goes to the database; an fb::Error
    // it throws fails that row as the server would.
    void setGuasto(std::function<void(qint64)> guasto) { guasto_ = std::move(guasto); }

    RegistroBde& registro() { return registro_; }

    // "Nuovo": asks for the Paradox file and the Firebird name and registers them; the
    // new record's ID, nothing when the person gave up.
    std::optional<int> nuovoRecord(const QString& cartellaIniziale = {});
    // Registers a file (its full local path) under a Firebird name. When a table of
    // that name exists the person is asked whether to register it all the same.
    std::optional<int> registra(const QString& percorsoFile, const QString& tabellaFdb);
    // "Elimina" and "Elimina FDB"; true when something was deleted.
    bool elimina(int id);
    bool eliminaFdb(int id);
    // "Importa" and "Acq. Dati".
    Esito importa(int id);
    Esito acquisisci(int id);
    // Rows written by the last import or acquisition.
    qint64 righe() const { return righe_; }

    // The first rows of a table for the window's previews, values as text.
    struct Anteprima {
        QStringList colonne;
        std::vector<QStringList> righe;
    };
    // The record's Paradox table; false when it cannot be opened.
    bool anteprimaBde(const RecordBde& r, int massimo, Anteprima& out);
    // "SELECT * FROM " and the Firebird version's name; throws fb::Error.
    Anteprima anteprimaFdb(const QString& tabella, int massimo);

    // The record's Paradox folder on this machine.
    QString cartellaLocale(const RecordBde& r) const;
    // The Firebird name proposed for a Paradox file: without its last three characters,
    // upper case ("art.db" -> "ART").
    static QString nomeProposto(const QString& filePx);
    // "<nome>_PK" and "<indice>_<tabella>", upper case, cut to 31 characters.
    static QString nomeChiave(const QString& tabella);
    static QString nomeIndice(const QString& indice, const QString& tabella);

private:
    struct Colonna {
        int campo = -1;  // the Paradox field, -1 for the added ID
        QString nome;    // as the Firebird table names it
        fb::ColumnType tipo;
        bool chiave = false;
    };
    using Riga = std::vector<fb::Value>;

    bool apri(const RecordBde& r, px::ParadoxTable& tabella, QString* errore);
    std::vector<Colonna> colonne(const px::ParadoxTable& tabella) const;
    // CREATE TABLE (with the key, constraint named or not) and, when asked, the indexes.
    QStringList ddl(const px::ParadoxTable& tabella, const std::vector<Colonna>& colonne,
                    const QString& nome, bool nomeVincolo, bool conIndici);
    // The values of the current record, in column order.
    void converti(const px::ParadoxTable& tabella, const std::vector<Colonna>& colonne,
                  qint64 numero, Riga& riga) const;
    // The first pass, writing nothing: every value whose conversion depends on it converted
    // (no pass when there are none); the record count. False (after the message) on a value that
    // does not convert, or a stop.
    bool controlla(px::ParadoxTable& tabella, const std::vector<Colonna>& colonne, qint64& righe);
    // The second pass: every record converted again and loaded in `tr`; false with the
    // message to show (empty after a stop).
    bool carica(fb::Transaction& tr, const QString& tabella, const std::vector<Colonna>& colonne,
                px::ParadoxTable& origine, qint64 totali, QString& errore);
    bool eseguiDdl(const QStringList& istruzioni, QString& errore);
    bool eliminaTabella(const QString& tabella, QString& errore);
    QString nomeAppoggio();
    Esito fallita(const QString& testo);
    void percento(qint64 fatti, qint64 totali, int base, int ampiezza);

    fb::Database* db_;
    Prompter* prompter_;
    Progress* progress_;
    Paths::Mapping mappatura_;
    RegistroBde registro_;
    bool aggiungiId_ = false;
    bool indiciSecondari_ = false;
    bool chiediConferma_ = true;
    bool interrotta_ = false;
    std::function<void(qint64)> guasto_;
    qint64 righe_ = 0;
    int percento_ = -1;
};

}  // namespace qg
