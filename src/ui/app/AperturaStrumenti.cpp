/*
 * Maps a tool row's object name to the function that opens its window, through a fixed table
 * searched in order. Each table row pairs a menu object name with its opener, grouped by the menu
 * it belongs to. AperturaStrumento compares the given name with each row and returns the first
 * opener that matches, or null when none does. The main window uses that null to leave the menu
 * entry disabled, and it handles the entries of its own commands apart from this table.
 */
#include "ui/app/AperturaStrumenti.h"

#include <utility>

#include "ui/app/TInfoForm.h"
#include "ui/app/TStatusForm.h"
#include "ui/editor/TFormEdTab.h"
#include "ui/archivio/TArchivForm.h"
#include "ui/compare/TCompForm.h"
#include "ui/impexp/TConvFileForm.h"
#include "ui/impexp/TImpExpDbForm.h"
#include "ui/impexp/TImpTabForm.h"
#include "ui/impexp/TImportPXForm.h"
#include "ui/maintenance/TCancellaTabelleTmpForm.h"
#include "ui/maintenance/TManDBForm.h"
#include "ui/maintenance/TManutSpecialiForm.h"
#include "ui/impexp/TImportCSV2Form.h"
#include "ui/impexp/TImportCSVForm.h"
#include "ui/storico/ApriGenerazioneQuery.h"
#include "ui/storico/TQueryClassForm.h"
#include "ui/tables/TStoSQL.h"
#include "ui/transfer/TDumpDataForm.h"
#include "ui/transfer/TTravGenForm.h"
#include "ui/transfer/TAggSincroDBFastForm.h"
#include "ui/transfer/TAggFDBBDEForm.h"
#include "ui/transfer/TAggFDBFDBForm.h"

namespace qg {

namespace {

// One row per tool of the menus, two lines each, so that tools filled in side by side
// touch different lines: the object name of its registry row, then its opener.
// clang-format off
const std::pair<const char*, ApriStrumento> kAperture[] = {
    // Sistema
    {"Status1",
     ApriStatus},
    // &Query
    {"StoricoQuery1",
     ApriStoricoQuery},
    {"QueryGenerica1",
     ApriQueryGenerica},
    {"ImportBDE1",
     ApriImportBDE},
    // Manutenzioni
    {"EditaTabelle1",
     ApriEditaTabelle},
    {"ManutDB01",
     ApriManutDB0},
    {"ManutDB11",
     ApriManutDB1},
    {"ManutDB21",
     ApriManutDB2},
    {"SQL1",
     ApriSQL},
    {"ImportTabelle1",
     ApriImportTabelle},
    {"Manutenzionespeciali1",
     ApriManutenzioneSpeciali},
    // Elaborazioni
    {"ComparazioneTabelle1",
     ApriComparazioneTabelle},
    {"ImportExport1",
     ApriImportExport},
    {"Archiviazione1",
     ApriArchiviazione},
    {"Conversioni1",
     ApriConversioni},
    {"ImportCSV1",
     ApriImportCSV},
    {"ImportCSVcontatore1",
     ApriImportCSVContatore},
    {"AggiornamentidaFDBaBDE1",
     ApriAggiornamentiFdbBde},
    {"AggiornamentidaFDBaFDB1",
     ApriAggiornamentiFdbFdb},
    {"TravasoTabelle1",
     ApriTravasoTabelle},
    {"TravasoGeneratori1",
     ApriTravasoGeneratori},
    {"EliminatabelleTMP1",
     ApriEliminaTabelleTmp},
    {"Sincrodatabase1",
     ApriSincroDatabase},
    // Impostazioni
    {"Classificazioni11",
     ApriClassificazioni1},
    {"Classificazione21",
     ApriClassificazioni2},
    // &Info
    {"Informazioni1",
     ApriInformazioni},
};
// clang-format on

}  // namespace

// The comparison is exact and case-sensitive: "ManutDB11" yields ApriManutDB1, while "manutdb11"
// matches no row.
ApriStrumento AperturaStrumento(const QString& nome) {
    for (const auto& [voce, apri] : kAperture)
        if (nome == QLatin1String(voce)) return apri;
    // Reached for any name outside the table, such as "Esci1", which the main window handles
    // itself.
    return nullptr;
}

}  // namespace qg
