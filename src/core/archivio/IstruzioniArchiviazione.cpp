/*
 * Produces the XML maintenance file for archiving, in one of two kinds. Flag instructions add
 * FLAGARCHIVIAZIONE SMALLINT to each table that lacks it. Otherwise the instructions come from
 * GenerazioneManutenzioni, with generator and index counts sent to the memo. genera reads the
 * catalog, stops when no table outside the three excluded names remains, builds the instructions,
 * renders them with FileIstruzioni::xml, shows the document through the memo and saves it. It
 * returns true only after a successful save. Every other exit reports through the prompter and
 * returns false.
 */
#include "core/archivio/IstruzioniArchiviazione.h"

#include <set>

#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/maintenance/FileIstruzioni.h"
#include "core/maintenance/GenerazioneManutenzioni.h"
#include "core/schema/Catalogo.h"
#include "fb/Error.h"

namespace qg {

namespace {

const QString kFlag = QStringLiteral("FLAGARCHIVIAZIONE");

// These are the same three names Archiviazione skips when it picks tables.
bool esclusa(const QString& t) {
    return t == QLatin1String("TMP222") || t == QLatin1String("DBMANUT") ||
           t == QLatin1String("MANUTCONC");
}

}  // namespace

// Only emitted instructions take numbers, from 1 in table-name order. Example: A (has the flag),
// B, C give B = 1 and C = 2, with A added to giaPresenti when that list is given.
std::vector<IstruzioneManutenzione> IstruzioniArchiviazione::flag(const Catalogo& catalogo,
                                                                  const QDate& data,
                                                                  QStringList* giaPresenti) {
    QStringList nomi;
    for (const TabellaCatalogo& t : catalogo.tabelle)
        if (!esclusa(t.nome)) nomi << t.nome;
    nomi.sort();
    std::vector<IstruzioneManutenzione> out;
    int n = 1;
    for (const QString& nome : nomi) {
        if (catalogo.tabella(nome)->campo(kFlag)) {
            if (giaPresenti) *giaPresenti << nome;
            continue;
        }
        // The ALTER text breaks its line with CR LF.
        out.push_back({n++, nome, data, QStringLiteral("AggiungiCampi"),
                       QStringLiteral("ALTER TABLE ") + SqlText::quoteIdentifier(nome) +
                           QStringLiteral("\r\nADD FLAGARCHIVIAZIONE SMALLINT"),
                       QStringLiteral("Aggiunta flag di archiviazione"),
                       QStringLiteral("TestEsisteCampo=") + nome + QStringLiteral(",") + kFlag});
    }
    return out;
}

// Example: Flag with company "D01" gives "Archiviazione D01.xml"; any other type gives "Istruzioni
// DB D01.xml".
QString IstruzioniArchiviazione::nomeProposto(Tipo tipo, const QString& ditta) {
    return (tipo == Tipo::Flag ? QStringLiteral("Archiviazione ") : QStringLiteral("Istruzioni DB ")) +
           ditta + QStringLiteral(".xml");
}

// The check ignores case: "a.Xml" stays as it is, "a" becomes "a.xml", and "a.xml.bak" becomes
// "a.xml.bak.xml".
QString IstruzioniArchiviazione::conEstensione(const QString& nome) {
    return nome.endsWith(QLatin1String(".XML"), Qt::CaseInsensitive) ? nome : nome + QStringLiteral(".xml");
}

bool IstruzioniArchiviazione::genera(fb::Database& db, Tipo tipo, const QString& percorso,
                                     Prompter& prompter, const Memo& memo, const QDate& data) {
    Catalogo catalogo;
    try {
        catalogo = Catalogo::leggi(db);
    } catch (const fb::Error& e) {
        prompter.error(QString::fromStdString(e.text()));
        return false;
    }
    // The excluded names do not count. With zero tables, nothing is built.
    int tabelle = 0;
    for (const TabellaCatalogo& t : catalogo.tabelle)
        if (!esclusa(t.nome)) ++tabelle;
    if (tabelle == 0) {
        prompter.warning(QStringLiteral("Il database corrente non presenta tabelle archiviabili"));
        return false;
    }
    memo(QStringLiteral("Individuate ") + QString::number(tabelle) + QStringLiteral(" tabelle"));
    std::vector<IstruzioneManutenzione> istruzioni;
    if (tipo == Tipo::Flag) {
        QStringList presenti;
        istruzioni = flag(catalogo, data, &presenti);
        for (const QString& t : presenti)
            memo(QStringLiteral("La tabella ") + t + QStringLiteral(" presenta già il flag ") +
                 QStringLiteral("di archiviazione"));
        // When every table already has the flag, there is nothing to write, so the call returns
        // false after an informational message.
        if (istruzioni.empty()) {
            prompter.info(QStringLiteral("Tutte le tabelle del database presentano già il campo di "
                                         "archiviazione"));
            return false;
        }
    } else {
        try {
            istruzioni = GenerazioneManutenzioni::istruzioni(catalogo, {}, data);
        } catch (const fb::Error& e) {
            prompter.error(QString::fromStdString(e.text()));
            prompter.warning(QStringLiteral("Elaborazione fallita"));
            return false;
        }
        // The counts match the instructions' tipo text and are used only for the memo.
        int generatori = 0, indici = 0;
        for (const IstruzioneManutenzione& i : istruzioni) {
            if (i.tipo == QLatin1String("CreaGeneratore")) ++generatori;
            if (i.tipo == QLatin1String("AggiungiIndici")) ++indici;
        }
        memo(QStringLiteral("Individuati ") + QString::number(generatori) + QStringLiteral(" generatori"));
        memo(QStringLiteral("Individuati ") + QString::number(indici) + QStringLiteral(" indici"));
    }
    const QString documento = FileIstruzioni::xml(istruzioni, prompter);
    // An empty document is taken as a failure, and nothing is saved.
    if (documento.isEmpty()) {
        prompter.warning(QStringLiteral("Elaborazione fallita"));
        return false;
    }
    memo(QStringLiteral("Anteprima del file di manutenzione generato:"));
    memo(documento);
    // When saving fails, no completion message is shown.
    if (!FileIstruzioni::salva(percorso, documento, prompter)) return false;
    prompter.info(QStringLiteral("Elaborazione completata: salvataggio del file ") + percorso +
                  QStringLiteral(" effettuato con successo"));
    return true;
}

}  // namespace qg
