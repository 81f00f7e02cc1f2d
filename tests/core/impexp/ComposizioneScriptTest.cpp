// The rules wizard's logic on a real catalogue: the lists' "+" checks, the OK checks,
// the exact bytes of the file, a file read back and written again unchanged, and the
// old file kept when a value is refused or the write fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/impexp/ComposizioneScript.h"
#include "core/schema/Catalogo.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Each test gets a fresh database with a sequence, a table ART whose CODICE is unique, and a table
// LIBERA with no key or unique constraint; LIBERA is what the key checks in the third test run
// against.
class ComposizioneScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE SEQUENCE GEN_ART;\n"
            "CREATE TABLE ART (ID INTEGER NOT NULL, CODICE VARCHAR(10) NOT NULL, DESCR VARCHAR(20),"
            " PREZZO NUMERIC(15,2), NOTE VARCHAR(20), CONSTRAINT ART_UK UNIQUE (CODICE));\n"
            "CREATE TABLE LIBERA (A INTEGER, B VARCHAR(5));\n");
        // The catalogue is read only after the script has run, so its lists hold the two tables
        // and GEN_ART.
        catalogo = Catalogo::leggi(t.db());
    }
    // An unreadable or absent file gives an empty array, so a failed write shows up as a byte
    // mismatch instead of an exception.
    QByteArray leggi(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    qgtest::TempDatabase t;
    Catalogo catalogo;
    // Members are built in declaration order, so t already exists here and the path points inside
    // its temporary directory.
    QString percorso = QString::fromStdString(t.dir().file("FileDaAcquisire.txt"));
};

TEST_F(ComposizioneScriptTest, WritesTheRulesAndReadsThemBackUnchanged) {
    ComposizioneScript w(catalogo);
    EXPECT_EQ(w.elenchi().tabelle, QStringList({"ART", "LIBERA"}));
    EXPECT_EQ(w.elenchi().generatori, QStringList{"GEN_ART"});
    w.setTabella("ART");
    EXPECT_EQ(w.colonne("ART"), QStringList({"ID", "CODICE", "DESCR", "PREZZO", "NOTE"}));
    w.aggiorna = false;
    w.campoAutoIncrementato = "ID";
    w.generatore = "GEN_ART";
    // The percentage is given with a decimal point but written as 2,5, and a success is an empty
    // string rather than an error message.
    EXPECT_EQ(w.aggiungiPercentuale("PREZZO", "2.5"), "");
    EXPECT_EQ(w.aggiungiValore("NOTE", "X"), "");
    EXPECT_EQ(w.controlla(), "");
    QString errore;
    ASSERT_TRUE(w.scrivi(percorso, errore)) << errore.toStdString();
    const QByteArray atteso =
        "[SCRIPT]\r\nTABELLADESTINAZIONE=ART\r\nAGGIUNGI=SI\r\nAGGIORNA=NO\r\n"
        "CAMPOAUTOINCREMENTATO=ID;GEN_ART\r\nAUMENTOPERCENTUALE=PREZZO;2,5\r\n"
        "ASSEGNAVALORE=NOTE;X\r\n";
    EXPECT_EQ(leggi(percorso), atteso);

    // Everything the wizard writes, read back by the import and written again.
    ComposizioneScript tutto(catalogo);
    tutto.setTabella("ART");
    tutto.eliminaRecord = true;
    tutto.campoRiferimento = "NOTE";
    tutto.valoreRiferimento = "7";
    tutto.controlloDuplicati = true;
    tutto.tagAttivo = true;
    tutto.tag = "||||";
    EXPECT_EQ(tutto.aggiungiValore("NOTE", "'tra apici'"), "");
    EXPECT_EQ(tutto.aggiungiValore("DESCR", "l'ultimo'"), "");
    // The written value -12,35 shows the percentage kept to two decimals.
    EXPECT_EQ(tutto.aggiungiPercentuale("PREZZO", "-12,345"), "");
    EXPECT_EQ(tutto.aggiungiCampoPers("CODICE"), "");
    EXPECT_EQ(tutto.aggiungiEsclusione("DESCR"), "");
    EXPECT_EQ(tutto.aggiungiEsclusione("NOTE"), "");
    ASSERT_EQ(tutto.controlla(), "");
    ASSERT_TRUE(tutto.scrivi(percorso, errore));
    const QByteArray scritto = leggi(percorso);
    EXPECT_TRUE(scritto.contains("ASSEGNAVALORE=NOTE;''tra apici''\r\n")) << scritto.constData();
    EXPECT_TRUE(scritto.contains("AUMENTOPERCENTUALE=PREZZO;-12,35\r\n")) << scritto.constData();
    const ScriptLetto letto = ScriptImportazione::carica(percorso, errore);
    EXPECT_EQ(letto.parametri.AssegnaValori.at(0).Valore, "'tra apici'");
    EXPECT_EQ(letto.parametri.AssegnaValori.at(1).Valore, "l'ultimo'");
    ComposizioneScript riletto(catalogo);
    riletto.riempiDa(letto.parametri);
    ASSERT_TRUE(riletto.scrivi(percorso, errore));
    // Filling a new wizard from the parsed parameters and writing again must give byte-identical
    // output, so no setting is lost in the round trip.
    EXPECT_EQ(leggi(percorso), scritto);
}

TEST_F(ComposizioneScriptTest, TheListsRefuseWhatTheyCannotHold) {
    ComposizioneScript w(catalogo);
    w.setTabella("ART");
    struct Caso {
        QString esito;
        const char* atteso;
    };
    // Brace-list elements are evaluated in order, so each duplicate call sees the entry added by
    // the case before it.
    const Caso casi[] = {
        {w.aggiungiPercentuale("", "5"), "Indicare un campo"},
        {w.aggiungiPercentuale("PREZZO", " "), "Indicare una percentuale"},
        {w.aggiungiPercentuale("PREZZO", "abc"), "Indicare una percentuale numerica valida e non nulla"},
        {w.aggiungiPercentuale("PREZZO", "0.004"), "Indicare una percentuale numerica valida e non nulla"},
        {w.aggiungiPercentuale("PREZZO", "10"), ""},
        {w.aggiungiPercentuale("PREZZO", "11"), "Il campo indicato è già nell'elenco degli aumenti percentuali"},
        {w.aggiungiValore("NOTE", ""), "Indicare un valore"},
        {w.aggiungiValore("NOTE", "a\r\nb"), "Valore non ammesso nello script"},
        {w.aggiungiValore("NOTE", "fine;"), "Valore non ammesso nello script"},
        {w.aggiungiValore("NOTE", "x AGGIUNGI=NO"), "Valore non ammesso nello script"},
        {w.aggiungiValore("NOTE", "ok"), ""},
        {w.aggiungiValore("NOTE", "ok"), "Il campo indicato è già nell'elenco delle assegnazioni valori"},
        {w.aggiungiCampoPers("CODICE"), ""},
        {w.aggiungiCampoPers("CODICE"), "Il campo indicato è già nell'elenco dell'aggiornamento personalizzato"},
        {w.aggiungiEsclusione("DESCR"), ""},
        {w.aggiungiEsclusione("DESCR"), "Il campo indicato è già nell'elenco delle esclusioni aggiornamenti"},
    };
    for (const Caso& c : casi) EXPECT_EQ(c.esito, c.atteso);
    // escludiTutti takes every column of ART in table order.
    w.escludiTutti();
    EXPECT_EQ(w.esclusi(), QStringList({"ID", "CODICE", "DESCR", "PREZZO", "NOTE"}));
    w.escludiNessuno();
    EXPECT_TRUE(w.esclusi().isEmpty());
    // The only value, "ok", sits at index 0.
    w.rimuoviValore(0);
    EXPECT_TRUE(w.valori().empty());
    // Another table empties the lists.
    w.setTabella("LIBERA");
    EXPECT_TRUE(w.percentuali().empty());
    EXPECT_TRUE(w.campiPers().isEmpty());
}

// controlla reports only the first failing check, so each step below fixes the previous failure to
// reach the next message.
TEST_F(ComposizioneScriptTest, OkChecksInOrderAndTheOldFileStays) {
    ComposizioneScript w(catalogo);
    EXPECT_EQ(w.controlla(), "E' necessario indicare la tabella");
    w.setTabella("LIBERA");
    w.eliminaRecord = true;
    EXPECT_EQ(w.controlla(), "E' necessario indicare il campo di riferimento per le eliminazioni");
    w.campoRiferimento = "A";
    EXPECT_EQ(w.controlla(),
              "E' necessario indicare il valore da ricercare nel campo di riferimento per le "
              "eliminazioni");
    w.valoreRiferimento = "1\n2";
    w.aggiorna = w.aggiungi = false;
    EXPECT_EQ(w.controlla(),
              "L'acquisizione del file non può avvenire se sono escluse sia le operazioni di "
              "aggiunta che di aggiornamento");
    w.aggiorna = true;
    // LIBERA has no key and the custom list is empty, so updating has nothing to match rows on.
    EXPECT_EQ(w.controlla(),
              "La Tabella di destinazione non ha campi chiave e l'elenco dei campi da controllare "
              "per l'aggiornamento non è compilato: non sarà pertanto possibile effettuare "
              "operazione di aggiornamento e nemmeno il controllo dei duplicati");
    // With updating off, no key is needed; the auto-increment in the keys is refused only
    // when updating or checking duplicates.
    w.aggiorna = false;
    w.aggiungi = true;
    // Listing A among the fields to check satisfies the key rule, and makes A both a checked field
    // and the auto-increment field.
    w.aggiungiCampoPers("A");
    w.campoAutoIncrementato = "A";
    EXPECT_EQ(w.controlla(), "Valore non ammesso nello script");
    w.controlloDuplicati = true;
    EXPECT_EQ(w.controlla(),
              "Non è possibile effettuare l'aggiornamento e/o il controllo dei duplicati se il "
              "campo autoincrementato fa parte dei campi chiave o dell'elenco dei campi da "
              "controllare per l'aggiornamento");
    w.controlloDuplicati = false;
    // A in the percentage list is refused with the unique-field message.
    w.aggiungiPercentuale("A", "5");
    EXPECT_EQ(w.controlla(),
              "Il campo univoco \"A\" non può comparire nella sezione degli aumenti percentuali");
    w.rimuoviPercentuale(0);
    w.rimuoviCampoPers(0);
    w.aggiungiValore("A", "5");
    EXPECT_EQ(w.controlla(),
              "Il campo autoincrementato \"A\" non può comparire nella sezione delle assegnazioni "
              "costanti");
    w.rimuoviValore(0);
    w.tagAttivo = true;
    EXPECT_EQ(w.controlla(),
              "L'import memo estesi con tag CR necessita l'indicazione del tag da riconoscere");

    // A refused value or a failed write: the file as it was.
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("vecchio");
    f.close();
    QString errore;
    w.tag = "##";
    w.valoreRiferimento = "1\n2";
    EXPECT_FALSE(w.scrivi(percorso, errore));
    EXPECT_EQ(errore, "Valore non ammesso nello script");
    w.valoreRiferimento = "1";
    // A missing directory makes the write fail, and the error starts with a fixed prefix.
    EXPECT_FALSE(w.scrivi(QString::fromStdString(t.dir().file("manca/r.txt")), errore));
    EXPECT_TRUE(errore.startsWith("Impossibile scrivere il file di script")) << errore.toStdString();
    EXPECT_EQ(leggi(percorso), "vecchio");
    // With the tag set and a one-line reference value, the same wizard now writes.
    ASSERT_TRUE(w.scrivi(percorso, errore));
    EXPECT_TRUE(leggi(percorso).startsWith("[SCRIPT]\r\nTABELLADESTINAZIONE=LIBERA\r\n"));
}

}  // namespace
