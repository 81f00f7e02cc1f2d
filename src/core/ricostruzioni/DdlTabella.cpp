/*
 * Reads the catalogue anew on each call and turns one table's entry into DDL text with
 * GeneratoreDdl. The name is looked up as given and then in upper case.
 */
#include "core/ricostruzioni/DdlTabella.h"

#include "core/common/Prompter.h"
#include "core/schema/Catalogo.h"
#include "core/schema/GeneratoreDdl.h"

namespace qg {

namespace {

const TabellaCatalogo* cerca(const Catalogo& c, const QString& nome) {
    const TabellaCatalogo* t = c.tabella(nome);
    return t ? t : c.tabella(nome.toUpper());
}

}  // namespace

QString DdlTabella::tabella(fb::Database& db, const QString& nome, Prompter& prompter) {
    const Catalogo c = Catalogo::leggi(db);
    const TabellaCatalogo* t = cerca(c, nome);
    if (!t) {
        prompter.error(QStringLiteral("Tabella ") + nome + QStringLiteral(" inesistente"));
        return {};
    }
    return GeneratoreDdl(c).creaTabella(*t);
}

QStringList DdlTabella::indici(fb::Database& db, const QString& nome) {
    const Catalogo c = Catalogo::leggi(db);
    const TabellaCatalogo* t = cerca(c, nome);
    // Unlike tabella, a missing table gives an empty list and no message.
    return t ? GeneratoreDdl(c).indici(*t) : QStringList();
}

}  // namespace qg
