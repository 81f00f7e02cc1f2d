// The maintenance instructions' windows on a real company database: captions, the
// browse and edit modes, an instruction written, applied and its chains edited, and
// an instruction file imported with its pre-selection.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/maintenance/ArchivioManutenzioni.h"
#include "core/maintenance/FileIstruzioni.h"
#include "core/session/TTabForm.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/ScriptedPrompter.h"
#include "ui/maintenance/TConcForm.h"
#include "ui/maintenance/TImpManDBForm.h"
#include "ui/maintenance/TManDBForm.h"
#include "ui/maintenance/TWizard1Form.h"
#include "ui/maintenance/TWizardAltri.h"
#include "ui/maintenance/TWizardTipi.h"

#include <QCheckBox>
#include <QSpinBox>

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

class TManDBFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        ASSERT_TRUE(demo.connessa);
        // CLIENTI is the table the instructions and wizards below work on; its key ID is what the
        // key-type wizard refuses.
        fb::Statement st(sessione->IBDatabase1(), sessione->IBTransaction1());
        st.setSql("CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY)");
        st.execute();
        sessione->IBTransaction1().commit();
        p.clearTranscript();
    }
    // First column of the first row through a throw-away transaction; no row and NULL both give an
    // empty string.
    std::string scalare(const std::string& sql) {
        fb::Transaction tr(sessione->IBDatabase1());
        fb::Statement st(sessione->IBDatabase1(), tr);
        st.setSql(sql);
        st.execute();
        return st.eof() || st.field(0).isNull() ? std::string() : st.field(0).asString();
    }

    // p comes before demo because demo takes it at construction.
    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    std::unique_ptr<TTabForm>& sessione = demo.sessione;
};

TEST_F(TManDBFormTest, WriteApplyAndChainAnInstruction) {
    // Building the window with 1 is expected to report that MANUTCONC1 is missing and will be
    // created, and nothing else.
    TManDBForm f(*sessione, p, 1);
    EXPECT_EQ(p.messages(), QStringList({"info: Tabella MANUTCONC1 mancante. Verrà creata"}));
    p.clearTranscript();
    EXPECT_EQ(f.windowTitle(), "Manutenzione Database - Ditta: DEMO");
    // Items are numbered from 01, so index 8 holds type 09.
    EXPECT_EQ(f.ComboTipo->count(), 14);
    EXPECT_EQ(f.ComboTipo->itemText(8), "09- Aggiungi-togli campi chiave");
    EXPECT_EQ(f.ButtonGenera->text(), "&Genera Manut.");
    EXPECT_TRUE(f.ButtonNuovo->isEnabled());
    EXPECT_TRUE(f.EditTabella->isReadOnly());

    // With nothing edited, Memorizza only reports that there is nothing to save.
    f.ButtonMemorizza->click();
    EXPECT_EQ(p.messages(), QStringList({"info: Non ci sono modifiche da salvare"}));
    p.clearTranscript();

    // No declines the wizard, so Nuovo opens a blank instruction directly in edit mode.
    p.answer(Answer::No);
    f.ButtonNuovo->click();
    EXPECT_EQ(p.messages(), QStringList({"question: Seguire la procedura wizard?"}));
    p.clearTranscript();
    // In edit mode Genera and Esegui are disabled and Verifica enabled; the code proposed on an
    // empty archive is 1.
    EXPECT_TRUE(f.inModifica());
    EXPECT_FALSE(f.ButtonGenera->isEnabled());
    EXPECT_FALSE(f.ButtonEsegui->isEnabled());
    EXPECT_TRUE(f.ButtonVerifica->isEnabled());
    EXPECT_EQ(f.EditCodice->text(), "1");
    f.EditTabella->setText("CLIENTI");
    // With table CLIENTI and type index 0, Verifica proposes a field-existence test with a
    // <NOMECAMPO> placeholder to replace.
    f.ComboTipo->setCurrentIndex(0);
    f.ButtonVerifica->click();
    EXPECT_EQ(f.EditVerifica->text(), "TestEsisteCampo=CLIENTI,<NOMECAMPO>");
    f.EditVerifica->setText("TestEsisteCampo=CLIENTI,EMAIL");
    // Lines of SQL are separated by \r, as in the wizard outputs below.
    f.MemoSql->setPlainText("ALTER TABLE CLIENTI\rADD EMAIL VARCHAR (60);");
    // An accented letter in the comment is replaced at once, à by a, and the replacement is
    // reported.
    f.MemoCommento->setPlainText("città");
    EXPECT_EQ(f.MemoCommento->toPlainText(), "citta");
    EXPECT_EQ(p.messages(),
              QStringList({"info: Correzione automatica del carattere invalido - à - con - a -"}));
    p.clearTranscript();
    // Closing while in edit mode is refused with a warning, and the edits stay.
    f.reject();
    EXPECT_EQ(p.messages(), QStringList({"warning: Si prega di salvare o annullare le modifiche prima "
                                         "di chiudere la finestra"}));
    p.clearTranscript();
    // Saving leaves edit mode and adds one grid row; column 4 is expected to show (BLOB) rather
    // than the text.
    f.ButtonMemorizza->click();
    EXPECT_FALSE(f.inModifica());
    ASSERT_EQ(f.Grid->rowCount(), 1);
    EXPECT_EQ(f.Grid->item(0, 4)->text(), "(BLOB)");

    // NRecord reports CLIENTI's row count; with the table name then cleared, Anteprima cannot tell
    // which table to show.
    f.ButtonNRecord->click();
    f.EditTabella->setText("");
    f.ButtonAnteprima->click();
    EXPECT_EQ(p.messages(), QStringList({"info: La tabella CLIENTI contiene 0 record",
                                         "warning: Non è possibile determinare il nome della tabella da mostrare"}));
    p.clearTranscript();
    // Esegui with no row marked only reports that none is selected.
    f.ButtonEsegui->click();
    EXPECT_EQ(p.messages(), QStringList({"info: Nessuna manutenzione selezionata"}));
    p.clearTranscript();
    // Seleziona(0) marks the first row; selezionate returns the instruction codes, here 1.
    f.Seleziona(0);
    EXPECT_EQ(f.selezionate(), QList<int>{1});
    // Yes confirms the run, and the instruction then adds EMAIL, which is checked in the system
    // tables.
    p.answer(Answer::Yes);
    f.ButtonEsegui->click();
    EXPECT_EQ(p.messages().last(), "info: La manutenzione selezionata è stata eseguita con successo");
    EXPECT_EQ(scalare("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME='EMAIL'"), "1");

    // A second archive object on the same database, built with 1, reads instruction 1 for the
    // concatenation window.
    ArchivioManutenzioni a(sessione->IBDatabase1(), 1);
    TConcForm c(a, 1, "DEMO", p);
    EXPECT_EQ(c.windowTitle(), "Concatenazioni manutenzione 1 - Ditta: DEMO");
    p.clearTranscript();
    // Three scripted inputs, one for each Nuovo click: a non-number, a code with no instruction,
    // and the valid code 1.
    p.text("x").text("9").text("1");
    c.ButtonNuovo->click();
    c.ButtonNuovo->click();
    c.ButtonNuovo->click();
    EXPECT_EQ(p.messages(), QStringList({"inputText: Nuova concatenazione",
                                         "warning: Si prega di inserire un valore numerico",
                                         "inputText: Nuova concatenazione",
                                         "warning: L'istruzione che si vuole concatenare non esiste",
                                         "inputText: Nuova concatenazione"}));
    // Only the third input ends up in the list.
    EXPECT_EQ(c.Lista->count(), 1);
    // Ricarica reads the archive again, so the main window shows the concatenation just added.
    f.Ricarica();
    EXPECT_EQ(f.EditConcatenate->text(), "1");
}

TEST_F(TManDBFormTest, ImportWindowPreselectsAndAdds) {
    // apri runs against a throw-away prompter that allows leftovers, so nothing it asks ends up in
    // p's transcript.
    ArchivioManutenzioni a(sessione->IBDatabase1(), 0);
    {
        test::ScriptedPrompter q;
        q.allowLeftovers();
        ASSERT_TRUE(a.apri(q));
    }
    // The file is written in the demo's own directory.
    const QString file = QString::fromStdString(demo.dir.file("set.xml"));
    // One instruction for CLIENTI of type CreaGeneratore is turned into XML and saved to the file.
    const QString xml = FileIstruzioni::xml(
        {{1, "CLIENTI", QDate(2024, 1, 1), "CreaGeneratore", "CREATE GENERATOR G1;", "-",
          "TestEsisteGeneratore=G1"}},
        p);
    ASSERT_TRUE(FileIstruzioni::salva(file, xml, p));
    TImpManDBForm f(a, "DEMO", p);
    EXPECT_EQ(f.windowTitle(), "Aggiungi delle istanze acquisite da uno script XML - Ditta: DEMO");
    // Ritorna stays disabled until a file is loaded.
    EXPECT_FALSE(f.ButtonRitorna->isEnabled());
    ASSERT_TRUE(f.Carica(file));
    // Column 3 is expected to show the readable name of the type, not its stored key.
    EXPECT_EQ(f.Grid->item(0, 3)->text(), "Crea generatore");
    EXPECT_EQ(f.Grid->item(0, 7)->text(), "1");
    // Deselecting everything first leaves Seleziona(0) as the only row chosen.
    f.SelezionaTutto(false);
    EXPECT_EQ(f.selezione(), std::vector<bool>{false});
    f.Seleziona(0);
    // Yes confirms adding, and the archive then holds that one instruction with its SQL as written
    // in the file.
    p.answer(Answer::Yes);
    f.ButtonRitorna->click();
    EXPECT_EQ(a.istruzioni().size(), 1u);
    EXPECT_EQ(a.istruzione(1)->sql, "CREATE GENERATOR G1;");
}

TEST_F(TManDBFormTest, WizardsWriteTheInstructionIntoTheWindow) {
    // Built with 0; its startup messages are cleared before the wizard runs.
    TManDBForm f(*sessione, p, 0);
    p.clearTranscript();
    // Stands in for showing the first wizard modally: the callback drives the dialog and returns
    // whether it was accepted.
    f.ApriWizard = [&](TWizard1Form& w) {
        EXPECT_EQ(w.windowTitle(),
                  "Procedura guidata  per la creazione di nuove manutenzioni - Ditta: DEMO");
        EXPECT_EQ(w.ComboTipologia->itemText(10), "11- Modifica tipo campo non chiave");
        EXPECT_EQ(w.EditCommento->text(), "-");
        // OK with no type chosen is refused with the incomplete-data warning.
        w.ButtonOk->click();  // no type yet
        EXPECT_EQ(p.messages().last(),
                  "warning: Attenzione: dati incompleti. Si prega di scegliere una tipologia "
                  "di manutenzione e di inserire data e commento");
        w.ComboTipologia->setCurrentIndex(1);
        // Stands in for the type-specific wizard, which receives the index chosen above, 1.
        w.ApriTipo = [&](int tipo) -> std::optional<TestiWizard::Risultato> {
            EXPECT_EQ(tipo, 1);
            TWCreaGenForm g(sessione->IBDatabase1(), "DEMO", p);
            EXPECT_EQ(g.windowTitle(),
                      "Procedura guidata per la creazione di un nuovo generatore - Ditta: DEMO");
            g.EditNome->setText("GEN_NUOVO");
            // OkClick fills g.Risultato, which goes back to the first wizard.
            g.OkClick();
            return g.Risultato;
        };
        w.OkClick();
        return w.result() == QDialog::Accepted;
    };
    // Yes takes the wizard route, so Nuovo calls ApriWizard.
    p.answer(Answer::Yes);
    f.ButtonNuovo->click();
    // The wizard's result fills the window: table "-" for a generator, plus SQL, verification,
    // type 02 and comment.
    EXPECT_EQ(f.EditTabella->text(), "-");
    EXPECT_EQ(f.MemoSql->toPlainText(), "CREATE GENERATOR GEN_NUOVO;");
    EXPECT_EQ(f.EditVerifica->text(), "TestEsisteGeneratore=GEN_NUOVO");
    EXPECT_EQ(f.ComboTipo->currentText(), "02- Crea generatore");
    EXPECT_EQ(f.MemoCommento->toPlainText(), "-");
}

TEST_F(TManDBFormTest, NewTableAndNewFieldWizards) {
    TWAggTabForm t(sessione->IBDatabase1(), "DEMO", p);
    EXPECT_EQ(t.windowTitle(), "Procedura guidata  per l'aggiunta di una nuova tabella - Ditta: DEMO");
    // The key box starts checked, so the first field added is a key field.
    EXPECT_TRUE(t.CheckChiave->isChecked());
    t.EditNomeCampo->setText("ID");
    // INTEGER takes no length, so the length box is disabled.
    t.ComboTipo->setCurrentIndex(4);  // INTEGER
    EXPECT_FALSE(t.EditEstensione->isEnabled());
    t.AggiungiClick();
    // Adding a field clears the key box for the next one.
    EXPECT_FALSE(t.CheckChiave->isChecked());
    t.EditNomeCampo->setText("NOME");
    t.ComboTipo->setCurrentIndex(8);  // VARCHAR
    // 40000 is above the VARCHAR limit of 32765 and is refused; 40 is then accepted.
    t.EditEstensione->setText("40000");
    t.AggiungiClick();
    t.EditEstensione->setText("40");
    t.AggiungiClick();
    // Marking a key field after a non-key one is refused with an info message, and the box stays
    // clear.
    t.CheckChiave->click();
    EXPECT_FALSE(t.CheckChiave->isChecked());
    t.EditNomeTabella->setText("CLIENTI");
    // CLIENTI already exists, so the first OK is refused and CLIENTI2 is accepted.
    t.OkClick();
    t.EditNomeTabella->setText("CLIENTI2");
    t.OkClick();
    EXPECT_EQ(p.messages(),
              QStringList({"warning: La lunghezza di un campo VARCHAR deve essere compresa tra 1 e 32765 caratteri",
                           "info: I campi appartenenti alla chiave primaria devono essere inseriti "
                           "all'inizio della lista",
                           "warning: La tabella che si desidera creare è già esistente"}));
    EXPECT_EQ(t.result(), QDialog::Accepted);
    // The DDL lists the fields in order, makes key fields NOT NULL and adds a constraint named
    // after the table.
    EXPECT_EQ(t.Risultato.sql, "CREATE TABLE CLIENTI2 (\rID INTEGER NOT NULL,\rNOME VARCHAR(40),\r"
                               "CONSTRAINT CLIENTI2_PK PRIMARY KEY(ID)\r);");
    p.clearTranscript();

    TWAggCampForm c(sessione->IBDatabase1(), "DEMO", p);
    c.ComboTabella->setCurrentIndex(c.ComboTabella->findText("CLIENTI"));
    // On CLIENTI, with its one field, the position defaults to and is capped at 2.
    EXPECT_EQ(c.SpinPosizione->value(), 2);
    EXPECT_EQ(c.SpinPosizione->maximum(), 2);
    c.EditNomeCampo->setText("ID");
    c.ComboTipo->setCurrentIndex(1);  // DECIMAL
    c.EditEstensione->setText("2");
    // ID already exists and is refused; IMPORTO at position 1 is accepted.
    c.OkClick();
    c.EditNomeCampo->setText("IMPORTO");
    c.SpinPosizione->setValue(1);
    c.OkClick();
    EXPECT_EQ(p.messages(), QStringList({"warning: Il campo che si desidera aggiungere è già presente"}));
    // DECIMAL with 2 gives DECIMAL (15,2), followed by a position clause.
    EXPECT_EQ(c.Risultato.sql, "ALTER TABLE CLIENTI\rADD IMPORTO DECIMAL (15,2),\rALTER IMPORTO POSITION 1;");
    EXPECT_EQ(c.Risultato.verifica, "TestEsisteCampo=CLIENTI,IMPORTO");
}

TEST_F(TManDBFormTest, OtherWizardsOfferTheRightObjectsAndRefuseUpFront) {
    {
        // ART has a VARCHAR key COD, a nullable DESCR and a NOT NULL QTA, which give each wizard
        // below something to offer or leave out.
        fb::Statement st(sessione->IBDatabase1(), sessione->IBTransaction1());
        for (const char* sql : {"CREATE TABLE ART (COD VARCHAR(10) NOT NULL PRIMARY KEY, DESCR VARCHAR(20), "
                                "QTA INTEGER NOT NULL)",
                                "CREATE GENERATOR GEN_ART"}) {
            st.setSql(sql);
            st.execute();
        }
        sessione->IBTransaction1().commit();
    }
    fb::Database& db = sessione->IBDatabase1();

    TWTipoCamForm tipo(db, "DEMO", p);
    tipo.ComboTabella->setCurrentIndex(tipo.ComboTabella->findText("ART"));
    // Only DESCR qualifies: COD is in the key and QTA is NOT NULL.
    ASSERT_EQ(tipo.ComboCampo->count(), 1);  // nullable fields outside the key only
    tipo.ComboCampo->setCurrentIndex(0);
    tipo.ComboTipo->setCurrentIndex(8);  // VARCHAR
    tipo.EditEstensione->setText("30");
    tipo.OkClick();
    // A non-key type change becomes a PROCEDURAVKS call; the verification holds the old and new
    // types.
    EXPECT_EQ(tipo.Risultato.sql, "PROCEDURAVKS\rCONVERTICAMPO(ART,DESCR,VARCHAR,VARCHAR,30)");
    EXPECT_EQ(tipo.Risultato.verifica, "TestTipoCampo=DESCR,VARCHAR(20),VARCHAR(30)");

    TWTipoCamChForm chiave(db, "DEMO", p);
    chiave.ComboTabella->setCurrentIndex(chiave.ComboTabella->findText("CLIENTI"));
    // CLIENTI is refused as soon as it is chosen, before any OK.
    EXPECT_EQ(p.messages().last(),
              "warning: Per la tabella CLIENTI non è possibile  modificare il tipo di un campo chiave");
    chiave.ComboTabella->setCurrentIndex(chiave.ComboTabella->findText("ART"));
    ASSERT_EQ(chiave.ComboCampo->count(), 1);
    chiave.ComboCampo->setCurrentIndex(0);
    chiave.EditEstensione->setText("12");
    chiave.OkClick();
    EXPECT_EQ(chiave.Risultato.tipo, "ModTCampoCh");
    EXPECT_EQ(chiave.Risultato.verifica, "TestTipoCampo=COD,VARCHAR(10),VARCHAR(12)");

    TWModPosCampoForm pos(db, "DEMO", p);
    // Here the caption has no "Ditta:" before the company name.
    EXPECT_EQ(pos.windowTitle(), "Modifica posizione campo DEMO");
    // OK with no table is refused; moving QTA to its current position 3 is refused next.
    pos.OkClick();
    EXPECT_EQ(p.messages().last(), "warning: Attenzione: selezionare una tabella");
    pos.ComboTabella->setCurrentIndex(pos.ComboTabella->findText("ART"));
    pos.ComboCampo->setCurrentIndex(pos.ComboCampo->findText("QTA"));
    pos.SpinPosizione->setValue(3);
    pos.OkClick();
    EXPECT_EQ(p.messages().last(), "warning: Attenzione: il campo QTA è già nella posizione 3");
    pos.SpinPosizione->setValue(1);
    pos.OkClick();
    // The verification records table, field, old position 3 and new position 1.
    EXPECT_EQ(pos.Risultato.verifica, "TestPosizioneCampo=ART,QTA,3,1");

    TWModChiaveForm k(db, "DEMO", p);
    k.ComboTabella->setCurrentIndex(k.ComboTabella->findText("ART"));
    // OK with an empty list is refused, and COD added a second time is refused.
    k.OkClick();
    EXPECT_EQ(p.messages().last(), "warning: Si prega di aggiungere dei campi alla lista");
    k.ComboCampo->setCurrentIndex(k.ComboCampo->findText("COD"));
    k.ButtonAggiungi->click();
    k.ButtonAggiungi->click();
    EXPECT_EQ(p.messages().last(), "warning: Il campo COD è fa già parte della lista dei campi che "
                                   "faranno parte della chiave");
    k.ComboCampo->setCurrentIndex(k.ComboCampo->findText("QTA"));
    k.ButtonAggiungi->click();
    k.OkClick();
    // COD and QTA together become the new key through a PROCEDURAVKS call.
    EXPECT_EQ(k.Risultato.sql, "PROCEDURAVKS\rMODIFICACHIAVE(ART,COD,QTA)");

    TWDelGenForm gen(db, "DEMO", p);
    // The removal combo is expected to list GEN_ART alone.
    EXPECT_EQ(gen.ComboSecondo->count(), 1);
    EXPECT_EQ(gen.ComboSecondo->itemText(0), "GEN_ART");
}

}  // namespace
