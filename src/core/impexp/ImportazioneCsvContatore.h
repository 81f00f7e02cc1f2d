#pragma once
// The counter import: every line of a semicolon file goes into one table as a new row,
// value n of the line into column n of the table; chosen columns take the next value of
// a generator instead. Its rules file lies beside the data file (extension ".txt") and
// only two keywords count, anywhere in a line and in any case: TABELLADESTINAZIONE
// and CAMPOAUTOINCREMENTATO (field;generator, one line per numbered field).
//
// Values are bound by the column's type (a quote stays a quote): numbers with "," or
// "." as the decimal sign, dates dd/MM/yyyy, times hh:nn[:ss]. A line whose value does
// not convert, or that the server refuses, is logged and counted, and the run goes on;
// the good lines are committed at the end, and "Interrompi" takes them all back.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class Progress;
struct TabellaCatalogo;

struct ScriptContatore {
    QString tabella;
    std::vector<std::pair<QString, QString>> numerati;  // field, generator
};

class ImportazioneCsvContatore {
public:
    enum class Esito { NonAvviata, Interrotta, Terminata };
    struct Conteggi {
        qint64 aggiunti = 0;
        qint64 falliti = 0;
        qint64 vuote = 0;
        qint64 totali = 0;
    };

    static inline const QString kScriptNonTrovato = QStringLiteral("File di script .txt non trovato");

    // The rules beside `fileDati`; false when there is no rules file.
    static bool leggiScript(const QString& fileDati, ScriptContatore& script);
    static ScriptContatore leggiScript(const QStringList& righe);
    // "Analisi script:".
    static QStringList riepilogo(const ScriptContatore& script);

    ImportazioneCsvContatore(fb::Database& db, Prompter& prompter, Progress& progress,
                             std::function<void(const QString&)> registro);

    void setSaltaPrimaRiga(bool salta) { saltaPrimaRiga_ = salta; }
    void setChiediAvvio(bool chiedi) { chiediAvvio_ = chiedi; }

    Esito esegui(const QString& fileDati, const ScriptContatore& script);
    const Conteggi& conteggi() const { return conteggi_; }

private:
    struct Colonna;
    Esito importa(const QString& fileDati, const TabellaCatalogo& tabella,
                  const std::vector<Colonna>& colonne);

    fb::Database* db_;
    Prompter* prompter_;
    Progress* progress_;
    std::function<void(const QString&)> registro_;
    bool saltaPrimaRiga_ = false;
    bool chiediAvvio_ = true;
    Conteggi conteggi_;
};

}  // namespace qg
