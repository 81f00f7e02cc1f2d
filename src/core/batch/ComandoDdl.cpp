/*
 * Writes a database's DDL to standard output. The catalogue is read and the requested table names
 * are resolved against it. GeneratoreDdl's statements are written only after all of them have been
 * produced, each followed by ";" and a line end.
 */
#include "core/batch/ComandoDdl.h"

#include "core/batch/ComandoBatch.h"
#include "core/batch/ContestoBatch.h"
#include "core/batch/OpzioniBatch.h"
#include "core/common/Prompter.h"
#include "core/schema/Catalogo.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

bool ComandoDdl::esegui(fb::Database& db, const QStringList& tabelle, std::ostream& out,
                        Prompter& prompter) {
    QStringList istruzioni;
    try {
        const Catalogo catalogo = Catalogo::leggi(db);
        QStringList nomi;
        for (const QString& t : tabelle) {
            // The name is tried as written first, so a table stored in mixed case still matches
            // before the upper-case attempt.
            if (catalogo.tabella(t)) {
                nomi << t;
            } else if (catalogo.tabella(t.toUpper())) {
                nomi << t.toUpper();
            } else {
                prompter.error(QStringLiteral("Tabella ") + t + QStringLiteral(" inesistente"));
                return false;
            }
        }
        istruzioni = GeneratoreDdl(catalogo).ddlSchema(nomi);
    } catch (const fb::Error& e) {
        prompter.error(QStringLiteral("Errore interno durante la generazione del DDL:\n") +
                       QString::fromStdString(e.text()));
        return false;
    }
    // Output starts only here, so an unknown table or a server error leaves standard output empty.
    for (const QString& istruzione : istruzioni) out << istruzione.toUtf8().toStdString() << ";\n";
    out.flush();
    return true;
}

int EseguiComandoDdl(const OpzioniBatch& o, ContestoBatch& contesto) {
    if (!o.ha(QStringLiteral("--db"))) return contesto.usoErrato(QStringLiteral("Manca --db"));
    if (!o.posizionali.isEmpty())
        return contesto.usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    fb::Database db;
    if (!contesto.apriDatabase(db, o.valore(QStringLiteral("--db")))) return Fallimento;
    // Without --tabella, ripetute.value returns an empty list.
    return ComandoDdl::esegui(db, o.ripetute.value(QStringLiteral("--tabella")), contesto.out(),
                              contesto.prompter())
               ? Successo
               : Fallimento;
}

}  // namespace qg
