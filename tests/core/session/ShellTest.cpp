// The main window's logic: state file, metadata tests, company list and F12,
// index statistics and the parameter table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/session/ElencoDitte.h"
#include "core/session/Metadati.h"
#include "core/session/RicalcolaIndici.h"
#include "core/session/StatoFile.h"
#include "core/session/TTabForm.h"
#include "core/session/TabX.h"
#include "fb/Statement.h"
#include "paradox/ParadoxTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

using qg::test::ScriptedPrompter;

namespace {

// StatoFile keeps one word in bin/stato/STATO.TXT. Reading when the file is absent gives APRITI,
// and writing needs the stato folder to exist already.
TEST(StatoFile, WritesTheWordAndReadsAprItiWhenMissing) {
    qgtest::TempDir dir;
    const QString bin = QString::fromStdString(dir.path().string()) + "/";
    ScriptedPrompter p;
    EXPECT_EQ(qg::StatoFile::leggi(bin), "APRITI");
    // scrivi does not create the missing folder. It returns false and reports through the prompter
    // instead.
    EXPECT_FALSE(qg::StatoFile::scrivi(bin, "APRITI", p));  // no folder "stato"
    EXPECT_EQ(p.messages(),
              QStringList{"error: Verificare esistenza directory STATO e posizione directory bin"});
    QDir().mkpath(bin + "stato");
    ASSERT_TRUE(qg::StatoFile::scrivi(bin, "CHIUDITI", p));
    QFile f(bin + "stato/STATO.TXT");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "CHIUDITI");  // no line end
    // leggi returns exactly the word written, so a write followed by a read gives back the same
    // value.
    EXPECT_EQ(qg::StatoFile::leggi(bin), "CHIUDITI");
}

// IBEsisteTabella counts only user tables: the view and the system relation both report false.
TEST(Metadati, TablesFieldsAndPlainIndexes) {
    qgtest::TempDatabase t;
    t.exec("CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20));\n"
           "CREATE INDEX IDX_NOME ON CLIENTI (NOME);\n"
           "CREATE UNIQUE INDEX IDX_UNICO ON CLIENTI (NOME, CODICE);\n"
           "CREATE VIEW V_CLIENTI AS SELECT * FROM CLIENTI;");
    EXPECT_TRUE(qg::IBEsisteTabella(t.db(), "CLIENTI"));
    EXPECT_FALSE(qg::IBEsisteTabella(t.db(), "V_CLIENTI"));
    EXPECT_FALSE(qg::IBEsisteTabella(t.db(), "RDB$DATABASE"));
    // A name holding quotes and an OR clause must still be reported missing, so the text is not
    // allowed to widen the lookup.
    EXPECT_FALSE(qg::IBEsisteTabella(t.db(), "X' OR 'A'='A"));
    EXPECT_TRUE(qg::IBEsisteCampo(t.db(), "CLIENTI", "NOME"));
    EXPECT_FALSE(qg::IBEsisteCampo(t.db(), "CLIENTI", "MANCA"));
    EXPECT_TRUE(qg::IBEsisteIndice(t.db(), "IDX_NOME", "CLIENTI"));
    // An empty table name matches the index whatever table it belongs to.
    EXPECT_TRUE(qg::IBEsisteIndice(t.db(), "IDX_NOME", ""));
    EXPECT_FALSE(qg::IBEsisteIndice(t.db(), "IDX_NOME", "ALTRA"));
    // IDX_UNICO exists on CLIENTI but is unique, so IBEsisteIndice, which reports plain indexes,
    // returns false.
    EXPECT_FALSE(qg::IBEsisteIndice(t.db(), "IDX_UNICO", "CLIENTI"));
}

class Ditte : public ::testing::Test {
protected:
    void SetUp() override {
        root = QString::fromStdString(dir.path().string()) + "/";
        // TTabForm finds quadrel.ini through this variable, so it must be set before any TTabForm
        // is built.
        qputenv("QUERYGEN_WINDIR", (root + "windows/").toUtf8());
        QDir().mkpath(root + "windows");
        QDir().mkpath(root + "bin/NOMIDIT");
        QFile cfg(root + "ditta.cfg");
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("Beta\r\n");
        cfg.close();
        px::ParadoxTable nd;
        nd.create((root + "bin/NOMIDIT").toStdString(), "NOMIDIT.DB",
                  {{"Codice", px::FieldType::Alpha, 5}, {"Descrizione", px::FieldType::Alpha, 40}});
        // Rows are appended out of order so that the sorted Alfa, Beta, Gamma list checked later
        // shows that elenco does the ordering.
        nd.append({"3", "Gamma"});
        nd.append({"1", "Alfa"});
        nd.append({"2", "Beta"});
        nd.close();
        QFile ini(root + "windows/quadrel.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The bin directory ends in a separator and is the folder that holds NOMIDIT.
        ini.write("[Beta]\r\nDirectory bin=" + root.toUtf8() + "bin/\r\n");
    }
    // Unset so that other tests do not inherit this fixture's settings folder.
    void TearDown() override { qunsetenv("QUERYGEN_WINDIR"); }
    qgtest::TempDir dir;
    QString root;
};

TEST_F(Ditte, NextCompanyWrapsAndUnknownChangesNothing) {
    ScriptedPrompter p;
    qg::TTabForm s(root, root, p);
    // NomeProgetto is the first line of ditta.cfg without its CRLF.
    ASSERT_EQ(s.NomeProgetto, "Beta");
    // dittaSuccessiva steps through the ordered list: Gamma wraps round to Alfa, and an unknown
    // name gives nullopt rather than a default.
    EXPECT_EQ(qg::ElencoDitte::dittaSuccessiva(s, "Alfa"), std::optional<QString>("Beta"));
    EXPECT_EQ(qg::ElencoDitte::dittaSuccessiva(s, "Beta"), std::optional<QString>("Gamma"));
    EXPECT_EQ(qg::ElencoDitte::dittaSuccessiva(s, "Gamma"), std::optional<QString>("Alfa"));
    EXPECT_EQ(qg::ElencoDitte::dittaSuccessiva(s, "Delta"), std::nullopt);
    EXPECT_EQ(qg::ElencoDitte::elenco(s, p), (QStringList{"Alfa", "Beta", "Gamma"}));
    // The file content is replaced by the chosen name followed by CRLF, as the byte check below
    // shows.
    ASSERT_TRUE(qg::ElencoDitte::scriviDittaCfg(s, "Gamma"));
    QFile cfg(root + "ditta.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    EXPECT_EQ(cfg.readAll(), "Gamma\r\n");
}

TEST_F(Ditte, DitteValideWinsAndIsSplitAsAlways) {
    // Splitting is on commas: an empty middle item is kept (A,,B gives three), a trailing empty
    // one is dropped (A, gives one), and an empty string gives none.
    EXPECT_EQ(qg::ElencoDitte::divideDitteValide("A,,B"), (QStringList{"A", "", "B"}));
    EXPECT_EQ(qg::ElencoDitte::divideDitteValide("A,"), QStringList{"A"});
    EXPECT_EQ(qg::ElencoDitte::divideDitteValide("Sola"), QStringList{"Sola"});
    EXPECT_TRUE(qg::ElencoDitte::divideDitteValide("").isEmpty());
    QFile ini(root + "windows/quadrel.ini");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // A DitteValide entry under [STATUS MACCHINA] overrides the NOMIDIT table, and elenco returns
    // its items in written order: Uno before Due, not sorted.
    ini.write("[STATUS MACCHINA]\r\nDitteValide=Uno,Due\r\n");
    ini.close();
    ScriptedPrompter p;
    qg::TTabForm s(root, root, p);
    EXPECT_EQ(qg::ElencoDitte::elenco(s, p), (QStringList{"Uno", "Due"}));
}

TEST_F(Ditte, MissingNomiDitWarnsAndGivesAnEmptyList) {
    // Without the table, constructing TTabForm still works, and elenco gives an empty list plus a
    // single warning.
    QDir(root + "bin/NOMIDIT").removeRecursively();
    ScriptedPrompter p;
    qg::TTabForm s(root, root, p);
    EXPECT_TRUE(qg::ElencoDitte::elenco(s, p).isEmpty());
    EXPECT_EQ(p.messages(),
              QStringList{"warning: Attenzione: Errore durante l'apertura della tabella NOMIDIT.DB"});
}

TEST(RicalcolaIndici, StatisticsChangeAfterAFill) {
    qgtest::TempDatabase t;
    // The index name is quoted and mixed-case, and the changed statistic below shows that the
    // recalculation still reaches it.
    t.exec("CREATE TABLE R (ID INTEGER, V INTEGER);\nCREATE INDEX \"Idx minuscolo\" ON R (V);");
    t.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
           "INSERT INTO R VALUES (:I, MOD(:I, 10)); I = I + 1; END END;");
    const std::string prima = t.scalar("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME='Idx minuscolo'");
    ScriptedPrompter p;
    // Yes confirms the question that RicalcolaSelettivitaIndici asks before it does any work.
    p.answer(qg::Prompter::Answer::Yes);
    EXPECT_TRUE(qg::RicalcolaSelettivitaIndici(t.db(), p));
    EXPECT_EQ(p.messages().last(), "info: Operazione effettuata");
    // Reading through a new attachment checks the value stored in the database, not one kept by
    // the first connection.
    auto db = t.attachAgain();
    fb::Statement st(*db);
    st.setSql("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME='Idx minuscolo'");
    st.execute();
    EXPECT_NE(st.field(0).asString(), prima);
    EXPECT_NEAR(st.field(0).asDouble(), 0.1, 0.001);  // ten distinct values

    ScriptedPrompter no;
    no.answer(qg::Prompter::Answer::No);
    // Answering No makes the call return false and leaves a single message, so no completion
    // notice is given.
    EXPECT_FALSE(qg::RicalcolaSelettivitaIndici(t.db(), no));
    EXPECT_EQ(no.messages().size(), 1);
}

// TabX keeps text per key and per user. The row with no user (nullopt) is the general one.
TEST(TabX, UsersInheritTheGeneralRowAndQuotesBecomeAcute) {
    qgtest::TempDatabase t;
    qg::TabX::creaSeManca(t.db());
    // creaSeManca checks before creating, so a second call neither fails nor duplicates the table.
    qg::TabX::creaSeManca(t.db());  // twice is harmless
    fb::Transaction tr(t.db());
    qg::TabX::scriviTesto(t.db(), tr, "Titolo", "L'elenco", std::nullopt);
    // An apostrophe in written text comes back as an acute accent.
    EXPECT_EQ(qg::TabX::leggiTesto(t.db(), tr, "Titolo"), std::optional<QString>("L´elenco"));
    EXPECT_EQ(qg::TabX::leggiTesto(t.db(), tr, "Titolo", 7), std::nullopt);
    // User 7 has no row, so the general value is returned. This fallback also gives user 7 a row
    // of its own, as the next read and the final count show.
    EXPECT_EQ(qg::TabX::leggiTestoConGenerale(t.db(), tr, "Titolo", 7), std::optional<QString>("L´elenco"));
    // The user now has a row of its own: later general changes no longer reach it.
    qg::TabX::scriviTesto(t.db(), tr, "Titolo", "Nuovo", std::nullopt);
    EXPECT_EQ(qg::TabX::leggiTestoConGenerale(t.db(), tr, "Titolo", 7), std::optional<QString>("L´elenco"));
    // With no row the flag reads false. Writing "1" for user 0 turns it on.
    EXPECT_FALSE(qg::TabX::DisabilitaMemPosGriglie(t.db(), tr, 0));
    qg::TabX::scriviTesto(t.db(), tr, "DisabilitaMemPosGriglie", "1", 0);
    EXPECT_TRUE(qg::TabX::DisabilitaMemPosGriglie(t.db(), tr, 0));
    tr.commit();
    // Three rows: the general Titolo, user 7's copy of Titolo, and user 0's
    // DisabilitaMemPosGriglie. User 0 is therefore distinct from the general row.
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM TABX"), "3");
}

}  // namespace
