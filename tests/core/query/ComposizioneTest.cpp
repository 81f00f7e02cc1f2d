// Composition of the SELECT statement from definition rows: a table of cases, each
// a definition and the exact lines it gives.
#include <gtest/gtest.h>

#include "core/query/ComposizioneQuery.h"
#include "core/query/CondizioneQuery.h"
#include "core/session/CampoSQL.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

CatalogoQuery catalogo() {
    CatalogoQuery c;
    c.aggiungiCampo("CLIENTI", "CODICE", TipoCampo::Integer);
    c.aggiungiCampo("CLIENTI", "NOME", TipoCampo::Varchar);
    c.aggiungiCampo("CLIENTI", "NOTE", TipoCampo::Blob);
    c.aggiungiCampo("CLIENTI", "DATA", TipoCampo::Date);
    c.aggiungiCampo("CLIENTI", "IMPORTO", TipoCampo::DoublePrecision);
    c.aggiungiCampo("CLIENTI", "CODCITTA", TipoCampo::Integer);
    c.aggiungiCampo("CITTA", "CODICE", TipoCampo::Integer);
    c.aggiungiCampo("CITTA", "NOME", TipoCampo::Varchar);
    c.aggiungiCampo("CITTA", "NOTE", TipoCampo::Blob);
    c.aggiungiCampo("CITTA", "PROV", TipoCampo::Char);
    c.aggiungiCampo("PROVINCE", "SIGLA", TipoCampo::Char);
    c.aggiungiCampo("PROVINCE", "DESCR", TipoCampo::Varchar);
    return c;
}

// Rows numbered from 1 in the order given.
Definizione righe(std::initializer_list<std::tuple<const char*, int, const char*>> l) {
    Definizione d;
    int n = 0;
    for (const auto& [nome, mostra, cond] : l)
        d.push_back({++n, QString::fromUtf8(nome), mostra, QString::fromUtf8(cond)});
    return d;
}

struct Caso {
    const char* nome;
    Definizione def;
    bool unione;
    QStringList attese;  // empty: composition fails
};

const QString kAcute = QString(QChar(0x00B4));

std::vector<Caso> casi() {
    return {
        {"TuttiNascostiSenzaColonne", righe({{"CODICE", 0, ""}, {"NOME", 0, "ROSSI"}}), false, {}},
        {"SoloCampiMostrati",
         righe({{"CODICE", 1, ""}, {"NOME", 1, ""}, {"NOTE", 0, ""}}),
         false,
         {"SELECT", "XX.CODICE,", "XX.NOME", "FROM ", "\"CLIENTI\" XX "}},
        {"ContieneSuStringa",
         righe({{"CODICE", 1, ""}, {"NOME", 0, "ROSSI"}}),
         false,
         {"SELECT", "XX.CODICE", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
          "((UPPER (CAST(XX.NOME AS CHARACTER(256)) ) LIKE UPPER('%ROSSI%')))"}},
        {"ContieneSuMemoInMaiuscolo",
         righe({{"CODICE", 1, ""}, {"NOTE", 0, "rossi"}}),
         false,
         {"SELECT", "XX.CODICE", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
          "((UPPER(XX.NOTE) LIKE ('%ROSSI%')))"}},
        {"ContieneConApiceTrovaEntrambeLeGrafie",
         righe({{"NOME", 1, "O'Brien"},
                {"NOTE", 1,
                 "d"
                 "\xC2\xB4"
                 "Amico"}}),
         false,
         {"SELECT", "XX.NOME,", "XX.NOTE", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
          "((UPPER (CAST(XX.NOME AS CHARACTER(256)) ) LIKE UPPER('%O_Brien%'))) and",
          "((UPPER(XX.NOTE) LIKE ('%D_AMICO%')))"}},
        {"GrezzaConDataEQualifica",
         righe({{"CODICE", 1, ""}, {"DATA", 0, "(DATA>='31/12/2023')"}}),
         false,
         {"SELECT", "XX.CODICE", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
          "((XX.DATA>='12/31/2023'))"}},
        {"GrezzaLasciaStareLetteraliEAltriNomi",
         righe({{"NOME", 1, "(NOME='NOMEX' OR COGNOME=NOME)"}, {"IMPORTO", 1, "(IMPORTO>1.5)"}}),
         false,
         {"SELECT", "XX.NOME,", "XX.IMPORTO", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
          "((XX.NOME='NOMEX' OR COGNOME=XX.NOME)) and", "((XX.IMPORTO>1.5))"}},
        {"GrezzaGiaQualificataNonCambia",
         righe({{"NOME", 1, "(XX.NOME=NOME)"}}),
         false,
         {"SELECT", "XX.NOME", "FROM ", "\"CLIENTI\" XX ", "WHERE ", "((XX.NOME=NOME))"}},
        {"CalcAggiungeVoceSenzaWhere",
         righe({{"CODICE", 1, ""}, {"IMPORTO", 0, "(CALC (IMPORTO*2) AS DOPPIO)"}}),
         false,
         {"SELECT", "XX.CODICE,", "(IMPORTO*2) AS DOPPIO", "FROM ", "\"CLIENTI\" XX "}},
        {"CalcSommaArmaGroupBy",
         righe(
             {{"CODICE", 1, ""}, {"NOME", 1, ""}, {"IMPORTO", 0, "(Calc (Sum(IMPORTO)) as Tot)"}}),
         false,
         {"SELECT", "XX.CODICE,", "XX.NOME,", "(Sum(IMPORTO)) as Tot", "FROM ", "\"CLIENTI\" XX ",
          "GROUP BY", "XX.CODICE,", "XX.NOME"}},
        {"SommaSenzaCampiMostratiNonRaggruppa",
         righe({{"IMPORTO", 0, "(CALC (COUNT(IMPORTO)) AS TOT)"}}),
         false,
         {"SELECT", "(COUNT(IMPORTO)) AS TOT", "FROM ", "\"CLIENTI\" XX "}},
        {"FiltroCheContieneCalcioNonEColonna",
         righe({{"NOME", 1, "CALCIO"}}),
         false,
         {"SELECT", "XX.NOME", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
          "((UPPER (CAST(XX.NOME AS CHARACTER(256)) ) LIKE UPPER('%CALCIO%')))"}},
        {"ExtractInMaiuscoloEContato",
         righe({{"DATA", 0, "(Extract (year from DATA)) AS Anno"},
                {"IMPORTO", 0, "(CALC (SUM(IMPORTO)) AS T)"}}),
         false,
         {"SELECT", "(EXTRACT (YEAR FROM DATA)) AS ANNO,", "(SUM(IMPORTO)) AS T", "FROM ",
          "\"CLIENTI\" XX "}},
        {"SetDiventaColonnaDellaTabella",
         righe({{"CODICE", 1, "(CALC (SUBSTRING((set) FROM 1 FOR 2)) AS S)"}}),
         false,
         {"SELECT", "XX.CODICE,", "(SUBSTRING((\"CLIENTI\".\"Set\") FROM 1 FOR 2)) AS S", "FROM ",
          "\"CLIENTI\" XX "}},
        {"ProcedurePostumeNonVannoNellaSelect",
         righe({{"IMPORTO", 1, "(CALC SOMMAPROG(IMPORTO,DATA) AS PROG)"}}),
         false,
         {"SELECT", "XX.IMPORTO", "FROM ", "\"CLIENTI\" XX "}},
        {"UnaJoin",
         righe({{"CODICE", 1, ""},
                {"CITTA = A", 9, ""},
                {"A.CODICE", 8, "CODCITTA"},
                {"A.NOME", 1, "MI"}}),
         false,
         {"SELECT", "XX.CODICE,", "A.NOME", "FROM ", "\"CLIENTI\" XX ", "LEFT JOIN \"CITTA\" A",
          "ON ((A.CODICE=XX.CODCITTA))", "WHERE ",
          "((UPPER (CAST(A.NOME AS CHARACTER(256)) ) LIKE UPPER('%MI%')))"}},
        {"DueJoinAnnidateASinistra",
         righe({{"CODICE", 1, ""},
                {"CITTA = A", 9, ""},
                {"A.CODICE", 8, "CODCITTA"},
                {"A.NOTE", 1, "x"},
                {"PROVINCE = B", 3, ""},
                {"B.SIGLA", 8, "A.PROV"},
                {"B.DESCR", 1, ""}}),
         false,
         {"SELECT", "XX.CODICE,", "A.NOTE,", "B.DESCR", "FROM ", "(\"CLIENTI\" XX ",
          "LEFT JOIN \"CITTA\" A", "ON ((A.CODICE=XX.CODCITTA)))", "RIGHT JOIN \"PROVINCE\" B",
          "ON ((B.SIGLA=A.PROV))", "WHERE ", "((UPPER(A.NOTE) LIKE ('%X%')))"}},
        {"JoinPConCondizioniNellOn",
         righe({{"CODICE", 1, "(CODICE>1)"},
                {"CITTA = A", 9, "P"},
                {"A.CODICE", 8, "CODCITTA"},
                {"A.PROV", 8, "CODCITTA"},
                {"A.NOME", 1, "MI"},
                {"A.PROV", 0, "(A.PROV<>'XX')"}}),
         false,
         {"SELECT", "XX.CODICE,", "A.NOME", "FROM ", "\"CLIENTI\" XX ", "LEFT JOIN \"CITTA\" A",
          "ON ((A.CODICE=XX.CODCITTA) AND (A.PROV=XX.CODCITTA) AND "
          "((UPPER (CAST(A.NOME AS CHARACTER(256)) ) LIKE UPPER('%MI%'))) AND ((A.PROV<>'XX')))",
          "WHERE ", "((XX.CODICE>1))"}},
        {"JoinDiQueryCollegata",
         righe({{"CODICE", 1, ""}, {"XXXXXXXX.XXX = A", 9, "0012"}, {"A.CODICE", 8, "CODICE"}}),
         false,
         {"SELECT", "XX.CODICE", "FROM ", "\"CLIENTI\" XX ", "LEFT JOIN \"0012\" A",
          "ON ((A.CODICE=XX.CODICE))"}},
        {"UnioneDiDueBlocchi",
         righe({{"CODICE", 6, ""},
                {"NOME", 0, "(NOME='A')"},
                {"QUERY BLOCCATA", 7, ""},
                {"CLIENTI", 9, "UNION"},
                {"CODICE", 1, ""},
                {"NOME", 0, "(NOME='B')"},
                {"QUERY BLOCCATA", 7, "UNION"},
                {"QUERY SUCCESSIVA", 4, "12"}}),
         true,
         {"SELECT", "XX.CODICE", "FROM ", "\"CLIENTI\" XX ", "WHERE ", "((XX.NOME='A'))", "UNION",
          "SELECT", "XX.CODICE", "FROM ", "\"CLIENTI\" XX ", "WHERE ", "((XX.NOME='B'))"}},
        {"UnioneRipeteLeJoinDelPrimoBlocco",
         righe({{"CODICE", 6, ""},
                {"CITTA = A", 9, ""},
                {"A.CODICE", 8, "CODCITTA"},
                {"A.NOME", 6, ""},
                {"QUERY BLOCCATA", 7, ""},
                {"CLIENTI", 9, "UNION"},
                {"CODICE", 1, ""},
                {"UNION", 9, ""},
                {"A.CODICE", 8, "CODCITTA"},
                {"A.NOME", 1, "(A.NOME='X')"},
                {"QUERY BLOCCATA", 7, "UNION"}}),
         true,
         {"SELECT", "XX.CODICE,", "A.NOME", "FROM ", "\"CLIENTI\" XX ", "LEFT JOIN \"CITTA\" A",
          "ON ((A.CODICE=XX.CODCITTA))", "UNION", "SELECT", "XX.CODICE,", "A.NOME", "FROM ",
          "\"CLIENTI\" XX ", "LEFT JOIN \"CITTA\" A", "ON ((A.CODICE=XX.CODCITTA))", "WHERE ",
          "((A.NOME='X'))"}},
        {"RighePrecedenteEBloccoIgnorateSenzaUnione",
         righe({{"QUERY PRECEDENTE", 4, "3"}, {"CODICE", 5, ""}, {"QUERY BLOCCATA", 7, ""}}),
         false,
         {"SELECT", "XX.CODICE", "FROM ", "\"CLIENTI\" XX "}},
    };
}

class Composizione : public ::testing::TestWithParam<Caso> {};

TEST_P(Composizione, GivesTheExpectedLines) {
    const Caso& c = GetParam();
    const ComposizioneQuery r = ComposizioneQuery::componi(c.def, "CLIENTI", catalogo(), c.unione);
    if (c.attese.isEmpty()) {
        EXPECT_FALSE(r.ok) << r.linee.join('\n').toStdString();
        return;
    }
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.linee, c.attese);
}

INSTANTIATE_TEST_SUITE_P(Casi, Composizione, ::testing::ValuesIn(casi()),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(Composizione, ProceduralColumnsAreHandedBack) {
    const auto r =
        ComposizioneQuery::componi(righe({{"IMPORTO", 1, "(CALC SOMMAPROG(IMPORTO, DATA) AS PROG)"},
                                          {"DATA", 1, "(calc InteroVks(IMPORTO))"}}),
                                   "CLIENTI", catalogo(), false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.sommeProgressive, QStringList{"SOMMAPROG(IMPORTO, DATA) AS PROG"});
    EXPECT_EQ(r.interi, QStringList{"InteroVks(IMPORTO)"});
}

TEST(Composizione, RowRangeComposesOnlyItsRows) {
    const auto def = righe({{"CODICE", 1, ""}, {"NOME", 1, "X"}, {"DATA", 1, ""}});
    const auto r = ComposizioneQuery::componiSelect(def, 2, 2, "CLIENTI", catalogo());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.linee, (QStringList{"SELECT", "XX.DATA", "FROM ", "\"CLIENTI\" XX "}));
}

TEST(RigaDefinizione, NewJoinsTakeTheLetterAfterTheLastJoinedField) {
    auto def = DefinizioneIniziale({"CODICE", "NOME"});
    EXPECT_EQ(ProssimoAlias(def), "A");
    def.push_back({3, "CITTA = A", 9, ""});
    def.push_back({4, "A.CODICE", 8, "CODCITTA"});
    def.push_back({5, "A.NOME", 1, ""});
    EXPECT_EQ(ProssimoAlias(def), "B");
    EXPECT_EQ(def[2].tabellaJoin(), "CITTA");
    EXPECT_EQ(def[2].aliasJoin(), "A");
    EXPECT_EQ(def[4].campoQualificato(), "A.NOME");
    EXPECT_EQ(def[0].campoQualificato(), "XX.CODICE");
}

TEST(CondizioneQuery, DatesAreTurnedInEveryWrittenForm) {
    struct {
        const char* in;
        const char* out;
    } casi[] = {
        {"(DATA>='31/12/2023')", "(DATA>='12/31/2023')"},
        {"(DATA>='1/2/2023')", "(DATA>='2/1/2023')"},
        {"(DATA>='01/2/23')", "(DATA>='2/01/23')"},
        {"(DATA>='1/12/23' AND DATA<'15/1/2024')", "(DATA>='12/1/23' AND DATA<'1/15/2024')"},
        {"(DATA BETWEEN '01/02/2023' AND '28/02/2023')",
         "(DATA BETWEEN '02/01/2023' AND '02/28/2023')"},
        {"(X='a/b')", "(X='a/b')"},
        {"(IMPORTO/2>1)", "(IMPORTO/2>1)"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(CondizioneQuery::convertiDate(c.in), QString(c.out)) << c.in;
}

TEST(CondizioneQuery, CalcPartStopsAtTheClosingParenthesisAndIgnoresLiterals) {
    EXPECT_EQ(CondizioneQuery::parteCalc("(CALC (A||')') AS X) resto"), "(A||')') AS X");
    EXPECT_EQ(CondizioneQuery::parteCalc("(CALC COALESCE(A,0)"), "COALESCE(A,0)");
    EXPECT_EQ(CondizioneQuery::parteCalc("(NOME='CALC')"), "");
    EXPECT_EQ(CondizioneQuery::parteCalc("(CALC " + QString(300, 'A') + ")").size(), 255);
}

TEST(CondizioneQuery, ContainsLiteralCannotCloseTheQuote) {
    EXPECT_EQ(CondizioneQuery::predicatoContiene("XX.NOME", "x%' OR 1=1 --", false),
              "(UPPER (CAST(XX.NOME AS CHARACTER(256)) ) LIKE UPPER('%x%_ OR 1=1 --%'))");
}

}  // namespace
