// The print options of the query window, kept in the company's section of the
// settings file under their keys; the default title and the report folder.
#include <gtest/gtest.h>

#include <QDate>

#include "OpzioniStampaFixture.h"
#include "ReportTestSupport.h"
#include "core/common/IniFile.h"
#include "report/ImpostazioniStampaQuery.h"

using namespace qg;

namespace {

using OpzioniStampaTest = qgtest::OpzioniStampaFixture;

}  // namespace

// Saving adds the six keys at the end of the company's section, after its Directory bin line and
// before the blank line that precedes the next section, whose own TipoStampa=2 stays untouched;
// the same values must then come back from leggi and reach OpzioniStampaQuery through applica.
TEST_F(OpzioniStampaTest, KeysRoundTripInTheCompanySection) {
    scriviIni(
        "[Rossi Forniture S.r.l.]\r\nDirectory bin=C:\\QUERY\\\r\n\r\n[Altra]\r\n"
        "TipoStampa=2\r\n");
    ImpostazioniStampaQuery i;
    i.righePerPagina = "40";
    i.nomeReport = "Listino";
    i.note = "Solo clienti attivi";
    // The flag is written as the word Si, not as a number, as the expected file text shows.
    i.memoEstesi = true;
    i.tipoReport = 1;
    i.orientamento = 1;
    QString errore;
    ASSERT_TRUE(i.salva(ini_, kDitta, errore)) << errore.toStdString();

    EXPECT_EQ(qgtest::leggiFile(ini_),
              "[Rossi Forniture S.r.l.]\r\nDirectory bin=C:\\QUERY\\\r\nRigheStampaQuery=40\r\n"
              "ReportQuery=Listino\r\nNoteStampaDefault=Solo clienti attivi\r\n"
              "StampaMemoEstesi=Si\r\nTipoStampa=1\r\nOrientamentoStampa=1\r\n\r\n[Altra]\r\n"
              "TipoStampa=2\r\n");
    const auto letto = ImpostazioniStampaQuery::leggi(IniFile(ini_), kDitta);
    EXPECT_EQ(letto.righePerPagina, "40");
    EXPECT_EQ(letto.nomeReport, "Listino");
    EXPECT_EQ(letto.note, "Solo clienti attivi");
    EXPECT_TRUE(letto.memoEstesi);
    EXPECT_EQ(letto.tipoReport, 1);
    EXPECT_EQ(letto.orientamento, 1);

    // Through applica, the stored text "40" becomes the integer 40, tipoReport 1 becomes
    // OpzioniStampaQuery::Semplice, and orientamento 1 becomes orizzontale true.
    OpzioniStampaQuery o;
    letto.applica(o);
    EXPECT_EQ(o.tipoReport, OpzioniStampaQuery::Semplice);
    EXPECT_EQ(o.righePerPagina, 40);
    EXPECT_EQ(o.nomeReport, "Listino");
    EXPECT_TRUE(o.memoEstesi);
    EXPECT_TRUE(o.orizzontale);
}

// With no section for the company, the reader gives 50 lines, empty name and note, memos off, and
// kind and orientation 0.
TEST_F(OpzioniStampaTest, DefaultsAndValuesOutOfRange) {
    const auto vuoto = ImpostazioniStampaQuery::leggi(IniFile(ini_), kDitta);
    EXPECT_EQ(vuoto.righePerPagina, "50");
    EXPECT_EQ(vuoto.nomeReport, "");
    EXPECT_EQ(vuoto.note, "");
    EXPECT_FALSE(vuoto.memoEstesi);
    EXPECT_EQ(vuoto.tipoReport, 0);
    EXPECT_EQ(vuoto.orientamento, 0);

    // A lines-per-page value that is not a number, TipoStampa 7 and OrientamentoStampa 3 are all
    // stored, while the all-capital SI is still read as yes.
    scriviIni(
        "[Rossi Forniture S.r.l.]\r\nRigheStampaQuery=tante\r\nTipoStampa=7\r\n"
        "StampaMemoEstesi=SI\r\nOrientamentoStampa=3\r\n");
    const auto strano = ImpostazioniStampaQuery::leggi(IniFile(ini_), kDitta);
    EXPECT_EQ(strano.righePerPagina, "tante");  // kept as typed
    EXPECT_EQ(strano.righe(), 50);              // the page builder's reading
    // The out-of-range kind and orientation fall back to 0 on reading instead of being kept.
    EXPECT_EQ(strano.tipoReport, 0);
    EXPECT_EQ(strano.orientamento, 0);
    EXPECT_TRUE(strano.memoEstesi);
}

// The default title puts company, table and the date as day/month/year with leading zeros on one
// line, with two spaces before "Data:".
TEST(ImpostazioniStampaQuery, DefaultTitleAndReportFolder) {
    EXPECT_EQ(ImpostazioniStampaQuery::titoloPredefinito("ROSSI", "ARTICOLI", QDate(2026, 3, 5)),
              "Ditta: ROSSI Tabella: ARTICOLI  Data: 05/03/2026");

    // Each case gives a report file, whether it is allowed, and the name reportAmmesso returns for
    // it.
    struct Caso {
        QString file;
        bool ammesso;
        QString nome;
    } casi[] = {
        {"/q/bin/Report/Listino.lst", true, "Listino"},
        {"/q/bin/REPORT/Clienti.v2.LST", true, "Clienti.v2"},
        {"\\q\\bin\\report\\Text.rpt", true, "Text"},
        {"/q/bin/Report/vecchi/Listino.lst", false, ""},
        {"/q/bin/Listino.lst", false, ""},
        {"/altrove/Report/Listino.lst", false, ""},
    };
    // A file is allowed only when it lies directly in the report folder: the folder name's case
    // does not matter, backslashes match, and both .lst and .rpt pass. A subfolder or another
    // parent folder is refused and leaves nome empty. Only the last extension is dropped, so
    // Clienti.v2.LST gives Clienti.v2.
    for (const Caso& c : casi) {
        QString nome;
        EXPECT_EQ(ImpostazioniStampaQuery::reportAmmesso("/q/bin/Report", c.file, nome), c.ammesso)
            << c.file.toStdString();
        EXPECT_EQ(nome, c.nome);
    }
}

// A CRLF, a lone LF or a lone CR in the note each becomes one space on save. Because of that, the
// pasted section header and "Directory bin=X" stay inside the note, the file keeps its single
// section, and the real Directory bin keeps its value.
TEST_F(OpzioniStampaTest, APastedMultiLineNoteStaysOneLineAndHidesNoKey) {
    scriviIni("[Rossi Forniture S.r.l.]\r\nDirectory bin=C:\\QUERY\\\r\n");
    ImpostazioniStampaQuery i;
    i.note = "Solo clienti attivi\r\n[Rossi Forniture S.r.l.]\nDirectory bin=X\rfine";
    QString errore;
    ASSERT_TRUE(i.salva(ini_, kDitta, errore)) << errore.toStdString();
    const IniFile ini(ini_);
    EXPECT_EQ(ini.sections(), QStringList{kDitta});
    EXPECT_EQ(ini.readString(kDitta, "Directory bin"), "C:\\QUERY\\");
    EXPECT_EQ(ImpostazioniStampaQuery::leggi(ini, kDitta).note,
              "Solo clienti attivi [Rossi Forniture S.r.l.] Directory bin=X fine");
}

// ó passes, but Ł, ź and ✓ are outside the settings file's code page. salva then returns false,
// quotes the whole value, the key and the section, lists only those characters, and leaves the
// file exactly as it was.
TEST_F(OpzioniStampaTest, ANoteOutsideTheCodePageIsRefusedWithItsCharacters) {
    const QByteArray prima = "[Rossi Forniture S.r.l.]\r\nNoteStampaDefault=vecchia\r\n";
    scriviIni(prima);
    ImpostazioniStampaQuery i;
    i.note = QString::fromUtf8("Consegna a Łódź ✓");
    QString errore;
    EXPECT_FALSE(i.salva(ini_, kDitta, errore));
    EXPECT_EQ(errore,
              QString::fromUtf8("Il valore \"Consegna a Łódź ✓\" della voce NoteStampaDefault "
                                "[Rossi Forniture S.r.l.] contiene caratteri che il file "
                                "delle impostazioni non può memorizzare: Ł ź ✓"));
    EXPECT_EQ(qgtest::leggiFile(ini_), QString::fromLatin1(prima));
}
