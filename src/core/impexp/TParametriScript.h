#pragma once
// The rules file ("script") of the CSV import: a text file beside the data file, same
// name with the extension ".txt", whose first line is "[SCRIPT]" and whose further
// lines each carry one keyword and its value. The keywords are tried in a fixed order
// and the first that occurs anywhere in the line decides; the value is the line
// without that occurrence and without one trailing ";".
#include <QString>
#include <QStringList>
#include <vector>

namespace qg {

struct TAumentoPercentuale {
    QString Campo;
    double Percentuale = 0;
};

struct TAssegnaValore {
    QString Campo;
    QString Valore;
};

// The loaded rules.
struct TParametriScript {
    QString TabellaDestinazione;
    bool EliminaRecord = false;
    QString CampoRiferimento;
    QString ValoreRiferimento;
    bool ControlloDuplicati = false;
    bool Aggiungi = true;
    bool Aggiorna = true;
    std::vector<TAumentoPercentuale> AumentiPercentuali;
    std::vector<TAssegnaValore> AssegnaValori;
    QString CampoAutoIncrementato;
    QString NomeGeneratore;
    QStringList CampiAggiornaPers;
    QStringList EsclusioniAggiorna;
    QString TagCR;
};

// A rules file read: the rules, and for information the lines that said nothing (no
// keyword) or said it after other text (a keyword not at the start of its line).
struct ScriptLetto {
    TParametriScript parametri;
    QStringList senzaParolaChiave;   // "Riga 4: ..."
    QStringList parolaNonInizioRiga;  // "Riga 3: ..."
};

namespace ScriptImportazione {

inline const QString kPrimaRiga = QStringLiteral("[SCRIPT]");
// The keywords in the order they are tried.
const QStringList& paroleChiave();

// The rules file of a data file: its path with the extension changed to ".txt".
QString percorsoScript(const QString& fileDati);

// The lines of the script after "[SCRIPT]"; `primaRiga` is the file line number of
// the first of them.
ScriptLetto leggi(const QStringList& righe, int primaRiga = 2);
// Reads the file; on failure the message ("File di script ... non trovato", "... non
// valido:") comes back in `errore` and nothing else is set.
ScriptLetto carica(const QString& percorso, QString& errore);

// "Analisi script:": the summary of the rules, one line each.
QStringList riepilogo(const ScriptLetto& script);

// A list of fields as the rules give it: "A;B" or "A, B" or "\"A B\"".
QStringList elencoCampi(const QString& valore);
// A percentage as the rules give it, "50.2" or "50,2"; 0 when it is not a number.
double percentuale(const QString& testo);
// The text in double quotes, as messages name things.
inline QString virgolette(const QString& s) { return u'"' + s + u'"'; }

}  // namespace ScriptImportazione

}  // namespace qg
