// Generation of the instruction set of a database, the instruction file written and
// read back, its import with renumbered chains, and the upgrade of an old table.
#include <gtest/gtest.h>

#include <QFile>

#include "core/maintenance/FileIstruzioni.h"
#include "core/maintenance/GenerazioneManutenzioni.h"
#include "core/maintenance/ImportazioneManutenzioni.h"
#include "core/xml/DocumentoXml.h"
#include "fb/Error.h"
#include "ManutenzioniFixture.h"

#include "../common/QtPrinters.h"

using namespace qg;
using A = qg::Prompter::Answer;

namespace {

// Tests generating the instruction set, and exchanging it through a file, against the fixture's
// temporary database `t`. The fixture's `prompter` transcript is checked message by message, so
// each test scripts one answer per question it expects.
class GenerazioneScambioTest : public qgtest::manutenzioni::Fixture {
protected:
    // Resolves a bare file name inside the temporary database's own folder, so the written
    // instruction files are kept apart from other tests.
    QString file(const char* nome) const { return QString::fromStdString(t.dir().file(nome)); }
};

// Type, sub-type, length, precision, scale, charset, nullability and default of every
// user column, and the segments of every plain index.
std::vector<std::string> struttura(qgtest::TempDatabase& d) {
    // Each row is one text line of fields ending with "|", so two databases compare with a plain
    // vector equality.
    std::vector<std::string> out;
    fb::Transaction tr(d.db());
    fb::Statement st(d.db(), tr);
    // COALESCE takes the column's own null flag and default before the domain's. A column built on
    // D_QTA then reads the same as the copy's column, which carries NOT NULL and the default
    // itself. The instruction tables (DBMANUT*, MANUTCONC*), system tables and views are excluded.
    st.setSql(
        "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
        "COALESCE(F.RDB$FIELD_SUB_TYPE, 0), F.RDB$FIELD_LENGTH, COALESCE(F.RDB$FIELD_PRECISION, 0), "
        "F.RDB$FIELD_SCALE, COALESCE(F.RDB$CHARACTER_SET_ID, 0), "
        "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
        "CAST(COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE, '') AS VARCHAR(100)) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "WHERE R.RDB$SYSTEM_FLAG = 0 AND R.RDB$VIEW_BLR IS NULL AND R.RDB$RELATION_NAME NOT STARTING 'DBMANUT' AND "
        "R.RDB$RELATION_NAME NOT STARTING 'MANUTCONC' ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION");
    for (st.execute(); !st.eof(); st.next()) {
        std::string r;
        for (int i = 0; i < st.fieldCount(); ++i) r += st.field(i).asString() + "|";
        out.push_back(r);
    }
    // The statement must be closed before it is given the index query.
    st.close();
    // Indices whose names start with RDB$ are left out, so primary-key indices drop out of the
    // comparison. ORDER BY 1, 6 sorts by index name and then segment position.
    st.setSql(
        "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), COALESCE(I.RDB$INDEX_TYPE, 0), "
        "COALESCE(I.RDB$UNIQUE_FLAG, 0), TRIM(S.RDB$FIELD_NAME), S.RDB$FIELD_POSITION "
        "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$INDEX_NAME NOT STARTING 'RDB$' "
        "AND I.RDB$RELATION_NAME NOT STARTING 'DBMANUT' AND I.RDB$RELATION_NAME NOT STARTING 'MANUTCONC' "
        "ORDER BY 1, 6");
    for (st.execute(); !st.eof(); st.next()) {
        std::string r;
        for (int i = 0; i < st.fieldCount(); ++i) r += st.field(i).asString() + "|";
        out.push_back(r);
    }
    st.close();
    tr.commit();
    return out;
}

TEST_F(GenerazioneScambioTest, GeneratedSetRebuildsTheSameStructureElsewhere) {
    // The schema covers a domain with a default, NOT NULL and check, a column with its own
    // charset, a two-column descending index, a generator and a view. The view is the only object
    // the generated set is expected not to reproduce.
    t.exec("CREATE DOMAIN D_QTA AS NUMERIC(18,4) DEFAULT 0 NOT NULL CHECK (VALUE >= 0);\n"
           "CREATE TABLE ARTICOLI (ID BIGINT NOT NULL PRIMARY KEY, PREZZO DOUBLE PRECISION, "
           "SIGLA CHAR(3) DEFAULT 'XX', QTA D_QTA);\n"
           "CREATE TABLE BOLLE (ID INTEGER NOT NULL PRIMARY KEY, IMPORTO DECIMAL(9,2) DEFAULT 1.5, "
           "NOTE VARCHAR(20) CHARACTER SET UTF8);\n"
           "CREATE TABLE CLIENTI (CODICE VARCHAR(10) NOT NULL PRIMARY KEY, DATA DATE);\n"
           "CREATE GENERATOR GEN_ART;\n"
           "CREATE INDEX ART_PREZZO ON ARTICOLI (PREZZO);\n"
           "CREATE DESCENDING INDEX BOLLE_IMP ON BOLLE (IMPORTO, NOTE);\n"
           "CREATE VIEW V_CLI AS SELECT CODICE FROM CLIENTI;\n");
    GenerazioneManutenzioni g(archivio(), prompter);
    prompter.answer(A::Yes);
    // The single Yes answers the confirmation question. The empty first argument and the date are
    // passed through to `genera`.
    ASSERT_TRUE(g.genera({}, QDate(2024, 6, 3)));
    // The closing message lists the unreproduced objects after a "\r" separator.
    EXPECT_EQ(prompter.messages(),
              QStringList({"question: Procedere con la generazione automatica delle manutenzioni?",
                           "info: Elaborazione completata",
                           "info: Oggetti che le manutenzioni generate non riproducono:\rVista V_CLI"}));
    const auto istr = archivio().istruzioni();
    // Six instructions are expected: three tables, one generator and two index groups. The primary
    // keys get no instruction of their own.
    ASSERT_EQ(istr.size(), 6u);
    // Tables come first in name order, then generators with "-" as table, then indices grouped by
    // table; codes are numbered from 1 in that order.
    const char* attese[][3] = {{"CreaTabella", "ARTICOLI", "TestEsisteTabella=ARTICOLI"},
                               {"CreaTabella", "BOLLE", "TestEsisteTabella=BOLLE"},
                               {"CreaTabella", "CLIENTI", "TestEsisteTabella=CLIENTI"},
                               {"CreaGeneratore", "-", "TestEsisteGeneratore=GEN_ART"},
                               {"AggiungiIndici", "ARTICOLI", "TestEsisteIndice=ART_PREZZO"},
                               {"AggiungiIndici", "BOLLE", "TestEsisteIndice=BOLLE_IMP"}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(istr[size_t(k)].codice, k + 1);
        EXPECT_EQ(istr[size_t(k)].tipo, attese[k][0]);
        EXPECT_EQ(istr[size_t(k)].tabella, attese[k][1]);
        EXPECT_EQ(istr[size_t(k)].verifica, attese[k][2]);
    }
    // The domain is expanded into the column definition, so the copy does not need D_QTA to exist.
    EXPECT_FALSE(istr[0].sql.contains("D_QTA")) << istr[0].sql.toStdString();
    // Generated text separates lines with "\r\n", unlike the wizard texts, which use "\r".
    EXPECT_EQ(istr[5].sql, "CREATE DESCENDING INDEX BOLLE_IMP ON BOLLE\r\n(IMPORTO,NOTE);");

    // The XML is built with the source database and the two instruction table names.
    const QString xml = FileIstruzioni::xml(istr, prompter, {&t.db(), "DBMANUT", "MANUTCONC"});
    ASSERT_TRUE(FileIstruzioni::salva(file("set.xml"), xml, prompter));

    // A fresh empty database stands in as the target. Opening its archive creates the chain table,
    // and the separate prompter keeps that message out of the main transcript.
    qgtest::TempDatabase vuoto;
    ArchivioManutenzioni altro(vuoto.db(), 0);
    prompter.clearTranscript();
    prompter.allowLeftovers();
    {
        qg::test::ScriptedPrompter p;
        ASSERT_TRUE(altro.apri(p));
        EXPECT_EQ(p.messages(), QStringList({"info: Tabella MANUTCONC mancante. Verrà creata"}));
    }
    const auto letto = FileIstruzioni::leggi(file("set.xml"), prompter, &vuoto.db());
    ASSERT_TRUE(letto);
    // Against an empty target, all six instructions are expected to be imported, keeping codes 1
    // to 6.
    const auto scelte = ImportazioneManutenzioni::preselezione(*letto, altro.ultimaData());
    prompter.answer(A::Yes);
    EXPECT_EQ(ImportazioneManutenzioni::importa(altro, prompter, *letto, scelte),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    qg::test::TestProgress pr;
    EsecuzioneManutenzioni e(altro, prompter, pr, lavoro());
    prompter.answer(A::Yes);
    // On failure the streamed transcript shows which instruction was refused.
    EXPECT_EQ(e.esegui({1, 2, 3, 4, 5, 6}).eseguite, 6) << prompter.messages().join("\n").toStdString();
    // The catalogue rows of both databases must match exactly.
    EXPECT_EQ(struttura(vuoto), struttura(t));
    // The domain's check came along on the column.
    EXPECT_THROW(vuoto.exec("INSERT INTO ARTICOLI (ID, QTA) VALUES (1, -1);\n"), fb::Error);
}

TEST_F(GenerazioneScambioTest, ReplacingTheSetAsksAndNoKeepsTheOldOne) {
    // The database holds only UNA, while the stored set describes a table X and has a chain {1, 1}
    // that must vanish on replacement.
    t.exec("CREATE TABLE UNA (A INTEGER);\n");
    istruzione(1, "X", "CreaTabella", "CREATE TABLE X (A INTEGER);", "TestEsisteTabella=X");
    archivio().aggiungiConcatenamento({1, 1});
    GenerazioneManutenzioni g(archivio(), prompter);
    // No to the replacement question makes `genera` return false and leaves the single old
    // instruction in place.
    prompter.answer(A::No);
    EXPECT_FALSE(g.genera());
    EXPECT_EQ(archivio().istruzioni().size(), 1u);
    prompter.answer(A::Yes);
    EXPECT_TRUE(g.genera());
    // Index 1 of the accumulated transcript is the replacement question, which also warns that
    // chains are dropped.
    EXPECT_EQ(prompter.messages().value(1),
              "question: Esistono già delle manutenzioni relative al database corrente. Con "
              "l'operazione scelta verranno sostituite: procedere? (Verranno eliminati anche gli "
              "eventuali concatenamenti)");
    // After replacement the set reflects the database (UNA), not the old X instruction.
    ASSERT_EQ(archivio().istruzioni().size(), 1u);
    EXPECT_EQ(archivio().istruzioni()[0].tabella, "UNA");
    EXPECT_TRUE(archivio().concatenamenti().empty());
}

TEST_F(GenerazioneScambioTest, FileKeepsEveryByteAndImportRenumbersChains) {
    // The text holds XML special characters, a non-ASCII letter and a CRLF, all of which must
    // survive the file unchanged.
    const QString sql = QStringLiteral("UPDATE T SET A = '<&>' WHERE B = 'perché'\r\nAND C < 1;");
    istruzione(1, "T", "AggiungiCampi", sql, "TestEsisteCampo=T,A");
    istruzione(2, "T", "AggiungiCampi", "ALTER TABLE T ADD B INTEGER;", "TestEsisteCampo=T,B");
    istruzione(3, "T", "AggiungiCampi", "ALTER TABLE T ADD C INTEGER;", "TestEsisteCampo=T,C");
    // The chains link 1 to 2 and 2 to 3, so dropping 3 later strands only the second chain.
    archivio().aggiungiConcatenamento({1, 2});
    archivio().aggiungiConcatenamento({2, 3});
    // Instruction 3 is older than what the other database holds: not pre-selected.
    IstruzioneManutenzione vecchia = *archivio().istruzione(3);
    vecchia.data = QDate(2020, 1, 1);
    archivio().aggiorna(vecchia);

    // The written file is also parsed by the generic XML reader, and it must come back as valid.
    const QString xml = FileIstruzioni::xml(archivio().istruzioni(), prompter,
                                            {&t.db(), "DBMANUT", "MANUTCONC"});
    ASSERT_TRUE(FileIstruzioni::salva(file("scambio.xml"), xml, prompter));
    DocumentoXml::Esito esito;
    EXPECT_TRUE(DocumentoXml::leggi(file("scambio.xml"), esito));
    EXPECT_EQ(esito, DocumentoXml::Esito::Valido);

    qgtest::TempDatabase altroDb;
    ArchivioManutenzioni altro(altroDb.db(), 0);
    qg::test::ScriptedPrompter apertura;
    apertura.allowLeftovers();
    ASSERT_TRUE(altro.apri(apertura));
    // The target holds five instructions dated 2023-01-01 and chain 4 to 5. Its latest date lies
    // after instruction 3 (2020) and before 1 and 2 (2024-05-01 from the fixture).
    for (int n = 1; n <= 5; ++n)
        altro.inserisci({n, "Z", QDate(2023, 1, 1), "CreaTabella", "CREATE TABLE Z (A INTEGER);",
                         "l'uno", "TestEsisteTabella=Z"});
    altro.aggiungiConcatenamento({4, 5});

    const auto letto = FileIstruzioni::leggi(file("scambio.xml"), prompter, &altroDb.db());
    ASSERT_TRUE(letto);
    // Reading returns every instruction and chain, whatever the later selection.
    ASSERT_EQ(letto->istruzioni.size(), 3u);
    EXPECT_EQ(letto->istruzioni[0].sql, sql);
    EXPECT_EQ(letto->concatenamenti, (std::vector<Concatenamento>{{1, 2}, {2, 3}}));
    const auto scelte = ImportazioneManutenzioni::preselezione(*letto, altro.ultimaData());
    EXPECT_EQ(scelte, (std::vector<bool>{true, true, false}));
    // Two Yes answers: one to confirm the insert and one to import chains.
    prompter.answer(A::Yes).answer(A::Yes);
    // New codes continue after the target's highest, 5, so 1 becomes 6 and 2 becomes 7.
    EXPECT_EQ(ImportazioneManutenzioni::importa(altro, prompter, *letto, scelte),
              (std::vector<int>{6, 7}));
    // The warning names the skipped chain in the file's numbering (2 -> 3), because 3 was not
    // imported.
    EXPECT_EQ(prompter.messages(),
              QStringList({"question: Sicuro di voler inserire i record selezionati?",
                           "question: Importare anche i concatenamenti? (I concatenamenti "
                           "attualmente presenti verranno sovrascritti)",
                           "warning: Concatenamenti non importati perché riferiti a istruzioni non "
                           "importate:\r2 -> 3"}));
    // Importing chains overwrites the target's: 4 -> 5 is gone, and only 1 -> 2 remains,
    // renumbered to 6 -> 7.
    EXPECT_EQ(altro.concatenamenti(), (std::vector<Concatenamento>{{6, 7}}));
    EXPECT_EQ(altro.istruzione(6)->sql, sql);
}

TEST_F(GenerazioneScambioTest, OldTableWithTextNumbersIsUpgradedKeepingEveryByte) {
    // The old layout has a text CODICE and a 20-character TABELLA. Row 1 carries non-ASCII text
    // and a doubled quote in its blobs; row 2 is all NULL except the key.
    t.exec("CREATE TABLE DBMANUT (CODICE VARCHAR(10) NOT NULL, TABELLA VARCHAR(20), "
           "DATACREAZIONEISTRUZIONE DATE, TIPOISTRUZIONE VARCHAR(14), SQL BLOB, COMMENTO BLOB, "
           "VERIFICA VARCHAR(100), CONSTRAINT DBMANUT_INDICEPRIMARIO PRIMARY KEY (CODICE));\n"
           "INSERT INTO DBMANUT VALUES ('1', 'T', '2020-02-03', 'AggiungiCampi', "
           "'ALTER TABLE T ADD X VARCHAR(5) DEFAULT ''à'';', 'più', 'TestEsisteCampo=T,X');\n"
           "INSERT INTO DBMANUT VALUES ('2', NULL, NULL, NULL, NULL, NULL, NULL);\n");
    // The two blobs are read raw, the other fields as text and NULL as "<null>", in CODICE order,
    // so any byte change during the upgrade shows.
    auto grezzi = [&] {
        std::vector<std::string> out;
        fb::Transaction tr(t.db());
        fb::Statement st(t.db(), tr);
        st.setSql("SELECT SQL, COMMENTO, TABELLA, DATACREAZIONEISTRUZIONE FROM DBMANUT ORDER BY CODICE");
        for (st.execute(); !st.eof(); st.next())
            for (int i = 0; i < 4; ++i)
                out.push_back(st.field(i).isNull() ? "<null>"
                              : i < 2              ? st.field(i).blob()
                                                   : st.field(i).asString());
        st.close();
        tr.commit();
        return out;
    };
    const auto prima = grezzi();
    ArchivioManutenzioni a(t.db(), 0);
    prompter.allowLeftovers();
    // The upgrade reports through the prompter, and Ok acknowledges it.
    prompter.answer(A::Ok);
    ASSERT_TRUE(a.apri(prompter));
    // The rows must read back identical after the table is rebuilt.
    EXPECT_EQ(grezzi(), prima);
    // The catalogue is checked directly: CODICE's type code changes, TABELLA widens to 31
    // characters, and no DBMANUT_APPOGGIO table is left behind.
    EXPECT_EQ(t.scalar("SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                       "F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME='DBMANUT' AND "
                       "R.RDB$FIELD_NAME='CODICE'"),
              "8");
    EXPECT_EQ(t.scalar("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                       "F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME='DBMANUT' AND "
                       "R.RDB$FIELD_NAME='TABELLA'"),
              "31");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='DBMANUT_APPOGGIO'"), "0");
    EXPECT_EQ(a.istruzione(1)->sql, "ALTER TABLE T ADD X VARCHAR(5) DEFAULT 'à';");
    EXPECT_EQ(a.istruzione(1)->commento, "più");
    // The next code is 3, one past the highest stored code 2, which shows codes are now read as
    // numbers.
    EXPECT_EQ(a.prossimoCodice(), 3);
}

}  // namespace
