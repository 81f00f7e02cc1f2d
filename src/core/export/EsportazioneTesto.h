#pragma once
// The text route ("Formato Testo", and the first stage of "Excel L" and "Excel L
// testo"): a header line (plain or qualified, or none), then one line per row of
// the visible fields, delimited by the separator or padded to fixed widths. CP1252
// with CR LF.
//
// A delimited value is never cut to its column width and a separator inside a text
// value is written as "," (as ";" when the separator is ","), so text never shifts
// the columns of a line; numbers, dates and times are written as formatted. In
// fixed-width mode each value is cut and padded to the column width.
#include <QString>
#include <QVariant>

#include "core/export/CampoEsportazione.h"
#include "core/export/OpzioniEsportazione.h"

namespace qg {

class Progress;
class SorgenteEsportazione;

class EsportazioneTesto {
public:
    explicit EsportazioneTesto(Progress& progress) : progress_(&progress) {}

    // Writes the file at `percorso` (directly: the caller names a temporary file),
    // at most `righeDati` records (-1: all). False when the person stopped it; file
    // errors throw fb::Error.
    bool scrivi(SorgenteEsportazione& sorgente, const OpzioniEsportazione& opzioni,
                const QString& percorso, qint64 righeDati = -1);
    qint64 righeScritte() const { return righe_; }

    // What a separator inside a text value becomes: "," unless the separator is ",",
    // then ";".
    static QString sostitutoSeparatore(const QString& separatore);
    // "*I_Codice": "*" for a required field, the type code, "_", the label.
    static QString intestazioneQualificata(const CampoEsportazione& campo);
    // The text the grid edits for a value: numbers with ",", dates dd/MM/yyyy.
    static QString testoModifica(const CampoEsportazione& campo, const QVariant& valore);
    // One cell of a data line.
    static QString cella(const CampoEsportazione& campo, const QVariant& valore,
                         const OpzioniEsportazione& opzioni);

private:
    Progress* progress_;
    qint64 righe_ = 0;
};

}  // namespace qg
