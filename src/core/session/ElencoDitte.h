#pragma once
// The company list and the company pointer file: where the list of companies
// comes from ("DitteValide" of the fixed settings file, else the Paradox table
// NomiDit.db under the binaries directory), the next company of F12, and the
// rewriting of ditta.cfg.
#include <QString>
#include <QStringList>
#include <optional>

namespace qg {

class Prompter;
class TTabForm;

namespace ElencoDitte {

// "DitteValide" of section "STATUS MACCHINA" of the fixed settings file (the
// one that "c:\windows\" stands for), split as the system always split it:
// every comma ends an item (an empty one too), the text after the last comma
// counts only when not empty. Empty list when the key is empty or missing.
QStringList ditteValide();
QStringList divideDitteValide(const QString& valore);

// The "Descrizione" of every row of NomiDit.db in the folder binaries
// directory + "NomiDit", in that field's order. Throws on failure, after
// filling `letti` with what was read.
void leggiNomiDit(const TTabForm& sessione, QStringList& letti);

// The list of the company window: DitteValide, else NomiDit.db; a failure of
// the table shows "Attenzione: Errore durante l'apertura della tabella NOMIDIT.DB"
// and keeps what was read.
QStringList elenco(const TTabForm& sessione, Prompter& prompter);

// F12: the company after `attuale` in NomiDit.db's "Descrizione" order, the
// first after the last; nothing when `attuale` is not there or the table
// cannot be read.
std::optional<QString> dittaSuccessiva(const TTabForm& sessione, const QString& attuale);

// Rewrites "ditta.cfg" in the company directory with the name as its only line.
bool scriviDittaCfg(const TTabForm& sessione, const QString& ditta);

}  // namespace ElencoDitte
}  // namespace qg
