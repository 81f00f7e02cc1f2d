/*
 * Compares a table with another in the same or a second database and writes the unmatched rows to
 * standard output. Rows are ";"-separated lines under a header of column names.
 * ComparazioneTabelle calls back once per distinct row with its count; the callback writes the row
 * that many times, and its return value lets a stop end the comparison.
 */
#include "core/batch/ComandoCompara.h"

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/batch/UscitaRighe.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/compare/ComparazioneTabelle.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

namespace {

// Splits a comma list, trimming each name and dropping empty ones: " A, ,B" gives ["A","B"].
QStringList elenco(const QString& testo) {
    QStringList out;
    for (const QString& c : testo.split(u',', Qt::SkipEmptyParts)) {
        const QString t = c.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

}  // namespace

int EseguiComandoCompara(const OpzioniBatch& o, ContestoBatch& contesto) {
    for (const char* opzione : {"--db", "--tabella", "--con", "--campi"})
        if (!o.ha(QString::fromLatin1(opzione)))
            return contesto.usoErrato(QStringLiteral("Manca ") + QString::fromLatin1(opzione));
    if (!o.posizionali.isEmpty())
        return contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    RichiestaComparazione r;
    r.tabella = o.valore(QStringLiteral("--tabella"));
    const QString con = o.valore(QStringLiteral("--con"));
    // The last ":" separates the table, so a database name with its own colon stays whole.
    // "srv:/dati/x.fdb:CLIENTI" opens "srv:/dati/x.fdb" and compares with CLIENTI. Without any
    // ":", lastIndexOf gives -1 and mid(0) keeps the whole text as the table name.
    const qsizetype duepunti = con.lastIndexOf(u':');
    const QString db2 = duepunti < 0 ? QString() : con.left(duepunti);
    r.tabellaComp = con.mid(duepunti + 1);
    r.campi = elenco(o.valore(QStringLiteral("--campi")));
    r.conferma = o.ha(QStringLiteral("--conferma")) ? elenco(o.valore(QStringLiteral("--conferma")))
                                                     : r.campi;
    if (r.tabella.isEmpty() || r.tabellaComp.isEmpty() || r.campi.isEmpty())
        return contesto.usoErrato(QStringLiteral("Indicare le tabelle e almeno un campo"));

    fb::Database db, altro;
    if (!contesto.apriDatabase(db, o.valore(QStringLiteral("--db")))) return Fallimento;
    if (!db2.isEmpty() && !contesto.apriDatabase(altro, db2)) return Fallimento;
    // With no second database named, both sides use the same connection.
    fb::Database& comp = db2.isEmpty() ? db : altro;

    Progress& progress = contesto.progress();
    UscitaRighe uscita(contesto.out());
    std::string riga;
    try {
        ComparazioneTabelle comparazione(db, comp, progress);
        bool intestazione = false;
        const auto esito = comparazione.confronta(
            r, [&](const std::vector<fb::Value>& valori, qint64 volte) {
                // The header is written when the first row arrives, or after the comparison when
                // no row came. A comparison that stops on different structures before any row
                // therefore writes nothing.
                if (!intestazione) {
                    uscita.riga(comparazione.colonne());
                    intestazione = true;
                }
                riga.clear();
                for (size_t i = 0; i < valori.size(); ++i) {
                    if (i) riga += ';';
                    UscitaRighe::appendi(riga, valori[i]);
                }
                riga += '\n';
                // The line is built once and written volte times, once per duplicate.
                for (qint64 v = 0; v < volte; ++v) contesto.out() << riga;
                return !progress.stopRequested();
            });
        if (esito == ComparazioneTabelle::Esito::TracciatiDiversi) {
            contesto.prompter().warning(kTracciatiDiversi);
            return Fallimento;
        }
        if (!intestazione) uscita.riga(comparazione.colonne());
        contesto.out().flush();
        if (esito == ComparazioneTabelle::Esito::Interrotta) return Fallimento;
    } catch (const fb::Error& e) {
        contesto.prompter().error(QString::fromStdString(e.text()));
        return Fallimento;
    }
    return Successo;
}

}  // namespace qg
