/*
 * Reads STOASP1's declared column sizes and primary key from the catalogue, and turns them into
 * ALTER statements through istruzioni. It then asks for confirmation and runs the statements
 * through EsecutoreDdl. istruzioni is static and depends only on its arguments, so the statement
 * list follows from the sizes and the key alone. esegui gathers those inputs, handles the prompts
 * and reports the executor's error text.
 */
#include "core/maintenance/ConversioneStoasp1.h"

#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/schema/Catalogo.h"
#include "core/schema/EsecutoreDdl.h"
#include "fb/Error.h"

namespace qg {

namespace {

// Name and fields of the key that is added when STOASP1 had no primary key.
const QString kChiave = QStringLiteral("STOASP1_CHIAVEPRIMARIA");
const QStringList kCampiChiave = {QStringLiteral("CODICEPROGETTO"),
                                  QStringLiteral("CODICESITUAZIONE"),
                                  QStringLiteral("CODICEUTENTE"), QStringLiteral("NOMECAMPO")};

// Gives 0 for a missing column, and 0 counts as too short, so istruzioni widens it.
int caratteri(const TabellaCatalogo& t, const QString& campo) {
    const CampoCatalogo* c = t.campo(campo);
    return c ? c->tipo.colonna.charLength : 0;
}

}  // namespace

QStringList ConversioneStoasp1::istruzioni(int nomeCampo, int nomeColonna, int origine,
                                           const QString& chiave, const QStringList& campiChiave) {
    QStringList modifiche;
    // A column is widened when its size is at or below the limit, so 50 or more for the names and
    // 65 or more for ORIGINE count as done.
    if (nomeCampo <= 30) modifiche << QStringLiteral("ALTER NOMECAMPO TYPE Varchar(50)");
    if (nomeColonna <= 30) modifiche << QStringLiteral("ALTER NOMECOLONNA TYPE Varchar(50)");
    if (origine <= 64) modifiche << QStringLiteral("ALTER ORIGINE TYPE Varchar(65)");
    if (modifiche.isEmpty()) return {};
    QStringList sql;
    // The key is made again as it was (the system's own when there was none).
    const bool rifaiChiave = nomeCampo <= 30;
    const QString nome = chiave.isEmpty() ? kChiave : chiave;
    const QStringList campi = chiave.isEmpty() ? kCampiChiave : campiChiave;
    // With no key there is nothing to drop, but the system key over its four fields is still added
    // afterwards.
    if (rifaiChiave && !chiave.isEmpty())
        sql << QStringLiteral("ALTER TABLE STOASP1 DROP CONSTRAINT ") + SqlText::quoteIdentifier(chiave);
    sql << QStringLiteral("ALTER TABLE STOASP1 ") + modifiche.join(u',');
    if (rifaiChiave) {
        QStringList q;
        for (const QString& c : campi) q << SqlText::quoteIdentifier(c);
        sql << QStringLiteral("ALTER TABLE STOASP1 ADD CONSTRAINT ") + SqlText::quoteIdentifier(nome) +
                   QStringLiteral(" PRIMARY KEY (") + q.join(u',') + u')';
    }
    return sql;
}

bool ConversioneStoasp1::esegui() {
    QStringList sql;
    try {
        const Catalogo catalogo = Catalogo::leggi(*db_);
        const TabellaCatalogo* t = catalogo.tabella(QStringLiteral("STOASP1"));
        // A missing table goes down the same error path as a failed catalogue read.
        if (!t) throw fb::Error("Tabella STOASP1 non trovata");
        sql = istruzioni(caratteri(*t, QStringLiteral("NOMECAMPO")),
                         caratteri(*t, QStringLiteral("NOMECOLONNA")),
                         caratteri(*t, QStringLiteral("ORIGINE")),
                         t->haChiavePrimaria ? t->chiavePrimaria.nome : QString(),
                         t->chiavePrimaria.campi);
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Errore interno:\r") + QString::fromStdString(e.text()));
        return false;
    }
    // An empty list means every size already meets its limit.
    if (sql.isEmpty()) {
        prompter_->info(QStringLiteral("Tabella STOASP1 già convertita"));
        return false;
    }
    if (prompter_->question(QStringLiteral("Avviare la manutenzione?"), Prompter::YesNo) !=
        Prompter::Answer::Yes)
        return false;
    EsecutoreDdl ddl(*db_);
    ddl.setAttesa(0);
    if (!ddl.esegui(sql)) {
        prompter_->error(QStringLiteral("Errore interno:\r") +
                         QString::fromStdString(ddl.errore() ? ddl.errore()->text() : std::string()));
        return false;
    }
    prompter_->info(QStringLiteral("Manutenzione effettuata"));
    return true;
}

}  // namespace qg
