#pragma once
// The conversion script of a supplier file: a text file kept beside the origin, whose
// first line names the kind ("[LUNGHEZZAFISSA]" anywhere in it, case ignored, selects
// the fixed-length conversion; anything else the semicolon one) and whose later lines
// holding ';' define the output columns, one each, in line order. A definition is cut
// at each ';' and only the pieces followed by a ';' count:
//   fixed length  Nr;NomeCampo;PosizioneInizio;LunghezzaCampo;TipoCampo;
//   semicolon     NrOut;NomeCampo;NrIn;TipoCampo;
// The whole script is read and checked before a line is converted: a definition that
// cannot be read stops the run with its line number and text.
#include <QString>
#include <QStringList>
#include <vector>

namespace qg {

struct DefinizioneConversione {
    enum class Forma {
        Vuota,           // length "0" (fixed) or source "0": an empty column ("0" for numbers)
        Costante,        // the text itself
        Posizione,       // fixed length: `lunghezza` characters from column `inizio`
        Colonna,         // semicolon: origin column `colonna`
        Intervallo,      // semicolon: `lunghezza` characters from `inizio` of the column
        Concatenazione,  // semicolon: the items joined
    };
    enum class Parola { Nessuna, PrimaIntera, UltimaIntera };

    int riga = 0;   // line of the script, from 1
    QString nome;   // NomeCampo: the header of the column
    QChar tipo;     // 'A', 'N', 'D' or another letter (copied unchanged); 0 when empty
    Forma forma = Forma::Vuota;
    QString costante;
    int colonna = 0;
    int inizio = 1;
    int lunghezza = 0;
    Parola parola = Parola::Nessuna;
    bool noBlankIni = false;
    // Concatenation items: a number is an origin column (colonne[i] > 0), any other
    // item is its text without single quotes (testi[i]).
    std::vector<int> colonne;
    QStringList testi;
};

struct ScriptConversione {
    bool lunghezzaFissa = false;
    std::vector<DefinizioneConversione> definizioni;

    // Reads and checks the whole file. On failure `errore` holds the message to show
    // ("Attenzione: script di conversione inesistente: <path>", or "Script di
    // conversione non valido, riga <n>: <line>").
    static ScriptConversione carica(const QString& percorso, QString& errore);
    // The same on the lines already read (the first names the kind).
    static ScriptConversione leggi(const QStringList& righe, QString& errore);

    // The script of an origin file: its name with the extension replaced by ".conf"
    // when that file exists, else the older name (the origin less its last three
    // characters, then "conf") when that one exists, else the ".conf" name.
    static QString percorsoScript(const QString& origine);
    // The name a composed script gets: the origin with its extension replaced by ".conf".
    static QString percorsoComposizione(const QString& origine);
};

}  // namespace qg
