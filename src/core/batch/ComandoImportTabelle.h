#pragma once
// querygen-batch import-tabelle: a stored set of "Import Tabelle" run without windows.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

// `import-tabelle --db <db> --set <CODICE>`: the set's origin table copied into its
// destination by its associations, in one transaction. Failed rows and cut values on
// standard error. 0 when every row went in, 1 on any failure (nothing is kept), 2 on
// wrong usage.
int EseguiComandoImportTabelle(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
