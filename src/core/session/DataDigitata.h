#pragma once
// The reformatting of a date being typed into a date-entry box, towards "dd/mm/yyyy":
// after two characters the day gets its slash, after five the month, and a two-digit
// year after eight characters becomes a four-digit one.
#include <QString>

namespace qg {

struct RiformattazioneData {
    enum class Esito { Invariato, Cambiato, Errore };
    Esito esito = Esito::Invariato;
    QString testo;            // the new text (the old one unless Cambiato)
    int inizioSelezione = 0;  // Errore: what to select
    int lunghezzaSelezione = 0;
};

// What the box does with its text after a key release. Cambiato puts the caret at
// the end; Errore selects the wrong part ("errore1": all, "errore2": characters 4 to
// 6, "errore3": characters 7 to 9).
RiformattazioneData RiformattaDataDigitata(const QString& testo);

// The number made of the digits "0" to "9" of the text, 0 when it has none.
int NumeroDaCifre(const QString& testo);

}  // namespace qg
