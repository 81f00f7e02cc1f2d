// The CSV import on real embedded databases: updates and inserts by the rules, values
// that do not convert, exact numbers, the duplicate check and its work table, the
// deletion by reference undone with the rest by "Interrompi", and the log's lines.
#include <gtest/gtest.h>

#include "ImportaCsv.h"
#include "core/impexp/ControlloScript.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Esito = ImportazioneCsv::Esito;

namespace {

class ImportazioneCsvTest : public ::testing::Test {
protected:
    // ART gets its key on CODICE and one row, A1 ('old', 10.00, NULL NOTE). The CSV runs can then
    // meet an existing key as well as a new one.
    void SetUp() override {
        t.exec(
            "CREATE TABLE ART (CODICE VARCHAR(10) NOT NULL PRIMARY KEY, DESCR VARCHAR(20),"
            " PREZZO NUMERIC(15,2), NOTE VARCHAR(20));\n"
            "INSERT INTO ART VALUES ('A1', 'old', 10.00, NULL);\n");
    }
    // Renders every ART row, ordered by code, as CODICE=DESCR/PREZZO/NOTE with '-' for nulls, rows
    // joined by spaces; the seed row reads "A1=old/10.00/-".
    std::string art() {
        return t.scalar(
            "SELECT LIST(CODICE || '=' || COALESCE(DESCR, '-') || '/' || COALESCE(PREZZO, '-') ||"
            " '/' || COALESCE(NOTE, '-'), ' ') FROM (SELECT * FROM ART ORDER BY CODICE)");
    }
    // Counts relations whose names start with TMP_DUPLICATI. "0" means no work table of the
    // duplicate check outlived the run.
    std::string tabelleLavoro() {
        return t.scalar(
            "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING 'TMP_DUPLICATI'");
    }

    // Must stay declared before imp, which is initialised from t; members are constructed in
    // declaration order.
    qgtest::TempDatabase t;
    qgtest::ImportaCsv imp{t};
};

// Shared by two tests: target ART, DESCR kept out of updates, PREZZO raised by 10 percent, NOTE
// always given the constant 'X'.
const QStringList kRegoleArt = {"TABELLADESTINAZIONE=ART", "ESCLUSIONIAGGIORNA=DESCR",
                                "AUMENTOPERCENTUALE=PREZZO;10", "ASSEGNAVALORE=NOTE;'X'"};

// A1 is already in ART, so it is updated: DESCR stays "old" because it is excluded, 20,00 raised
// by 10% gives 22.00, and NOTE takes the constant X. A2 is new and is inserted, with 5,00 raised
// to 5.50. The comma is read as the decimal separator.
TEST_F(ImportazioneCsvTest, UpdatesAndInsertsByTheRules) {
    // Fields are split on ';' and lines on CRLF; the empty fourth field is NOTE, overwritten by
    // the constant anyway.
    const auto e = imp.importa(kRegoleArt, "A1;new;20,00;\r\nA2;nuovo;5,00;\r\n");
    EXPECT_EQ(e.esito, Esito::Terminata);
    EXPECT_EQ(art(), "A1=old/22.00/X A2=nuovo/5.50/X");
    EXPECT_EQ(e.log, QStringList({"- 10:00:00: Scansione preliminare file",
                                  "Individuati 2 record nel file",
                                  "- 10:00:00: Inizio acquisizione file",
                                  "- 10:00:00: Terminata acquisizione file",
                                  "Record aggiornati: 1", "Record aggiunti: 1",
                                  "Record falliti: 0", "Record totali: 2"}));
    // Each message reads "level: text"; a run with no failures yields a single info line.
    EXPECT_EQ(e.messaggi, QStringList{"info: Elaborazione terminata"});
}

TEST_F(ImportazioneCsvTest, AValueThatDoesNotConvertFailsItsLineAndLeavesTheRow) {
    auto e = imp.importa(kRegoleArt, "A1;new;abc;\r\nA2;nuovo;5,00;\r\nA3;x;1;31/02/2024\r\n");
    EXPECT_EQ(e.esito, Esito::Terminata);
    // A1 is exactly as seeded: the failing line wrote none of its columns, while the other two
    // lines went in normally.
    EXPECT_EQ(art(), "A1=old/10.00/- A2=nuovo/5.50/X A3=x/1.10/X");
    // Entries 0 to 2 are the scan, the count and the start. The line's error sits right after
    // them, before the closing, and nothing is updated because A1 was the only existing key.
    EXPECT_EQ(e.log.mid(3, 3),
              QStringList({"Riga 1: valore \"abc\" non valido per il campo n° 3 (PREZZO)",
                           "- 10:00:00: Terminata acquisizione file", "Record aggiornati: 0"}));
    EXPECT_TRUE(e.log.contains("Record falliti: 1"));
    // Failures turn the closing message into a warning that carries the failed count after a '\r'.
    EXPECT_EQ(e.messaggi, QStringList{"warning: Elaborazione terminata\rRecord falliti: 1"});

    // The server's refusal of a line: its own text, the line counted.
    e = imp.importa({"TABELLADESTINAZIONE=ART"}, "A4;una descrizione troppo lunga;1\r\nA5;b;2\r\n");
    // Guards the index used on the next line.
    ASSERT_GE(e.log.size(), 4);
    EXPECT_TRUE(e.log[3].startsWith("Errore di INSERT relativo alla riga 1: ")) << e.log[3].toStdString();
    EXPECT_EQ(e.conteggi.falliti, 1);
    EXPECT_EQ(e.conteggi.aggiunti, 1);
    // A5 now exists from the previous run, so the same long text fails as an UPDATE and is
    // reported as one.
    e = imp.importa({"TABELLADESTINAZIONE=ART"}, "A5;una descrizione troppo lunga;1\r\n");
    ASSERT_GE(e.log.size(), 4);
    EXPECT_TRUE(e.log[3].startsWith("Errore di UPDATE relativo alla riga 1: ")) << e.log[3].toStdString();

    // Exact numbers and 64-bit integers, dates in the system's format.
    t.exec("CREATE TABLE NUM (K BIGINT NOT NULL PRIMARY KEY, V NUMERIC(18,4), D DATE, F DOUBLE PRECISION)");
    // Row 1: the largest int64, 14 integer plus 4 decimal digits, a leap day, and "1.234,5" with
    // '.' grouping thousands. Row 2: the smallest int64, -0,00005, a date without leading zeros,
    // and an empty F.
    e = imp.importa({"TABELLADESTINAZIONE=NUM"},
                    "9223372036854775807;12345678901234,5678;29/02/2024;1.234,5\r\n"
                    "-9223372036854775808;-0,00005;1/2/2024;\r\n");
    EXPECT_EQ(e.conteggi.aggiunti, 2) << e.log.join('\n').toStdString();
    // At scale 4, -0,00005 is stored as -0.0001, half rounded away from zero. "1/2/2024" is read
    // day first as 2024-02-01. The empty F is NULL and appears as 0 only through the COALESCE.
    EXPECT_EQ(t.scalar("SELECT LIST(K || '|' || V || '|' || D || '|' || COALESCE(F, 0), ' ')"
                       " FROM (SELECT * FROM NUM ORDER BY K)"),
              "-9223372036854775808|-0.0001|2024-02-01|0.000000000000000 "
              "9223372036854775807|12345678901234.5678|2024-02-29|1234.500000000000");
}

TEST_F(ImportazioneCsvTest, PercentagesOnExactNumbersRoundHalfAwayFromZero) {
    t.exec("CREATE TABLE P (K INTEGER NOT NULL PRIMARY KEY, V NUMERIC(18,2), F DOUBLE PRECISION)");
    // V rises by 2,5% and F by 50%; the percentage also uses the decimal comma.
    const auto e = imp.importa({"TABELLADESTINAZIONE=P", "AUMENTOPERCENTUALE=V;2,5",
                                "AUMENTOPERCENTUALE=F;50"},
                               "1;0,20;2\r\n2;-0,20;\r\n3;92233720368547758,07;1\r\n4;;1\r\n");
    EXPECT_EQ(e.conteggi.aggiunti, 3);
    EXPECT_EQ(e.conteggi.falliti, 1);  // out of range once raised
    EXPECT_EQ(t.scalar("SELECT LIST(K || '|' || COALESCE(V, '-') || '|' || COALESCE(F, '-'), ' ')"
                       " FROM (SELECT * FROM P ORDER BY K)"),
              "1|0.21|3.000000000000000 2|-0.21|- 4|-|1.500000000000000");
    // The overflow is logged exactly like a value that does not convert, naming the column and its
    // position.
    EXPECT_TRUE(e.log.contains(
        "Riga 3: valore \"92233720368547758,07\" non valido per il campo n° 2 (V)"));
}

TEST_F(ImportazioneCsvTest, RepeatedKeysOnACharKeyGoInOnceAndTheWorkTableGoes) {
    // CHAR(5) pads the stored codes, hence the TRIM in the query below.
    t.exec("CREATE TABLE C5 (CODICE CHAR(5) NOT NULL PRIMARY KEY, DESCR VARCHAR(10))");
    const auto e = imp.importa({"TABELLADESTINAZIONE=C5", "CONTROLLODUPLICATI=SI"},
                               "A1;uno\r\nA3;primo\r\nA2;due\r\nA3;secondo\r\n");
    EXPECT_EQ(e.esito, Esito::Terminata);
    EXPECT_EQ(t.scalar("SELECT LIST(TRIM(CODICE) || '=' || DESCR, ' ') FROM"
                       " (SELECT * FROM C5 ORDER BY CODICE)"),
              "A1=uno A2=due A3=primo");
    // The check runs between the scan and the acquisition, names the key field, and lists each
    // repeated value once. The dropped line gets its own counter, apart from failures.
    EXPECT_EQ(e.log, QStringList({"- 10:00:00: Scansione preliminare file",
                                  "Individuati 4 record nel file",
                                  "- 10:00:00: Inizio controllo duplicati (CODICE)",
                                  "Trovata una combinazione di valori campi univoci presente più "
                                  "di una volta:",
                                  "\"CODICE\" = \"A3\"",
                                  "- 10:00:00: Controllo duplicati terminato",
                                  "- 10:00:00: Inizio acquisizione file",
                                  "- 10:00:00: Terminata acquisizione file",
                                  "Record aggiornati: 0", "Record aggiunti: 3",
                                  "Record falliti: 0", "Record esclusi perchè duplicati: 1",
                                  "Record totali: 4"}));
    // The work table is dropped after a completed run.
    EXPECT_EQ(tabelleLavoro(), "0");
}

TEST_F(ImportazioneCsvTest, InterruptedAfterTheFirstLineTheDatabaseIsAsBefore) {
    // FORN is the reference column: X1 and X2 have FORN 7, Y1 has 8.
    t.exec(
        "CREATE TABLE LIS (FORN INTEGER, CODICE VARCHAR(10) NOT NULL PRIMARY KEY, PREZZO INTEGER);\n"
        "INSERT INTO LIS VALUES (7, 'X1', 1);\n"
        "INSERT INTO LIS VALUES (7, 'X2', 2);\n"
        "INSERT INTO LIS VALUES (8, 'Y1', 3);\n");
    // Snapshot taken before the run, compared after the stop.
    const std::string prima = t.scalar(
        "SELECT LIST(FORN || CODICE || PREZZO, ' ') FROM (SELECT * FROM LIS ORDER BY CODICE)");
    // Passed as the run's stop hook; with it the run ends Interrotta.
    qgtest::FermaDopoPrimaRiga stop;
    // Rows with FORN = 7 are deleted before any line is read. The duplicate check would then drop
    // the second X3, and the stop rolls back the deletion together with the lines.
    const auto e = imp.importa({"TABELLADESTINAZIONE=LIS", "ELIMINARECORDCAMPORIFERIMENTO=SI",
                                "CAMPORIFERIMENTO=FORN", "VALORECAMPORIFERIMENTO=7",
                                "CONTROLLODUPLICATI=SI"},
                               "7;X1;10\r\n7;X3;30\r\n7;X3;31\r\n", false, &stop);
    EXPECT_EQ(e.esito, Esito::Interrotta);
    // The deletion comes right after the scan and the count and reports the two rows it removed,
    // X1 and X2.
    EXPECT_EQ(e.log.mid(2, 2),
              QStringList({"- 10:00:00: Inizio eliminazione dati campo di riferimento",
                           "- 10:00:00: Eliminazione dati campo di riferimento terminata (2 "
                           "record)"}));
    EXPECT_EQ(e.log.last(), "- 10:00:00: acquisizione interrotta");
    // An interrupted run shows no closing message at all.
    EXPECT_EQ(e.messaggi, QStringList());
    // X1 and X2 are back, X1 keeps price 1, and X3 is absent, so nothing of the run survived.
    EXPECT_EQ(t.scalar("SELECT LIST(FORN || CODICE || PREZZO, ' ') FROM"
                       " (SELECT * FROM LIS ORDER BY CODICE)"),
              prima);
    // The duplicate work table is dropped on interruption too.
    EXPECT_EQ(tabelleLavoro(), "0");

    // A deletion that fails stops the run and keeps nothing.
    const auto f = imp.importa({"TABELLADESTINAZIONE=LIS", "ELIMINARECORDCAMPORIFERIMENTO=SI",
                                "CAMPORIFERIMENTO=MANCA", "VALORECAMPORIFERIMENTO=7"},
                               "7;X9;1\r\n");
    EXPECT_EQ(f.esito, Esito::Fallita);
    // Entry 2 is the start of the deletion; the failure follows immediately and ends the run.
    EXPECT_EQ(f.log.at(3),
              "Errore interno di DELETE: impossibile eliminare i record con MANCA pari a \"7\"");
    EXPECT_EQ(f.messaggi, QStringList{"error: Elaborazione interrotta"});
    // All three rows are still there.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM LIS"), "3");
}

TEST_F(ImportazioneCsvTest, EmptyLinesKeysAlreadyThereTagsAndUpdatesOfManyRows) {
    // B1 and B2 share NOTE 'n', the field matched on below.
    t.exec("INSERT INTO ART VALUES ('B1', 'b', 1, 'n');\nINSERT INTO ART VALUES ('B2', 'c', 2, 'n');\n");
    // AGGIORNA=NO makes the existing A1 count as already present. The blank second line counts as
    // empty. The "||" tag inside C1's DESCR is stored as CRLF.
    auto e = imp.importa({"TABELLADESTINAZIONE=ART", "AGGIORNA=NO", "IMPORTMEMOESTESICONTAGCR=||"},
                         "A1;y;1\r\n\r\nC1;riga1||riga2;3\r\n");
    EXPECT_EQ(e.conteggi.giaPresenti, 1);
    EXPECT_EQ(e.conteggi.vuote, 1);
    EXPECT_EQ(t.scalar("SELECT DESCR FROM ART WHERE CODICE = 'C1'"), "riga1\r\nriga2");
    // Entries 0 to 3 are scan, count, start and end, so neither the present line nor the empty one
    // logs a line of its own. Their counters appear here but are absent in the first test, where
    // both are zero.
    EXPECT_EQ(e.log.mid(4),
              QStringList({"Record aggiornati: 0", "Record aggiunti: 1", "Record già presenti: 1",
                           "Record falliti: 0", "Righe vuote: 1", "Record totali: 3"}));

    // Matched on a field that is not unique: one line updates every row it finds.
    e = imp.importa({"TABELLADESTINAZIONE=ART", "AGGIUNGI=NO", "AGGIORNAPERS=NOTE",
                     "ESCLUSIONIAGGIORNA=CODICE;DESCR"},
                    ";;7;n\r\n;;8;zz\r\n");
    EXPECT_EQ(e.conteggi.aggiornati, 2);
    EXPECT_TRUE(e.log.contains("La riga 1 ha causato l'aggiornamento di 2 record"));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM ART WHERE PREZZO = 7"), "2");

    // A header alone, skipped: nothing to read and no closing message.
    e = imp.importa({"TABELLADESTINAZIONE=ART"}, "CODICE;DESCR\r\n", true);
    EXPECT_EQ(e.esito, Esito::FileVuoto);
    EXPECT_EQ(e.log.last(), "Individuati 0 record nel file");
    EXPECT_EQ(e.messaggi, QStringList());
}

TEST_F(ImportazioneCsvTest, ChecksFindTheFirstIrregularity) {
    // GEN_ART serves the auto-increment cases. NOKEY has no key and columns of text, decimal and
    // date type. AI has an integer key.
    t.exec(
        "CREATE SEQUENCE GEN_ART;\n"
        "CREATE TABLE NOKEY (ID INTEGER, D VARCHAR(5), V NUMERIC(9,2), G DATE);\n"
        "CREATE TABLE AI (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(5));\n");
    // One script: its rule lines, the expected irregularities joined by newlines, and whether the
    // check marks them as found in the analysis.
    struct Caso {
        QStringList regole;
        const char* atteso;
        bool analisi = false;
    };
    // Each script breaks one rule, and the check reports exactly that one message. Only the first
    // three, missing reference values and a missing target table, come with nellAnalisi true.
    const Caso casi[] = {
        {{"TABELLADESTINAZIONE=ART", "ELIMINARECORDCAMPORIFERIMENTO=SI"},
         "L'opzione \"Elimina dati campo di riferimento\" richiede un valore per \"Campo di "
         "riferimento\"",
         true},
        {{"TABELLADESTINAZIONE=ART", "ELIMINARECORDCAMPORIFERIMENTO=SI", "CAMPORIFERIMENTO=NOTE"},
         "L'opzione \"Elimina dati campo di riferimento\" richiede un valore per \"Valore di "
         "riferimento\"",
         true},
        {{"AGGIUNGI=SI"}, "Il parametro \"Tabella di destinazione\" deve essere valorizzato", true},
        {{"TABELLADESTINAZIONE=NESSUNA"}, "Tabella di destinazione inesistente"},
        {{"TABELLADESTINAZIONE=ART", "AGGIUNGI=NO", "AGGIORNA=NO"},
         "L'acquisizione del file non può avvenire se sono escluse sia le operazioni di aggiunta "
         "che di aggiornamento"},
        {{"TABELLADESTINAZIONE=NOKEY"},
         "La Tabella di destinazione non ha campi chiave: se non si compila l'elenco dei campi da "
         "controllare per l'aggiornamento non sarà possibile effettuare operazione di "
         "aggiornamento e nemmeno il controllo dei duplicati"},
        {{"TABELLADESTINAZIONE=ART", "AUMENTOPERCENTUALE=CODICE;5"},
         "I campi presenti nella sezione \"ASSEGNAZIONI COSTANTI\" non dovrebbero far parte dei "
         "campi chiave e nemmeno comparire nella sezione \"AUMENTI PERCENTUALI\"\n(Vedi campo "
         "CODICE)"},
        {{"TABELLADESTINAZIONE=ART", "ASSEGNAVALORE=CODICE;Z"},
         "I campi presenti nella sezione \"ASSEGNAZIONI COSTANTI\" non dovrebbero far parte dei "
         "campi chiave e nemmeno comparire nella sezione \"CAMPI PERS. PER IL CONTROLLO "
         "AGGIORNAMENTO\"\n(Vedi campo CODICE)"},
        {{"TABELLADESTINAZIONE=NOKEY", "AGGIORNA=NO", "CAMPOAUTOINCREMENTATO=ID;GEN_ART",
          "ASSEGNAVALORE=ID;1"},
         "Il campo auto incrementato non dovrebbe comparire nella sezione \"ASSEGNAZIONI "
         "COSTANTI\"\n(Vedi campo ID)"},
        {{"TABELLADESTINAZIONE=NOKEY", "AGGIORNA=NO", "CAMPOAUTOINCREMENTATO=ID;"},
         "Il parametro \"Campo autoincrementato\" non è compilato in modo completo: manca il "
         "nome generatore"},
        {{"TABELLADESTINAZIONE=NOKEY", "AGGIORNA=NO", "CAMPOAUTOINCREMENTATO=ID;NESSUNO"},
         "Il parametro \"Campo autoincrementato\" riporta un generatore inesistente"},
        {{"TABELLADESTINAZIONE=AI", "CAMPOAUTOINCREMENTATO=ID;GEN_ART"},
         "Non è possibile effettuare l'aggiornamento e/o il controllo dei duplicati se il campo "
         "autoincrementato fa parte dei campi chiave o della sezione \"CAMPI PERS. PER IL "
         "CONTROLLO AGGIORNAMENTO\""},
        {{"TABELLADESTINAZIONE=NOKEY", "AGGIORNA=NO", "CAMPOAUTOINCREMENTATO=X;GEN_ART"},
         "Il parametro \"Campo autoincrementato\" riporta un campo inesistente"},
        {{"TABELLADESTINAZIONE=ART", "AUMENTOPERCENTUALE=PREZZO;abc"},
         "Sezione \"AUMENTI PERCENTUALI\" non compilata in modo completo: il campo \"PREZZO\" non "
         "viene aumentato di una percentuale valida"},
        {{"TABELLADESTINAZIONE=ART", "ASSEGNAVALORE=NOTE;"},
         "Sezione \"ASSEGNAZIONI COSTANTI\" non compilata in modo completo: il campo \"NOTE\" non "
         "viene valorizzato con nessuna costante"},
        {{"TABELLADESTINAZIONE=ART", "AGGIORNAPERS=DESCR;MANCA"},
         "Sezione \"CAMPI PERS. PER IL CONTROLLO AGGIORNAMENTO\" non compilata in modo corretto: "
         "il campo \"MANCA\" non esiste"},
        {{"TABELLADESTINAZIONE=ART", "ESCLUSIONIAGGIORNA=MANCA"},
         "Sezione \"CAMPI ESCLUSI DALL'AGGIORNAMENTO\" non compilata in modo corretto: il campo "
         "\"MANCA\" non esiste"},
        {{"TABELLADESTINAZIONE=NOKEY", "AGGIORNA=NO", "CAMPOAUTOINCREMENTATO=D;GEN_ART"},
         "Il campo autoincrementato \"D\" non è di tipo numerico intero"},
        {{"TABELLADESTINAZIONE=ART", "AUMENTOPERCENTUALE=NOTE;5"},
         "Il campo \"NOTE\" presente nella sezione \"AUMENTI PERCENTUALI\" non è di tipo numerico "
         "decimale"},
        {{"TABELLADESTINAZIONE=NOKEY", "AGGIORNA=NO", "ASSEGNAVALORE=G;domani"},
         "Al campo \"G\" che compare nella sezione \"ASSEGNAZIONI COSTANTI\" viene assegnata una "
         "costante non appropriata al tipo campo (Data)"},
    };
    for (const Caso& c : casi) {
        // leggi parses the rule lines; controlla checks the parameters against the live database,
        // so table, field and generator names are looked up there.
        const auto e = ControlloScript::controlla(ScriptImportazione::leggi(c.regole).parametri, t.db());
        EXPECT_EQ(e.irregolarita.join('\n'), c.atteso) << c.regole.join(' ').toStdString();
        EXPECT_EQ(e.nellAnalisi, c.analisi) << c.atteso;
    }
    // A regular script: the plan of every column.
    const auto e = ControlloScript::controlla(
        ScriptImportazione::leggi({"TABELLADESTINAZIONE=ART", "ESCLUSIONIAGGIORNA=DESCR;NOTE",
                                   "ASSEGNAVALORE=NOTE;5", "AUMENTOPERCENTUALE=PREZZO;10"})
            .parametri,
        t.db());
    ASSERT_TRUE(e.regolare());
    // Each column is rendered as Posizione:Nome:TipoValore:Origine, the enums as integers.
    QStringList piano;
    for (const TCampo& c : e.piano.Campi)
        piano << QString("%1:%2:%3:%4").arg(c.Posizione).arg(c.Nome).arg(int(c.TipoValore)).arg(
                     int(c.Origine));
    // Columns come in table order. The four columns, key, excluded, raised and constant, each get
    // a different Origine; PREZZO is the only one whose TipoValore differs from the text columns.
    EXPECT_EQ(piano, QStringList({"0:CODICE:4:4", "1:DESCR:4:3", "2:PREZZO:0:0", "3:NOTE:4:1"}));
    EXPECT_EQ(e.piano.nomiChiave(), QStringList{"CODICE"});
}

}  // namespace
