// querygen-batch: the system's commands without windows, for scripts and schedules.
#include <unistd.h>
#include <QCoreApplication>
#include <QStringList>
#include <clocale>
#include <iostream>

#include "SegnaliBatch.h"
#include "core/batch/ComandiBatch.h"
#include "core/session/TTabForm.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Formats come from the system's own helper, never from the process locale.
    std::setlocale(LC_ALL, "C");

    qg::SegnaliBatch segnali;
    qg::AmbienteBatch ambiente;
    ambiente.interruzione = &segnali.interruzione();
    ambiente.out = &std::cout;
    ambiente.err = &std::cerr;
    ambiente.terminale = isatty(STDERR_FILENO) == 1;
    ambiente.fileImpostazioni =
        qg::TTabForm::percorsoIniOpzioni(QCoreApplication::applicationDirPath());

    QStringList argomenti = app.arguments();
    argomenti.removeFirst();
    qg::ComandiBatch comandi(ambiente);
    return comandi.esegui(argomenti);
}
