#pragma once
// What a rebuild procedure works with: the database (its own transactions, never the
// session's), the prompter and progress, the work folder where a failing statement is
// left as "Errore.sql", and whether its messages are shown. A procedure reports its
// failure through here: shown as an error box when messages are on, kept as the last
// failure in any case.
#include <QString>
#include <QStringList>

namespace fb {
class Database;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;
class Progress;
class Catalogo;
struct TabellaCatalogo;

class ContestoRicostruzione {
public:
    ContestoRicostruzione(fb::Database& db, Prompter& prompter, Progress& progress,
                          QString cartellaLavoro);

    fb::Database& db() { return *db_; }
    Prompter& prompter() { return *prompter_; }
    Progress& progress() { return *progress_; }

    void setMessaggi(bool mostra) { messaggi_ = mostra; }
    bool messaggi() const { return messaggi_; }

    // A failure: an error box when messages are on; always the last failure.
    void errore(const QString& testo);
    // A warning that does not stop the procedure (shown only with messages).
    void avviso(const QString& testo);
    const QString& ultimoErrore() const { return ultimoErrore_; }

    // The statements in one transaction (see EsecutoreDdl). On failure the failing
    // statement is written to Errore.sql and `messaggio`, a line break and the
    // server's text are reported.
    bool eseguiDdl(const QStringList& istruzioni, const QString& messaggio);
    // The file a failing statement is left in: "Errore.sql" in the work folder.
    QString fileErrore() const;
    // Writes the statement (ended by ";", CR LF, code page 1252) over the file.
    void scriviErrore(const QString& istruzione);

    // The table as the catalogue has it, read now: the name as given, then in upper
    // case. Null (after "Tabella <t> inesistente") when there is none.
    const TabellaCatalogo* tabella(const Catalogo& catalogo, const QString& nome);
    // SELECT COUNT(*) of a table, in the given transaction.
    qint64 conta(fb::Transaction& tr, const QString& tabella);

private:
    fb::Database* db_;
    Prompter* prompter_;
    Progress* progress_;
    QString cartella_;
    bool messaggi_ = true;
    QString ultimoErrore_;
};

}  // namespace qg
