#pragma once
// querygen-batch import-px: "Importa" of "Importazione Tabelle BDE" without windows.
namespace qg {

class ContestoBatch;
struct OpzioniBatch;

// `import-px --db <db> --file <T.DB> [--tabella <NOME>] [--aggiungi-id]
// [--indici-secondari] [--si|--no]`: registers the Paradox file in STOBDE when no record
// of that Firebird name is there (the name is --tabella, else the file name without its
// extension, upper case) and imports it. The command answers "Confermare
// l'importazione?"; --si or --no answer the others (a table of that name exists, a
// version to import again). 0 imported, 1 refused or failed, 2 wrong usage.
int EseguiComandoImportPx(const OpzioniBatch& o, ContestoBatch& contesto);

}  // namespace qg
