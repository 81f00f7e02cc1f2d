// The definition dialogs' changes to a definition: tables joined and removed, the
// conditions of range, formula, years and months, editor and value, the lock with
// its key, union blocks, visible fields and the advanced dialog's refusals.
#include <gtest/gtest.h>

#include "core/query/BloccoQuery.h"
#include "core/query/CampiVisibili.h"
#include "core/query/ElabAvanzate.h"
#include "core/query/ModificaDefinizione.h"
#include "core/query/UnioneQuery.h"

#include "../common/QtPrinters.h"

using namespace qg;
namespace MD = qg::ModificaDefinizione;

namespace {

const QString kAcute = QString(QChar(0x00B4));

Definizione clienti() { return DefinizioneIniziale({"CODICE", "NOME", "DATA", "IMPORTO"}); }

// Joins ORDINI on CODICE = CODCLI with DATA shown.
void unisciOrdini(Definizione& d, ModalitaJoin m = ModalitaJoin::Left) {
    ASSERT_EQ(MD::aggiungiTabella(d, "ORDINI", {{"CODICE", "CODCLI"}}, {"DATA"}, m), QString());
}

TEST(AggiungiTabellaTest, AppendsJoinLinkAndFieldRowsWithTheNextAlias) {
    Definizione d = clienti();
    unisciOrdini(d);
    ASSERT_EQ(d.size(), 7u);
    EXPECT_EQ(d[4], (RigaDefinizione{5, "ORDINI = A", TipoRiga::JoinSinistro, ""}));
    EXPECT_EQ(d[5], (RigaDefinizione{6, "A.CODCLI", TipoRiga::Collegamento, "CODICE"}));
    EXPECT_EQ(d[6], (RigaDefinizione{7, "A.DATA", TipoRiga::Mostrato, ""}));
    EXPECT_EQ(MD::aggiungiTabella(d, "ordini", {{"CODICE", "CODCLI"}}, {"DATA"}, ModalitaJoin::Left),
              kTabellaGiaPresente);
    EXPECT_TRUE(MD::tabellaPresente(d, "ORDINI"));

    // The second table gets "B"; a right join is kind 3; "conditions first" is "P".
    ASSERT_EQ(MD::aggiungiTabella(d, "RIGHE", {{"A.NUMERO", "NUMORD"}, {"CODICE", "CODCLI"}},
                                  {"QTA", "PREZZO"}, ModalitaJoin::Right),
              QString());
    EXPECT_EQ(d[7], (RigaDefinizione{8, "RIGHE = B", TipoRiga::JoinDestro, ""}));
    EXPECT_EQ(d[8].Nome, "B.NUMORD");
    EXPECT_EQ(d[8].Condizione, "A.NUMERO");
    EXPECT_EQ(d[11].Nome, "B.PREZZO");
    Definizione p = clienti();
    unisciOrdini(p, ModalitaJoin::LeftCondizioniPrima);
    EXPECT_EQ(p[4].Condizione, "P");
}

TEST(AggiungiTabellaTest, RefusalsComeInOrderAndChangeNothing) {
    const struct {
        QString tabella;
        QList<Collegamento> collegamenti;
        QStringList campi;
        QString messaggio;
    } casi[] = {
        {"", {}, {}, kScegliereTabella},
        {"ORDINI", {}, {"DATA"}, kCreareCollegamento},
        {"ORDINI", {{"CODICE", "CODCLI"}}, {}, kScegliereCampo},
    };
    for (const auto& c : casi) {
        Definizione d = clienti();
        EXPECT_EQ(MD::aggiungiTabella(d, c.tabella, c.collegamenti, c.campi, ModalitaJoin::Left),
                  c.messaggio);
        EXPECT_EQ(d, clienti());
    }
}

TEST(AggiungiTabellaTest, AliasStaysUniqueAfterAChainRowAndTheChainRowStaysLast) {
    Definizione d = clienti();
    unisciOrdini(d);
    d.push_back({8, kQuerySuccessiva, TipoRiga::Catena, "12"});
    ASSERT_EQ(MD::aggiungiTabella(d, "RIGHE", {{"CODICE", "CODCLI"}}, {"QTA"}, ModalitaJoin::Left),
              QString());
    EXPECT_EQ(d[7].Nome, "RIGHE = B");
    EXPECT_EQ(d.back(), (RigaDefinizione{11, kQuerySuccessiva, TipoRiga::Catena, "12"}));
    for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i].Numero, int(i) + 1);
}

TEST(AggiungiTabellaTest, LinksToggle) {
    QList<Collegamento> l;
    MD::commutaCollegamento(l, {"CODICE", "CODCLI"});
    MD::commutaCollegamento(l, {"NOME", "NOMECLI"});
    MD::commutaCollegamento(l, {"CODICE", "CODCLI"});
    MD::commutaCollegamento(l, {"", "CODCLI"});
    EXPECT_EQ(l, (QList<Collegamento>{{"NOME", "NOMECLI"}}));
}

TEST(EliminaTabellaTest, RefusedWhileAnotherTableLinksToIt) {
    Definizione d = clienti();
    unisciOrdini(d);
    ASSERT_EQ(MD::aggiungiTabella(d, "RIGHE", {{"A.NUMERO", "NUMORD"}}, {"QTA"}, ModalitaJoin::Left),
              QString());
    EXPECT_EQ(MD::tabelleEliminabili(d), (QStringList{"ORDINI = A", "RIGHE = B"}));
    EXPECT_EQ(MD::verificaEliminazione(d, "ORDINI = A"), kCancellazioneImpossibile);
    EXPECT_EQ(MD::verificaEliminazione(d, "RIGHE = B"), QString());

    MD::eliminaTabella(d, "RIGHE = B");
    EXPECT_EQ(d.size(), 7u);
    // A right-joined table is offered and taken out like a left-joined one.
    ASSERT_EQ(MD::aggiungiTabella(d, "RIGHE", {{"A.NUMERO", "NUMORD"}}, {"QTA"},
                                  ModalitaJoin::Right),
              QString());
    EXPECT_EQ(MD::tabelleEliminabili(d), (QStringList{"ORDINI = A", "RIGHE = B"}));
    EXPECT_EQ(d[7].Mostra, TipoRiga::JoinDestro);
    MD::eliminaTabella(d, "RIGHE = B");
    EXPECT_EQ(d.size(), 7u);
    EXPECT_EQ(MD::verificaEliminazione(d, "ORDINI = A"), QString());
    MD::eliminaTabella(d, "ORDINI = A");
    EXPECT_EQ(d, clienti());
}

TEST(CondizioniTest, Range) {
    const struct {
        GenereCampo genere;
        const char* a;
        const char* b;
        std::optional<QString> attesa;
    } casi[] = {
        {GenereCampo::Numero, "", "100", "(IMPORTO<=100)"},
        {GenereCampo::Numero, "9", "10", "(IMPORTO>=9)AND(IMPORTO<=10)"},
        {GenereCampo::Numero, "1,5", "", "(IMPORTO>=1.5)"},
        {GenereCampo::Numero, "10", "9", std::nullopt},
        {GenereCampo::Numero, "abc", "", std::nullopt},
        {GenereCampo::Numero, "inf", "", std::nullopt},
        {GenereCampo::Numero, "-2,50", "-2,5", "(IMPORTO>=-2.5)AND(IMPORTO<=-2.5)"},
        {GenereCampo::Numero, "-3", "-10", std::nullopt},
        {GenereCampo::Numero, "0,75", "1.000", "(IMPORTO>=0.75)AND(IMPORTO<=1000)"},
        // Every digit of a BIGINT or NUMERIC(18,4) value reaches the statement.
        {GenereCampo::Numero, "1234567890123456", "1234567890123457,0001",
         "(IMPORTO>=1234567890123456)AND(IMPORTO<=1234567890123457.0001)"},
        {GenereCampo::Data, "1/1/2024", "31/01/2024", "(IMPORTO>='01/01/2024')AND(IMPORTO<='31/01/2024')"},
        {GenereCampo::Data, "31/02/2024", "", std::nullopt},
        {GenereCampo::Data, "01/02/2024", "01/01/2024", std::nullopt},
        {GenereCampo::Testo, "D'Amico", "", "(IMPORTO>='D''Amico')"},
        {GenereCampo::Testo, "B", "A", std::nullopt},
        {GenereCampo::Testo, "", "", std::nullopt},
    };
    for (const auto& c : casi)
        EXPECT_EQ(MD::condizioneRange("IMPORTO", c.genere, c.a, c.b), c.attesa) << c.a << ".." << c.b;
}

TEST(CondizioniTest, FormulaYearsMonthsEditorAndValue) {
    EXPECT_EQ(MD::condizioneFormula(MD::formulaCast("IMPORTO", "DECIMAL(18,2)"), ""),
              "(CALC (CAST(IMPORTO AS DECIMAL(18,2))))");
    EXPECT_EQ(MD::condizioneFormula("IMPORTO*2", "DOPPIO"), "(CALC (IMPORTO*2) AS DOPPIO)");
    EXPECT_EQ(MD::formulaCast("DATA", "DATETIME"), "CAST(DATA AS TIMESTAMP)");
    EXPECT_TRUE(MD::eSoloCast(" cast "));
    EXPECT_FALSE(MD::eSoloCast("CAST(X AS INTEGER)"));
    EXPECT_EQ(MD::condizioneAnniMesi("DATA", true, "Anno"), "(EXTRACT (YEAR from DATA)) AS Anno");
    EXPECT_EQ(MD::condizioneAnniMesi("A.DATA", false, "Mese"), "(EXTRACT (MONTH from A.DATA)) AS Mese");
    EXPECT_EQ(MD::condizioneDaEditor("(IMPORTO>1\r\nAND\nIMPORTO<5)"), "(IMPORTO>1 AND IMPORTO<5)");
    EXPECT_EQ(MD::condizioneDaEditor(QString(2000, u'x')).size(), 1024);

    EXPECT_EQ(MD::condizioneValore("IMPORTO", GenereCampo::Numero, "1.234,5"), "(IMPORTO=1234.5)");
    EXPECT_EQ(MD::condizioneValore("IMPORTO", GenereCampo::Numero, "PREZZO*2"), "(IMPORTO=PREZZO*2)");
    EXPECT_EQ(MD::condizioneValore("IMPORTO", GenereCampo::Numero, " "), std::nullopt);
    EXPECT_EQ(MD::condizioneValore("ID", GenereCampo::Numero, "1234567890123456"), "(ID=1234567890123456)");
    EXPECT_EQ(MD::condizioneValore("IMPORTO", GenereCampo::Numero, "12.5"), "(IMPORTO=12.5)");
    EXPECT_EQ(MD::condizioneValore("DATA", GenereCampo::Data, "31/01/2024"), "(DATA='31/01/2024')");
    EXPECT_EQ(MD::condizioneValore("NOME", GenereCampo::Testo, "ROSSI"), "(NOME='ROSSI')");
    EXPECT_EQ(MD::condizioneValore("NOME", GenereCampo::Testo, "D'Amico"),
              "(NOME='D''Amico' OR NOME='D" + kAcute + "Amico')");
}

TEST(BloccoQueryTest, KeyIsCheckedAndScrambledNeverStored) {
    EXPECT_EQ(BloccoQuery::verificaFormato(""), kInserireChiave);
    EXPECT_EQ(BloccoQuery::verificaFormato("12345"), kChiaveSeiCaratteri);
    EXPECT_EQ(BloccoQuery::verificaFormato("aaaaaa"), kChiaveCaratteriUguali);
    const QString s = BloccoQuery::cripta("segret");
    EXPECT_EQ(s.size(), 12);
    EXPECT_FALSE(s.contains("segret"));
    EXPECT_NE(s, BloccoQuery::cripta("segreT"));
    EXPECT_EQ(s, BloccoQuery::cripta("segret"));
}

TEST(BloccoQueryTest, TransitionsBetweenStates) {
    using S = BloccoQuery::Stato;
    Definizione d = clienti();
    // none -> key
    BloccoQuery b0(d);
    EXPECT_EQ(b0.applica(d, S::Chiave), kChiaveNonValida);
    EXPECT_EQ(b0.accetta("abcdef"), kNuovaChiave);
    ASSERT_EQ(b0.applica(d, S::Chiave), QString());
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[4], (RigaDefinizione{5, kQueryBloccata, TipoRiga::Blocco, BloccoQuery::cripta("abcdef")}));

    // key -> simple needs the right key.
    BloccoQuery b1(d);
    EXPECT_EQ(b1.stato(), S::Chiave);
    EXPECT_EQ(b1.applica(d, S::Semplice), kChiaveNonValida);
    EXPECT_EQ(b1.accetta("abcdeF"), kChiaveErrata);
    EXPECT_EQ(b1.applica(d, S::Nessuno), kChiaveNonValida);
    EXPECT_EQ(b1.accetta("abcdef"), QString());
    ASSERT_EQ(b1.applica(d, S::Semplice), QString());
    EXPECT_EQ(d[4].Condizione, QString());

    // simple -> key -> none
    BloccoQuery b2(d);
    EXPECT_EQ(b2.stato(), S::Semplice);
    EXPECT_EQ(b2.accetta("qwerty"), kNuovaChiave);
    ASSERT_EQ(b2.applica(d, S::Chiave), QString());
    EXPECT_EQ(d[4].Condizione, BloccoQuery::cripta("qwerty"));
    BloccoQuery b3(d);
    b3.accetta("qwerty");
    ASSERT_EQ(b3.applica(d, S::Nessuno), QString());
    EXPECT_EQ(d, clienti());

    // none -> simple -> none
    ASSERT_EQ(BloccoQuery(d).applica(d, S::Semplice), QString());
    EXPECT_EQ(d.back(), (RigaDefinizione{5, kQueryBloccata, TipoRiga::Blocco, ""}));
    ASSERT_EQ(BloccoQuery(d).applica(d, S::Nessuno), QString());
    EXPECT_EQ(d, clienti());
}

TEST(UnioneQueryTest, AddCopiesTheFirstBlockAndRemoveRestoresIt) {
    Definizione d = clienti();
    d[3].Mostra = TipoRiga::Nascosto;
    unisciOrdini(d);
    d.push_back({8, kQueryBloccata, TipoRiga::Blocco, ""});
    const Definizione bloccata = d;
    d.push_back({9, kQuerySuccessiva, TipoRiga::Catena, "3"});
    ASSERT_EQ(UnioneQuery::aggiungi(d, "CLIENTI"), QString());
    EXPECT_TRUE(UnioneQuery::eUnione(d));
    ASSERT_EQ(d.size(), 18u);
    EXPECT_EQ(d[0].Mostra, TipoRiga::MostratoUnione);
    EXPECT_EQ(d[3].Mostra, TipoRiga::Nascosto);
    EXPECT_EQ(d[6].Mostra, TipoRiga::MostratoUnione);
    EXPECT_EQ(d[8], (RigaDefinizione{9, "CLIENTI", TipoRiga::JoinSinistro, "UNION"}));
    EXPECT_EQ(d[9], (RigaDefinizione{10, "CODICE", TipoRiga::Mostrato, ""}));
    EXPECT_EQ(d[13], (RigaDefinizione{14, "UNION", TipoRiga::JoinSinistro, ""}));
    EXPECT_EQ(d[14].Condizione, "CODICE");
    EXPECT_EQ(d[16], (RigaDefinizione{17, kQueryBloccata, TipoRiga::Blocco, "UNION"}));
    EXPECT_EQ(d[17].Nome, kQuerySuccessiva);

    // A third block; removing it keeps the union.
    ASSERT_EQ(UnioneQuery::aggiungi(d, "CLIENTI"), QString());
    ASSERT_TRUE(UnioneQuery::togli(d));
    EXPECT_EQ(d.size(), 18u);
    EXPECT_EQ(d[0].Mostra, TipoRiga::MostratoUnione);
    ASSERT_TRUE(UnioneQuery::togli(d));
    EXPECT_FALSE(UnioneQuery::eUnione(d));
    Definizione attesa = bloccata;
    attesa.push_back({9, kQuerySuccessiva, TipoRiga::Catena, "3"});
    EXPECT_EQ(d, attesa);
    EXPECT_FALSE(UnioneQuery::togli(d));

    Definizione nessuno = clienti();
    for (auto& r : nessuno) r.Mostra = TipoRiga::Nascosto;
    nessuno.push_back({5, kQueryBloccata, TipoRiga::Blocco, ""});
    EXPECT_EQ(UnioneQuery::aggiungi(nessuno, "CLIENTI"), kSelezionareCampoUnione);
}

TEST(CampiVisibiliTest, StatesAndRebuild) {
    Definizione d = clienti();
    d[1].Mostra = TipoRiga::Nascosto;                  // NOME: hidden, no condition -> 1
    d[2].Mostra = TipoRiga::Nascosto;                  // DATA: hidden with condition -> 2
    d[2].Condizione = "(DATA>'01/01/2024')";
    d.erase(d.begin() + 3);                            // IMPORTO: no row -> 0
    unisciOrdini(d);
    auto campi = [](const QString& t) {
        return t == "CLIENTI" ? QStringList{"CODICE", "NOME", "DATA", "IMPORTO"}
                              : QStringList{"NUMERO", "CODCLI", "DATA"};
    };
    CampiVisibili cv(d, "CLIENTI", campi);
    ASSERT_EQ(cv.tabelle().size(), 2);
    EXPECT_EQ(cv.tabelle()[1].alias, "A");
    EXPECT_EQ(cv.mostraCampi(), kSelezionareTabella);
    cv.commutaTabella(0);
    cv.commutaTabella(1);
    ASSERT_EQ(cv.mostraCampi(), QString());
    QList<int> stati;
    for (const auto& v : cv.voci()) stati << (v.campo.isEmpty() ? -1 : v.stato);
    EXPECT_EQ(stati, (QList<int>{-1, 2, 1, 2, 0, -1, 0, 0, 2}));
    EXPECT_EQ(cv.testoVoce(5), "ORDINI = A");

    cv.commuta(1);  // state 2: unchanged
    cv.commuta(2);  // NOME 1 -> 0
    cv.commuta(4);  // IMPORTO 0 -> 1
    cv.commuta(6);  // A.NUMERO 0 -> 1
    const Definizione r = cv.ricostruisci();
    const Definizione attesa{
        {1, "CODICE", TipoRiga::Mostrato, ""},
        {2, "DATA", TipoRiga::Nascosto, "(DATA>'01/01/2024')"},
        {3, "IMPORTO", TipoRiga::Nascosto, ""},
        {4, "ORDINI = A", TipoRiga::JoinSinistro, ""},
        {5, "A.CODCLI", TipoRiga::Collegamento, "CODICE"},
        {6, "A.NUMERO", TipoRiga::Nascosto, ""},
        {7, "A.DATA", TipoRiga::Mostrato, ""},
    };
    EXPECT_EQ(r, attesa);

    cv.tuttoVisibile();
    EXPECT_EQ(cv.ricostruisci().size(), 9u);
    cv.tuttoInvisibile();
    EXPECT_EQ(cv.ricostruisci().size(), 5u);
}

TEST(CampiVisibiliTest, ATableMarkedButNeverListedKeepsItsRows) {
    Definizione d = clienti();
    d[0].Mostra = TipoRiga::MostratoBis;  // kind 5 is shown too: state 2
    d[1].Mostra = TipoRiga::Nascosto;
    unisciOrdini(d);
    auto campi = [](const QString& t) {
        return t == "CLIENTI" ? QStringList{"CODICE", "NOME", "DATA", "IMPORTO"}
                              : QStringList{"NUMERO", "CODCLI", "DATA"};
    };
    CampiVisibili cv(d, "CLIENTI", campi);
    // Rebuilt without any listing, or after marking a second table once the first was
    // listed: nothing is lost.
    cv.commutaTabella(0);
    EXPECT_EQ(cv.ricostruisci(), d);
    ASSERT_EQ(cv.mostraCampi(), QString());
    EXPECT_EQ(cv.voci()[1].stato, 2);
    cv.tuttoInvisibile();
    cv.commutaTabella(1);
    const Definizione r = cv.ricostruisci();
    EXPECT_EQ(r.size(), d.size() - 1);  // only NOME, hidden without condition, goes
    EXPECT_EQ(r[0], d[0]);
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const RigaDefinizione& x) { return x.Nome.startsWith("A."); }),
              std::count_if(d.begin(), d.end(), [](const RigaDefinizione& x) { return x.Nome.startsWith("A."); }));
}

TEST(ElabAvanzateTest, Refusals) {
    using A = ElabAvanzate::Azione;
    ElabAvanzate::Stato libera, bloccata, unione, succ0, succ1;
    bloccata.bloccata = true;
    unione.bloccata = unione.unione = true;
    succ0.catena = true;
    succ1.successiva = succ1.catena = true;
    succ1.livello = 1;
    const struct {
        A azione;
        ElabAvanzate::Stato stato;
        QString messaggio;
    } casi[] = {
        {A::CampiVisibili, bloccata, kMsgOperazioneBloccata},
        {A::CampiVisibili, succ1, kMsgQuerySuccessivaNoCampi},
        {A::CampiVisibili, libera, ""},
        {A::Blocca, unione, kMsgQueryAffiancata},
        {A::Blocca, bloccata, ""},
        {A::AggiungiUnione, libera, kMsgDeveEssereBloccata},
        {A::AggiungiUnione, bloccata, ""},
        {A::TogliUnione, bloccata, kMsgAlmenoUnAffiancamento},
        {A::TogliUnione, unione, ""},
        {A::Precedente, libera, kMsgNonSuccessiva},
        {A::Precedente, succ1, ""},
        {A::EliminaSuccessiva, libera, kMsgNessunaSuccessiva},
        {A::EliminaSuccessiva, succ0, kMsgQueryIniziale},
        {A::EliminaSuccessiva, succ1, ""},
        {A::Successiva, unione, ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ElabAvanzate::verifica(c.azione, c.stato), c.messaggio) << int(c.azione);
    ElabAvanzate::Stato sb = succ1;
    sb.bloccata = true;
    EXPECT_EQ(ElabAvanzate::verifica(A::EliminaSuccessiva, sb), kMsgQueryBloccataMinuscolo);
    ElabAvanzate::Stato s0;
    s0.successiva = true;
    EXPECT_EQ(ElabAvanzate::verifica(A::Precedente, s0), kMsgNessunaPrecedente);
}

}  // namespace
