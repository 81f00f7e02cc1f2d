#pragma once
// "&Campi visibili": which fields of the main table and of each joined table have a
// row in the definition. Per field a state: 2 = its row is shown or has a condition
// (it cannot change), 1 = a hidden row without condition, 0 = no row. The rebuild
// keeps the rows of unmarked tables, the join and link rows, and for marked tables
// one row per field in state 1 or 2, in field order.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/query/RigaDefinizione.h"

namespace qg {

inline const QString kSelezionareTabella =
    QStringLiteral("Selezionare almeno una tabella per proseguire");

class CampiVisibili {
public:
    struct Tabella {
        QString nome;
        QString alias;  // empty for the main table
        bool marcata = false;
    };
    struct Voce {
        int tabella = 0;     // index in tabelle()
        QString campo;       // empty on a table's header line
        int stato = 0;
        QString testo() const;  // what the list shows
    };

    // `campiDi` gives the fields of a table in catalogue order.
    CampiVisibili(const Definizione& def, const QString& tabellaPrincipale,
                  std::function<QStringList(const QString&)> campiDi);

    QList<Tabella>& tabelle() { return tabelle_; }
    void commutaTabella(int i);
    // "&Mostra campi": the lines of the marked tables; kSelezionareTabella when none
    // is marked ("" otherwise).
    QString mostraCampi();
    const QList<Voce>& voci() const { return voci_; }
    QString testoVoce(int i) const;

    // F3 or double click: 1 <-> 0; header lines and state 2 do not change.
    void commuta(int voce);
    void tuttoVisibile();
    void tuttoInvisibile();

    // "Aggiorna e chiudi": the definition rebuilt and renumbered from 1.
    Definizione ricostruisci() const;

private:
    QString nomeRiga(int tabella, const QString& campo) const;
    int stato(int tabella, const QString& campo) const;

    Definizione def_;
    std::function<QStringList(const QString&)> campiDi_;
    QList<Tabella> tabelle_;
    QList<QStringList> campi_;
    QList<Voce> voci_;
};

}  // namespace qg
