#pragma once
// A subcommand of querygen-batch as a tool's registry row declares it: its name, its
// options, its usage and the function that runs it. The function is declared in the
// tool's own header.
//
// Exit status of a command: 0 on success, 1 on a failure the system reports (its
// Italian text on standard error), 2 on wrong usage (the usage text on standard error).
#include <QString>
#include <QStringList>

namespace qg {

class ContestoBatch;
struct OpzioniBatch;

enum EsitoBatch { Successo = 0, Fallimento = 1, UsoErrato = 2 };

// A server error that a command did not handle itself.
inline const QString kEsecuzioneBatchFallita =
    QStringLiteral("Esecuzione fallita. Controllare lo script SQL");

using EsecutoreBatch = int (*)(const OpzioniBatch& opzioni, ContestoBatch& contesto);

struct ComandoBatch {
    QString comando;          // "sql"; empty: the tool has no batch command
    QStringList conValore;    // options followed by a value
    QStringList ripetibili;   // of those, the ones that may be given more than once
    QStringList senzaValore;  // flags
    QString sintassi;         // the usage line(s), without "querygen-batch"
    QString descrizione;      // what it does, for the usage text
    EsecutoreBatch esegui = nullptr;
};

}  // namespace qg
