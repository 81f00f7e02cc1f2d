#pragma once
// The lock of a query: a row "QUERY BLOCCATA" of kind 7, with an empty condition for
// a simple lock or the scrambled key for a key lock. The key itself is never stored:
// it is scrambled by a fixed routine and a typed key is checked by scrambling it the
// same way. The scrambled text is twelve upper-case hexadecimal digits, never empty,
// and never holds a word that the composer would read as a computed column.
#include <QString>

#include "core/query/RigaDefinizione.h"

namespace qg {

inline const QString kInserireChiave = QStringLiteral("Inserire una chiave");
inline const QString kChiaveSeiCaratteri =
    QStringLiteral("La chiave inserita deve essere composta da sei caratteri!");
inline const QString kChiaveCaratteriUguali =
    QStringLiteral("Impossibile inserire una chiave con tutti i caratteri uguali!");
inline const QString kChiaveErrata = QStringLiteral("Chiave Errata");
inline const QString kNuovaChiave = QStringLiteral("Nuova chiave corretta");
inline const QString kChiaveNonValida =
    QStringLiteral("Impossibile proseguire: Chiave non valida");

class BloccoQuery {
public:
    enum class Stato { Nessuno, Semplice, Chiave };

    explicit BloccoQuery(const Definizione& def);

    // The state read from the lock row.
    Stato stato() const { return stato_; }

    // The system's scrambling of a six-character key.
    static QString cripta(const QString& chiave);
    // The refusal of a key that cannot be one (empty, not six characters, all equal),
    // else "".
    static QString verificaFormato(const QString& chiave);

    // "&Accetta chiave". With a key lock the key is compared with the stored one:
    // equal makes it accepted (returns "" ), different gives kChiaveErrata. Without a
    // key lock a valid key is taken as the new key (returns kNuovaChiave). A key of
    // the wrong form gives its refusal.
    QString accetta(const QString& chiave);
    bool chiaveAccettata() const { return accettata_; }
    const QString& chiave() const { return chiave_; }

    // OK: the change from the current state to `nuovo`, applied to the definition.
    // "" when done (or nothing to do); kChiaveNonValida when the key is missing or
    // not accepted, and then nothing changes.
    QString applica(Definizione& def, Stato nuovo) const;

private:
    Stato stato_ = Stato::Nessuno;
    QString criptata_;
    QString chiave_;
    bool accettata_ = false;
};

}  // namespace qg
