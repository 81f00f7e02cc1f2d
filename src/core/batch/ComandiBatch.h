#pragma once
// The commands of querygen-batch, the program without windows: a table of commands,
// each with its options, its usage line and the function that runs it. The program
// entry only builds the environment and calls esegui; tests drive the same logic with
// their own streams.
//
// Exit status: 0 on success, 1 on a failure the system reports (its Italian text on
// standard error), 2 on wrong usage (the usage text on standard error).
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <ostream>
#include <vector>

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class Progress;

// What a run receives from the program entry.
struct AmbienteBatch {
    std::ostream* out = nullptr;  // rows and results
    std::ostream* err = nullptr;  // the system's messages, progress, usage
    bool terminale = false;       // standard error is a terminal: show progress
    QString fileImpostazioni;     // the settings file (credentials, path mapping)
    // Set when the run is to stop (a signal to the program): loops and long statements
    // end, the work is rolled back and the run ends with "Operazione interrotta".
    const std::atomic<bool>* interruzione = nullptr;
};

class ComandiBatch {
public:
    enum Esito { Successo = 0, Fallimento = 1, UsoErrato = 2 };

    explicit ComandiBatch(AmbienteBatch ambiente);

    // Runs the command line without the program name.
    int esegui(const QStringList& argomenti);
    // The usage text, one paragraph per command.
    QString uso() const;

    // The options of one run, as parsed.
    struct Opzioni {
        QMap<QString, QString> valori;  // "--db" -> value
        QSet<QString> flag;             // "--show-sql", "--si", "--no"
        QStringList posizionali;
        QString valore(const QString& nome) const { return valori.value(nome); }
        bool ha(const QString& nome) const { return valori.contains(nome) || flag.contains(nome); }
    };

private:
    struct Comando {
        QString nome;
        QStringList conValore;  // options followed by a value
        QStringList senzaValore;
        QString sintassi;
        QString descrizione;
        int (ComandiBatch::*esegui)(const Opzioni&, Prompter&, Progress&);
    };

    int usoErrato(const QString& motivo);
    // Opens "--db" without ever creating it.
    bool apriDatabase(fb::Database& db, const QString& nome, Prompter& prompter);

    int comandoSql(const Opzioni& o, Prompter& prompter, Progress& progress);
    int comandoQuery(const Opzioni& o, Prompter& prompter, Progress& progress);

    AmbienteBatch amb_;
    std::vector<Comando> comandi_;
};

}  // namespace qg
