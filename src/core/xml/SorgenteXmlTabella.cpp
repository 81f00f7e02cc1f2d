/*
 * Serves one table's rows to the XML writer. The constructor reads the catalogue once to find the
 * table, first as written and then in upper case, and records its fields, marking those that have
 * a computed expression. Each primo() starts a fresh read-only transaction and a SELECT of those
 * fields, so a second walk restarts from the first row.
 */
#include "core/xml/SorgenteXmlTabella.h"

#include "core/common/SqlText.h"
#include "core/schema/Catalogo.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

SorgenteXmlTabella::SorgenteXmlTabella(fb::Database& db, const QString& tabella) : db_(db) {
    try {
        const Catalogo c = Catalogo::leggi(db);
        const TabellaCatalogo* t = c.tabella(tabella);
        if (!t) t = c.tabella(tabella.toUpper());
        if (!t) {
            errore_ = QStringLiteral("Tabella ") + tabella + QStringLiteral(" inesistente");
            return;
        }
        for (const CampoCatalogo& f : t->campi)
            colonne_.push_back({f.nome, f.tipo.colonna, !f.calcolato.isEmpty()});
        nome_ = t->nome;
    } catch (const fb::Error& e) {
        errore_ = QString::fromStdString(e.text());
    }
}

SorgenteXmlTabella::~SorgenteXmlTabella() = default;

bool SorgenteXmlTabella::primo() {
    // The previous statement is released before the transaction it was built on is replaced.
    righe_.reset();
    tr_ = std::make_unique<fb::Transaction>(db_, fb::TransactionOptions::reading());
    tr_->start();
    QStringList campi;
    for (const ColonnaXml& c : colonne_) campi << SqlText::quoteIdentifier(c.nome);
    righe_ = std::make_unique<fb::Statement>(db_, *tr_);
    righe_->setParamCheck(false);
    righe_->setSql((QStringLiteral("SELECT ") + campi.join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM ") + SqlText::quoteIdentifier(nome_))
                       .toStdString());
    righe_->execute();
    return !righe_->eof();
}

// False before any primo(), since no statement exists yet. valore() needs a primo() that has run
// first.
bool SorgenteXmlTabella::prossimo() { return righe_ && righe_->next(); }

fb::Value SorgenteXmlTabella::valore(int colonna) const { return righe_->field(colonna).value(); }

}  // namespace qg
