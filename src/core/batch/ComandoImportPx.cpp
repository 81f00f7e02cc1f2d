/*
 * Runs import-px: checks the options and the Paradox file, derives the Firebird table name, opens
 * the database and loads the path mapping from the settings file when there is one. It then looks
 * the name up in the registry of ImportazionePx: an existing record must point to the same file
 * and its id is reused, otherwise the file is registered to obtain a new id. The import runs with
 * its confirmation turned off, and only Completata counts as success.
 */
#include "core/batch/ComandoImportPx.h"

#include <QFile>
#include <QFileInfo>

#include "core/batch/AmbienteBatch.h"
#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/IniFile.h"
#include "core/common/Paths.h"
#include "core/common/Prompter.h"
#include "core/impexp/ImportazionePx.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

namespace {

// The same file, whatever the case of its name.
bool stessoFile(const QString& a, const QString& b) {
    // canonicalFilePath is empty for a file that does not exist.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // The emptiness test keeps two missing files from comparing equal.
    return !ca.isEmpty() && ca == cb;
}

}  // namespace

int EseguiComandoImportPx(const OpzioniBatch& o, ContestoBatch& contesto) {
    if (!o.ha(QStringLiteral("--db"))) return contesto.usoErrato(QStringLiteral("Manca --db"));
    if (!o.ha(QStringLiteral("--file"))) return contesto.usoErrato(QStringLiteral("Manca --file"));
    if (!o.posizionali.isEmpty())
        return contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    Prompter& prompter = contesto.prompter();
    // Made absolute so the comparison with the registered file and the messages use the full path.
    const QString file = QFileInfo(o.valore(QStringLiteral("--file"))).absoluteFilePath();
    // The name need only contain ".DB" in any case, so "clienti.db" passes and "clienti.txt" is
    // refused.
    if (!QFileInfo(file).fileName().contains(QLatin1String(".DB"), Qt::CaseInsensitive)) {
        prompter.error(QStringLiteral("Il file selezionato non è una tabella BDE"));
        return Fallimento;
    }
    if (!QFileInfo::exists(file)) {
        prompter.error(QStringLiteral("La versione BDE non esiste\n") + file);
        return Fallimento;
    }
    QString nome = o.valore(QStringLiteral("--tabella")).trimmed().toUpper();
    // Without --tabella the name comes from the file, e.g. "/dati/clienti.db" gives "CLIENTI" and
    // "a.b.db" gives "A.B".
    if (nome.isEmpty()) nome = QFileInfo(file).completeBaseName().toUpper();

    fb::Database db;
    if (!contesto.apriDatabase(db, o.valore(QStringLiteral("--db")))) return Fallimento;
    Paths::Mapping mappatura;
    const QString impostazioni = contesto.ambiente().fileImpostazioni;
    // With no settings file the mapping stays default-constructed.
    if (!impostazioni.isEmpty() && QFile::exists(impostazioni))
        mappatura = Paths::Mapping::fromIni(IniFile(impostazioni));

    ImportazionePx importazione(db, prompter, contesto.progress(), std::move(mappatura));
    importazione.setAggiungiId(o.ha(QStringLiteral("--aggiungi-id")));
    importazione.setIndiciSecondari(o.ha(QStringLiteral("--indici-secondari")));
    importazione.setChiediConferma(false);
    // Zero means no registry record was found, so the file still has to be registered.
    int id = 0;
    try {
        // The registry is prepared before any lookup.
        importazione.registro().prepara();
        if (const auto r = importazione.registro().recordPerTabella(nome)) {
            const QString registrato = importazione.cartellaLocale(*r) + r->filePx;
            // The registered path is rebuilt from the local folder and file name and resolved
            // case-insensitively; a different file under the same Firebird name is refused.
            if (!stessoFile(Paths::resolveCaseInsensitive(registrato), file)) {
                prompter.error(QStringLiteral("La tabella FDB %1 è già registrata per la tabella "
                                              "BDE %2")
                                   .arg(nome, r->cartellaPx + r->filePx));
                return Fallimento;
            }
            id = r->id;
        }
    } catch (const fb::Error& e) {
        prompter.error(QStringLiteral("Interrogazione sui metadati fallita.\n") +
                       QString::fromStdString(e.text()));
        return Fallimento;
    }
    if (id == 0) {
        // An empty result means registration failed and ends with Fallimento.
        const auto nuovo = importazione.registra(file, nome);
        if (!nuovo) return Fallimento;
        id = *nuovo;
    }
    return importazione.importa(id) == ImportazionePx::Esito::Completata ? Successo : Fallimento;
}

}  // namespace qg
