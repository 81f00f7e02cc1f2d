#pragma once
// The register of Paradox imports, table STOBDE of the company database: one record
// per Paradox table brought over, pairing the Paradox file with the name of its
// Firebird version and the date of the last acquisition. The table and its generator
// IDSTOBDE are created on first use. Every change is committed at once, except the
// date of an acquisition, which goes with the copied rows in the caller's transaction.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

struct RecordBde {
    int id = 0;
    QString tabellaFdb;   // NOMETABELLAFDB
    QString filePx;       // NOMETABELLAPX: the file name with its extension
    QString cartellaPx;   // PERCORSOTABELLAPX: the folder as stored, with its final separator
    QDate ultimaAcquisizione;
};

class RegistroBde {
public:
    enum class Stato { Presente, Cancellata, DaAcquisire };

    explicit RegistroBde(fb::Database& db);

    // Creates STOBDE and IDSTOBDE where missing (throws fb::Error on failure).
    void prepara();
    static QString istruzioneCreazione();

    // Every record by ID.
    std::vector<RecordBde> records();
    std::optional<RecordBde> record(int id);
    // The first record of that Firebird name (case ignored).
    std::optional<RecordBde> recordPerTabella(const QString& tabellaFdb);
    // A new record numbered from IDSTOBDE; its ID.
    int aggiungi(const QString& tabellaFdb, const QString& filePx, const QString& cartellaPx);
    void elimina(int id);
    // The date of the last acquisition, in the transaction of the copied rows.
    static void segnaAcquisizione(fb::Database& db, fb::Transaction& tr, int id, const QDate& data);

    // "PRESENTE", "CANCELLATA", "DA ACQUISIRE".
    Stato stato(const RecordBde& r);
    static QString testoStato(Stato s);

    // A user table of that name in RDB$RELATIONS.
    static bool esisteTabella(fb::Database& db, const QString& tabella);
    // Its rows.
    static qint64 righe(fb::Database& db, const QString& tabella);

private:
    fb::Database* db_;
};

}  // namespace qg
