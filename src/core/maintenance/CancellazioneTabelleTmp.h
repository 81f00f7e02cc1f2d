#pragma once
// "Elimina tabelle TMP": drops every table whose name starts with "TMP_" (tables only,
// never a view). A run reads the names first and closes the listing, then drops each
// table in a concurrency, no-wait transaction of its own, committed at once: a table
// that another connection holds fails at once (the server says so at the commit) and
// ends the run, the tables before it dropped, those after it left. The stop request is
// read before each table.
#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Database;
}

namespace qg {

class Progress;
class Prompter;

class CancellazioneTabelleTmp {
public:
    CancellazioneTabelleTmp(fb::Database& db, Prompter& prompter) : db_(&db), prompter_(&prompter) {}

    // The temporary tables there are now (-1 after the message when they cannot be
    // counted), and the same as the window shows it ("###,##0").
    qint64 conta();
    static QString formatoConteggio(qint64 n);
    // Their names, in name order. Throws fb::Error.
    QStringList nomi();

    // Called before each table with its running number (from 1) and name.
    void setSuTabella(std::function<void(int numero, const QString& tabella)> f) {
        suTabella_ = std::move(f);
    }
    bool inCorso() const { return inCorso_; }

    // "Procedi a cancellazione tabelle TMP_": asks, then drops them all. True when the
    // run reached the last table.
    bool procedi(Progress& progress);
    // "Ferma elaborazione": asks, and on Yes has the run stop before the next table.
    void ferma();
    // "Chiudi": refused (after the message) while a run is active.
    bool puoChiudere();

private:
    fb::Database* db_;
    Prompter* prompter_;
    std::function<void(int, const QString&)> suTabella_;
    bool inCorso_ = false;
    bool fermare_ = false;
};

}  // namespace qg
