// The XML component: the document and its DTD byte for byte, rows that come back as
// they went, documents refused for what they are or what they hide, and the messages
// of saving and opening.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/common/Cp1252.h"
#include "core/xml/SorgenteXmlTabella.h"
#include "core/xml/TImpExpXmlForm.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

// Joins with CRLF and adds none after the last line: {"a", "b"} gives "a\r\nb".
QByteArray righe(std::initializer_list<const char*> l) {
    QByteArrayList out;
    for (const char* r : l) out << r;
    return out.join("\r\n");
}

// A document for the table T (CODICE INTEGER, SQL text blob) with `corpo` as its records.
QByteArray documentoT(const QByteArray& corpo, const QByteArray& doctype = {}) {
    // Uses the default internal DTD unless `doctype` is given, then a blank line and the TDB root
    // element around `corpo`.
    return (doctype.isEmpty() ? righe({"<!DOCTYPE TDB [", "   <!ELEMENT TDB (T+)>",
                                       "   <!ELEMENT T (", "      CODICE+,", "      SQL+)", "   >",
                                       "   <!ELEMENT CODICE (#PCDATA)>",
                                       "   <!ELEMENT SQL (#PCDATA)>", "]>"})
                              : doctype) +
           "\r\n\r\n<TDB>\r\n" + corpo + "\r\n</TDB>";
}

// One record with CODICE 1 and SQL "x", the text on its own line between the tags, laid out as in
// the expected document of the first test.
const QByteArray kRecordT = righe({"   <T>", "      <CODICE>1</CODICE>", "      <SQL>", "x",
                                   "      </SQL>", "   </T>"});

class TImpExpXmlFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // MANUTCONC chains instruction 1 to 3 and to 2, inserted in that order, and chains 7,
        // which has no MANUT row, to 1.
        t.exec(
            "CREATE TABLE MANUT (CODICE INTEGER NOT NULL PRIMARY KEY, SQL BLOB SUB_TYPE TEXT);\n"
            "CREATE TABLE MANUTCONC (ISTRUZIONE INTEGER NOT NULL, ISTRUZIONECONC INTEGER NOT "
            "NULL);\n"
            "CREATE TABLE T (CODICE INTEGER, SQL BLOB SUB_TYPE TEXT);\n"
            "INSERT INTO MANUTCONC VALUES (1, 3);\n"
            "INSERT INTO MANUTCONC VALUES (1, 2);\n"
            "INSERT INTO MANUTCONC VALUES (7, 1);\n");
        fb::Transaction tr(t.db());
        fb::Statement st(t.db(), tr);
        st.setSql("INSERT INTO MANUT VALUES (:C, :S)");
        // The second instruction holds a CRLF, which the document must carry without losing the
        // CR.
        for (auto [c, s] : {std::pair{1, "ALTER TABLE X ADD Y INTEGER"},
                            {2, "UPDATE X SET Y = 1;\r\nCOMMIT;"}}) {
            st.param("C").setInt(c);
            st.param("S").setString(s);
            st.execute();
        }
        tr.commit();
    }
    // A path inside the test database's temporary folder.
    QString file(const char* nome) const { return QString::fromStdString(t.dir().file(nome)); }
    QString scrivi(const char* nome, const QByteArray& testo) const {
        QFile f(file(nome));
        // A failed open is recorded as a test failure, but the path is still returned.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
        return f.fileName();
    }
    QByteArray leggi(const QString& percorso) const {
        QFile f(percorso);
        // An empty QByteArray also stands for a file that could not be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The component over MANUT with its chains, as the maintenance instructions use it.
    std::unique_ptr<TImpExpXmlForm> manutenzioni(SorgenteXml& manut, SorgenteXml& conc) {
        auto x = TImpExpXmlForm::crea(prompter, 3, "ISTRUZIONE", "ISTRUZIONIDB", &manut);
        // Nests MANUTCONC rows under each MANUT record inside CONCATENAMENTI, one ISTRUZIONECONC
        // element per chain, as the expected document below shows.
        x->AddDetailTable(conc.colonne(), "CODICE", t.db(), "MANUTCONC", "MANUT",
                          "CONCATENAMENTI", "ISTRUZIONECONC", "ISTRUZIONE");
        return x;
    }

    qgtest::TempDatabase t;
    test::ScriptedPrompter prompter;
};

TEST_F(TImpExpXmlFormTest, TheDocumentAndItsDtdByteForByte) {
    SorgenteXmlTabella manut(t.db(), "MANUT"), conc(t.db(), "MANUTCONC");
    auto x = manutenzioni(manut, conc);
    const QByteArray dtd = righe({"<!ELEMENT ISTRUZIONIDB (ISTRUZIONE+)>", "<!ELEMENT ISTRUZIONE (",
                                  "   CODICE+,", "   SQL+,", "   CONCATENAMENTI*)", ">",
                                  "<!ELEMENT CODICE (#PCDATA)>", "<!ELEMENT SQL (#PCDATA)>",
                                  "<!ELEMENT CONCATENAMENTI (ISTRUZIONECONC+)>",
                                  "<!ELEMENT ISTRUZIONECONC (#PCDATA)>"});
    // The DTD alone, with CRLF lines and no DOCTYPE around it. Master fields are required (+) and
    // the chain group is optional (*).
    EXPECT_EQ(x->GetDtd().toUtf8(), dtd);
    QByteArray interna;
    // Splitting on '\n' leaves each line's '\r', so adding '\n' rebuilds CRLF. chop(1) drops the
    // last '\n', leaving "   <!ELEMENT ISTRUZIONECONC (#PCDATA)>" before the CRLF added next.
    for (const QByteArray& r : dtd.split('\n')) interna += "   " + r + '\n';
    interna.chop(1);
    // Under instruction 1 the chains appear as 2 then 3, not in insertion order. The CR is written
    // as &#13; while the LF stays raw, because XML parsers turn a raw CRLF into LF.
    const QByteArray atteso =
        "<!DOCTYPE ISTRUZIONIDB [\r\n" + interna + "\r\n" +
        righe({"]>", "", "<ISTRUZIONIDB>", "   <ISTRUZIONE>", "      <CODICE>1</CODICE>",
               "      <SQL>", "ALTER TABLE X ADD Y INTEGER", "      </SQL>",
               "      <CONCATENAMENTI>", "         <ISTRUZIONECONC>2</ISTRUZIONECONC>",
               "         <ISTRUZIONECONC>3</ISTRUZIONECONC>", "      </CONCATENAMENTI>",
               "   </ISTRUZIONE>", "   <ISTRUZIONE>", "      <CODICE>2</CODICE>", "      <SQL>",
               "UPDATE X SET Y = 1;&#13;\nCOMMIT;", "      </SQL>", "   </ISTRUZIONE>",
               "</ISTRUZIONIDB>"});
    EXPECT_EQ(x->GetXml().toUtf8(), atteso);

    // Saved as it is, and read back with its chains.
    const QString percorso = file("manut.xml");
    ASSERT_TRUE(x->SaveXmlByPath(percorso));
    EXPECT_EQ(leggi(percorso), atteso);
    // A successful save is remembered as the last save path.
    EXPECT_EQ(x->GetLastSavePath(), percorso);
    // Written as it is made: the same bytes.
    const QString diretto = file("diretto.xml");
    ASSERT_TRUE(x->WriteXmlByPath(diretto)) << x->errore().toStdString();
    EXPECT_EQ(leggi(diretto), atteso);
    // Either way, a file reached through a link is replaced where it is, keeping its mode;
    // the link stays a link.
    const QString vero = file("vero.xml"), collegamento = file("link.xml");
    // The target starts with mode 0600 and old content. Whether saved or written, the link must
    // stay a link and the target must take the new bytes and keep its mode.
    for (bool scritto : {false, true}) {
        QFile::remove(vero);
        QFile::remove(collegamento);
        {
            QFile v(vero);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly));
            v.write("vecchio");
        }
        ASSERT_TRUE(QFile::setPermissions(vero, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(QFile::link(vero, collegamento));
        ASSERT_TRUE(scritto ? x->WriteXmlByPath(collegamento) : x->SaveXmlByPath(collegamento));
        EXPECT_TRUE(QFileInfo(collegamento).isSymLink());
        EXPECT_EQ(leggi(vero), atteso);
        // The 0x0FFF mask keeps the user, group and other bits and drops Qt's owner bits, so the
        // check is that group and others got nothing.
        EXPECT_EQ(QFile::permissions(vero) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    }
    TabellaXml master, dettaglio;
    // The chains come back as (1, 2) and (1, 3), linked to instruction 1. The second instruction's
    // text regains its CRLF.
    ASSERT_TRUE(x->GetImportRecordsWithDetail(percorso, master, dettaglio))
        << x->errore().toStdString();
    ASSERT_EQ(master.righe().size(), 2u);
    EXPECT_EQ(master.righe()[1], (TabellaXml::Riga{fb::Value(2), fb::Value(fb::Blob{
                                                                     "UPDATE X SET Y = 1;\r\nCOMMIT;", true})}));
    ASSERT_EQ(dettaglio.righe().size(), 2u);
    EXPECT_EQ(dettaglio.righe()[0], (TabellaXml::Riga{fb::Value(1), fb::Value(2)}));
    EXPECT_EQ(dettaglio.righe()[1], (TabellaXml::Riga{fb::Value(1), fb::Value(3)}));
    // Nothing on this path prompts.
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(TImpExpXmlFormTest, RowsComeBackExactlyAsTheyWent) {
    t.exec(
        "CREATE TABLE PROVA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), NOTA VARCHAR(10) "
        "NOT NULL, MEMO BLOB SUB_TYPE TEXT, PREZZO NUMERIC(15,2), DATA DATE, ORA TIMESTAMP, "
        "ATTIVO BOOLEAN, PESO DOUBLE PRECISION);\n");
    {
        fb::Transaction tr(t.db());
        fb::Statement st(t.db(), tr);
        st.setSql("INSERT INTO PROVA VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The rows cover '<' and '&', an empty string versus null, CR, LF and trailing blank lines
        // in a blob, a leading blank, a lone CR, a negative decimal, a leap day, booleans, a very
        // small double, and a row null in all but NOTA.
        const std::vector<std::vector<fb::Value>> righe = {
            {1, "a<b&c", "", fb::Blob{"riga 1\r\nriga 2 è ´\n\n", true}, fb::Decimal{1250, 2},
             fb::Date{2024, 2, 29}, fb::Timestamp{{2024, 1, 2}, {3, 4, 5, 0}}, true, 0.1},
            {2, "'", "l'è", fb::Blob{"  rientro\r", true}, fb::Decimal{-5, 2}, nullptr, nullptr,
             false, -1e-20},
            {3, nullptr, "´", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        };
        for (const auto& r : righe) {
            for (int i = 0; i < 9; ++i) st.paramAt(i).setValue(r[size_t(i)]);
            st.execute();
        }
        tr.commit();
    }
    SorgenteXmlTabella prova(t.db(), "PROVA");
    auto x = TImpExpXmlForm::crea(prompter, 3, "PROVA", "PROVADB", &prova);
    ASSERT_FALSE(x->GetXml().isEmpty()) << x->errore().toStdString();
    const QString percorso = file("prova.xml");
    ASSERT_TRUE(x->SaveXmlByPath(percorso));

    // The expected rows are read through the source's own primo/prossimo/valore, so they carry the
    // same value types an import builds.
    TabellaXml attese(prova.colonne());
    for (bool c = prova.primo(); c; c = prova.prossimo()) {
        TabellaXml::Riga r;
        for (int i = 0; i < 9; ++i) r.push_back(prova.valore(i));
        attese.aggiungi(r);
    }
    // A separate source and component read the file, so nothing from the writer's state can help.
    SorgenteXmlTabella altra(t.db(), "PROVA");
    auto y = TImpExpXmlForm::crea(prompter, 3, "PROVA", "PROVADB", &altra);
    const std::optional<TabellaXml> lette = y->GetImportRecords(percorso);
    ASSERT_TRUE(lette.has_value()) << y->errore().toStdString();
    EXPECT_EQ(lette->righe(), attese.righe());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(TImpExpXmlFormTest, DocumentsThatDoNotFitAreRefused) {
    const QString segreto = file("segreto.txt");
    scrivi("segreto.txt", "PAROLA SEGRETA");
    // Declares an external entity pointing at a file written just above; the document must be
    // refused before its content could be read.
    const QByteArray esterna =
        "<!DOCTYPE TDB [\r\n   <!ENTITY s SYSTEM \"file://" + segreto.toUtf8() +
        "\">\r\n   <!ELEMENT TDB (T+)>\r\n   <!ELEMENT T (CODICE+, SQL+)>\r\n"
        "   <!ELEMENT CODICE (#PCDATA)>\r\n   <!ELEMENT SQL (#PCDATA)>\r\n]>";
    const struct {
        const char* caso;
        QByteArray testo;
        const char* errore;
    } casi[] = {
        {"senza SQL", documentoT(righe({"   <T>", "      <CODICE>1</CODICE>", "   </T>"})),
         "Il documento non è valido!"},
        {"fuori ordine",
         documentoT(righe({"   <T>", "      <SQL>x</SQL>", "      <CODICE>1</CODICE>", "   </T>"})),
         "Il documento non è valido!"},
        {"non chiuso", documentoT(righe({"   <T>", "      <CODICE>1", "   </T>"})),
         "Il documento non è ben formato!"},
        {"senza DTD", "<TDB>" + kRecordT + "</TDB>", "Il documento non è valido!"},
        {"campo ripetuto",
         documentoT(righe({"   <T>", "      <CODICE>1</CODICE>", "      <CODICE>2</CODICE>",
                           "      <SQL>x</SQL>", "   </T>"})),
         "Il documento non è valido!\nIl campo CODICE è ripetuto nel record 1"},
        {"altra radice",
         documentoT(kRecordT).replace("TDB", "XDB"),
         "Il documento non è valido!\nL'elemento principale non è TDB"},
        {"valore", documentoT(kRecordT).replace("<CODICE>1<", "<CODICE>uno<"),
         "Il documento non è valido!\nIl valore 'uno' del campo CODICE del record 1 non è valido"},
        {"entità esterna",
         documentoT(righe({"   <T>", "      <CODICE>1</CODICE>", "      <SQL>&s;</SQL>", "   </T>"}),
                    esterna),
         "Il documento dichiara entità o una DTD esterna: non viene letto!"},
        {"DTD esterna",
         documentoT(kRecordT, "<!DOCTYPE TDB SYSTEM \"file://" + segreto.toUtf8() + "\">"),
         "Il documento dichiara entità o una DTD esterna: non viene letto!"},
    };
    SorgenteXmlTabella tabella(t.db(), "T");
    // Each case uses a fresh component over the same table. Both import calls must fail, the
    // master must stay empty, and the reason goes only to errore(), never to the prompter.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        auto x = TImpExpXmlForm::crea(prompter, 3, "T", "TDB", &tabella);
        const QString percorso = scrivi("doc.xml", c.testo);
        EXPECT_FALSE(x->GetImportRecords(percorso).has_value());
        EXPECT_EQ(x->errore(), QString::fromUtf8(c.errore));
        TabellaXml master, dettaglio;
        EXPECT_FALSE(x->GetImportRecordsWithDetail(percorso, master, dettaglio));
        EXPECT_TRUE(master.righe().empty());
    }
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(TImpExpXmlFormTest, ADocumentInCodePage1252IsReadAsSuch) {
    SorgenteXmlTabella tabella(t.db(), "T");
    auto x = TImpExpXmlForm::crea(prompter, 3, "T", "TDB", &tabella);
    QByteArray testo = documentoT(kRecordT);
    // The "x" line becomes "l" followed by the CP1252 bytes of "´è", with no encoding declared,
    // and must come back as "l´è".
    testo.replace("\r\nx\r\n", "\r\nl" + Cp1252::encode(u"´è") + "\r\n");
    const auto lette = x->GetImportRecords(scrivi("cp1252.xml", testo));
    ASSERT_TRUE(lette.has_value()) << x->errore().toStdString();
    EXPECT_EQ(lette->righe()[0][1], fb::Value(fb::Blob{"l´è", true}));
}

TEST_F(TImpExpXmlFormTest, WhatCannotBeWrittenNamesItsRowAndColumn) {
    t.exec("INSERT INTO T VALUES (1, 'ok');\n");
    {
        fb::Transaction tr(t.db());
        fb::Statement st(t.db(), tr);
        st.setSql("INSERT INTO T VALUES (2, :S)");
        // BEL (0x07) is not allowed in XML 1.0.
        st.param("S").setString("campana \x07");
        st.execute();
        tr.commit();
    }
    SorgenteXmlTabella tabella(t.db(), "T");
    auto x = TImpExpXmlForm::crea(prompter, 3, "T", "TDB", &tabella);
    // Generation fails as a whole: GetXml returns an empty string, and errore names the field and
    // the record, counted from 1.
    EXPECT_EQ(x->GetXml(), "");
    EXPECT_EQ(x->errore(),
              "Il valore del campo SQL del record 2 contiene caratteri che XML non può rappresentare");
    EXPECT_FALSE(x->SaveXmlByPath(file("t.xml")));
    EXPECT_FALSE(x->WriteXmlByPath(file("t.xml")));
    EXPECT_EQ(x->errore(),
              "Il valore del campo SQL del record 2 contiene caratteri che XML non può rappresentare");
    // A failed save or write leaves no file behind.
    EXPECT_FALSE(QFile::exists(file("t.xml")));

    const struct {
        std::vector<ColonnaXml> colonne;
        const char* record;
        const char* errore;
    } casi[] = {
        {{{"Nota libera", {}}}, "T", "Il nome del campo Nota libera non può essere usato come elemento XML"},
        {{{"t", {}}}, "T", "Il nome del campo t non può essere usato come elemento XML"},
        {{{"A", {}}, {"a", {}}}, "T", "Il nome del campo a non può essere usato come elemento XML"},
        {{{"A", {}}}, "Listino prezzi", "Il nome Listino prezzi non può essere usato come elemento XML"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.errore);
        std::vector<ColonnaXml> colonne = c.colonne;
        // The columns are typed Integer so only their names matter. A TabellaXml serves as the
        // source itself.
        for (ColonnaXml& col : colonne) col.tipo.kind = fb::Kind::Integer;
        TabellaXml righe(colonne);
        auto y = TImpExpXmlForm::crea(prompter, 3, c.record, "TDB", &righe);
        EXPECT_EQ(y->GetXml(), "");
        EXPECT_EQ(y->errore(), QString::fromUtf8(c.errore));
    }
    // A null source and a table that does not exist both make crea return null and show the same
    // error once each.
    EXPECT_EQ(TImpExpXmlForm::crea(prompter, 3, "T", "TDB", nullptr), nullptr);
    SorgenteXmlTabella nessuna(t.db(), "NESSUNA");
    EXPECT_EQ(TImpExpXmlForm::crea(prompter, 3, "T", "TDB", &nessuna), nullptr);
    EXPECT_EQ(prompter.messages(), QStringList({"error: Il Dataset non è aperto!",
                                                "error: Il Dataset non è aperto!"}));
}

TEST_F(TImpExpXmlFormTest, TheExtensionRuleTakesTheLastDot) {
    // The extension after the last dot of the file name is replaced by ".XML". A name already
    // ending in .xml stays as it is, a trailing dot is followed by XML, and dots in folder names
    // do not count.
    const std::pair<const char*, const char*> salvati[] = {
        {"/d/a", "/d/a.XML"},
        {"/d/a.txt", "/d/a.XML"},
        {"/d/S.P.A..xml", "/d/S.P.A..xml"},
        {"/d/S.P.A.", "/d/S.P.A.XML"},
        {"/d.x/nome", "/d.x/nome.XML"},
    };
    for (const auto& [nome, atteso] : salvati)
        EXPECT_EQ(TImpExpXmlForm::conEstensione(nome, ".XML"), atteso);
    // The check takes the last dot of the file name and ignores case, so "a.XmL" counts and
    // "a.xml.txt" does not.
    for (const char* xml : {"a.xml", "S.P.A..xml", "/d.x/a.XmL"})
        EXPECT_TRUE(TImpExpXmlForm::estensioneXml(xml)) << xml;
    for (const char* altro : {"a", "a.xml.txt", "/d.xml/a", "a.xm"})
        EXPECT_FALSE(TImpExpXmlForm::estensioneXml(altro)) << altro;
}

TEST_F(TImpExpXmlFormTest, SavingThroughTheDialog) {
    SorgenteXmlTabella tabella(t.db(), "T");
    auto x = TImpExpXmlForm::crea(prompter, 3, "T", "TDB", &tabella);
    // Called with no text before any GetXml call, the save is refused with a warning and no
    // dialog.
    EXPECT_FALSE(x->SaveXmlByDialog(true));
    EXPECT_EQ(prompter.messages(), QStringList{"warning: Impossibile effettuare il salvataggio!"});

    const QString nome = file("uscita.txt"), salvato = file("uscita.XML");
    prompter.clearTranscript();
    // The queued answers run in order: cancel; "uscita.txt", saved as uscita.XML; the same path
    // refused at the overwrite question; accepted with Yes; then the relative "uscita.xml", whose
    // folder does not exist.
    prompter.cancel();
    EXPECT_FALSE(x->SaveXmlByDialog(true, "<a/>"));
    prompter.path(nome);
    EXPECT_TRUE(x->SaveXmlByDialog(true, "<a>è</a>"));
    EXPECT_EQ(leggi(salvato), "<a>è</a>");
    prompter.path(nome).answer(Prompter::Answer::No);
    EXPECT_FALSE(x->SaveXmlByDialog(true, "<b/>"));
    prompter.path(nome).answer(Prompter::Answer::Yes);
    EXPECT_TRUE(x->SaveXmlByDialog(false, "<c/>"));
    prompter.path("uscita.xml");
    EXPECT_FALSE(x->SaveXmlByDialog(true, "<d/>"));
    // The refused attempts left the file as the accepted "<c/>" wrote it.
    EXPECT_EQ(leggi(salvato), "<c/>");
    const QString dialogo = "chooseSaveFile: Salva con nome";
    EXPECT_EQ(prompter.messages(),
              QStringList({dialogo, "warning: Salvataggio annullato!", dialogo,
                           "info: Salvataggio completato con successo di: " + salvato + "!",
                           dialogo, "question: Il file esiste già, sovrascriverlo?",
                           "error: Salvataggio fallito!", dialogo,
                           "question: Il file esiste già, sovrascriverlo?", dialogo,
                           "error: Il Percorso non esiste!", "error: Salvataggio fallito!"}));

    // A DTD is generated first so there is something to save. The name "schema" gets ".DTD".
    x->GetDtd();
    prompter.clearTranscript();
    prompter.path(file("schema"));
    EXPECT_TRUE(x->SaveDtdByDialog(false));
    EXPECT_TRUE(leggi(file("schema.DTD")).startsWith("<!ELEMENT TDB (T+)>\r\n"));
}

TEST_F(TImpExpXmlFormTest, OpeningThroughTheDialogAndAnotherPathReParses) {
    SorgenteXmlTabella tabella(t.db(), "T");
    auto x = TImpExpXmlForm::crea(prompter, 3, "T", "TDB", &tabella);
    const QString valido = scrivi("S.P.A..xml", documentoT(kRecordT));
    const QString altro = scrivi("altro.xml", documentoT(QByteArray(kRecordT).replace(">1<", ">2<")));
    const QString rotto = scrivi("rotto.xml", "<TDB>");
    const QString testo = scrivi("note.txt", documentoT(kRecordT));
    // The queue is cancel, a missing file, a .txt file, a broken document and a valid one, one per
    // call. A cancel fails without any message of its own.
    prompter.cancel().path(file("manca.xml")).path(testo).path(rotto).path(valido);
    EXPECT_FALSE(x->OpenXmlByDialog(true));
    EXPECT_FALSE(x->OpenXmlByDialog(true));
    EXPECT_FALSE(x->OpenXmlByDialog(false));
    EXPECT_FALSE(x->OpenXmlByDialog(true));
    EXPECT_TRUE(x->OpenXmlByDialog(true));
    // Only the valid document is remembered as the last XML path.
    EXPECT_EQ(x->GetLastXmlPath(), valido);
    const QString dialogo = "chooseOpenFile: Apri";
    EXPECT_EQ(prompter.messages(),
              QStringList({dialogo, dialogo, "warning: Il file non esiste!", dialogo,
                           "info: Il file non è un documento XML!", dialogo,
                           "error: Il documento non è ben formato!", dialogo,
                           "info: Il documento è valido!"}));
    // The document opened is read again only for its own path.
    EXPECT_EQ(x->GetImportRecords(valido)->righe()[0][0], fb::Value(1));
    EXPECT_EQ(x->GetImportRecords(altro)->righe()[0][0], fb::Value(2));
    // An empty path fails.
    EXPECT_FALSE(x->OpenXmlByPath(""));
}

}  // namespace
