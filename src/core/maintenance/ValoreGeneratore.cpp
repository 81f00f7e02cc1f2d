/*
 * Lists a database's generators and its integer fields, reads a generator's value and sets a new
 * one. carica fills both lists from one catalogue read and must run before generatori, tabelle or
 * campi return anything. valoreCorrente and ricava each run a one-row select through leggi. setta
 * parses and confirms the value, runs SET GENERATOR in its own transaction, then reads the value
 * back through valoreCorrente. Each failure shows its message through the prompter and returns
 * false or nothing.
 */
#include "core/maintenance/ValoreGeneratore.h"

#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/schema/Catalogo.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// The engine's error text as a QString, appended to the messages below.
QString testo(const fb::Error& e) { return QString::fromStdString(e.text()); }

}  // namespace

bool ValoreGeneratore::carica() {
    // Both lists are cleared first, so a second call does not append duplicates, and a catalogue
    // read that throws leaves both empty.
    generatori_.clear();
    campiInteri_.clear();
    try {
        const Catalogo c = Catalogo::leggi(*db_);
        for (const GeneratoreCatalogo& g : c.generatori) generatori_ << g.nome;
        for (const TabellaCatalogo& t : c.tabelle) {
            QStringList campi;
            for (const CampoCatalogo& f : t.campi)
                if (f.tipo.colonna.isInteger() && f.calcolato.isEmpty()) campi << f.nome;
            // A table with no such field never enters the map, so tabelle() lists only tables that
            // campi() can fill.
            if (!campi.isEmpty()) campiInteri_[t.nome] = campi;
        }
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Interrogazione sui metadati fallita.\r") + testo(e));
        return false;
    }
    return true;
}

QStringList ValoreGeneratore::tabelle() const {
    QStringList t;
    // std::map iterates in key order, so the names come out sorted by QString comparison, which is
    // case-sensitive.
    for (const auto& [nome, campi] : campiInteri_) t << nome;
    return t;
}

QStringList ValoreGeneratore::campi(const QString& tabella) const {
    auto it = campiInteri_.find(tabella);
    // An unknown table gives an empty list, not an error.
    return it == campiInteri_.end() ? QStringList() : it->second;
}

// Runs in a read transaction and returns the first field of the first row. Any fb::Error shows
// "Errore interno:" followed by the engine text.
std::optional<fb::Value> ValoreGeneratore::leggi(const std::string& select, const std::string& from) {
    try {
        fb::Transaction tr(*db_, fb::TransactionOptions::reading());
        fb::Statement st(*db_, tr);
        st.addLine(select);
        st.addLine(from);
        st.execute();
        fb::Value v = st.field(0).value();
        st.close();
        tr.commit();
        return v;
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Errore interno:\r") + testo(e));
        return std::nullopt;
    }
}

std::optional<qint64> ValoreGeneratore::valoreCorrente(const QString& generatore) {
    // GEN_ID with an increment of 0 reads the value without advancing the generator.
    const auto v = leggi("SELECT GEN_ID(" + SqlText::quoteIdentifier(generatore).toStdString() +
                             ",0) AS VALORE",
                         "FROM RDB$DATABASE");
    return v ? std::optional<qint64>(v->asInt64()) : std::nullopt;
}

std::optional<QString> ValoreGeneratore::ricava(const QString& tabella, const QString& campo) {
    const auto v = leggi("SELECT MAX(" + SqlText::quoteIdentifier(campo).toStdString() + ") AS MASSIMO",
                         "FROM " + SqlText::quoteIdentifier(tabella).toStdString());
    if (!v) return std::nullopt;
    // MAX over an empty table is NULL, which becomes an empty string. This keeps it apart from
    // nullopt, which means the read failed.
    return v->isNull() ? QString() : QString::number(qlonglong(v->asInt64()));
}

std::optional<qint64> ValoreGeneratore::setta(const QString& generatore, const QString& valore) {
    bool ok = false;
    // Surrounding blanks are dropped. Empty text, text that is not a number, and values outside 64
    // bits all fail: "  42 " gives 42, while "4x" and "" give the warning.
    const qint64 n = valore.trimmed().toLongLong(&ok);
    if (!ok) {
        prompter_->warning(QStringLiteral("Impostare un valore numerico da assegnare al generatore"));
        return std::nullopt;
    }
    // Any answer other than Yes returns nothing, with no message.
    if (prompter_->question(QStringLiteral("Assegnare il valore impostato al generatore selezionato?"),
                            Prompter::YesNo) != Prompter::Answer::Yes)
        return std::nullopt;
    try {
        // With noWait, a lock conflict fails at once and is caught below instead of blocking.
        fb::Transaction tr(*db_, fb::TransactionOptions::concurrency().noWait());
        fb::Statement st(*db_, tr);
        st.setSql("SET GENERATOR " + SqlText::quoteIdentifier(generatore).toStdString() + " TO " +
                  std::to_string(n));
        st.execute();
        tr.commit();
    } catch (const fb::Error&) {
        prompter_->error(QStringLiteral("Errore interno: impossibile settare il valore del generatore"));
        return std::nullopt;
    }
    // The value is read back in a new transaction. If that read fails, leggi has already shown its
    // error and nothing is returned, even though the commit went through.
    const auto letto = valoreCorrente(generatore);
    if (letto) prompter_->info(QStringLiteral("Valore settato"));
    return letto;
}

}  // namespace qg
