#pragma once
// "Ordinamento e Totali": the sort key of a result (up to 31 fields, ascending or
// descending) and the fields whose totals are printed, kept in the fields' grouping
// codes D PP T G (see CodiciRaggruppamento). The window shows the four lists and
// moves entries between them; this class holds the lists, refuses a 32nd key field,
// computes the new codes and orders the result by them.
//
// Fields are identified by their number in the SELECT (from 0), whatever position the
// person has moved them to in the grid: the order names the SELECT's columns.
#include <QList>
#include <QString>
#include <vector>

#include "core/query/TotaliClasseCampo.h"

namespace qg {

class MotoreQuery;
class Prompter;

inline const QString kTroppiCampiChiave =
    QStringLiteral("Attenzione: Troppi campi in Chiave di ordinamento");

struct CampoOrdinamento {
    int numero = 0;  // number in the SELECT, from 0
    QString nome;
    ClasseCampo classe = ClasseCampo::Altro;
    int codice = 0;  // grouping code
};

class OrdinamentoTotali {
public:
    static constexpr int kMassimoChiave = 31;

    OrdinamentoTotali(std::vector<CampoOrdinamento> campi, Prompter& prompter);
    // The fields of the engine's result with their current grouping codes.
    static std::vector<CampoOrdinamento> campiRisultato(MotoreQuery& motore);

    // The lists, as field numbers: "Campi disponibili:" (sortable fields not in the
    // key, in field order), "Chiave:" (in sort-position order), "Campi numerici:"
    // (numeric fields without total) and "Campi con totali:".
    const QList<int>& disponibili() const { return disponibili_; }
    const QList<int>& chiave() const { return chiave_; }
    const QList<int>& numerici() const { return numerici_; }
    const QList<int>& totali() const { return totali_; }
    const CampoOrdinamento& campo(int numero) const;

    // "Decrescente"; preset when some field's code is above 9999.
    bool discendente() const { return discendente_; }
    void setDiscendente(bool on) { discendente_ = on; }

    // The double clicks: the entries move to the end of the paired list. Into the key
    // they move while it holds fewer than 31 fields; the first one refused shows
    // "Attenzione: Troppi campi in Chiave di ordinamento" and stays with the rest.
    // False when something was refused.
    bool aggiungiAllaChiave(const QList<int>& numeri);
    void togliDallaChiave(const QList<int>& numeri);
    void aggiungiAiTotali(const QList<int>& numeri);
    void togliDaiTotali(const QList<int>& numeri);

    // "&Aggiorna": the new code of every field, by field number. A field at position n
    // of the key gets D = 1 when descending and PP = n, any other D = 0 and PP = 00;
    // T = 1 for the fields with totals; G stays.
    std::vector<int> codiciAggiornati() const;

    // After OK: the engine's result takes the new codes and is ordered by them (a
    // previous order removed; with no key field it is just removed and the result
    // reopened), then gets back the labels, widths, visibility and positions it had.
    // False when the reopen fails (the result is then closed).
    bool applica(MotoreQuery& motore) const;

private:
    static void sposta(QList<int>& da, QList<int>& a, const QList<int>& numeri);

    std::vector<CampoOrdinamento> campi_;
    Prompter* prompter_;
    QList<int> disponibili_, chiave_, numerici_, totali_;
    bool discendente_ = false;
};

}  // namespace qg
