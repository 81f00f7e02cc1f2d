#pragma once
// "Conversione file": a supplier's file, fixed-length or semicolon, turned into a
// semicolon file in the column order of its conversion script. The origin is read as
// CP1252 (a position is a character) and streamed: each line converted and written at
// once through one buffered writer. The output goes to a temporary file beside the
// destination, renamed into place only when every line is written, so that a failed or
// stopped run leaves the destination as it was.
//
// The anomalies go to the sink line by line; at the end they are written to
// "Anomalie.txt" in the origin's folder, or, when there are none, an old Anomalie.txt
// is removed and the sink gets "Non sono state rilevate anomalie".
#include <QString>
#include <QStringList>
#include <functional>

namespace qg {

class Prompter;
class Progress;

class ConversioneFile {
public:
    enum class Esito { NonAvviata, Interrotta, Fallita, Completata };
    struct Opzioni {
        QString origine;
        QString destinazione;
        QString script;  // empty: the origin's own (ScriptConversione::percorsoScript)
        bool saltaPrimaRiga = false;
        bool intestazione = false;
        QString sostituto = QStringLiteral(":");
    };

    ConversioneFile(Prompter& prompter, Progress& progress,
                    std::function<void(const QString&)> registro);

    // Without the question "Avviare la conversione?" (the command line has answered it).
    void setChiediAvvio(bool chiedi) { chiediAvvio_ = chiedi; }

    Esito esegui(const Opzioni& opzioni);
    const QStringList& anomalie() const { return anomalie_; }
    qint64 righe() const { return righe_; }

    // The destination as the save dialog completes it: a name without extension gets
    // ".dat", a name ending in a bare '.' gets "dat".
    static QString conEstensione(const QString& destinazione);
    static const QString kAnomalie;  // "Anomalie.txt"

private:
    bool controlla(const Opzioni& o, QString& script);
    Esito converti(const Opzioni& o, const QString& script);

    Prompter* prompter_;
    Progress* progress_;
    std::function<void(const QString&)> registro_;
    bool chiediAvvio_ = true;
    QStringList anomalie_;
    qint64 righe_ = 0;
};

}  // namespace qg
