/*
 * Describes the main window's menus and tools in two static tables built on first use and returned
 * by reference, so a pointer into them stays valid until the program ends. A menu row gives the
 * menu's enum value, its object name and its caption. A tool row gives the tool's object name, its
 * menu, its caption, the consent asked before it opens, and optionally a hidden flag and a batch
 * command. That command has options with and without a value, repeatable options, syntax,
 * description and handler. voce finds a row by name, and comandiBatch gathers every batch command.
 */
#include "core/strumenti/RegistroStrumenti.h"

#include "core/batch/ComandoArchivia.h"
#include "core/batch/ComandoCompara.h"
#include "core/batch/ComandoConverti.h"
#include "core/batch/ComandoDdl.h"
#include "core/batch/ComandoDump.h"
#include "core/batch/ComandoImportCsv.h"
#include "core/batch/ComandoImportPx.h"
#include "core/batch/ComandoImportTabelle.h"
#include "core/batch/ComandoManut.h"
#include "core/batch/ComandoQuery.h"
#include "core/batch/ComandoSql.h"
#include "core/batch/ComandoTravaso.h"
#include "core/batch/ComandoSincro.h"
#include "core/batch/ComandoAggiorna.h"
#include "core/batch/ComandoXml.h"

namespace qg {

// Each menu row pairs a MenuPrincipale value with the object name of the menu and its caption; an
// & in a caption, as in "&Query", marks its keyboard accelerator.
const std::vector<RegistroStrumenti::Menu>& RegistroStrumenti::menu() {
    using M = MenuPrincipale;
    // A function-local static is built once, on the first call, and thread-safely under C++11;
    // every caller then gets the same vector.
    static const std::vector<Menu> menu = {
        {M::Sistema, QStringLiteral("Sistema1"), QStringLiteral("Sistema")},
        {M::Query, QStringLiteral("Query1"), QStringLiteral("&Query")},
        {M::Manutenzioni, QStringLiteral("Manutenzioni1"), QStringLiteral("Manutenzioni")},
        {M::Elaborazioni, QStringLiteral("Elaborazioni1"), QStringLiteral("Elaborazioni")},
        {M::Impostazioni, QStringLiteral("Impostazioni1"), QStringLiteral("Impostazioni")},
        {M::Info, QStringLiteral("Info1"), QStringLiteral("&Info")},
    };
    return menu;
}

// One row per tool, two lines or more each, so that tools filled in side by side
// touch different lines. A tool's window is named on the row of the same object name
// in ui/app/AperturaStrumenti.cpp; its batch command goes into `.batch`, its handler
// declared in the tool's own header.
const std::vector<VoceStrumento>& RegistroStrumenti::voci() {
    using M = MenuPrincipale;
    using C = ConsensoStrumento;
    // clang-format off
    static const std::vector<VoceStrumento> voci = {
        // ------------------------------------------------------------ Sistema
        {.nome = "ArchivioInterbase1", .menu = M::Sistema, .voce = "Archivio Interbase",
         .consenso = {}},
        {.nome = "DirectoryTabelletemporanee1", .menu = M::Sistema, .voce = "Directory Tabelle Temporanee",
         .consenso = {}},
        {.nome = "Status1", .menu = M::Sistema, .voce = "Status",
         .consenso = {}},
        {.nome = "Esci1", .menu = M::Sistema, .voce = "Esci",
         .consenso = {}},
        // ------------------------------------------------------------ &Query
        {.nome = "StoricoQuery1", .menu = M::Query, .voce = "Storico Query",
         .consenso = {}},
        {.nome = "QueryGenerica1", .menu = M::Query, .voce = "&Query Generica",
         .consenso = {},
         .batch = {.comando = "query",
                   .conValore = {"--db", "--file", "--export", "--format", "--separatore", "--tag-memo"},
                   .senzaValore = {"--show-sql", "--si", "--no", "--fissa", "--senza-intestazioni",
                                   "--intestazioni-qualificate", "--memo-estesi"},
                   .sintassi = "query --db <database> --file <definizione> [--show-sql]\n"
                               "        [--export <file|tabella> --format txt|xlsx|xls|table\n"
                               "         [--separatore <c>] [--fissa] [--senza-intestazioni]\n"
                               "         [--intestazioni-qualificate] [--memo-estesi] [--tag-memo <t>]]",
                   .descrizione =
                       "Carica un file di definizione salvato con \"Salva Query su File\", compone la\n"
                       "query e ne scrive le righe come \"sql\"; le query successive sono eseguite fino\n"
                       "all'ultima. Con --show-sql scrive le righe della SELECT composta invece di\n"
                       "eseguirla. Lo storico non viene modificato. Con --export le righe vanno invece\n"
                       "nell'esportazione del risultato: txt \"Formato Testo\" (CP1252, CR LF), xlsx\n"
                       "\"Excel X\", xls \"LibreOffice Convert XLS\" (serve LibreOffice), table\n"
                       "\"Tabella Interbase\" (--export è il nome della nuova tabella).",
                   .esegui = EseguiComandoQuery}},
        {.nome = "ImportBDE1", .menu = M::Query, .voce = "Import BDE",
         .consenso = C::A()},
        // ------------------------------------------------------------ Manutenzioni
        {.nome = "EditaTabelle1", .menu = M::Manutenzioni, .voce = "Edita Tabelle",
         .consenso = {}},
        {.nome = "ManutDB01", .menu = M::Manutenzioni, .voce = "ManutDB 0",
         .consenso = C::B("DBMANUT")},
        {.nome = "ManutDB11", .menu = M::Manutenzioni, .voce = "ManutDB 1",
         .consenso = C::B("DBMANUT1")},
        {.nome = "ManutDB21", .menu = M::Manutenzioni, .voce = "ManutDB 2",
         .consenso = C::B("DBMANUT2")},
        {.nome = "SQL1", .menu = M::Manutenzioni, .voce = "SQL",
         .consenso = C::C(),
         .batch = {.comando = "sql",
                   .conValore = {"--db", "--file"},
                   .senzaValore = {"--si", "--no"},
                   .sintassi = "sql --db <database> [--file <script> | <istruzione>]",
                   .descrizione =
                       "Esegue una istruzione SQL. Una SELECT scrive le sue righe in formato punto e\n"
                       "virgola, dopo una riga di intestazione con i nomi dei campi; ogni altra\n"
                       "istruzione scrive il numero di righe interessate ed esegue il commit.",
                   .esegui = EseguiComandoSql}},
        {.nome = "ImportTabelle1", .menu = M::Manutenzioni, .voce = "Import Tabelle",
         .consenso = C::D(),
         .batch = {.comando = "import-tabelle",
                   .conValore = {"--db", "--set"},
                   .sintassi = "import-tabelle --db <database> --set <codice>",
                   .descrizione =
                       "Esegue il set di associazioni salvato con quel codice, come \"Import Tabelle\":\n"
                       "copia le righe della tabella origine nella tabella destinazione campo per\n"
                       "campo, in una sola transazione. Righe fallite e valori troncati su standard\n"
                       "error; esce con 1 se una riga fallisce (nessuna riga viene importata).",
                   .esegui = EseguiComandoImportTabelle}},
        {.nome = "Manutenzionespeciali1", .menu = M::Manutenzioni, .voce = "Manutenzione speciali",
         .consenso = {}},
        // ------------------------------------------------------------ Elaborazioni
        {.nome = "ComparazioneTabelle1", .menu = M::Elaborazioni, .voce = "Comparazione Tabelle",
         .consenso = {}},
        {.nome = "ImportExport1", .menu = M::Elaborazioni, .voce = "Import / Export",
         .consenso = {},
         .batch = {.comando = "dump",
                   .conValore = {"--db", "--file", "--tabella"},
                   .ripetibili = {"--tabella"},
                   .senzaValore = {"--tutte", "--date-mysql", "--azzera"},
                   .sintassi = "dump esporta --db <database> --file <file>\n"
                               "        (--tabella <tabella>... | --tutte) [--date-mysql]\n"
                               "  dump importa --db <database> --file <file> [--azzera]",
                   .descrizione =
                       "esporta scrive le righe delle tabelle indicate (o di tutte) come righe\n"
                       "INSERT di un file SQL (CP1252, CR LF), date MM/GG/AAAA o con --date-mysql\n"
                       "AAAA/MM/GG; importa legge un tale file e ne inserisce le righe (\"Aggiungi\"),\n"
                       "o con --azzera svuota prima le tabelle del file (\"Azzera Ed Inserisci\": se\n"
                       "una riga fallisce le tabelle restano come erano). Sono eseguite solo le\n"
                       "righe INSERT INTO <tabella> VALUES(...); le righe rifiutate sono elencate\n"
                       "(uscita 1).",
                   .esegui = EseguiComandoDump}},
        {.nome = "Archiviazione1", .menu = M::Elaborazioni, .voce = "Archiviazione",
         .consenso = {}},
        {.nome = "Conversioni1", .menu = M::Elaborazioni, .voce = "Conversioni",
         .consenso = {},
         .batch = {.comando = "converti",
                   .conValore = {"--script", "--origine", "--destinazione", "--sostituisci"},
                   .senzaValore = {"--salta-prima-riga", "--intestazione"},
                   .sintassi = "converti --script <file> [--origine <f>] [--destinazione <f>]\n"
                               "        [--salta-prima-riga] [--intestazione] [--sostituisci <testo>]",
                   .descrizione =
                       "Converte il file di un fornitore (a lunghezza fissa o con valori separati da\n"
                       "\";\") secondo lo script di conversione, come \"Conversioni\". Senza --origine\n"
                       "l'origine è l'unico altro file accanto allo script con lo stesso nome senza\n"
                       "estensione; senza --destinazione è l'origine con estensione .csv. Le anomalie\n"
                       "vanno su standard error e in Anomalie.txt (uscita 0); --sostituisci è il testo\n"
                       "che prende il posto di \";\" nei dati (predefinito \":\").",
                   .esegui = EseguiComandoConverti}},
        {.nome = "ImportCSV1", .menu = M::Elaborazioni, .voce = "Import CSV",
         .consenso = {},
         .batch = {.comando = "import-csv",
                   .conValore = {"--db", "--file"},
                   .senzaValore = {"--salta-prima-riga", "--si", "--no"},
                   .sintassi = "import-csv --db <database> --file <file.csv> [--salta-prima-riga]"
                               " [--si|--no]",
                   .descrizione =
                       "Importa un file CSV secondo lo script con lo stesso nome ed estensione\n"
                       ".txt, come \"Import CSV\": aggiunge e aggiorna i record, elimina per\n"
                       "riferimento, controlla i duplicati. Il registro va su standard error.\n"
                       "Esce con 0 se tutte le righe sono state acquisite, con 1 se lo script non\n"
                       "è regolare, manca il file o la tabella, l'elaborazione è interrotta o una\n"
                       "riga è fallita (le righe buone restano acquisite).",
                   .esegui = EseguiComandoImportCsv}},
        {.nome = "ImportCSVcontatore1", .menu = M::Elaborazioni, .voce = "Import CSV contatore",
         .consenso = {}, .nascosta = true,
         .batch = {.comando = "import-csv-contatore",
                   .conValore = {"--db", "--file"},
                   .senzaValore = {"--salta-prima-riga"},
                   .sintassi = "import-csv-contatore --db <database> --file <file.csv>"
                               " [--salta-prima-riga]",
                   .descrizione =
                       "Aggiunge una riga della tabella dello script per ogni riga del file, come\n"
                       "\"Import CSV contatore\": i campi CAMPOAUTOINCREMENTATO prendono il valore\n"
                       "successivo del loro generatore. Uscite come import-csv.",
                   .esegui = EseguiComandoImportCsvContatore}},
        {.nome = "AggiornamentidaFDBaBDE1", .menu = M::Elaborazioni, .voce = "Aggiornamenti da FDB a BDE",
         .consenso = C::E("STOAGGFDBBDE")},
        {.nome = "AggiornamentidaFDBaFDB1", .menu = M::Elaborazioni, .voce = "Aggiornamenti da FDB a FDB",
         .consenso = C::E("STOAGGFDBFDB"),
         .batch = {.comando = "aggiorna",
                   .conValore = {"--db", "--script"},
                   .senzaValore = {"--si", "--no"},
                   .sintassi = "aggiorna --db <database> --script <file> [--si|--no]",
                   .descrizione =
                       "Esegue un aggiornamento di \"Aggiornamenti da FDB a FDB\" descritto nel file:\n"
                       "prima riga [STOAGGFDBFDB], poi NOMETABELLAFDB1=, ARCHIVIOTABELLAFDB2=,\n"
                       "NOMETABELLAFDB2= (e IGNORACONTROLLO=SI), poi [SCRIPT] e lo script. L'origine\n"
                       "è --db. --si risponde a \"Continuare lo stesso?\". Il registro va su standard\n"
                       "output; esce con 1 per una segnalazione bloccante o un record fallito.\n"
                       "Con prima riga [STOAGGFDBBDE] (NOMETABELLAFDB=, PERCORSOTABELLAPX=,\n"
                       "NOMETABELLAPX=) aggiorna una tabella Paradox (\"Aggiornamenti da FDB a BDE\").",
                   .esegui = EseguiComandoAggiorna}},
        {.nome = "TravasoTabelle1", .menu = M::Elaborazioni, .voce = "Travaso Tabelle",
         .consenso = {},
         .batch = {.comando = "travaso",
                   .conValore = {"--da", "--a", "--tabella"},
                   .ripetibili = {"--tabella"},
                   .senzaValore = {"--tutte", "--ricrea", "--si", "--no"},
                   .sintassi = "travaso --da <database> --a <database> (--tabella <tabella>... | --tutte)\n"
                               "        [--ricrea] [--si|--no]",
                   .descrizione =
                       "Copia le tabelle indicate (o tutte) dal database --da al database --a, come\n"
                       "\"Travaso Tabelle\": crea le tabelle mancanti e svuota quelle presenti, o con\n"
                       "--ricrea le elimina e le ricrea (i record di prima tornano se qualcosa va\n"
                       "storto). Svuotare o ricreare una tabella che ha record vuole --si. Il\n"
                       "riepilogo va su standard output; esce con 1 se un record è rifiutato o una\n"
                       "tabella esclusa.",
                   .esegui = EseguiComandoTravaso}},
        {.nome = "TravasoGeneratori1", .menu = M::Elaborazioni, .voce = "Travaso Generatori",
         .consenso = {},
         .batch = {.comando = "travaso-generatori",
                   .conValore = {"--da", "--a", "--generatore"},
                   .ripetibili = {"--generatore"},
                   .sintassi = "travaso-generatori --da <database> --a <database> [--generatore <g>]...",
                   .descrizione =
                       "Porta nel database --a il valore dei generatori indicati (o di tutti) del\n"
                       "database --da, come \"&Ribalta\": crea quelli mancanti, non elimina mai\n"
                       "quelli presenti. Se un'istruzione fallisce non cambia alcun valore: scrive\n"
                       "l'istruzione e il percorso di Errore.sql ed esce con 1.",
                   .esegui = EseguiComandoTravasoGeneratori}},
        {.nome = "EliminatabelleTMP1", .menu = M::Elaborazioni, .voce = "Elimina tabelle TMP",
         .consenso = {}},
        {.nome = "Ricalcolaselettivitindici1", .menu = M::Elaborazioni, .voce = "Ricalcola selettività indici",
         .consenso = {}},
        {.nome = "Sincrodatabase1", .menu = M::Elaborazioni, .voce = "Sincro database",
         .consenso = C::E("STOAGGSINCRODBFAST"),
         .batch = {.comando = "sincro",
                   .conValore = {"--db", "--lavoro"},
                   .sintassi = "sincro --db <database> --lavoro <codice o titolo>",
                   .descrizione =
                       "Esegue l'elaborazione di \"Sincro database\" con quel CODICE o TITOLO: la\n"
                       "controlla e copia nella tabella destinazione i record dell'origine la cui\n"
                       "chiave primaria manca; i record presenti non cambiano. Esce con 1 se\n"
                       "l'elaborazione non c'è, non è eseguibile o fallisce (nulla viene copiato).",
                   .esegui = EseguiComandoSincro}},
        // ------------------------------------------------------------ Impostazioni
        {.nome = "Classificazioni11", .menu = M::Impostazioni, .voce = "Classificazioni 1",
         .consenso = {}},
        {.nome = "Classificazione21", .menu = M::Impostazioni, .voce = "Classificazione 2",
         .consenso = {}},
        // ------------------------------------------------------------ &Info
        {.nome = "Informazioni1", .menu = M::Info, .voce = "&Informazioni",
         .consenso = {}},
        {.nome = "Help1", .menu = M::Info, .voce = "Help",
         .consenso = {}},
        // ------------------------------------------------------------ batch only
        // (.menu = M::Nessuno; the name is the command's)
        {.nome = "ddl", .menu = M::Nessuno, .voce = {},
         .consenso = {},
         .batch = {.comando = "ddl",
                   .conValore = {"--db", "--tabella"},
                   .ripetibili = {"--tabella"},
                   .sintassi = "ddl --db <database> [--tabella <tabella>]...",
                   .descrizione =
                       "Scrive in UTF-8 il DDL delle tabelle indicate (senza --tabella, di tutte le\n"
                       "tabelle utente con domini e generatori): domini, tabelle con chiave primaria\n"
                       "e vincoli unique, chiavi esterne e check, indici, generatori; ogni istruzione\n"
                       "termina con \";\" e si può eseguire con isql-fb in un database vuoto.",
                   .esegui = EseguiComandoDdl}},
        {.nome = "xml", .menu = M::Nessuno, .voce = {},
         .consenso = {},
         .batch = {.comando = "xml",
                   .conValore = {"--db", "--tabella", "--file"},
                   .sintassi = "xml esporta|importa --db <database> --tabella <tabella> --file <file>",
                   .descrizione =
                       "esporta scrive le righe della tabella come documento XML con la sua DTD\n"
                       "(radice \"<tabella>DB\", un record \"<tabella>\" per riga, UTF-8); importa\n"
                       "verifica un tale documento e ne accoda i record alla tabella, segnalando\n"
                       "quelli rifiutati (uscita 1).",
                   .esegui = EseguiComandoXml}},
        {.nome = "manut", .menu = M::Nessuno, .voce = {},
         .consenso = {},
         .batch = {.comando = "manut",
                   .conValore = {"--db", "--archivio", "--tabella"},
                   .ripetibili = {"--tabella"},
                   .senzaValore = {"--si", "--no"},
                   .sintassi = "manut --db <database> --archivio 0|1|2\n"
                               "        (verifica <n> | esegui <n>[,<n>...] | annulla <n> |\n"
                               "         genera [--tabella <tabella>...] | esporta-xml <file> |\n"
                               "         importa-xml <file>) [--si|--no]",
                   .descrizione =
                       "Le istruzioni di manutenzione dell'archivio 0 (DBMANUT), 1 o 2, come\n"
                       "\"ManutDB 0/1/2\": verifica dice se l'istruzione si può ancora eseguire\n"
                       "(uscita 0) o perché no (1); esegui applica le istruzioni indicate (0 se tutte\n"
                       "eseguite); annulla ne annulla una; genera scrive le istruzioni che ricreano\n"
                       "tabelle, generatori e indici del database (con --tabella solo quelle tabelle e\n"
                       "i loro indici, con tutti i generatori); esporta-xml e importa-xml scambiano le\n"
                       "istruzioni con i concatenamenti (importa-xml prende quelle successive\n"
                       "all'ultima data dell'archivio, o tutte se è vuoto). Le tabelle mancanti sono\n"
                       "create e la conferma iniziale è data dal comando; --si/--no rispondono alle\n"
                       "altre domande.",
                   .esegui = EseguiComandoManut}},
        // "Importa" of Import BDE (menu Query), without its window.
        {.nome = "import-px", .menu = M::Nessuno, .voce = {},
         .consenso = {},
         .batch = {.comando = "import-px",
                   .conValore = {"--db", "--file", "--tabella"},
                   .senzaValore = {"--aggiungi-id", "--indici-secondari", "--si", "--no"},
                   .sintassi = "import-px --db <database> --file <T.DB> [--tabella <NOME>]\n"
                               "        [--aggiungi-id] [--indici-secondari] [--si|--no]",
                   .descrizione =
                       "Importa una tabella Paradox come \"Importa\" di \"Import BDE\": la registra in\n"
                       "STOBDE se manca (nome --tabella, altrimenti il nome del file senza estensione,\n"
                       "in maiuscolo), crea la tabella Firebird dalla sua struttura e ne copia i\n"
                       "record. --si/--no rispondono alle altre domande (tabella già presente,\n"
                       "importazione da rieffettuare). Esce con 0 se importata, 1 se rifiutata o\n"
                       "fallita (la versione esistente resta intatta).",
                   .esegui = EseguiComandoImportPx}},
        {.nome = "compara", .menu = M::Nessuno, .voce = {},
         .consenso = {},
         .batch = {.comando = "compara",
                   .conValore = {"--db", "--tabella", "--con", "--campi", "--conferma"},
                   .sintassi = "compara --db <database> --tabella <tabella> --con <[database:]tabella>\n"
                               "        --campi <campo,...> [--conferma <campo,...>]",
                   .descrizione =
                       "Scrive come sql i record della tabella senza corrispondenza nella tabella di\n"
                       "--con (nel database indicato prima dell'ultimo \":\", altrimenti in --db): un\n"
                       "record corrisponde quando i --campi hanno gli stessi valori. Con --conferma\n"
                       "esce anche una volta per ogni corrispondenza con quei campi vuoti, come\n"
                       "\"Comparazione Tabelle\". Non crea nulla in alcun database.",
                   .esegui = EseguiComandoCompara}},
        {.nome = "archivia", .menu = M::Nessuno, .voce = {},
         .consenso = {},
         .batch = {.comando = "archivia",
                   .conValore = {"--db", "--a", "--tabella"},
                   .ripetibili = {"--tabella"},
                   .senzaValore = {"--copia"},
                   .sintassi = "archivia --db <database> --a <database> [--tabella <tabella>]... [--copia]",
                   .descrizione =
                       "Come \"Archiviazione\": i record con FLAGARCHIVIAZIONE \"1\" delle tabelle\n"
                       "indicate (o di tutte quelle che hanno il campo) passano nel database --a e sono\n"
                       "eliminati dal database --db, quelli con \"2\" sono copiati; con --copia anche\n"
                       "quelli con \"1\" sono solo copiati. Il comando è la conferma; le informazioni\n"
                       "vanno su standard output; esce con 1 se un record non passa o l'analisi si ferma.",
                   .esegui = EseguiComandoArchivia}},
    };
    // clang-format on
    return voci;
}

// A linear search for an exact name, which returns the first matching row. The batch-only rows use
// the command as their name, so voce("ddl") also finds the ddl row. The consents a row can carry
// are: Import BDE takes A; ManutDB 0, 1 and 2 take B with DBMANUT, DBMANUT1 and DBMANUT2; SQL
// takes C; Import Tabelle takes D; the two FDB updates and Sincro database take E with
// STOAGGFDBBDE, STOAGGFDBFDB and STOAGGSINCRODBFAST.
const VoceStrumento* RegistroStrumenti::voce(const QString& nome) {
    for (const VoceStrumento& v : voci())
        if (v.nome == nome) return &v;
    // Null when no row has that name; callers must test it before use.
    return nullptr;
}

// Collects, in the table's order, the rows whose batch command has a name. Rows without a batch
// block leave comando empty and are skipped. The table gives 17 commands: query, sql,
// import-tabelle, dump, converti, import-csv, import-csv-contatore, aggiorna, travaso,
// travaso-generatori, sincro, ddl, xml, manut, import-px, compara and archivia.
std::vector<const ComandoBatch*> RegistroStrumenti::comandiBatch() {
    std::vector<const ComandoBatch*> comandi;
    // Only comando is tested, so a row hidden from the menu, such as import-csv-contatore, still
    // adds its command. The pointers refer into the static table, not to copies.
    for (const VoceStrumento& v : voci())
        if (!v.batch.comando.isEmpty()) comandi.push_back(&v.batch);
    return comandi;
}

}  // namespace qg
