// Definitions changed the way the dialogs change them run on a real database: a
// joined table, a union of two blocks, a range on dates and a value with a quote.
#include <gtest/gtest.h>

#include "core/query/BloccoQuery.h"
#include "core/query/ModificaDefinizione.h"
#include "core/query/MotoreQuery.h"
#include "core/query/UnioneQuery.h"
#include "fb/Dataset.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;
namespace MD = qg::ModificaDefinizione;

namespace {

class DefinizioneModificataDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL, NOME VARCHAR(30), IMPORTO DOUBLE "
            "PRECISION);\n"
            "CREATE TABLE ORDINI (NUMERO INTEGER, CODCLI INTEGER, DATA DATE);\n"
            "INSERT INTO CLIENTI VALUES (1, 'D''Amico', 50);\n"
            "INSERT INTO CLIENTI VALUES (2, 'ROSSI', 150);\n"
            "INSERT INTO ORDINI VALUES (10, 1, '2024-01-05');\n"
            "INSERT INTO ORDINI VALUES (11, 1, '2024-02-05');\n"
            "INSERT INTO ORDINI VALUES (12, 2, '2024-01-31');\n");
    }

    // The rows of the result, each as its values joined by "|".
    QStringList righe(const Definizione& d, bool unione = false) {
        ParametriEsecuzione p;
        p.tabellaPrincipale = "CLIENTI";
        p.unione = unione;
        if (!motore.EseguiInterrogazione(d, p)) {
            ADD_FAILURE() << motore.sql().join('\n').toStdString();
            return {};
        }
        QStringList out;
        fb::Dataset& r = motore.risultato();
        r.first();
        if (!r.isEmpty()) do {
                QStringList v;
                for (int c = 0; c < r.fieldCount(); ++c)
                    v << QString::fromStdString(r.value(c).asString());
                out << v.join('|');
            } while (r.next());
        out.sort();
        return out;
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
    MotoreQuery motore{t.db(), prompter};
};

TEST_F(DefinizioneModificataDbTest, JoinedTableWithADateRangeRuns) {
    Definizione d = DefinizioneIniziale({"CODICE", "NOME", "IMPORTO"});
    d[2].Mostra = TipoRiga::Nascosto;
    ASSERT_EQ(MD::aggiungiTabella(d, "ORDINI", {{"CODICE", "CODCLI"}}, {"NUMERO", "DATA"},
                                  ModalitaJoin::Left),
              QString());
    d[5].Condizione = *MD::condizioneRange("A.DATA", GenereCampo::Data, "01/01/2024", "31/01/2024");
    EXPECT_EQ(righe(d), (QStringList{"1|D'Amico|10|2024-01-05", "2|ROSSI|12|2024-01-31"}));
}

TEST_F(DefinizioneModificataDbTest, UnionOfTwoBlocksRuns) {
    Definizione d = DefinizioneIniziale({"CODICE", "NOME", "IMPORTO"});
    d[2].Mostra = TipoRiga::Nascosto;
    ASSERT_EQ(MD::aggiungiTabella(d, "ORDINI", {{"CODICE", "CODCLI"}}, {"NUMERO"}, ModalitaJoin::Left),
              QString());
    BloccoQuery(d).applica(d, BloccoQuery::Stato::Semplice);
    ASSERT_EQ(UnioneQuery::aggiungi(d, "CLIENTI"), QString());
    // The first block takes the numbers below 100, the second those above.
    d[2].Condizione = *MD::condizioneRange("IMPORTO", GenereCampo::Numero, "", "100");
    d[9].Condizione = *MD::condizioneRange("IMPORTO", GenereCampo::Numero, "100,5", "");
    EXPECT_EQ(righe(d, UnioneQuery::eUnione(d)),
              (QStringList{"1|D'Amico|10", "1|D'Amico|11", "2|ROSSI|12"}));
}

TEST_F(DefinizioneModificataDbTest, ValueWithAQuoteFindsBothSpellings) {
    t.exec("INSERT INTO CLIENTI VALUES (3, 'D\xC2\xB4" "Amico', 1);\n");
    Definizione d = DefinizioneIniziale({"CODICE", "NOME", "IMPORTO"});
    d[1].Condizione = *MD::condizioneValore("NOME", GenereCampo::Testo, "D'Amico");
    d[2].Mostra = TipoRiga::Nascosto;
    EXPECT_EQ(righe(d), (QStringList{"1|D'Amico", QString("3|D") + QChar(0xB4) + "Amico"}));
}

}  // namespace
