#pragma once
// What the grid reads from its data source, whatever the kind: 0 a Firebird
// query, 1 a Firebird table, 2 an in-memory table. Rows are counted as fetched
// so far; more are read on demand.
#include <QString>
#include <QVariant>

namespace qg {

class GridSorgente {
public:
    enum class Genere { Testo, Numero, Data, DataOra, Blob, Altro };

    virtual ~GridSorgente() = default;
    virtual int tipo() const = 0;
    virtual bool aperta() const = 0;
    virtual void apri() = 0;
    virtual void chiudi() = 0;

    virtual int campi() const = 0;
    virtual QString nomeCampo(int campo) const = 0;
    // TABLE.FIELD when known, else empty.
    virtual QString origineCampo(int campo) const = 0;
    virtual Genere genere(int campo) const = 0;
    // A width in pixels fitting the field's declared size.
    virtual int larghezzaPredefinita(int campo) const = 0;

    virtual int righe() const = 0;
    virtual bool altreRighe() const = 0;
    virtual void leggiAltre(int quante) = 0;
    void leggiTutte() {
        while (altreRighe()) leggiAltre(4096);
    }
    // The value as the grid shows it (text in the system's formats), null for NULL.
    virtual QVariant valore(int riga, int campo) const = 0;
    QString testo(int riga, int campo) const { return valore(riga, campo).toString(); }
};

}  // namespace qg
