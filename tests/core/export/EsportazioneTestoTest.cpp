// The text route: exact lines of a delimited and a fixed-width export, the cells of
// each kind of value, and a stop that leaves no file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/export/EsportazioneRisultato.h"
#include "core/export/EsportazioneTesto.h"
#include "core/export/SorgenteEsportazioneDataset.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Returns "<manca>" when the file cannot be opened, so a missing file shows up in the failure
// output as a value and not as an empty array.
QByteArray leggi(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

// The three rows cover a memo with CR LF, a name holding the default separator ";" with NULL
// amount, date and memo, and a non-ASCII name with ";" inside its memo.
class EsportazioneTestoTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL, NOME VARCHAR(10), IMPORTO "
            "NUMERIC(15,2),"
            " NATO DATE, NOTE BLOB SUB_TYPE 1);\n"
            "INSERT INTO CLIENTI VALUES (1, 'ROSSI', 10.5, '2024-01-02', 'riga1' || ASCII_CHAR(13) "
            "||"
            " ASCII_CHAR(10) || 'riga2');\n"
            "INSERT INTO CLIENTI VALUES (2, 'A;B', NULL, NULL, NULL);\n"
            "INSERT INTO CLIENTI VALUES (3, 'Città', 1234.5, '2023-12-31', 'x;y');\n");
        ds = std::make_unique<fb::Dataset>(t.db());
        ds->setSql("SELECT CODICE, NOME, IMPORTO, NATO, NOTE FROM CLIENTI ORDER BY CODICE");
        ds->open();
        o.cartella = QString::fromStdString(t.dir().path().string()) + u'/';
        o.nomeFile = QStringLiteral("CLIENTI.CSV");
    }

    // A new source and a new export object are built for each run; the options in o carry over
    // between runs.
    EsportazioneRisultato::Esito esporta(Progress& progress) {
        SorgenteEsportazioneDataset s(*ds);
        EsportazioneRisultato e(p, progress);
        return e.esegui(s, o);
    }

    qgtest::TempDatabase t;
    std::unique_ptr<fb::Dataset> ds;
    test::ScriptedPrompter p;
    OpzioniEsportazione o;
};

// Amounts use a decimal comma with two digits (10,50) and dates are dd/mm/yyyy. The memo's CR LF
// becomes one space and ";" inside text becomes ",", so every line keeps five fields. NULLs are
// empty, and 'à' is written as the single byte 0xE0 and not as UTF-8.
TEST_F(EsportazioneTestoTest, DelimitedLinesAreExactAndNeverShift) {
    test::TestProgress progress;
    EXPECT_EQ(esporta(progress), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_EQ(p.messages(), QStringList{"info: EXPORT SU FILE TERMINATO !!!"});
    EXPECT_EQ(leggi(o.percorso()), QByteArray("CODICE;NOME;IMPORTO;NATO;NOTE\r\n"
                                              "1;ROSSI;10,50;02/01/2024;riga1 riga2\r\n"
                                              "2;A,B;;;\r\n"
                                              "3;Citt\xe0;1234,50;31/12/2023;x,y\r\n"));
    // The last reported percentage must be 100.
    EXPECT_EQ(progress.percents().last(), 100);
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(o.cartella).entryList(QDir::Files | QDir::Hidden).filter(".part").size(), 0);
}

// CODICE gets display width 1 and NOME width 5; IMPORTO and NATO are hidden, so the fixed lines
// hold CODICE, NOME and NOTE.
TEST_F(EsportazioneTestoTest, FixedWidthQualifiedHeadersAndExtendedMemos) {
    ds->fieldDef("NOME").displayWidth = 5;
    ds->fieldDef("NOME").displayLabel = "Nome";
    ds->fieldDef("IMPORTO").visible = false;
    ds->fieldDef("NATO").visible = false;
    ds->fieldDef("CODICE").displayWidth = 1;
    o.lunghezzaFissa = true;
    o.separatore = QStringLiteral("|");
    o.intestazioniQualificate = true;
    o.memoEstesi = true;
    o.tagMemo = QStringLiteral("<BR>");
    o.azione = AzioneEsportazione::Semplice;
    test::TestProgress progress;
    EXPECT_EQ(esporta(progress), EsportazioneRisultato::Esito::Riuscito);
    // Lines end in "\r\n", so each element after the split still ends in '\r'; the checks use only
    // prefixes and contains().
    const QList<QByteArray> righe = leggi(o.percorso()).split('\n');
    ASSERT_GE(righe.size(), 4);
    // CODICE: label "CODICE" (6) wider than its display width; NOME: width 5.
    EXPECT_TRUE(righe[0].startsWith("*I_COD|A10_N|"));
    // "1" is padded to the 6 characters of the CODICE column, and "ROSSI" fills NOME's width of 5
    // exactly.
    EXPECT_EQ(righe[1].left(13), QByteArray("1     |ROSSI|"));
    // With extended memos on, the CR LF inside the memo becomes the tag instead of a space.
    EXPECT_TRUE(righe[1].contains("riga1<BR>riga2"));
    // Only the separator in use is replaced inside a value.
    EXPECT_EQ(righe[2].left(13), QByteArray("2     |A;B  |"));
}

// A count of the rows is a query of its own over the whole result: it is run only for a
// percentage that someone sees, and the file is the same either way.
TEST_F(EsportazioneTestoTest, RowsAreCountedOnlyForAPercentageThatIsShown) {
    // Forwards every call to the real source, raw reads included, so the raw path stays in use,
    // and counts the calls to conta().
    struct Contata : SorgenteEsportazione {
        SorgenteEsportazione* base;
        int conteggi = 0;
        explicit Contata(SorgenteEsportazione& b) : base(&b) {}
        QList<CampoEsportazione> campi() const override { return base->campi(); }
        qint64 conta() override { return ++conteggi, base->conta(); }
        bool primo() override { return base->primo(); }
        bool prossimo() override { return base->prossimo(); }
        QVariant valore(int c) const override { return base->valore(c); }
        bool valoriGrezzi() const override { return base->valoriGrezzi(); }
        void leggi(int c, ValoreGrezzo& v) const override { base->leggi(c, v); }
        void chiudi() override { base->chiudi(); }
    };
    // A progress whose percentage nobody sees, so the export must skip counting the rows.
    struct Nascosto : test::TestProgress {
        bool showsPercent() const override { return false; }
    };
    // Indexed by the bool: file[0] is the run with the hidden percentage, file[1] the one with the
    // shown percentage.
    QByteArray file[2];
    for (const bool mostrato : {true, false}) {
        test::TestProgress visibile;
        Nascosto nascosto;
        Progress& progress = mostrato ? static_cast<Progress&>(visibile) : nascosto;
        SorgenteEsportazioneDataset base(*ds);
        Contata s(base);
        EsportazioneRisultato e(p, progress);
        ASSERT_EQ(e.esegui(s, o), EsportazioneRisultato::Esito::Riuscito);
        // Exactly one count when the percentage is shown, and none when it is hidden.
        EXPECT_EQ(s.conteggi, mostrato ? 1 : 0);
        if (mostrato) EXPECT_EQ(visibile.percents().last(), 100);
        file[mostrato] = leggi(o.percorso());
    }
    EXPECT_EQ(file[0], file[1]);
    EXPECT_TRUE(file[0].startsWith("CODICE;NOME"));
}

// Calls cella() directly for one field at a time, without a database, under the default delimited
// options and a fixed-width variant with "|".
TEST(EsportazioneTestoCelle, EachKindOfValue) {
    auto campo = [](TipoCampoEsportazione tipo, int larghezza, int cifre = 0) {
        CampoEsportazione c;
        c.nome = QStringLiteral("X");
        c.tipo = tipo;
        c.larghezza = larghezza;
        c.cifre = cifre;
        return c;
    };
    using T = TipoCampoEsportazione;
    OpzioniEsportazione delimitato;
    OpzioniEsportazione fisso;
    fisso.lunghezzaFissa = true;
    fisso.separatore = QStringLiteral("|");
    struct Caso {
        CampoEsportazione campo;
        QVariant valore;
        const OpzioniEsportazione* opzioni;
        QString atteso;
    };
    // Fixed cells are padded or cut to the width, and the separator inside text becomes ",". For
    // Float, cifre 1 gives 1234567.891 as "1.234.567,89", cifre 2 gives "1.234.568", and with
    // cifre 1 a zero gives an empty cell. A Bcd string "-12.50" gets a decimal comma, and a NULL
    // Integer in a fixed field is three spaces.
    const Caso casi[] = {
        {campo(T::Testo, 5), QStringLiteral("AB"), &fisso, QStringLiteral("AB   ")},
        {campo(T::Testo, 5), QStringLiteral("ABCDEFG"), &fisso, QStringLiteral("ABCDE")},
        {campo(T::Testo, 5), QStringLiteral("a|b"), &fisso, QStringLiteral("a,b  ")},
        // Delimited values are never cut.
        {campo(T::Testo, 2), QStringLiteral("ABCDEFG"), &delimitato, QStringLiteral("ABCDEFG")},
        {campo(T::Testo, 2), QStringLiteral("a\r\nb\nc"), &delimitato, QStringLiteral("a b c")},
        {campo(T::Float, 10, 1), 1234567.891, &delimitato, QStringLiteral("1.234.567,89")},
        {campo(T::Float, 10, 2), 1234567.891, &delimitato, QStringLiteral("1.234.568")},
        {campo(T::Float, 10, 1), 0.0, &delimitato, QString()},
        {campo(T::Float, 10), 2.5, &delimitato, QStringLiteral("2,5")},
        {campo(T::Bcd, 10), QStringLiteral("-12.50"), &delimitato, QStringLiteral("-12,50")},
        {campo(T::Data, 10), QDate(2024, 2, 29), &delimitato, QStringLiteral("29/02/2024")},
        {campo(T::Integer, 3), QVariant(), &fisso, QStringLiteral("   ")},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(EsportazioneTesto::cella(c.campo, c.valore, *c.opzioni), c.atteso)
            << c.valore.toString().toStdString();
    }

    // A required field starts with "*", an Integer gives "I", and the label is used in place of
    // the name. The 9-character result "*I_Codice" is not cut to the width of 5, so the cut in the
    // exported header happens outside intestazioneQualificata().
    CampoEsportazione richiesto = campo(T::Integer, 5);
    richiesto.obbligatorio = true;
    richiesto.etichetta = QStringLiteral("Codice");
    EXPECT_EQ(EsportazioneTesto::intestazioneQualificata(richiesto), QStringLiteral("*I_Codice"));
    // With no label the name X is used, and a Bcd of scale 2 gives "N2".
    CampoEsportazione importo = campo(T::Bcd, 5);
    importo.scala = 2;
    EXPECT_EQ(EsportazioneTesto::intestazioneQualificata(importo), QStringLiteral("N2_X"));
}

// The folder comes from the settings file as Windows wrote it: a mapped drive reaches
// the local folder (matched ignoring case), an unmapped one fails instead of leaving
// a file named after the whole Windows path in the working folder.
TEST_F(EsportazioneTestoTest, AStoredWindowsFolderIsMapped) {
    // The local folder holds "Export", while the stored folder says "EXPORT"; the expected path
    // shows that the mapped part is matched to the existing folder ignoring case.
    const QString locale = QString::fromStdString(t.dir().path().string());
    ASSERT_TRUE(QDir(locale).mkpath(QStringLiteral("Export")));
    o.cartella = QStringLiteral("X:\\EXPORT\\");
    o.mappatura.add(QStringLiteral("X:"), locale);
    test::TestProgress progress;
    EXPECT_EQ(esporta(progress), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_EQ(o.percorso(), locale + QStringLiteral("/Export/CLIENTI.CSV"));
    EXPECT_TRUE(leggi(o.percorso()).startsWith("CODICE;NOME;"));

    p.clearTranscript();
    // The working folder is the temporary folder, so a file named after the unmapped Windows path
    // would land there. It is restored before the ASSERT below, so a failed check cannot leave the
    // process in that folder.
    const QString prima = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(locale));
    o.cartella = QStringLiteral("C:\\QUADREL\\TMP\\");
    o.mappatura = {};
    const auto esito = esporta(progress);
    const QStringList lasciati = QDir(locale).entryList(QDir::Files).filter(QStringLiteral("C:"));
    QDir::setCurrent(prima);
    // An unmapped Windows folder gives Ripiego with exactly one error.
    EXPECT_EQ(esito, EsportazioneRisultato::Esito::Ripiego);
    ASSERT_EQ(p.transcript().size(), 1);
    EXPECT_EQ(p.transcript()[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(lasciati.isEmpty()) << lasciati.join(u' ').toStdString();
}

TEST_F(EsportazioneTestoTest, StopLeavesNoFile) {
    // Stopping at the first progress step cancels without any message, and leaves no CLIENTI file
    // and no temporary file.
    test::StopAfterProgress progress(1);
    EXPECT_EQ(esporta(progress), EsportazioneRisultato::Esito::Annullato);
    EXPECT_TRUE(p.messages().isEmpty());
    EXPECT_TRUE(QDir(o.cartella).entryList(QDir::Files | QDir::Hidden).filter("CLIENTI").isEmpty());
}

TEST_F(EsportazioneTestoTest, AStopAfterTheLastRowKeepsTheOldFile) {
    {
        QFile f(o.percorso());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio\r\n");
    }
    // Even when every row has been written, a stop keeps the old contents and removes the
    // temporary file, so the target is replaced only when the export completes.
    test::StopAfterProgress progress(3);  // the three rows are read, then the stop comes
    EXPECT_EQ(esporta(progress), EsportazioneRisultato::Esito::Annullato);
    EXPECT_EQ(leggi(o.percorso()), "vecchio\r\n");
    EXPECT_TRUE(QDir(o.cartella).entryList(QDir::Files | QDir::Hidden).filter(".part").isEmpty());
}

TEST_F(EsportazioneTestoTest, AnExistingFileIsReplacedOnlyWhenTheWindowsQuestionSaysSo) {
    {
        QFile f(o.percorso());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio\r\n");
    }
    test::TestProgress progress;
    // With the question enabled, a No answer fails the export and leaves the old file as it was.
    o.chiediSovrascrittura = true;
    p.answer(Prompter::Answer::No);
    EXPECT_EQ(esporta(progress), EsportazioneRisultato::Esito::Fallito);
    EXPECT_EQ(p.messages(), QStringList{"question: Il file esiste già, sovrascriverlo?"});
    EXPECT_EQ(leggi(o.percorso()), "vecchio\r\n");
    o.chiediSovrascrittura = true;

    p.clearTranscript();
    // A Yes answer replaces the file with a fresh export.
    p.answer(Prompter::Answer::Yes);
    EXPECT_EQ(esporta(progress), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_TRUE(leggi(o.percorso()).startsWith("CODICE;"));

    // Without the option (a command naming its file) the file is replaced at once.
    p.clearTranscript();
    o.chiediSovrascrittura = false;
    EXPECT_EQ(esporta(progress), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_EQ(p.messages(), QStringList{"info: EXPORT SU FILE TERMINATO !!!"});
}

// A folder that does not exist gives Ripiego and one error message that names the full path and
// the reason.
TEST_F(EsportazioneTestoTest, AFailedWriteIsShownAndAsksForTheSimplerExport) {
    o.cartella = QStringLiteral("/nonexistent/folder/");
    test::TestProgress progress;
    EXPECT_EQ(esporta(progress), EsportazioneRisultato::Esito::Ripiego);
    ASSERT_EQ(p.transcript().size(), 1);
    EXPECT_EQ(p.transcript()[0].kind, QStringLiteral("error"));
    EXPECT_EQ(p.transcript()[0].text,
              "Impossibile scrivere il file /nonexistent/folder/CLIENTI.CSV: cartella inesistente");
}

// CLIENTI.CSV is a relative symbolic link to archivio/clienti-2024.csv, whose mode is 0600.
TEST_F(EsportazioneTestoTest, AnExportOntoALinkReplacesTheFileItNamesKeepingItsMode) {
    const QString cartella = o.cartella;
    QDir().mkpath(cartella + "archivio");
    const QString vero = cartella + "archivio/clienti-2024.csv";
    {
        QFile f(vero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio\r\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(vero).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("archivio/clienti-2024.csv", cartella + "CLIENTI.CSV"));
    // The temporary file of an export killed earlier.
    const pid_t finito = ::fork();
    if (finito == 0) ::_exit(0);
    ::waitpid(finito, nullptr, 0);
    // A temporary file named like one left by a killed export of that process: a dot, the target's
    // name, the process id and ".part", in the folder of the file the link names.
    const QString avanzo =
        cartella + "archivio/.clienti-2024.csv." + QString::number(finito) + ".part";
    {
        QFile f(avanzo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    test::TestProgress progress;
    ASSERT_EQ(esporta(progress), EsportazioneRisultato::Esito::Riuscito);
    EXPECT_EQ(p.messages(), QStringList{"info: EXPORT SU FILE TERMINATO !!!"});
    // The link stays a link, and the file it names gets the new contents and keeps mode 0600.
    EXPECT_TRUE(QFileInfo(cartella + "CLIENTI.CSV").isSymLink());
    EXPECT_TRUE(leggi(vero).startsWith("CODICE;NOME;IMPORTO;NATO;NOTE\r\n1;ROSSI;"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(vero).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    // The leftover temporary file must be gone, and no ".part" may remain in the target's folder.
    EXPECT_FALSE(QFile::exists(avanzo));
    EXPECT_TRUE(QDir(cartella + "archivio")
                    .entryList(QDir::Files | QDir::Hidden)
                    .filter(".part")
                    .isEmpty());
}

}  // namespace
