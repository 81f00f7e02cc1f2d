#pragma once
// "Componi script" of the file conversion: the checks of the origin, the script file
// beside it, and the composing wizard's model (the origin's columns, the table's
// layout rows, the script lines). The script is written only when the wizard ends
// with "Ok"; "Editazione libera" creates it, empty, only when it is missing, so that
// an existing script is never lost.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class ComposizioneConversione {
public:
    enum class Tipo { Guidata, Libera };

    // The whole command: the checks, the choice of the kind (`scegli`, nothing when
    // cancelled), the wizard (`wizard`: the script's lines, nothing when cancelled).
    // The script to open in the editor, or empty when nothing is to be opened.
    static QString componi(Prompter& prompter, const QString& origine,
                           const std::function<std::optional<Tipo>()>& scegli,
                           const std::function<std::optional<QStringList>()>& wizard);
    // The lines, CP1252, separated by CR LF, the last one without; false on failure.
    static bool scrivi(const QString& percorso, const QStringList& righe, QString& errore);
};

// The model of "Wizard composizione file .conf per la conversione".
class WizardConversione {
public:
    struct VoceOrigine {
        QString numero;  // two characters: "01", "02", ...; "0" for "No origine"
        QString nome;
        bool usata = false;
    };
    struct RigaTracciato {
        int n = 0;
        QString destinazione;
        QString tipo;                        // "A", "N", "D"
        int origine = 0;                     // index in voci(); 0 is "No origine"
        QString costante;
        bool noBlankIni = false;
        int inizio = 0;                      // 0: not set
        int fine = 0;
        bool primaParolaIntera = false;
        bool ultimaParolaIntera = false;
    };
    struct CampoTabella {
        QString nome;
        QString tipo;  // "INTEGER", "VARCHAR(10)", "DECIMAL(18,2)", ...
    };
    enum class Segno { NoBlankIni, PrimaParolaIntera, UltimaParolaIntera };

    static const QString kNoOrigine;  // "No origine"

    // The tables of the company database, by name (views included, no system objects).
    static QStringList tabelle(fb::Database& db);

    // "Campi file:": "No origine", then the columns of the origin's first line, by
    // their trimmed texts (with `intestazioni`) or as "Colonna 01", "Colonna 02", ...
    void caricaOrigine(const QString& origine, bool intestazioni);
    // "Tracciato:" and "Campi tabella:" from the table's columns; every used mark is
    // cleared.
    void caricaTabella(fb::Database& db, const QString& tabella);

    const std::vector<VoceOrigine>& voci() const { return voci_; }
    const std::vector<RigaTracciato>& tracciato() const { return tracciato_; }
    const std::vector<CampoTabella>& campiTabella() const { return campi_; }

    // The row's origin; the column becomes used, the row's previous one unused.
    void setOrigine(int riga, int voce);
    void setTipo(int riga, const QString& tipo);
    void setCostante(int riga, const QString& costante);
    // 0 or less clears the value; clearing the start clears the end too.
    void setInizio(int riga, int valore);
    void setFine(int riga, int valore);
    // The marks toggle only on rows of type "A" with an origin.
    bool segnabile(int riga) const;
    void commuta(int riga, Segno segno);

    // The script's lines; with no layout rows the warning "Nessun tracciato impostato"
    // and nothing.
    std::optional<QStringList> righeScript(Prompter& prompter) const;

private:
    std::vector<VoceOrigine> voci_;
    std::vector<RigaTracciato> tracciato_;
    std::vector<CampoTabella> campi_;
};

}  // namespace qg
