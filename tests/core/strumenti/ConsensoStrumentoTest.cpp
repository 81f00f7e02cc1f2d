// The consents asked before a tool whose table is missing, on a real database: the
// look-ups of A to E, their questions, and which answers open the tool.
#include <gtest/gtest.h>

#include <optional>

#include "core/session/Metadati.h"
#include "core/strumenti/ConsensoStrumento.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using qg::ConsensoStrumento;
using qg::Prompter;
using qg::test::ScriptedPrompter;

namespace {

const char* const kDomandaA =
    "Acconsenti alla creazione della tabella che archivia le informazioni sugli import BDE?";
const char* const kDomandaB =
    "Acconsenti alla creazione della tabella che archivia le informazioni sulle manutenzioni?";
const char* const kDomandaC =
    "Acconsenti alla creazione della tabella che archivia le informazioni sulle esecuzioni SQL?";
const char* const kDomandaD =
    "Tabella STOASSIMPT e/o STOASSIMPR mancanti/e: acconsentire alla creazione?";

struct Caso {
    ConsensoStrumento consenso;
    std::optional<Prompter::Answer> risposta;  // none: no question expected
    bool apre;
    const char* domanda;
};

class ConsensoStrumentoTest : public ::testing::Test {
protected:
    void verifica(const std::vector<Caso>& casi, const char* fase) {
        for (const Caso& c : casi) {
            const std::string chi = std::string(fase) + " " + c.consenso.lettera() + " " +
                                    c.consenso.tabelle().join(',').toStdString();
            p.clearTranscript();
            if (c.risposta) p.answer(*c.risposta);
            EXPECT_EQ(c.consenso.concesso(t.db(), p), c.apre) << chi;
            const QStringList atteso =
                c.risposta ? QStringList{"question: " + QString::fromUtf8(c.domanda)}
                           : QStringList{};
            EXPECT_EQ(p.messages(), atteso) << chi;
            if (c.risposta) {
                ASSERT_EQ(p.transcript().size(), 1);
                EXPECT_EQ(p.transcript()[0].detail, QString::number(Prompter::YesNo)) << chi;
            }
        }
    }

    qgtest::TempDatabase t;
    ScriptedPrompter p;
};

TEST_F(ConsensoStrumentoTest, MissingTablesAskAndTheAnswerDecides) {
    using A = Prompter::Answer;
    using C = ConsensoStrumento;
    // An empty database: every letter asks. A, B and C open only on Yes; D and E
    // unless the answer is No.
    verifica({{C::A(), A::No, false, kDomandaA},
              {C::A(), A::Yes, true, kDomandaA},
              {C::B("DBMANUT"), A::No, false, kDomandaB},
              {C::B("DBMANUT2"), A::Yes, true, kDomandaB},
              {C::C(), A::No, false, kDomandaC},
              {C::C(), A::Yes, true, kDomandaC},
              {C::D(), A::No, false, kDomandaD},
              {C::D(), A::Yes, true, kDomandaD},
              {C::E("STOAGGFDBBDE"), A::No, false,
               "Acconsenti alla creazione della tabella STOAGGFDBBDE?"},
              {C::E("STOAGGFDBFDB"), A::Yes, true,
               "Acconsenti alla creazione della tabella STOAGGFDBFDB?"},
              {C::E("STOAGGSINCRODBFAST"), A::No, false,
               "Acconsenti alla creazione della tabella STOAGGSINCRODBFAST?"},
              {C(), std::nullopt, true, ""}},
             "vuoto");
    // Asking created nothing.
    for (const char* tabella : {"STOBDE", "DBMANUT2", "STOSQL", "STOASSIMPT", "STOAGGFDBFDB"})
        EXPECT_FALSE(qg::IBEsisteTabella(t.db(), tabella)) << tabella;

    // A, B and C look for a table with fields (a view does not count); D and E for
    // any relation of that name. D wants both of its tables. (The look-ups run on the
    // default transaction, which sees the new tables once it has ended.)
    t.db().defaultTransaction().commit();
    t.exec(
        "CREATE TABLE DBMANUT1 (ID INTEGER);\n"
        "CREATE TABLE STOSQL (ID INTEGER);\n"
        "CREATE TABLE STOASSIMPT (ID INTEGER);\n"
        "CREATE TABLE STOAGGFDBFDB (ID INTEGER);\n"
        "CREATE VIEW STOBDE (ID) AS SELECT ID FROM STOSQL;\n"
        "CREATE VIEW STOAGGSINCRODBFAST (ID) AS SELECT ID FROM STOSQL;\n");
    verifica({{C::A(), A::No, false, kDomandaA},
              {C::B("DBMANUT1"), std::nullopt, true, ""},
              {C::B("DBMANUT2"), A::No, false, kDomandaB},
              {C::C(), std::nullopt, true, ""},
              {C::D(), A::No, false, kDomandaD},
              {C::E("STOAGGFDBFDB"), std::nullopt, true, ""},
              {C::E("STOAGGSINCRODBFAST"), std::nullopt, true, ""},
              {C::E("STOAGGFDBBDE"), A::No, false,
               "Acconsenti alla creazione della tabella STOAGGFDBBDE?"}},
             "alcune");

    t.db().defaultTransaction().commit();
    t.exec("CREATE TABLE STOASSIMPR (ID INTEGER);\n");
    verifica({{C::D(), std::nullopt, true, ""}}, "entrambe");
}

TEST_F(ConsensoStrumentoTest, AFailingLookUpSaysSoAndDoesNotOpen) {
    t.db().disconnect();
    for (const ConsensoStrumento& c :
         {ConsensoStrumento::A(), ConsensoStrumento::D(), ConsensoStrumento::E("STOAGGFDBBDE")}) {
        p.clearTranscript();
        EXPECT_FALSE(c.concesso(t.db(), p)) << c.lettera();
        EXPECT_EQ(p.messages(), QStringList{"error: Interrogazione sui metadati fallita."});
    }
    // A tool without a consent opens without looking anything up.
    p.clearTranscript();
    EXPECT_TRUE(ConsensoStrumento().concesso(t.db(), p));
    EXPECT_TRUE(p.messages().isEmpty());
}

}  // namespace
