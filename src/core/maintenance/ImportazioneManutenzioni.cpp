/*
 * Imports the instructions of an already-read instruction file into a mode's table, then
 * optionally its chains. `preselezione` proposes which instructions to tick from their dates, and
 * `importa` takes that selection (or the user's edit of it) in file order. `importa` runs two
 * transactions in sequence. The first writes the instructions under fresh consecutive numbers and
 * records each file number's new number. The second replaces the table's chains with the file's
 * chains, rewritten through that record, so chains can only link instructions imported in this
 * same run.
 */
#include "core/maintenance/ImportazioneManutenzioni.h"

#include <QHash>

#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/maintenance/ArchivioManutenzioni.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

// Blanks and line breaks off both ends.
QString rifilato(const QString& s) {
    // Two indices close in from both ends, so a string made only of blanks ends up empty.
    qsizetype a = 0, b = s.size();
    auto vuoto = [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; };
    while (a < b && vuoto(s[a])) ++a;
    while (b > a && vuoto(s[b - 1])) --b;
    return s.mid(a, b - a);
}

}  // namespace

std::vector<bool> ImportazioneManutenzioni::preselezione(const FileIstruzioni::Contenuto& c,
                                                         const QDate& ultima) {
    std::vector<bool> out;
    for (const IstruzioneManutenzione& i : c.istruzioni)
        out.push_back(!ultima.isValid() || (i.data.isValid() && i.data > ultima));
    return out;
}

std::vector<int> ImportazioneManutenzioni::importa(ArchivioManutenzioni& archivio,
                                                   Prompter& prompter,
                                                   const FileIstruzioni::Contenuto& c,
                                                   const std::vector<bool>& selezione) {
    if (prompter.question(QStringLiteral("Sicuro di voler inserire i record selezionati?"),
                          Prompter::YesNo) != Prompter::Answer::Yes)
        return {};
    fb::Database& db = archivio.db();
    std::vector<int> nuovi;
    // Filled in the first transaction and read in the second; if two instructions share a file
    // number, the later one's new number wins.
    QHash<int, int> numeri;  // the file's number -> the new one
    {
        // The inner block ends this transaction's scope before the chains get their own
        // transaction, so a chain failure cannot undo instructions already committed.
        fb::Transaction tr(db, fb::TransactionOptions::concurrency().lockTimeout(10));
        try {
            tr.start();
            // Read inside the transaction, then increased locally: with a next code of 40 and
            // selected file numbers 7, 9 and 12, they are stored as 40, 41 and 42.
            int prossimo = archivio.prossimoCodice();
            for (size_t k = 0; k < c.istruzioni.size(); ++k) {
                // A selection shorter than the instruction list counts the missing entries as not
                // selected.
                if (k >= selezione.size() || !selezione[k]) continue;
                IstruzioneManutenzione i = c.istruzioni[k];
                numeri.insert(i.codice, prossimo);
                i.codice = prossimo++;
                // The comment is trimmed before the label conversion, so blanks and line breaks at
                // either end never reach the table.
                i.commento = SqlText::systemLabel(rifilato(i.commento));
                archivio.inserisci(tr, i);
                nuovi.push_back(i.codice);
            }
            tr.commit();
        } catch (const fb::Error& e) {
            // Nothing from this run stays in the table, so the empty result tells the caller that
            // no instruction was written.
            if (tr.active()) tr.rollback();
            prompter.error(QStringLiteral("Importazione delle manutenzioni fallita\n") +
                           QString::fromStdString(e.text()));
            return {};
        }
    }
    if (c.concatenamenti.empty()) return nuovi;
    if (prompter.question(QStringLiteral("Importare anche i concatenamenti? (I concatenamenti "
                                         "attualmente presenti verranno sovrascritti)"),
                          Prompter::YesNo) != Prompter::Answer::Yes)
        return nuovi;
    QStringList esclusi;
    fb::Transaction tr(db, fb::TransactionOptions::concurrency().lockTimeout(10));
    try {
        tr.start();
        fb::Statement del(db, tr);
        // The delete shares the inserts' transaction: if any insert fails, the rollback also
        // restores the chains that were there before.
        del.setSql((QStringLiteral("DELETE FROM ") + archivio.tabellaConc()).toStdString());
        del.execute();
        for (const Concatenamento& x : c.concatenamenti) {
            // Both ends must be instructions imported in this run; a file chain 3 -> 8 where only
            // 3 was selected is dropped, even if the table holds some instruction numbered 8.
            if (!numeri.contains(x.istruzione) || !numeri.contains(x.concatenata)) {
                esclusi << QString::number(x.istruzione) + QStringLiteral(" -> ") +
                               QString::number(x.concatenata);
                continue;
            }
            archivio.inserisci(tr, Concatenamento{numeri[x.istruzione], numeri[x.concatenata]});
        }
        tr.commit();
    } catch (const fb::Error& e) {
        if (tr.active()) tr.rollback();
        prompter.error(QStringLiteral("Importazione dei concatenamenti fallita\n") +
                       QString::fromStdString(e.text()));
        // Still the new numbers, because the instructions were committed in the first transaction.
        return nuovi;
    }
    if (!esclusi.isEmpty())
        prompter.warning(QStringLiteral("Concatenamenti non importati perché riferiti a istruzioni "
                                        "non importate:\r") +
                         esclusi.join(u'\r'));
    return nuovi;
}

}  // namespace qg
