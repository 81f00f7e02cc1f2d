#pragma once
// Generators copied from one database to another, and generators set to 0: the
// generator page of "Travaso Tabelle" (a log, missing generators created when asked)
// and "Travaso Generatori" (failures through Errore.sql and a question) on one engine.
//
// An existing generator is never dropped, so the triggers and procedures that use it
// stay: missing ones are created and committed first, then every value is set with
// ALTER SEQUENCE ... RESTART WITH and the values are committed together. Values are
// 64-bit.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class Progress;
class RegistroTravaso;
class Catalogo;

class TravasoGeneratori {
public:
    enum class Esito { Completato, Interrotto, NonEseguito, Fallito };

    TravasoGeneratori(fb::Database* origine, fb::Database* destinazione, Prompter& prompter,
                      Progress& progress, RegistroTravaso& registro);
    ~TravasoGeneratori();

    // The folder of the program, where Errore.sql goes first (see FileErroreSql).
    void setCartellaProgramma(const QString& cartella) { cartellaProgramma_ = cartella; }

    // "Travaso Tabelle", page "Generatori": "&3. Compara", "&4. Travaso", "Azzera gen".
    Esito compara(const QStringList& generatori);
    Esito travasa(const QStringList& generatori, bool creaMancanti);
    Esito azzera(const QStringList& generatori);

    // "Travaso Generatori": "&Ribalta" and "Azzera gen. selezionati". `chiedi`: the
    // question before a transfer (the window asks it, the batch command is the
    // confirmation).
    Esito ribalta(const QStringList& generatori, bool chiedi = true);
    Esito azzeraSelezionati(const QStringList& generatori);

    // The Errore.sql written by the last failure, empty when none.
    const QString& fileErrore() const { return fileErrore_; }

    static QString impostazione(const QString& generatore, qint64 valore);

private:
    QString creazione(const QString& generatore);
    std::optional<qint64> valore(fb::Database& db, const QString& generatore);
    bool esiste(fb::Database& db, const QString& generatore);
    // Statement failed: Errore.sql and the question; true to go on.
    bool chiediContinua(const QString& istruzione, const QString& domanda);
    void avanzamento(const QString& generatore, int n, int totale);

    fb::Database* o_;
    fb::Database* d_;
    Prompter* prompter_;
    Progress* progress_;
    RegistroTravaso* reg_;
    QString cartellaProgramma_;
    QString fileErrore_;
    std::unique_ptr<Catalogo> origine_;  // read at the first creation
};

}  // namespace qg
