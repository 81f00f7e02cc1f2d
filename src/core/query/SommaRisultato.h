#pragma once
// "Calcolo somma": a numeric field of the result added up on the client over all its
// rows, without moving the current row, and shown in a message with thousands
// separators and two decimals ("1.234,50"); a total of 0 shows an empty message.
#include <QString>
#include <QStringList>

namespace qg {

class MotoreQuery;
class Prompter;

inline const QString kCaptionSomma = QStringLiteral("Calcolo somma");
inline const QString kTestoSomma = QStringLiteral("Selezionare il campo da sommare:");

class SommaRisultato {
public:
    SommaRisultato() = delete;

    // The summable fields of the result, in field order (the first is preselected).
    static QStringList campiSommabili(MotoreQuery& motore);
    // The total of a field over every row; NULLs count as nothing. 0 for an unknown
    // field or a closed result.
    static double somma(MotoreQuery& motore, const QString& campo);
    // "1.234,50"; empty for 0.
    static QString testo(double totale);
    // "&Calcola somma": the total shown in an information message.
    static void Calcola(MotoreQuery& motore, const QString& campo, Prompter& prompter);
};

}  // namespace qg
