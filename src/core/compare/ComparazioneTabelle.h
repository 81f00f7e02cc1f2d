#pragma once
// The rows of one table that have no counterpart in another table of the same
// structure, possibly in another database ("Comparazione Tabelle").
//
// A row of the reported side has a counterpart on the other side when every
// comparison field holds the same value on both. The other side is read once, forward
// only, and its comparison values go into a hash that holds, per value, how many rows
// carry it and how many of those have every confirmation field NULL; the reported side
// is then streamed and each row is emitted
//   - once when it has no counterpart (or a comparison field of its own is NULL);
//   - otherwise once per counterpart whose confirmation fields are all NULL, or once
//     per counterpart when there are no confirmation fields,
// which is what a LEFT JOIN on the comparison fields with "IS NULL" on the
// confirmation fields gives. Nothing is copied, indexed or joined in either database.
//
// Values are compared by value, as the principal table's column types hold them:
// integers as 64-bit integers, NUMERIC/DECIMAL as scaled integers, floats and dates
// exactly, text without its trailing blanks (upper-cased when the principal column's
// collation ignores case); NULL never matches. A field of the other table of another
// type is converted exactly to the principal's type; a value that does not convert
// exactly matches nothing.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "fb/Kind.h"
#include "fb/Value.h"

namespace fb {
class Database;
}

namespace qg {

class Progress;

inline const QString kTracciatiDiversi =
    QStringLiteral("I tracciati delle 2 tabelle non corrispondono");

struct RichiestaComparazione {
    QString tabella;       // the principal table, in the principal database
    QString tabellaComp;   // the comparison table, in the comparison database
    QStringList campi;     // comparison fields (at least one)
    QStringList conferma;  // confirmation fields, possibly none
    // "Della Tabella Di comparazione": the comparison table's rows are reported,
    // confirmation fields read on the principal table.
    bool dellaComparazione = false;
};

class ComparazioneTabelle {
public:
    enum class Esito { Completata, TracciatiDiversi, Interrotta };
    // The reported rows, each with the number of times it is emitted (>= 1); false
    // stops the comparison.
    using Uscita = std::function<bool(const std::vector<fb::Value>& riga, qint64 volte)>;

    ComparazioneTabelle(fb::Database& principale, fb::Database& comparazione, Progress& progress);

    // Same number of fields with the same names in the same positions.
    static bool tracciatiUguali(fb::Database& principale, const QString& tabella,
                                fb::Database& comparazione, const QString& tabellaComp);

    // The column names of the reported side, set by confronta() before the first row.
    const QStringList& colonne() const { return colonne_; }
    // The reported side's column types, in the same order.
    const std::vector<fb::ColumnType>& tipi() const { return tipi_; }
    // Called once the structures are checked, before any row is read: where the rows
    // go can be made ready from colonne() and tipi().
    void setPrimaDelleRighe(std::function<void()> f) { primaDelleRighe_ = std::move(f); }
    // Server errors are thrown as fb::Error; an unknown field name too.
    Esito confronta(const RichiestaComparazione& richiesta, const Uscita& uscita);
    // Rows emitted by the last comparison (counting repetitions).
    qint64 righe() const { return righe_; }

private:
    fb::Database* p_;
    fb::Database* c_;
    Progress* progress_;
    QStringList colonne_;
    std::vector<fb::ColumnType> tipi_;
    std::function<void()> primaDelleRighe_;
    qint64 righe_ = 0;
};

}  // namespace qg
