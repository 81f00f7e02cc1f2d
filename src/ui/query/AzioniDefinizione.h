#pragma once
// The definition dialogs as the query window opens them: "&Aggiungi tabella",
// "E&limina tabella ", the keys F6 to F10 of the definition grid and "Elab.
// a&vanzate" with its actions. Each checks the window's refusals, runs its dialog on
// a copy of the definition and puts the changed rows back only on OK.
#include <QString>

#include "core/query/ModificaDefinizione.h"

namespace qg {

class TIBLQueryForm;

class AzioniDefinizione {
public:
    explicit AzioniDefinizione(TIBLQueryForm& form) : f_(&form) {}

    void AggiungiTabella();
    void EliminaTabella();
    void Range(int riga);        // F6
    void Formule(int riga);      // F7
    void AnniMesi(int riga);     // F8
    void EditorCondizione(int riga);  // F9
    void Valore(int riga);       // F10
    void ElaborazioniAvanzate();

    // How the dialogs treat the field of a row: date, number or text, by the type of
    // the field in the table the row reads.
    GenereCampo genereRiga(int riga);

private:
    bool rifiutaSeBloccata();
    bool rigaCampo(int riga) const;
    // Puts the changed definition back into the window.
    void sostituisci(const Definizione& nuova);
    void campiVisibili();
    void passiSuccessivi(int azione);

    TIBLQueryForm* f_;
};

}  // namespace qg
