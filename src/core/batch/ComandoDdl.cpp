#include "core/batch/ComandoDdl.h"

#include "core/common/Prompter.h"
#include "core/schema/Catalogo.h"
#include "core/schema/GeneratoreDdl.h"
#include "fb/Error.h"

namespace qg {

bool ComandoDdl::esegui(fb::Database& db, const QStringList& tabelle, std::ostream& out,
                        Prompter& prompter) {
    QStringList istruzioni;
    try {
        const Catalogo catalogo = Catalogo::leggi(db);
        QStringList nomi;
        for (const QString& t : tabelle) {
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
    for (const QString& istruzione : istruzioni) out << istruzione.toUtf8().toStdString() << ";\n";
    out.flush();
    return true;
}

}  // namespace qg
