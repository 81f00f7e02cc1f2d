/*
 * Supplies the fixed Italian help texts of the CSV import. script() describes the file format and
 * each keyword of the rules file. esempioContatore() shows a table, a generator, a data file and
 * its script filling a numbered key. Both build their text anew on each call and take no input.
 */
#include "core/impexp/HelpImportazione.h"

#include <QStringList>

namespace qg::HelpImportazione {

// One literal with \n line ends and a final newline. The keywords and defaults described here are
// what users write in the .txt script, so a change in the import rules needs the same change in
// this text.
QString script() {
    return QStringLiteral(
        "IMPORTAZIONE FILE CSV\n"
        "\n"
        "Il file da acquisire contiene un record per riga, con i valori separati da \";\".\n"
        "Il valore n della riga va nel campo n della tabella di destinazione, nell'ordine dei\n"
        "campi della tabella; un valore vuoto viene registrato come NULL. I numeri usano la\n"
        "virgola come separatore decimale, le date il formato gg/mm/aaaa, le ore hh:mm:ss.\n"
        "Con \"Salta prima riga\" la prima riga (intestazione) non viene acquisita.\n"
        "\n"
        "Le regole dell'importazione sono nel file di script, con lo stesso nome del file da\n"
        "acquisire ed estensione .txt (per FileDaAcquisire.csv: FileDaAcquisire.txt).\n"
        "La prima riga dello script deve essere [SCRIPT]; ogni riga successiva contiene una\n"
        "parola chiave seguita dal suo valore; un \";\" finale viene ignorato. SI e NO vanno\n"
        "scritti in maiuscolo.\n"
        "\n"
        "TABELLADESTINAZIONE=tabella\n"
        "    la tabella nella quale vengono acquisiti i record (obbligatoria)\n"
        "ELIMINARECORDCAMPORIFERIMENTO=SI\n"
        "    prima dell'acquisizione elimina i record della tabella il cui campo di\n"
        "    riferimento vale il valore di riferimento\n"
        "CAMPORIFERIMENTO=campo\n"
        "VALORECAMPORIFERIMENTO=valore\n"
        "    il campo e il valore di riferimento per l'eliminazione\n"
        "CODICEFORNITORE=valore\n"
        "    equivale a CAMPORIFERIMENTO=CODICEFORNITORE e VALORECAMPORIFERIMENTO=valore\n"
        "CONTROLLODUPLICATI=SI\n"
        "    controlla le righe del file con gli stessi valori dei campi chiave: viene\n"
        "    acquisita solo la prima\n"
        "AGGIUNGI=NO\n"
        "    non aggiunge i record che non esistono nella tabella (predefinito SI)\n"
        "AGGIORNA=NO\n"
        "    non aggiorna i record che esistono già nella tabella (predefinito SI)\n"
        "AGGIORNAPERS=campo1;campo2\n"
        "    i campi con cui cercare il record da aggiornare, al posto dei campi delle\n"
        "    chiavi univoche della tabella\n"
        "ESCLUSIONIAGGIORNA=campo1;campo2\n"
        "    i campi che l'aggiornamento lascia invariati\n"
        "AUMENTOPERCENTUALE=campo;percentuale\n"
        "    aumenta della percentuale il valore del file (es. PREZZO;10 o PREZZO;2,5);\n"
        "    una riga per ogni campo\n"
        "ASSEGNAVALORE=campo;valore\n"
        "    assegna al campo il valore costante al posto di quello del file (es.\n"
        "    NOTE;'IMPORTATO'); una riga per ogni campo\n"
        "CAMPOAUTOINCREMENTATO=campo;generatore\n"
        "    ai record aggiunti il campo prende il valore successivo del generatore\n"
        "IMPORTMEMOESTESICONTAGCR=tag\n"
        "    nei valori del file il tag indicato diventa un ritorno a capo\n"
        "\n"
        "Esempio:\n"
        "[SCRIPT]\n"
        "TABELLADESTINAZIONE=ARTICOLI\n"
        "AGGIUNGI=SI\n"
        "AGGIORNA=SI\n"
        "ESCLUSIONIAGGIORNA=DESCRIZIONE\n"
        "AUMENTOPERCENTUALE=PREZZO;10\n"
        "ASSEGNAVALORE=NOTE;IMPORTATO\n"
        "\n"
        "Il wizard compone lo script a partire dalle tabelle, dai campi e dai generatori\n"
        "del database.\n");
}

// Traced through ImportazioneCsv::importa, ID is the numbered field, so its value is not read from
// the file but set by GEN_ID on IDTABDEMOCOUNTER. If ID is also the match key, no lookup is made
// and each of the three lines is inserted, whatever AGGIORNA says.
QString esempioContatore() {
    // Each entry is one displayed line; the empty entries become blank lines between the sections.
    const QStringList righe = {
        "Creazione tabella:",
        "CREATE TABLE TABDEMO(",
        "ID INTEGER NOT NULL,",
        "DESCRIZIONE VARCHAR(10),",
        "CONSTRAINT TABDEMO_PK PRIMARY KEY (ID)",
        ");",
        "",
        "Creazione generatore:",
        "CREATE GENERATOR IDTABDEMOCOUNTER",
        "",
        "FileImport.csv:",
        "1;prova1;",
        "2;prova2;",
        "3;prova3;",
        "",
        "FileImport.txt:",
        "[SCRIPT]",
        "TABELLADESTINAZIONE=TABDEMO",
        "ELIMINARECORDCAMPORIFERIMENTO=NO",
        "AGGIUNGI=SI",
        "AGGIORNA=SI",
        "CAMPOAUTOINCREMENTATO=ID;IDTABDEMOCOUNTER",
    };
    // Joined with \n and with no newline after the last line, unlike script().
    return righe.join(u'\n');
}

}  // namespace qg::HelpImportazione
