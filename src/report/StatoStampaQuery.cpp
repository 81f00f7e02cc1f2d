#include "report/StatoStampaQuery.h"

#include "report/UscitaStampaQt.h"

namespace qg {

StatoStampaQuery::StatoStampaQuery(QWidget* finestra, Prompter& prompter)
    : StatoStampaQuery(std::make_unique<UscitaStampaQt>(finestra), prompter) {}

StatoStampaQuery::StatoStampaQuery(std::unique_ptr<UscitaStampa> uscita, Prompter& prompter)
    : uscita_(std::move(uscita)), stampa_(std::make_unique<StampaQuery>(prompter, *uscita_)) {}

StatoStampaQuery::~StatoStampaQuery() = default;

}  // namespace qg
