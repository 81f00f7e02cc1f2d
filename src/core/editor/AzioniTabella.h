#pragma once
// The sequence of field actions of the table editor ("Azioni"): the list the person
// builds, its file ("Salva"/"Carica": one line per action, eight fields each followed
// by ";", CP1252 with CR LF) and its run.
//
// A run is one transaction, the editor's: committed when every action ran
// ("Elaborazione completata"), rolled back whole on a failure or a stop. The row-by-row
// actions (0, 4 to 7) walk the editor's rows, so a filter restricts them; the SQL
// actions (1 to 3) carry the same filter in their WHERE and bind their values,
// converted by the column's type.
#include <QString>
#include <QStringList>
#include <vector>

namespace qg {

class EditorTabella;
class Progress;

class AzioniTabella {
public:
    struct Azione {
        int nRiga = 0;
        int azione = 0;
        QString descrizione;
        QString campo1, campo2, valore1, valore2;
        bool maiuscole = false;  // "Sensibile a Maiusc./Minusc.": Si
    };

    explicit AzioniTabella(EditorTabella& editor);

    // The texts of the actions, by number.
    static QStringList descrizioni();
    static bool usaValore1(int azione);
    static bool usaValore2(int azione);

    // Appends the choice after checking what the action needs; false after the warning.
    bool aggiungi(int azione, const QString& campo1, const QString& campo2,
                  const QString& valore1, const QString& valore2, bool maiuscole);
    // "Elimina": asks, then removes the last row.
    bool eliminaUltima();
    const std::vector<Azione>& righe() const { return righe_; }
    void svuota() { righe_.clear(); }

    // The eight fields of a row as the list shows and the file stores them.
    static QStringList campiRiga(const Azione& a);
    // "Salva": ".TXT" is added when the upper-cased name holds none; `percorso` gets
    // the name written.
    bool salva(QString& percorso);
    bool carica(const QString& percorso);

    // "Esegui". True when the run was committed.
    bool esegui(Progress& progress);

private:
    enum class Verifica { Valida, Incompleta, Invalida };
    Verifica verifica(const Azione& a) const;
    void eseguiSql(const Azione& a);
    void eseguiRighe(const Azione& a, Progress& progress);

    EditorTabella* editor_;
    std::vector<Azione> righe_;
};

}  // namespace qg
