#pragma once
// What the CSV import tests share: a data file and its rules beside it in a temporary
// folder, the run with a scripted prompter, its log with a fixed clock, and a progress
// that asks to stop once the first line of the file has gone in.
#include <QFile>
#include <QStringList>

#include "core/impexp/ControlloScript.h"
#include "core/impexp/ImportazioneCsv.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

namespace qgtest {

inline void scriviFile(const QString& percorso, const QByteArray& testo) {
    QFile f(percorso);
    if (f.open(QIODevice::WriteOnly)) f.write(testo);
}

// Asks to stop once the import has read its first line and handed it on (when armed).
class FermaDopoPrimaRiga : public qg::test::TestProgress {
public:
    bool armato = false;
    void setPercent(int p) override {
        TestProgress::setPercent(p);
        if (armato && p > 0 && restano_ < 0) restano_ = 1;
    }
    bool stopRequested() override {
        TestProgress::stopRequested();
        if (restano_ > 0) {
            --restano_;
            return false;
        }
        return restano_ == 0;
    }

private:
    int restano_ = -1;
};

struct EsitoImportazione {
    qg::ImportazioneCsv::Esito esito;
    qg::ImportazioneCsv::Conteggi conteggi;
    QStringList log;
    QStringList messaggi;  // the prompter's, after the start question
};

class ImportaCsv {
public:
    explicit ImportaCsv(TempDatabase& t) : t_(t) {}

    QString csv() const { return QString::fromStdString(t_.dir().file("dati.csv")); }

    // Runs the import of `righe` (joined by CR LF) under `regole` (after "[SCRIPT]").
    EsitoImportazione importa(const QStringList& regole, const QByteArray& righe,
                              bool saltaPrimaRiga = false, FermaDopoPrimaRiga* stop = nullptr) {
        scriviFile(csv(), righe);
        scriviFile(QString::fromStdString(t_.dir().file("dati.txt")),
                   ("[SCRIPT]\r\n" + regole.join("\r\n") + "\r\n").toLatin1());
        EsitoImportazione e;
        const auto script = qg::ScriptImportazione::leggi(regole);
        const qg::EsitoControllo c = qg::ControlloScript::controlla(script.parametri, t_.db());
        if (!c.regolare()) {
            e.esito = qg::ImportazioneCsv::Esito::NonAvviata;
            e.log = c.irregolarita;
            return e;
        }
        qg::test::ScriptedPrompter p;
        p.answer(qg::Prompter::Answer::Yes);
        p.allowLeftovers();
        FermaDopoPrimaRiga nessuno;
        FermaDopoPrimaRiga& progress = stop ? *stop : nessuno;
        qg::ImportazioneCsv imp(t_.db(), p, progress, [&](const QString& riga) {
            e.log << riga;
            if (stop && riga.endsWith(": Inizio acquisizione file")) stop->armato = true;
        });
        imp.setOrologio([] { return QTime(10, 0, 0); });
        imp.setSaltaPrimaRiga(saltaPrimaRiga);
        e.esito = imp.esegui(csv(), c.piano);
        e.conteggi = imp.conteggi();
        e.messaggi = p.messages();
        if (!e.messaggi.isEmpty()) e.messaggi.removeFirst();  // "Avviare l'elaborazione?"
        return e;
    }

private:
    TempDatabase& t_;
};

}  // namespace qgtest
