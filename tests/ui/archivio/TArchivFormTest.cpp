// "Archiviazione" offscreen: captions, the single-table switch, the checks before a run,
// the confirmation, a run on the session's database and the flag instruction file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/archivio/TArchivForm.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

// The demo session's database gets table A with rows 1, 2 and 3 flagged 1, 2 and 0, and the
// TempDatabase d gets the same table empty, to serve as the destination of the run.
class TArchivFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        // SetUp stops here when the demo session could not connect, since every statement below
        // runs on its database.
        ASSERT_TRUE(demo.connessa);
        esegui("CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, FLAGARCHIVIAZIONE SMALLINT)");
        esegui("INSERT INTO A VALUES (1, 1)");
        esegui("INSERT INTO A VALUES (2, 2)");
        esegui("INSERT INTO A VALUES (3, 0)");
        // The destination gets the same structure as A but no rows, so whatever is found there
        // afterwards was copied by the run.
        d.exec("CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, FLAGARCHIVIAZIONE SMALLINT);\n");
        // The transcript is cleared so that the tests compare only the messages raised by the
        // form.
        p.clearTranscript();
    }
    // Each statement runs in its own transaction and is committed, so the form and ids() see it
    // from their own transactions.
    void esegui(const std::string& sql) {
        fb::Database& db = demo.sessione->IBDatabase1();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql(sql);
        st.execute();
        tr.commit();
    }
    // Returns the IDs of A in the session's database, joined by LIST in ascending order, e.g.
    // "1,2,3" before any run.
    std::string ids() {
        fb::Database& db = demo.sessione->IBDatabase1();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.setSql("SELECT LIST(ID) FROM (SELECT ID FROM A ORDER BY ID)");
        st.execute();
        return st.field(0).asString();
    }

    test::ScriptedPrompter p;
    // p is declared before demo, and members are built in declaration order, so the prompter
    // exists when the session receives it.
    qgtest::SessioneDemo demo{p};
    qgtest::TempDatabase d{"WIN1252", "WIN1252"};
};

TEST_F(TArchivFormTest, CaptionsChecksAndARun) {
    TArchivForm f(nullptr, *demo.sessione, p);
    EXPECT_EQ(f.windowTitle(), "Archiviazione database - Ditta: " + demo.sessione->NomeProgetto);
    EXPECT_EQ(f.ButtonDestinazione->text(), "Impostazione del database di destinazione");
    EXPECT_EQ(f.ButtonXmlFlag->text(), "Genera XML Flag");
    EXPECT_EQ(f.ButtonXmlBase->text(), "Genera XML Base");
    EXPECT_EQ(f.ButtonArchivia->text(), "Archivia");
    EXPECT_EQ(f.ButtonChiudi->text(), "Ch&iudi");
    EXPECT_EQ(f.LabelOpzioni->text(), "Opzioni di archiviazione in base al valore del flag:");
    EXPECT_EQ(f.CheckBoxUnaTabella->text(), "Archivia una sola tabella");
    EXPECT_TRUE(f.EditPercorso->isReadOnly());
    EXPECT_TRUE(f.ButtonTabella->isHidden());
    f.CheckBoxUnaTabella->setChecked(true);
    EXPECT_FALSE(f.ButtonTabella->isHidden());
    EXPECT_FALSE(f.EditTabella->isHidden());
    EXPECT_EQ(f.ButtonTabella->text(), "Tabella da archiviare");

    // Each Archivia call stops at the next failing check, in this order: no destination set, open
    // failed on a missing file, destination not connected, no table name with the single-table
    // option on, and finally the confirmation question.
    f.Archivia();
    EXPECT_FALSE(f.ApriDestinazione(QString::fromStdString(d.dir().file("manca.fdb"))));
    f.Archivia();
    ASSERT_TRUE(f.ApriDestinazione(QString::fromStdString(d.path())));
    f.Archivia();
    f.EditTabella->setText("A");
    // The scripted No answers the confirmation, so nothing is moved and A still holds 1,2,3.
    p.answer(Answer::No);
    f.Archivia();
    EXPECT_EQ(p.messages(),
              (QStringList{"warning: Si prega di impostare un database di destinazione",
                           "warning: Errore apertura archivio",
                           "warning: Si prega di connettersi al database di destinazione",
                           "warning: Si prega di spcificare il nome della tabella da archviare",
                           "question: Procedere con l'archiviazione delle informazioni del database "
                           "corrente nel database di destinazione?"}));
    EXPECT_EQ(ids(), "1,2,3");

    p.clearTranscript();
    p.answer(Answer::Yes);
    // After Yes, row 1 (flag 1) leaves the source and is copied, row 2 (flag 2) is copied but
    // kept, and row 3 (flag 0) stays untouched: the source holds "2,3", the destination holds
    // "1,2", and the memo counts 2 records.
    f.Archivia();
    EXPECT_EQ(p.messages().last(), "info: Elaborazione completata");
    EXPECT_EQ(ids(), "2,3");
    EXPECT_EQ(d.scalar("SELECT LIST(ID) FROM (SELECT ID FROM A ORDER BY ID)"), "1,2");
    EXPECT_TRUE(f.MemoInfo->toPlainText().contains("Archiviati 2 record della tabella A,"));
}

TEST_F(TArchivFormTest, FlagFileWhereEveryTableHasTheFlag) {
    TArchivForm f(nullptr, *demo.sessione, p);
    // The path is given without an extension; the file that GeneraXmlFlag writes is checked as
    // file + ".xml".
    const QString file = QString::fromStdString(d.dir().file("flag"));
    p.path(file);
    // Table A already has FLAGARCHIVIAZIONE, so the call only reports it and writes no file.
    f.GeneraXmlFlag();
    EXPECT_EQ(p.messages().last(),
              "info: Tutte le tabelle del database presentano già il campo di archiviazione");
    EXPECT_FALSE(QFile::exists(file + ".xml"));

    // A table without the flag is added, and the path is scripted again for the second dialog; the
    // file is then written and the memo lists the TestEsisteCampo entry for SENZA.
    esegui("CREATE TABLE SENZA (X INTEGER)");
    p.clearTranscript();
    p.path(file);
    f.GeneraXmlFlag();
    EXPECT_TRUE(QFile::exists(file + ".xml"));
    EXPECT_TRUE(f.MemoInfo->toPlainText().contains("TestEsisteCampo=SENZA,FLAGARCHIVIAZIONE"));
}

}  // namespace
