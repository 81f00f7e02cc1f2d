#pragma once
// One origin line of a supplier file turned into the values of an output line, by the
// definitions of its conversion script. Numbers and dates are checked in the system's
// fixed formats: a value that does not read is an anomaly and becomes "0" (numbers) or
// empty (dates); every value is otherwise written as the origin holds it. The values
// go to a semicolon writer, whose separator replacement turns any ';' a value still
// holds into the replacement text; the line ends with an empty value, so that every
// column, the last one included, is followed by ';'.
#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/impexp/ScriptConversione.h"

namespace qg {

class TFileCSVWrite;

class ConvertitoreRighe {
public:
    // `sostituto`: the text that replaces ';' inside a fixed-length text.
    ConvertitoreRighe(const ScriptConversione& script, QString sostituto);

    // Sets the line's values on the writer (ClearValues first) and appends the line's
    // anomalies; `numero` is the line's number in the anomaly texts.
    void converti(QStringView riga, qint64 numero, TFileCSVWrite& w, QStringList& anomalie);
    // The header line: every NomeCampo, then the empty last value.
    void intestazione(TFileCSVWrite& w) const;

private:
    // The column's value: a view into the line, the definition or `scratch_`.
    QStringView lunghezzaFissa(const DefinizioneConversione& d, QStringView riga, qint64 numero,
                               QStringList& anomalie);
    QStringView puntoEVirgola(const DefinizioneConversione& d, qint64 numero,
                              QStringList& anomalie);
    // A number or a date read with blanks removed; an anomaly when it does not read.
    QStringView controllato(const DefinizioneConversione& d, QStringView valore, qint64 numero,
                            QStringList& anomalie);

    const ScriptConversione* script_;
    QString sostituto_;
    QList<QStringView> voci_;
    QString scratch_;
};

namespace Conversione {

// "Riga n. 2, Colonna PREZZO, Il dato: "0001x,50" non è numerico"
QString anomalia(qint64 riga, const QString& colonna, const QString& dato, const QString& coda);
// l characters from position s (from 1) of a text, by the rules of the interval forms:
// empty when the text is shorter than s; with `parola` the slice does not cut the
// first word (it starts on the separator before it) or the last one (it ends before
// it, one character at least).
QString intervallo(QStringView valore, int s, int l, DefinizioneConversione::Parola parola);

}  // namespace Conversione

}  // namespace qg
