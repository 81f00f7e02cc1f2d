#pragma once
// "Storico Query" and "&Query Generica" of the menu &Query: the company database is
// connected first, then "Generazione Tabelle Query" opens in history or quick mode;
// its generate button opens the query window on the chosen table.
namespace qg {

struct ContestoStrumento;

void ApriStoricoQuery(ContestoStrumento& contesto);
void ApriQueryGenerica(ContestoStrumento& contesto);

}  // namespace qg
