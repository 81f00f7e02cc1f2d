// The conversion of supplier files: fixed-length and semicolon origins by their
// script, the anomalies and Anomalie.txt, the checks that stop a run before it writes,
// the script's names, and "Componi script" with its wizard's lines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "core/common/Progress.h"
#include "core/impexp/ComposizioneConversione.h"
#include "core/impexp/ConversioneFile.h"
#include "core/impexp/ScriptConversione.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;
using Answer = qg::Prompter::Answer;
using Esito = ConversioneFile::Esito;

namespace {

class ConversioneFileTest : public ::testing::Test {
protected:
    QString file(const QString& nome) const {
        return QString::fromStdString(dir.path().string()) + u'/' + nome;
    }
    // ASSERT_TRUE in a void helper returns only from the helper, so the test goes on and later
    // checks show the missing data.
    void scrivi(const QString& nome, const QByteArray& b) const {
        QFile f(file(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    QByteArray leggi(const QString& nome) const {
        QFile f(file(nome));
        // The marker text lets a missing file be told apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nessun file>");
    }
    // Converts origine.txt by origine.conf into dest.csv, answering Yes.
    Esito converti(const QByteArray& script, const QByteArray& origine,
                   ConversioneFile::Opzioni o = {}) {
        // The script sits beside the origin with the same base name and a .conf suffix, which is
        // where the run looks when Opzioni::script is empty, as ScriptNames shows.
        scrivi("origine.conf", script);
        scrivi("origine.txt", origine);
        // Only empty paths are filled in, so callers can preset the replacement, header and skip
        // options.
        if (o.origine.isEmpty()) o.origine = file("origine.txt");
        if (o.destinazione.isEmpty()) o.destinazione = file("dest.csv");
        // The queued Yes answers the "Avviare la conversione?" question asked before any writing.
        p.answer(Answer::Yes);
        return esegui(o);
    }
    Esito esegui(const ConversioneFile::Opzioni& o) {
        // The log is cleared per run and the anomalies are copied from the converter, so each
        // check sees only the last run.
        registro.clear();
        ConversioneFile c(p, progress, [this](const QString& r) { registro << r; });
        const Esito e = c.esegui(o);
        anomalie = c.anomalie();
        return e;
    }

    qgtest::TempDir dir;
    test::ScriptedPrompter p;
    NullProgress progress;
    QStringList registro;
    QStringList anomalie;
};

TEST_F(ConversioneFileTest, FixedLengthLinesWithAConstantAnEmptyNumberAndABadNumber) {
    // Fixed-length fields are start;length counted from 1: 1;5 takes "AB1  " and writes "AB1" with
    // trailing blanks trimmed; 6;8 takes "00012,50" as it stands; a numeric 0;0 field writes "0".
    EXPECT_EQ(converti("[LUNGHEZZAFISSA]\r\n1;CODICE;1;5;A;\r\n2;CODICEFORN;Costante;'2061';A;\r\n"
                       "3;PREZZO;6;8;N;\r\n4;SCONTO;0;0;N;\r\n",
                       "AB1  00012,50\r\nAB2  0001x,50\r\n"),
              Esito::Completata);
    EXPECT_EQ(leggi("dest.csv"), "AB1;2061;00012,50;0;\r\nAB2;2061;0;0;\r\n");
    const QString anomalia = "Riga n. 2, Colonna PREZZO, Il dato: \"0001x,50\" non è numerico";
    EXPECT_EQ(registro, QStringList{anomalia});
    // Anomalie.txt is CP1252; toLatin1 gives the same bytes here because "è" has the same code in
    // both.
    EXPECT_EQ(leggi("Anomalie.txt"), anomalia.toLatin1() + "\r\n");  // CP1252
    EXPECT_EQ(p.messages(), (QStringList{"question: Avviare la conversione?",
                                         "info: Elaborazione Completata"}));
    // Nothing is left beside the destination but the files of the run.
    EXPECT_EQ(QDir(file("")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Anomalie.txt", "dest.csv", "origine.conf", "origine.txt"}));
}

TEST_F(ConversioneFileTest, ASemicolonInAFixedTextBecomesTheReplacementAndACleanRunClearsAnomalies) {
    ConversioneFile::Opzioni o;
    o.sostituto = "/";
    // DES takes positions 1 to 6, "a;b;c ", which is trimmed to "a;b;c" and then gets "/" for each
    // ';' with a warning anomaly; ALTRO takes "xy" unchanged.
    converti("[LUNGHEZZAFISSA]\r\n1;DES;1;6;A;\r\n2;ALTRO;7;2;X;\r\n", "a;b;c xy\r\n", o);
    EXPECT_EQ(leggi("dest.csv"), "a/b/c;xy;\r\n");
    EXPECT_EQ(anomalie, QStringList{"Riga n. 1, Colonna DES, Il dato: \"a;b;c\" contiente il "
                                    "carattere \";\". Verrà sostituito con \"/\""});
    EXPECT_TRUE(QFile::exists(file("Anomalie.txt")));

    p.clearTranscript();
    // A clean run logs that no anomalies were found and deletes the Anomalie.txt left by the
    // previous run.
    converti("[LUNGHEZZAFISSA]\r\n1;DES;1;6;A;\r\n", "pulito\r\n");
    EXPECT_EQ(leggi("dest.csv"), "pulito;\r\n");
    EXPECT_EQ(registro, QStringList{"Non sono state rilevate anomalie"});
    EXPECT_FALSE(QFile::exists(file("Anomalie.txt")));
}

TEST_F(ConversioneFileTest, SemicolonSourcesOfTheHelp) {
    // In [CSV] scripts the numbers refer to ';'-separated fields. 1+' '+2 joins "ROSSI", a blank
    // and "  MARIO". 3(1,5)UPI cuts "ABC D" back to the whole word "ABC". 4(26,25) starts past the
    // end of "short" and gives nothing. 2[NOBLANKINI] strips the leading blanks to give "MARIO".
    converti("[CSV]\r\n1;NOME;1+' '+2;A;\r\n2;DESC;3(1,5)UPI;A;\r\n3;NOTE;4(26,25);A;\r\n"
             "4;COD;'2061';A;\r\n5;X;2[NOBLANKINI];A;\r\n",
             "ROSSI;  MARIO;ABC DEFGH;short");
    EXPECT_EQ(leggi("dest.csv"), "ROSSI   MARIO;ABC;;2061;MARIO;\r\n");
    EXPECT_EQ(registro, QStringList{"Non sono state rilevate anomalie"});
}

TEST_F(ConversioneFileTest, SemicolonSourceForms) {
    struct Caso {
        const char* definizione;
        const char* riga;
        const char* uscita;
        const char* anomalia;
    };
    // Each case is a one- or two-line [CSV] script run on a single origin line. Numbers take a
    // decimal comma, and a decimal point makes them invalid. Any refused number or date becomes an
    // anomaly: a number is then written as 0 and a date as empty.
    const Caso casi[] = {
        {"1;A;1(6,3)PPI;A;", "ABC DEFGH", " DE;", ""},        // starts on the blank before DEFGH
        {"1;A;1[NOBLANKINI](6,3)PPI;A;", "ABC DEFGH", "DE;", ""},
        {"1;A;1(5,3)PPI;A;", "ABC DEFGH", "DEF;", ""},        // already on a word's start
        {"1;A;1(1,3)UPI;A;", "ABCDEFGH", "A;", ""},           // no break: one character
        {"1;A;1(1,4)UPI;A;", "ABC DEFGH", "ABC;", ""},        // the cut ends on the blank
        {"1;A;1(2,10);A;", "short", "hort;", ""},            // shorter than the slice
        {"1;A;1(6,2);A;", "short", ";", ""},                 // shorter than the start
        {"1;A;1;A;\r\n2;B;3;A;", "ROSSI", "ROSSI;;", ""},    // a short line is padded
        {"1;A;1+'-'+2;A;", "X;Y", "X-Y;", ""},
        {"1;A;2;A;", "x;  dentro  ;y", "  dentro;", ""},     // trailing blanks only
        {"1;P;1;N;", "1.234,5", "1.234,5;", ""},
        {"1;P;1;N;", " 12 ,5", "12,5;", ""},                 // every blank removed
        {"1;P;1;N;", "12.5", "0;", "Riga n. 1, Colonna P, Il dato: \"12.5\" non è numerico"},
        {"1;P;0;N;\r\n2;Q;0;A;", "x", "0;;", ""},
        {"1;D;1;D;", "01/02/2024", "01/02/2024;", ""},
        {"1;D;1;D;", " 1/2/24", "1/2/24;", ""},
        {"1;P;1+2;N;", "1; 5", "15;", ""},                  // a concatenated number
        {"1;P;1+2;X;", "a; b", "a b;", ""},                 // another type: unchanged
        {"1;D;1;D;", "31/02/2024", ";", "Riga n. 1, Colonna D, Il dato: \"31/02/2024\" non è una data"},
        {"1;K;'a''b';A;", "x", "ab;", ""},
    };
    for (const Caso& c : casi) {
        // The prompter transcript is cleared because converti queues a fresh Yes for each case.
        p.clearTranscript();
        converti(QByteArray("[CSV]\r\n") + c.definizione + "\r\n", c.riga);
        EXPECT_EQ(leggi("dest.csv"), QByteArray(c.uscita) + "\r\n") << c.definizione << " " << c.riga;
        EXPECT_EQ(anomalie.join(u'|'), QString::fromUtf8(c.anomalia)) << c.definizione;
    }
}

TEST_F(ConversioneFileTest, HeaderAndSkippedFirstLine) {
    ConversioneFile::Opzioni o;
    o.saltaPrimaRiga = true;
    o.intestazione = true;
    // The first origin line, the header, is skipped. A script line without ';' is passed over, not
    // rejected. Output fields follow the script's order, not the origin's, under a line of the
    // script's names.
    converti("[CSV]\r\n1;CODICE;2;A;\r\nriga senza punto e virgola\r\n2;PREZZO;1;N;\r\n",
             "PREZZO;CODICE\r\n1,5;A1\r\n2;A2\r\n", o);
    EXPECT_EQ(leggi("dest.csv"), "CODICE;PREZZO;\r\nA1;1,5;\r\nA2;2;\r\n");
}

TEST_F(ConversioneFileTest, ChecksStopBeforeAnythingIsWritten) {
    scrivi("origine.txt", "x\r\n");
    scrivi("origine.conf", "[CSV]\r\n1;A;1;A;\r\n");
    scrivi("dest.csv", "vecchio");
    // link.txt is a symlink to origine.txt, so path comparison alone would not show that the two
    // are the same file.
    std::filesystem::create_symlink(dir.path() / "origine.txt", dir.path() / "link.txt");
    struct Caso {
        QString origine, destinazione, sostituto, script;
        QString messaggio;
    };
    const QString o = file("origine.txt");
    const QString d = file("dest.csv");
    // ":" is an accepted replacement, so each case fails on only the check it targets. A blank
    // destination counts as missing. The link is caught whichever side it is on.
    const Caso casi[] = {
        {file("manca.txt"), d, ":", "", "Attenzione: file origine inesistente"},
        {o, " ", ":", "", "Attenzione: si prega di specificare un file di destinazione"},
        {o, file("manca/dest.csv"), ":", "",
         "Attenzione: il percorso scelto per il file destinazione è inesistente"},
        {o, file("link.txt"), ":", "",
         "Attenzione: il file destinazione coincide con il file origine"},
        {file("link.txt"), o, ":", "",
         "Attenzione: il file destinazione coincide con il file origine"},
        {o, d, "a;", "",
         "Attenzione: il testo che sostituisce il carattere \";\" non può contenere \";\" né "
         "interruzioni di riga"},
        {o, d, "\n", "",
         "Attenzione: il testo che sostituisce il carattere \";\" non può contenere \";\" né "
         "interruzioni di riga"},
        {o, d, ":", file("manca.conf"),
         "Attenzione: script di conversione inesistente: " + file("manca.conf")},
    };
    for (const Caso& c : casi) {
        p.clearTranscript();
        ConversioneFile::Opzioni op;
        op.origine = c.origine;
        op.destinazione = c.destinazione;
        op.sostituto = c.sostituto;
        op.script = c.script;
        EXPECT_EQ(esegui(op), Esito::NonAvviata) << c.messaggio.toStdString();
        EXPECT_EQ(p.messages(), QStringList{"warning: " + c.messaggio});
    }
    EXPECT_EQ(leggi("origine.txt"), "x\r\n");
    EXPECT_EQ(leggi("dest.csv"), "vecchio");

    // "No" at the question leaves the destination too.
    p.clearTranscript();
    // Answering No at the start question returns NonAvviata and leaves the old destination.
    p.answer(Answer::No);
    ConversioneFile::Opzioni op;
    op.origine = o;
    op.destinazione = d;
    EXPECT_EQ(esegui(op), Esito::NonAvviata);
    EXPECT_EQ(leggi("dest.csv"), "vecchio");
}

TEST_F(ConversioneFileTest, TheWholeScriptIsCheckedFirst) {
    struct Caso {
        const char* script;
        const char* messaggio;
    };
    // Script errors cite a 1-based line that includes the section header, and the blank CSV line
    // still counts. A line without its final ';' loses its last piece. Fixed-length fields
    // starting at 0 are refused here, though 0;0 is accepted in the first test.
    const Caso casi[] = {
        {"[LUNGHEZZAFISSA]\r\n1;A;1;5;A;\r\n2;B;x;5;A;\r\n", "riga 3: 2;B;x;5;A;"},
        {"[LUNGHEZZAFISSA]\r\n1;A;1;5;A\r\n", "riga 2: 1;A;1;5;A"},  // last piece lost
        {"[LUNGHEZZAFISSA]\r\n1;A;0;5;A;\r\n", "riga 2: 1;A;0;5;A;"},
        {"[LUNGHEZZAFISSA]\r\n1;A;1;5;A;extra;\r\n", "riga 2: 1;A;1;5;A;extra;"},
        {"[CSV]\r\n\r\n1;A;2;AB;\r\n", "riga 3: 1;A;2;AB;"},
        {"[CSV]\r\n1;A;due;A;\r\n", "riga 2: 1;A;due;A;"},
        {"[CSV]\r\n1;A;2(1,5;A;\r\n", "riga 2: 1;A;2(1,5;A;"},
    };
    for (const Caso& c : casi) {
        p.clearTranscript();
        scrivi("origine.conf", c.script);
        scrivi("origine.txt", "riga\r\n");
        ConversioneFile::Opzioni o;
        o.origine = file("origine.txt");
        o.destinazione = file("nuova.csv");
        EXPECT_EQ(esegui(o), Esito::NonAvviata);
        EXPECT_EQ(p.messages(),
                  QStringList{"warning: Script di conversione non valido, " + QString(c.messaggio)});
        // The whole script is checked before the destination is created, so a bad script leaves no
        // partial file.
        EXPECT_FALSE(QFile::exists(file("nuova.csv")));
    }
}

TEST_F(ConversioneFileTest, ScriptNames) {
    scrivi("listino.xconf", "[CSV]\r\n1;A;1;A;\r\n");
    // With no .conf beside the origin, the .xconf name is used.
    EXPECT_EQ(ScriptConversione::percorsoScript(file("listino.xlsx")), file("listino.xconf"));
    ConversioneFile::Opzioni o;
    o.origine = file("listino.xlsx");
    scrivi("listino.xlsx", "uno;due\r\n");
    o.destinazione = file("listino.csv");
    p.answer(Answer::Yes);
    EXPECT_EQ(esegui(o), Esito::Completata);
    EXPECT_EQ(leggi("listino.csv"), "uno;\r\n");

    // Once listino.conf exists it is chosen over listino.xconf.
    scrivi("listino.conf", "[CSV]\r\n1;A;2;A;\r\n");  // the ".conf" name comes first
    EXPECT_EQ(ScriptConversione::percorsoScript(file("listino.xlsx")), file("listino.conf"));
    // Only the last suffix is replaced; a name without one gets .conf appended. For a name with no
    // script yet, percorsoScript gives the .conf path.
    EXPECT_EQ(ScriptConversione::percorsoComposizione(file("a.b.txt")), file("a.b.conf"));
    EXPECT_EQ(ScriptConversione::percorsoComposizione(file("senza")), file("senza.conf"));
    EXPECT_EQ(ScriptConversione::percorsoScript(file("nuovo.txt")), file("nuovo.conf"));
}

TEST(ConversioneDestinazione, TheSaveDialogsExtension) {
    // .dat is added when there is no suffix or only a trailing dot; a dot in a directory name does
    // not count as a suffix.
    EXPECT_EQ(ConversioneFile::conEstensione("/d/uscita"), "/d/uscita.dat");
    EXPECT_EQ(ConversioneFile::conEstensione("/d/uscita."), "/d/uscita.dat");
    EXPECT_EQ(ConversioneFile::conEstensione("/d/uscita.csv"), "/d/uscita.csv");
    EXPECT_EQ(ConversioneFile::conEstensione("/d.x/uscita"), "/d.x/uscita.dat");
}

class ComposizioneConversioneTest : public ConversioneFileTest {
protected:
    // The first callback returns the chosen type, or nullopt for a cancelled choice. The second
    // stands in for the wizard and returns its lines, or nullopt for Cancel; wizardAperto records
    // whether it was reached.
    QString componi(std::optional<ComposizioneConversione::Tipo> tipo,
                    std::optional<QStringList> righe, bool* wizardAperto = nullptr) {
        return ComposizioneConversione::componi(
            p, file("origine.txt"), [&] { return tipo; },
            [&] {
                if (wizardAperto) *wizardAperto = true;
                return righe;
            });
    }
};

TEST_F(ComposizioneConversioneTest, AnExistingScriptIsKeptUnlessTheWizardEndsWithOk) {
    using T = ComposizioneConversione::Tipo;
    scrivi("origine.txt", "a;b\r\n");
    scrivi("origine.conf", "[CSV]\r\n1;X;1;A;\r\n");
    // Cancelling the choice or the guided wizard returns an empty path and keeps the existing
    // script; the free choice returns the path without touching the file.
    EXPECT_EQ(componi(std::nullopt, QStringList{"mai"}), "");
    EXPECT_EQ(componi(T::Guidata, std::nullopt), "");
    EXPECT_EQ(componi(T::Libera, std::nullopt), file("origine.conf"));
    EXPECT_EQ(leggi("origine.conf"), "[CSV]\r\n1;X;1;A;\r\n");

    EXPECT_EQ(componi(T::Guidata, QStringList{"[CSV]", "1;A;01;A;"}), file("origine.conf"));
    // Wizard lines are joined with CR LF and get no final line break.
    EXPECT_EQ(leggi("origine.conf"), "[CSV]\r\n1;A;01;A;");

    QFile::remove(file("origine.conf"));
    // With no script present, the free choice creates an empty one, without any warning.
    EXPECT_EQ(componi(T::Libera, std::nullopt), file("origine.conf"));
    EXPECT_EQ(leggi("origine.conf"), "");
    EXPECT_TRUE(p.messages().isEmpty());

    bool aperto = false;
    // An empty or missing origin is refused with a warning before the wizard would open.
    EXPECT_EQ(ComposizioneConversione::componi(
                  p, "", [] { return T::Guidata; }, [&] { return aperto = true, QStringList(); }),
              "");
    EXPECT_EQ(ComposizioneConversione::componi(
                  p, file("manca.txt"), [] { return T::Guidata; },
                  [&] { return aperto = true, QStringList(); }),
              "");
    EXPECT_FALSE(aperto);
    EXPECT_EQ(p.messages(), (QStringList{"warning: Attenzione: File Origine mancante",
                                         "warning: Attenzione: File Origine inesistente"}));
}

TEST_F(ConversioneFileTest, TheWizardComposesTheLinesFromATable) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE LISTINO (CODICE VARCHAR(10), PREZZO NUMERIC(15,2), N INTEGER,"
           " DATA DATE, NOTE BLOB SUB_TYPE TEXT, ORA TIMESTAMP);\n"
           "CREATE VIEW VLISTINO AS SELECT CODICE FROM LISTINO;\n");
    // The table list includes views.
    EXPECT_EQ(WizardConversione::tabelle(t.db()), (QStringList{"LISTINO", "VLISTINO"}));

    scrivi("origine.txt", " Codice ; Prezzo;Note;\r\nx\r\n");
    WizardConversione w;
    // With true, the first origin line gives the names, trimmed and numbered with two digits after
    // the "0=No origine" entry; the trailing ';' adds no column. With false, the names are
    // generic.
    w.caricaOrigine(file("origine.txt"), true);
    QStringList voci;
    for (const auto& v : w.voci()) voci << v.numero + u'=' + v.nome;
    EXPECT_EQ(voci, (QStringList{"0=No origine", "01=Codice", "02=Prezzo", "03=Note"}));
    w.caricaOrigine(file("origine.txt"), false);
    EXPECT_EQ(w.voci()[3].nome, "Colonna 03");

    w.caricaTabella(t.db(), "LISTINO");
    QStringList campi, tipi;
    for (const auto& c : w.campiTabella()) campi << c.nome + u' ' + c.tipo;
    for (const auto& r : w.tracciato()) tipi << r.tipo;
    // NUMERIC(15,2) is shown as DECIMAL(18,2), a text BLOB as BLOB and TIMESTAMP as VARCHAR(255);
    // the last three types map to A, N, D, A, A in the layout.
    EXPECT_EQ(campi, (QStringList{"CODICE VARCHAR(10)", "PREZZO DECIMAL(18,2)", "N INTEGER",
                                  "DATA DATE", "NOTE BLOB", "ORA VARCHAR(255)"}));
    EXPECT_EQ(tipi, (QStringList{"A", "N", "N", "D", "A", "A"}));

    // The rows index the table fields: 0 CODICE, 1 PREZZO, 2 N, 3 DATA, 4 NOTE, 5 ORA.
    w.setOrigine(0, 2);
    w.setOrigine(0, 1);  // the first choice is free again
    EXPECT_TRUE(w.voci()[1].usata);
    EXPECT_FALSE(w.voci()[2].usata);
    w.commuta(0, WizardConversione::Segno::NoBlankIni);
    w.commuta(0, WizardConversione::Segno::UltimaParolaIntera);
    w.setInizio(0, 1);
    w.setFine(0, 5);
    w.setOrigine(1, 2);
    w.commuta(1, WizardConversione::Segno::NoBlankIni);  // a number: no marks
    // A constant is written quoted; rows with no origin are written as 0.
    w.setCostante(2, "7");
    w.setOrigine(4, 3);
    w.setInizio(4, 2);
    w.setFine(4, 9);
    w.setInizio(4, 0);  // clearing the start clears the end
    const auto righe = w.righeScript(p);
    ASSERT_TRUE(righe);
    EXPECT_EQ(*righe, (QStringList{"[CSV]", "1;CODICE;01[NOBLANKINI](1,5)UPI;A;", "2;PREZZO;02;N;",
                                   "3;N;'7';N;", "4;DATA;0;D;", "5;NOTE;03;A;", "6;ORA;0;A;"}));

    // The composed lines convert.
    scrivi("origine.conf", righe->join("\r\n").toLatin1());
    scrivi("origine.txt", "ABC DEFGH;3,5;nota\r\n");
    ConversioneFile::Opzioni o;
    o.origine = file("origine.txt");
    o.destinazione = file("dest.csv");
    p.answer(Answer::Yes);
    esegui(o);
    // The composed 01[NOBLANKINI](1,5)UPI cuts "ABC DEFGH" to "ABC"; DATA and ORA have no origin,
    // so they stay empty.
    EXPECT_EQ(leggi("dest.csv"), "ABC;3,5;7;;nota;;\r\n");
    EXPECT_TRUE(anomalie.isEmpty());

    WizardConversione vuoto;
    p.clearTranscript();
    EXPECT_FALSE(vuoto.righeScript(p));
    EXPECT_EQ(p.messages(), QStringList{"warning: Nessun tracciato impostato"});
}

}  // namespace
