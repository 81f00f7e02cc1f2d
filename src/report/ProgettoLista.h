#pragma once
// A list project in the text form the system writes: the page layout, the layers,
// the list object "Elenco" with its detail line ([Columns]), totals line ([Columns1])
// and heading line ([HeaderColumns]), and the text objects (title, notes, page number).
// Lengths are in thousandths of a millimetre. The file is CP1252 with CR LF; texts in
// expressions are quoted with character 168 ("¨").
//
// The reader keeps what it understands and names everything else in avvisi(): an
// unknown section or key, a malformed value, an expression it cannot read.
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace qg {

struct FontLista {
    QString nome = QStringLiteral("Arial");
    double dimensione = 8;  // points
    bool grassetto = false;
    bool corsivo = false;
    bool sottolineato = false;
    bool barrato = false;
    QColor colore = Qt::black;

    // "r,g,b,size,weight,italic,underline,strikeout,name": weight 700 bold or 400,
    // italic 255 or 0, underline and strike-out 1 or 0.
    QString comeTesto() const;
    static bool daTesto(const QString& testo, FontLista& out);
    // The font at a pixel size in thousandths of a millimetre.
    QFont qfont() const;
    bool operator==(const FontLista&) const = default;
};

struct ColonnaLista {
    int larghezza = 20000;
    int allineamento = 0;  // 0 left, 1 centre, 2 right
    bool adatta = false;   // Fit: the text wraps and the line grows
    bool cornice = false;  // a frame around the cell
    QString espressione;
};

struct RigaLista {
    bool presente = false;
    QList<ColonnaLista> colonne;
    bool haFont = false;  // the line's own font, else the list object's
    FontLista font;
    QString condizione;
    bool ignoraVuote = false;
    bool cornici = false;  // the four frame lines of a one-column line
};

struct LivelloLista {
    QString nome;
    int id = 0;
    QString condizione;
};

struct OggettoTestoLista {
    QString nome;
    QRect rettangolo;
    int livello = 0;
    int allineamento = 0;
    bool haFont = false;
    FontLista font;
    QString espressione;
};

class ProgettoLista {
public:
    static constexpr int kOggettoLista = 6;
    static constexpr int kOggettoTesto = 1;

    QString descrizione = QStringLiteral("Report");
    QString creato, modificato;
    QSize pagina{210000, 296300};
    int orientamento = 1;  // 1 portrait, 2 landscape
    QString fontPredefinito = QStringLiteral("Arial");
    QStringList variabiliSomma;   // "Sum1=@Sum01;F;" ...
    QStringList variabiliUtente;  // "User1=@User01" ...
    QList<LivelloLista> livelli;

    bool haElenco = false;
    QString nomeElenco = QStringLiteral("Elenco");
    QRect rettangoloElenco;
    int livelloElenco = 0;
    QColor sfondo = Qt::white;
    FontLista font;
    bool strisce = false;
    RigaLista dettaglio;           // [Columns]
    RigaLista totali;              // [Columns1]
    RigaLista intestazione;        // [HeaderColumns]
    bool righeDatiSeguono = true;  // [GroupColumnsX] DataLineMustFollow

    QList<OggettoTestoLista> testi;

    // What the reader did not understand, one line each.
    QStringList avvisi;

    // Reads a project; false with `errore` set when the file cannot be read or holds
    // no list object with a detail line.
    static bool leggi(const QString& percorso, ProgettoLista& out, QString& errore);
    static ProgettoLista daTesto(const QString& testo);
    // Writes the project (the folder is created when missing).
    bool scrivi(const QString& percorso, QString& errore) const;
    QString comeTesto() const;

    // The text object of that name, or null.
    OggettoTestoLista* testoDiNome(const QString& nome);
    const OggettoTestoLista* testoDiNome(const QString& nome) const;
};

}  // namespace qg
