/*
 * Runs the batch xml command. It checks for the single verb and the three required options, opens
 * the database and the table as a SorgenteXmlTabella, and builds a TImpExpXmlForm with root
 * "<T>DB" and record "<T>". Export writes the whole table to the file. Import reads the file's
 * records and feeds their non-computed columns to a CaricatoreRighe inside one transaction, then
 * commits unless loading was cut short, and only then reports each refused record. Success
 * requires a clean write, or an import with no refused record.
 */
#include "core/batch/ComandoXml.h"

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/bulk/CaricatoreRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/xml/SorgenteXmlTabella.h"
#include "core/xml/TImpExpXmlForm.h"
#include "fb/Database.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

// Indentation of the written XML, in blanks per level.
constexpr int kRientro = 3;

int esporta(TImpExpXmlForm& xml, const QString& file, Prompter& prompter) {
    if (!xml.WriteXmlByPath(file)) {
        prompter.error(xml.errore());
        return Fallimento;
    }
    prompter.info(QStringLiteral("Salvataggio completato con successo di: ") + file + u'!');
    return Successo;
}

int importa(TImpExpXmlForm& xml, const SorgenteXmlTabella& tabella, const QString& file,
            fb::Database& db, ContestoBatch& contesto) {
    Prompter& prompter = contesto.prompter();
    if (!xml.OpenXmlByPath(file)) {
        prompter.error(xml.errore());
        return Fallimento;
    }
    // The records are read only after the document has opened; either step failing reports the
    // form's own error.
    const std::optional<TabellaXml> letti = xml.GetImportRecords(file);
    if (!letti) {
        prompter.error(xml.errore());
        return Fallimento;
    }
    // Computed fields are read but not written.
    QStringList colonne;
    std::vector<size_t> posizioni;
    // posizioni maps each written column to its index in the record, e.g. columns A, B (computed),
    // C give colonne A, C and posizioni 0, 2.
    for (size_t i = 0; i < tabella.colonne().size(); ++i)
        if (!tabella.colonne()[i].calcolata) {
            colonne << tabella.colonne()[i].nome;
            posizioni.push_back(i);
        }
    // One transaction: the records the server takes are kept together, each one it
    // refuses is reported; a stop keeps none.
    fb::Transaction tr(db, fb::TransactionOptions::concurrency().lockTimeout(10));
    tr.start();
    CaricatoreRighe caricatore(db, tr, tabella.nome(), colonne);
    caricatore.setProgress(&contesto.progress());
    const qint64 totale = qint64(letti->righe().size());
    // A single buffer, refilled in place for every record.
    std::vector<fb::Value> valori(posizioni.size());
    qint64 n = 0;
    for (const TabellaXml::Riga& r : letti->righe()) {
        for (size_t k = 0; k < posizioni.size(); ++k) valori[k] = r[posizioni[k]];
        // n is the 1-based record number, passed as the record's label; a false return stops
        // reading further records.
        if (!caricatore.aggiungi(valori, ++n)) break;
        // The percentage comes from records handled, e.g. 3 of 8 gives 37. With no records the
        // loop never runs, so totale is never 0 here.
        contesto.progress().setPercent(int(n * 100 / totale));
    }
    // When termina fails, the whole transaction is rolled back, so nothing from the file is kept.
    if (!caricatore.termina()) {
        tr.rollback();
        prompter.error(kOperazioneInterrotta);
        return Fallimento;
    }
    tr.commit();
    // Refused records are reported only after the commit; the accepted ones stay in the table.
    for (const RigaRifiutata& r : caricatore.rifiutate())
        prompter.error(QStringLiteral("Record %1 non importato:\n").arg(r.etichetta) + r.messaggio);
    prompter.info(QStringLiteral("Importati %1 record su %2 nella tabella %3")
                      .arg(caricatore.conteggi().inserite)
                      .arg(totale)
                      .arg(tabella.nome()));
    // Any refused record makes the command fail, even though the other records are committed.
    return caricatore.rifiutate().empty() ? Successo : Fallimento;
}

}  // namespace

int EseguiComandoXml(const OpzioniBatch& o, ContestoBatch& contesto) {
    // Exactly one positional argument is allowed, and it must be the verb.
    if (o.posizionali.size() != 1 || (o.posizionali[0] != QLatin1String("esporta") &&
                                      o.posizionali[0] != QLatin1String("importa")))
        return contesto.usoErrato(QStringLiteral("Indicare esporta oppure importa"));
    // Each missing option gets its own usage error, checked in this order.
    for (const char* opzione : {"--db", "--tabella", "--file"})
        if (!o.ha(QLatin1String(opzione)))
            return contesto.usoErrato(QStringLiteral("Manca ") + QLatin1String(opzione));
    fb::Database db;
    if (!contesto.apriDatabase(db, o.valore(QStringLiteral("--db")))) return Fallimento;
    SorgenteXmlTabella tabella(db, o.valore(QStringLiteral("--tabella")));
    if (!tabella.aperta()) {
        contesto.prompter().error(tabella.errore());
        return Fallimento;
    }
    auto xml = TImpExpXmlForm::crea(contesto.prompter(), kRientro, tabella.nome(),
                                    tabella.nome() + QStringLiteral("DB"), &tabella);
    const QString file = o.valore(QStringLiteral("--file"));
    return o.posizionali[0] == QLatin1String("esporta")
               ? esporta(*xml, file, contesto.prompter())
               : importa(*xml, tabella, file, db, contesto);
}

}  // namespace qg
