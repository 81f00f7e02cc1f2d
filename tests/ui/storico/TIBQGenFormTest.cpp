// The query tables window on a real company database: quick mode keeps the database
// fixed under a chosen table, history mode refuses to close while editing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "../common/UiTestApp.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "ui/storico/TIBQGenForm.h"

using namespace qg;

namespace {

class QGenForm : public ::testing::Test {
protected:
    void SetUp() override {
        qgtest::uiApp();
        root = QString::fromStdString(dir.path().string());
        QDir().mkpath(root + "/windows");
        QDir().mkpath(root + "/avvio");
        QDir().mkpath(root + "/dati");
        qputenv("QUERYGEN_WINDIR", (root + "/windows/").toUtf8());
        scrivi(root + "/avvio/ditta.cfg", "DEMO\r\n");
        scrivi(root + "/windows/quadrel.ini",
               "[DEMO]\r\nArchivio=" + root.toUtf8() + "/dati/archivio.fdb\r\n");
        sessione = std::make_unique<TTabForm>(root + "/avvio/", root + "/programma", p);
        ASSERT_TRUE(sessione->ConnettiDatabase());
        fb::Statement st(sessione->IBDatabase1(), sessione->IBTransaction1());
        st.setSql("CREATE TABLE CLIENTI (ID INTEGER)");
        st.execute();
        sessione->IBTransaction1().commit();
        p.clearTranscript();
    }
    void TearDown() override {
        sessione->IBDatabase1().dropDatabase();
        qunsetenv("QUERYGEN_WINDIR");
    }
    static void scrivi(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    std::unique_ptr<TIBQGenForm> finestra(TIBQGenForm::Modo modo) {
        return std::make_unique<TIBQGenForm>(*sessione, p, 0, "DEMO", "", root + "/", root + "/",
                                             modo);
    }

    qgtest::TempDir dir;
    QString root;
    test::ScriptedPrompter p;
    std::unique_ptr<TTabForm> sessione;
};

TEST_F(QGenForm, QuickModeKeepsTheDatabaseUnderAChosenTable) {
    auto f = finestra(TIBQGenForm::Modo::Rapido);
    EXPECT_EQ(f->windowTitle(), "Query Generica - Ditta: DEMO");
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
    p.table("CLIENTI");
    f->ButtonTabella->click();
    EXPECT_EQ(f->EditTabella->text(), "CLIENTI");
    p.clearTranscript();
    EXPECT_FALSE(f->ButtonDatabase->isEnabled());
    EXPECT_TRUE(f->EditPercorso->isReadOnly());
    f->EditTabella->clear();
    EXPECT_TRUE(f->ButtonDatabase->isEnabled());
    EXPECT_FALSE(f->EditPercorso->isReadOnly());

    // The generate button hands the open table to the query window.
    QString aperta;
    f->ApriFinestraQuery = [&](TabellaDaInterrogare&, const AperturaFinestraQuery& a) {
        aperta = a.directory;
    };
    f->ButtonGenera->click();
    EXPECT_EQ(p.messages(),
              QStringList({"warning: Si prega di scegliere una tabella da interrogare"}));
    f->EditTabella->setText("CLIENTI");
    f->ButtonGenera->click();
    EXPECT_EQ(aperta, root + "/");
}

TEST_F(QGenForm, HistoryModeRefusesToCloseWhileEditing) {
    auto f = finestra(TIBQGenForm::Modo::Storico);
    ASSERT_TRUE(f->modoStorico());
    f->show();
    f->ButtonNuovo->click();
    EXPECT_EQ(f->EditCodice->text(), "1");
    EXPECT_TRUE(f->ButtonMemorizza->isEnabled());
    EXPECT_FALSE(f->close());
    EXPECT_EQ(
        p.messages().last(),
        "warning: E' necessario memorizzare o annullare le modifiche in corso prima di chiudere la "
        "finestra");
    f->EditTitolo->setText("Clienti");
    p.answer(Prompter::Answer::Yes);
    f->ButtonMemorizza->click();
    EXPECT_EQ(f->codiceCorrente(), 1);
    EXPECT_EQ(f->EditTitolo->text(), "Clienti");
    EXPECT_TRUE(f->close());
}

}  // namespace
