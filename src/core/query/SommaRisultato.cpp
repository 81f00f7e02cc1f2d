/*
 * Sums a result column on the client. The engine's result is either a local in-memory table or a
 * server dataset, chosen by risultatoLocale, and both campiSommabili and somma follow that same
 * split. Calcola chains somma, testo and an information message.
 */
#include "core/query/SommaRisultato.h"

#include "core/common/Formats.h"
#include "core/common/Prompter.h"
#include "core/query/MotoreQuery.h"
#include "core/query/TotaliClasseCampo.h"
#include "fb/Dataset.h"

namespace qg {

QStringList SommaRisultato::campiSommabili(MotoreQuery& motore) {
    QStringList out;
    if (motore.risultatoLocale()) {
        const MemTable& t = motore.tabellaLocale();
        for (int i = 0; i < t.fieldCount(); ++i)
            if (sommabile(classeCampo(t.field(i).type))) out << t.field(i).name;
        return out;
    }
    fb::Dataset& ds = motore.risultato();
    // A closed dataset offers no fields.
    if (!ds.active()) return out;
    for (const fb::FieldDef& f : ds.fieldDefs())
        if (sommabile(classeCampo(f))) out << QString::fromStdString(f.name);
    return out;
}

double SommaRisultato::somma(MotoreQuery& motore, const QString& campo) {
    double totale = 0;
    if (motore.risultatoLocale()) {
        const MemTable& t = motore.tabellaLocale();
        const int c = t.fieldIndex(campo);
        // An unknown name gives index -1, so the total is 0.
        if (c < 0) return 0;
        for (int r = 0; r < t.rowCount(); ++r) {
            const QVariant v = t.value(r, c);
            if (!v.isNull()) totale += v.toDouble();
        }
        return totale;
    }
    fb::Dataset& ds = motore.risultato();
    if (!ds.active()) return 0;
    const int c = ds.fieldIndex(campo.toStdString());
    if (c < 0) return 0;
    // Fetched rows are read in place: the current row stays where it is.
    ds.fetchAll();
    for (int r = 0; r < ds.recordCount(); ++r)
        if (!ds.rowIsNull(r, c)) totale += ds.rowValue(r, c).asDouble();
    return totale;
}

QString SommaRisultato::testo(double totale) {
    // Only an exact 0 gives an empty text, so values that cancel out also show an empty message.
    if (totale == 0) return {};
    return Formats::formatNumber(totale, 2, true);
}

void SommaRisultato::Calcola(MotoreQuery& motore, const QString& campo, Prompter& prompter) {
    prompter.info(testo(somma(motore, campo)));
}

}  // namespace qg
