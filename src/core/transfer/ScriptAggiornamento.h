#pragma once
// The script of an update job ("Aggiornamenti da FDB a FDB", "Aggiornamenti da FDB a
// BDE"): one instruction per line, each recognised on its upper-case form by the first
// rule that applies. The two kinds of job differ only in their keywords and in how a
// secondary locate line ends, so one parser serves both with a table of keywords.
//
// Lines:  (AGGIORNA=SI|NO)  (AGGIUNGI=SI|NO)
//         <filtro origine>=Campo;'Valore';Includi|Escludi   (likewise the destination's)
//         <ricalcolo>=Campo;(Formula);(Filtro)
//         LocateSecondario=Campo1,Campo2;[indice]
//         PopolaConGeneratore=Campo;Generatore
//         Campo='Costante'  |  Campo=CampoOrigine  |  Campo=Formula
#include <QString>
#include <QStringList>
#include <vector>

namespace qg {

enum class VarianteScript { FdbFdb, FdbBde };

// The keywords of a variant, upper case; an empty one is not recognised.
struct ParoleScript {
    QString filtroOrigine, filtroDestinazione, ricalcolo, locate, generatore;
    bool indiceDopoLocate = false;  // the text after the locate list names an index
    static const ParoleScript& di(VarianteScript v);
};

struct IstruzioneScript {
    enum class Tipo { Assegnazione, Direttiva, Filtro };
    Tipo tipo = Tipo::Assegnazione;
    QString nome;      // the column (assignments, filters) or AGGIORNA / AGGIUNGI
    QString valore;    // an origin column or an expression; "SI" / "NO" for a directive
    QString costante;  // a constant (assignments, filters)
    bool haCostante = false;
    bool includi = true;          // filters: "I" include, else exclude
    bool filtroOrigine = false;   // filters: on the origin, else on the destination
};

struct ChiaveScript {
    QString campoOrigine;       // the origin expression of the assignment
    QString campoDestinazione;  // the destination's key column it sets
};

struct LocateScript {
    QString campo;
    bool trovato = false;
};

struct RicalcoloScript {
    QString campo, formula, filtro;
};

struct ScriptAggiornamento {
    std::vector<IstruzioneScript> istruzioni;
    std::vector<ChiaveScript> chiavi;
    std::vector<LocateScript> locate;
    std::vector<RicalcoloScript> ricalcoli;
    bool locateSecondario = false;
    QString indiceSecondario;  // FdbBde: the index named after the locate list
    QString campoGeneratore, generatore;
    int assegnazioni = 0;
    int filtriOrigine = 0;

    bool aggiorna() const { return direttiva(QStringLiteral("AGGIORNA")); }
    bool aggiungi() const { return direttiva(QStringLiteral("AGGIUNGI")); }
    bool direttiva(const QString& nome) const;
    std::vector<const IstruzioneScript*> assegnazioniInOrdine() const;

    // `chiave`: the destination's key columns; an assignment to one of them (names
    // compared without regard to case) makes a keys row.
    static ScriptAggiornamento analizza(const QString& testo, VarianteScript variante,
                                        const QStringList& chiave);
};

}  // namespace qg
