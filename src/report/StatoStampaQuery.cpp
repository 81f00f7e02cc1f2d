/*
 * Builds and tears down the window's print state.
 */
#include "report/StatoStampaQuery.h"

namespace qg {

// uscita_ is declared before stampa_, so *uscita_ is already set when StampaQuery receives it.
StatoStampaQuery::StatoStampaQuery(std::unique_ptr<UscitaStampa> uscita, Prompter& prompter)
    : uscita_(std::move(uscita)), stampa_(std::make_unique<StampaQuery>(prompter, *uscita_)) {}

StatoStampaQuery::~StatoStampaQuery() = default;

}  // namespace qg
