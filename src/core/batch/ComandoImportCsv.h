#pragma once
// querygen-batch import-csv and import-csv-contatore: the CSV import under the rules
// file beside the data file, and the counter import, without windows. The log goes to
// standard error; the question "Avviare l'elaborazione?" is answered by the command.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

// `import-csv --db <db> --file <f.csv> [--salta-prima-riga] [--si|--no]`: 0 when every
// line went in, 1 for an irregular script, a missing file or table, an interrupted run
// or any failed line (the good lines stay committed), 2 on wrong usage.
int EseguiComandoImportCsv(const OpzioniBatch& o, ContestoBatch& contesto);
// `import-csv-contatore --db <db> --file <f.csv> [--salta-prima-riga]`, the same exits.
int EseguiComandoImportCsvContatore(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
