// The rules file of the CSV import as the reader takes it: keyword order, a keyword
// anywhere in its line, one trailing ";" dropped, SI/NO exact, lists and percentages,
// the summary, and the two ways a file is refused.
#include <gtest/gtest.h>

#include <QFile>

#include "core/impexp/TParametriScript.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Parses a script made of just this one line and returns only its parameters.
TParametriScript leggi(const QString& riga) { return ScriptImportazione::leggi({riga}).parametri; }

// Each case pairs a line with a projection that renders one parameter as text, so fields of
// different types can be compared in one table.
TEST(ScriptImportazioneTest, EachLineByTheFirstKeywordItHolds) {
    struct Caso {
        const char* riga;
        std::function<QString(const TParametriScript&)> campo;
        const char* atteso;
    };
    // These helpers turn a member pointer into such a projection; flag renders a bool as SI or NO.
    auto testo = [](QString TParametriScript::*m) {
        return [m](const TParametriScript& p) { return p.*m; };
    };
    auto flag = [](bool TParametriScript::*m) {
        return [m](const TParametriScript& p) { return QString(p.*m ? "SI" : "NO"); };
    };
    auto lista = [](QStringList TParametriScript::*m) {
        return [m](const TParametriScript& p) { return (p.*m).join('|'); };
    };
    // Shows the first percentage increase as "field=value", or "-" when the line produced none.
    auto percentuale = [](const TParametriScript& p) {
        return p.AumentiPercentuali.empty() ? QString("-")
                                            : p.AumentiPercentuali[0].Campo + '=' +
                                                  QString::number(p.AumentiPercentuali[0].Percentuale);
    };
    auto costante = [](const TParametriScript& p) {
        return p.AssegnaValori.empty() ? QString("-")
                                       : p.AssegnaValori[0].Campo + '=' + p.AssegnaValori[0].Valore;
    };
    using P = TParametriScript;
    // Traced rules: one trailing ";" is dropped, so ";;" leaves "ART;". Only an exact NO turns
    // AGGIUNGI off and only an exact SI turns CONTROLLODUPLICATI on. ESCLUSIONIAGGIORNA leaves
    // Aggiorna at its default SI. AGGIORNAPERS splits on commas and blanks, with quotes grouping
    // words. CODICEFORNITORE fills both reference fields. A percentage accepts a decimal comma and
    // reads a bad number as 0. In ASSEGNAVALORE, one pair of outer quotes is stripped and
    // everything after the first ";" is the value.
    const Caso casi[] = {
        {"TABELLADESTINAZIONE=ART", testo(&P::TabellaDestinazione), "ART"},
        {"TABELLADESTINAZIONE=ART;", testo(&P::TabellaDestinazione), "ART"},
        {"TABELLADESTINAZIONE=ART;;", testo(&P::TabellaDestinazione), "ART;"},
        // The keyword is taken out where it stands; the rest of the line is the value.
        {"XTABELLADESTINAZIONE=ART", testo(&P::TabellaDestinazione), "XART"},
        {"X TABELLADESTINAZIONE=ART", testo(&P::TabellaDestinazione), "X ART"},
        {"AGGIUNGI=NO", flag(&P::Aggiungi), "NO"},
        {"AGGIUNGI=no", flag(&P::Aggiungi), "SI"},
        {"AGGIORNA=NO;", flag(&P::Aggiorna), "NO"},
        {"CONTROLLODUPLICATI=SI", flag(&P::ControlloDuplicati), "SI"},
        {"CONTROLLODUPLICATI=si", flag(&P::ControlloDuplicati), "NO"},
        {"ELIMINARECORDCAMPORIFERIMENTO=SI", flag(&P::EliminaRecord), "SI"},
        // Longer keywords first: these are not CAMPORIFERIMENTO= nor AGGIORNA=.
        {"ELIMINARECORDCAMPORIFERIMENTO=SI", testo(&P::CampoRiferimento), ""},
        {"VALORECAMPORIFERIMENTO=7", testo(&P::ValoreRiferimento), "7"},
        {"VALORECAMPORIFERIMENTO=7", testo(&P::CampoRiferimento), ""},
        {"CAMPORIFERIMENTO=FORN", testo(&P::CampoRiferimento), "FORN"},
        {"ESCLUSIONIAGGIORNA=DESCR;NOTE;", lista(&P::EsclusioniAggiorna), "DESCR|NOTE"},
        {"ESCLUSIONIAGGIORNA=DESCR", flag(&P::Aggiorna), "SI"},
        {"AGGIORNAPERS=A, B \"C D\"", lista(&P::CampiAggiornaPers), "A|B|C D"},
        {"CODICEFORNITORE=7;", testo(&P::CampoRiferimento), "CODICEFORNITORE"},
        {"CODICEFORNITORE=7;", testo(&P::ValoreRiferimento), "7"},
        {"AUMENTOPERCENTUALE=VALORE1;50.2", percentuale, "VALORE1=50.2"},
        {"AUMENTOPERCENTUALE=VALORE1;50,2", percentuale, "VALORE1=50.2"},
        {"AUMENTOPERCENTUALE=VALORE1;-3", percentuale, "VALORE1=-3"},
        {"AUMENTOPERCENTUALE=VALORE1;abc", percentuale, "VALORE1=0"},
        {"ASSEGNAVALORE=NOTE;'TEST'", costante, "NOTE=TEST"},
        {"ASSEGNAVALORE=NOTE;TEST", costante, "NOTE=TEST"},
        {"ASSEGNAVALORE=NOTE;''X''", costante, "NOTE='X'"},
        {"ASSEGNAVALORE=NOTE;a;b", costante, "NOTE=a;b"},
        {"ASSEGNAVALORE=NOTE", costante, "NOTE="},
        {"CAMPOAUTOINCREMENTATO=ID;GEN_ART", testo(&P::NomeGeneratore), "GEN_ART"},
        {"CAMPOAUTOINCREMENTATO=ID;GEN_ART", testo(&P::CampoAutoIncrementato), "ID"},
        {"CAMPOAUTOINCREMENTATO=ID", testo(&P::CampoAutoIncrementato), "ID"},
        {"IMPORTMEMOESTESICONTAGCR=||||", testo(&P::TagCR), "||||"},
    };
    // The line is streamed with each failure so the failing case can be told apart.
    for (const Caso& c : casi)
        EXPECT_EQ(c.campo(leggi(c.riga)), c.atteso) << c.riga;
}

TEST(ScriptImportazioneTest, TheSummaryListsTheRulesAndTheLinesThatSaidNothing) {
    const ScriptLetto s = ScriptImportazione::leggi(
        {"TABELLADESTINAZIONE=ART", "ELIMINARECORDCAMPORIFERIMENTO=SI", "CODICEFORNITORE=7",
         "un commento", "", "AUMENTOPERCENTUALE=PREZZO;2.5", "ASSEGNAVALORE=NOTE;X",
         "AGGIORNAPERS=CODICE", " ESCLUSIONIAGGIORNA=DESCR", "CAMPOAUTOINCREMENTATO=ID;G",
         "IMPORTMEMOESTESICONTAGCR=||"});
    EXPECT_EQ(ScriptImportazione::riepilogo(s),
              QStringList({"Tabella di destinazione = ART",
                           "Elimina dati campo di riferimento = SI",
                           "Campo di riferimento = CODICEFORNITORE",
                           "Valore di riferimento = 7",
                           "Controllo duplicati = NO",
                           "Aggiungi record = SI",
                           "Aggiorna record = SI",
                           "Campo autoincrementato = ID (generatore: G)",
                           "",
                           "- AUMENTI PERCENTUALI:",
                           "PREZZO = 2,50",
                           "",
                           "- ASSEGNAZIONI COSTANTI:",
                           "NOTE = X",
                           "",
                           "- CAMPI PERS. PER IL CONTROLLO AGGIORNAMENTO:",
                           ". CODICE",
                           "",
                           "- CAMPI ESCLUSI DALL'AGGIORNAMENTO:",
                           ". DESCR",
                           "Import memo estesi con tag CR = \"||\"",
                           "",
                           "- RIGHE SENZA PAROLA CHIAVE (IGNORATE):",
                           "Riga 5: un commento",
                           "",
                           "- PAROLE CHIAVE NON A INIZIO RIGA:",
                           "Riga 10:  ESCLUSIONIAGGIORNA=DESCR"}));
    // With no lines at all the destination is reported as MANCANTE.
    EXPECT_EQ(ScriptImportazione::riepilogo(ScriptImportazione::leggi({})).first(),
              "Tabella di destinazione = MANCANTE");
}

// The script path swaps the data file's extension for .txt. A dot in a folder name is not taken as
// an extension.
TEST(ScriptImportazioneTest, TheFileBesideTheDataAndItsFirstLine) {
    EXPECT_EQ(ScriptImportazione::percorsoScript("/d/FileDaAcquisire.csv"), "/d/FileDaAcquisire.txt");
    EXPECT_EQ(ScriptImportazione::percorsoScript("/d/dati.txt"), "/d/dati.txt");
    EXPECT_EQ(ScriptImportazione::percorsoScript("/d.x/dati"), "/d.x/dati.txt");

    qgtest::TempDir dir;
    const QString percorso = QString::fromStdString(dir.file("r.txt"));
    QString errore;
    // A missing file is reported through errore.
    ScriptImportazione::carica(percorso, errore);
    EXPECT_EQ(errore, "File di script \"" + percorso + "\" non trovato");
    auto scrivi = [&](const QByteArray& b) {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    // A lowercase header is refused; the two parts of the message are joined by a CR.
    scrivi("[script]\r\nTABELLADESTINAZIONE=ART\r\n");
    ScriptImportazione::carica(percorso, errore);
    EXPECT_EQ(errore, "File di script \"" + percorso +
                          "\" non valido:\rLa prima riga deve essere il comando \"[SCRIPT]\"");
    // LF alone, a byte order mark, CP1252 text.
    scrivi("\xEF\xBB\xBF[SCRIPT]\nTABELLADESTINAZIONE=ART\nASSEGNAVALORE=NOTE;caff\xC3\xA8\n");
    ScriptLetto s = ScriptImportazione::carica(percorso, errore);
    EXPECT_EQ(errore, "");
    EXPECT_EQ(s.parametri.TabellaDestinazione, "ART");
    EXPECT_EQ(s.parametri.AssegnaValori.at(0).Valore, "caffè");
    // A byte that is not valid UTF-8 is read as CP1252, giving the same "caffè".
    scrivi("[SCRIPT]\r\nASSEGNAVALORE=NOTE;caff\xE8\r\n");
    s = ScriptImportazione::carica(percorso, errore);
    EXPECT_EQ(s.parametri.AssegnaValori.at(0).Valore, "caffè");
}

}  // namespace
