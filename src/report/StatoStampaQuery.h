#pragma once
// The print state of a query window, alive as long as the window: where prints go
// (the preview and printer windows, whose last destination is remembered), the query
// print with its layout-up-to-date flag, last way and running totals, and the choices
// of the last print (font, title, notes, page numbers, extended memo).
#include <QString>
#include <memory>

#include "report/ProgettoLista.h"
#include "report/StampaQuery.h"

namespace qg {

class Prompter;
class UscitaStampa;

class StatoStampaQuery {
public:
    // Prints go to `uscita`: the print windows (UscitaStampaQt), or a PDF file in tests
    // and batch runs.
    StatoStampaQuery(std::unique_ptr<UscitaStampa> uscita, Prompter& prompter);
    ~StatoStampaQuery();
    StatoStampaQuery(const StatoStampaQuery&) = delete;
    StatoStampaQuery& operator=(const StatoStampaQuery&) = delete;

    StampaQuery& stampa() { return *stampa_; }
    UscitaStampa& uscita() { return *uscita_; }
    // A new result, a moved column, the record view switched: the list project is
    // generated again at the next print.
    void invalidaLayout() { stampa_->invalidaLayout(); }

    // The last print's choices.
    FontLista fontStampa;
    QString titolo;
    QString note;
    bool numeraPagine = true;
    bool memoEstesi = false;

private:
    std::unique_ptr<UscitaStampa> uscita_;
    std::unique_ptr<StampaQuery> stampa_;
};

}  // namespace qg
