// The main window: caption, menu, the function keys, the closing-state protocol
// and the consents asked before a tool whose table is missing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Statement.h"
#include "support/ScriptedPrompter.h"
#include "ui/app/AppFixture.h"
#include "ui/app/TBaseMainForm.h"
#include "ui/app/TSelDittaForm.h"
#include "ui/app/TStatusForm.h"
#include "ui/query/TIBLQueryForm.h"
#include "ui/storico/TIBQGenForm.h"

using qg::Prompter;
using qg::TBaseMainForm;
using qg::test::ScriptedPrompter;

namespace {

// Each test gets the company from DittaSuDisco plus a ScriptedPrompter through which the window
// sends all its messages. The windows are locals of the test bodies, so they are destroyed before
// p.
class MainForm : public qgtest::DittaSuDisco {
protected:
    std::unique_ptr<TBaseMainForm> apri() {
        // The window is given p's address, so p must outlive it. The window is shown, so
        // visibility checks hold.
        auto w = std::make_unique<TBaseMainForm>(TBaseMainForm::Avvio{root, root, &p});
        w->show();
        return w;
    }
    ScriptedPrompter p;
};

TEST_F(MainForm, CaptionHintAndMenu) {
    auto w = apri();
    // "Beta" comes from the ditta.cfg that SetUp writes.
    EXPECT_EQ(w->windowTitle(), "Progetto Query Generica - Ditta: Beta");
    EXPECT_EQ(w->LabelF12->text(), "      F9 - Cambio ditta");
    EXPECT_TRUE(w->LabelF12->isVisible());
    EXPECT_TRUE(w->LabelF12->font().bold());
    EXPECT_TRUE(w->sessione()->IBDatabase1().connected());
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
    // The closing-state option is off: no timer, no state file.
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_FALSE(QFile::exists(root + "bin/stato/STATO.TXT"));

    QStringList menu;
    for (QAction* a : w->menuBar()->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Sistema", "&Query", "Manutenzioni", "Elaborazioni",
                                 "Impostazioni", "&Info"}));
    struct Voce {
        const char* nome;
        const char* testo;
        bool attiva;
    };
    // No opener function is given in Avvio here, and every entry in this table is expected to be
    // enabled and visible. Compare AnEntryAsksItsConsentThenOpensItsToolOnTheSession, where an
    // entry without an opener is disabled.
    const Voce voci[] = {
        {"ArchivioInterbase1", "Archivio Interbase", true},
        {"DirectoryTabelletemporanee1", "Directory Tabelle Temporanee", true},
        {"Status1", "Status", true},
        {"Esci1", "Esci", true},
        {"StoricoQuery1", "Storico Query", true},
        {"QueryGenerica1", "&Query Generica", true},
        {"ImportBDE1", "Import BDE", true},
        {"EditaTabelle1", "Edita Tabelle", true},
        {"ManutDB01", "ManutDB 0", true},
        {"ManutDB11", "ManutDB 1", true},
        {"ManutDB21", "ManutDB 2", true},
        {"SQL1", "SQL", true},
        {"ImportTabelle1", "Import Tabelle", true},
        {"Manutenzionespeciali1", "Manutenzione speciali", true},
        {"ComparazioneTabelle1", "Comparazione Tabelle", true},
        {"ImportExport1", "Import / Export", true},
        {"Archiviazione1", "Archiviazione", true},
        {"Conversioni1", "Conversioni", true},
        {"ImportCSV1", "Import CSV", true},
        {"AggiornamentidaFDBaBDE1", "Aggiornamenti da FDB a BDE", true},
        {"AggiornamentidaFDBaFDB1", "Aggiornamenti da FDB a FDB", true},
        {"TravasoTabelle1", "Travaso Tabelle", true},
        {"TravasoGeneratori1", "Travaso Generatori", true},
        {"EliminatabelleTMP1", "Elimina tabelle TMP", true},
        {"Ricalcolaselettivitindici1", "Ricalcola selettività indici", true},
        {"Sincrodatabase1", "Sincro database", true},
        {"Classificazioni11", "Classificazioni 1", true},
        {"Classificazione21", "Classificazione 2", true},
        {"Informazioni1", "&Informazioni", true},
        {"Help1", "Help", true},
    };
    for (const Voce& v : voci) {
        QAction* a = w->voce(v.nome);
        ASSERT_NE(a, nullptr) << v.nome;
        EXPECT_EQ(a->text(), QString::fromUtf8(v.testo)) << v.nome;
        EXPECT_EQ(a->isEnabled(), v.attiva) << v.nome;
        EXPECT_TRUE(a->isVisible()) << v.nome;
    }
    // The entry exists and has its text, but it is hidden.
    QAction* nascosta = w->voce("ImportCSVcontatore1");
    ASSERT_NE(nascosta, nullptr);
    EXPECT_EQ(nascosta->text(), "Import CSV contatore");
    EXPECT_FALSE(nascosta->isVisible());
}

// NOMIDIT.DB holds Gamma, Alfa, Beta in that physical order, yet F12 steps by name. From Beta it
// goes to Gamma, then wraps to Alfa. After F12 the caption is expected with a lowercase
// "generica". ditta.cfg is rewritten ending in CR LF.
TEST_F(MainForm, F12MovesToTheNextCompanyAndWraps) {
    auto w = apri();
    // A new session would not carry this marker, so its presence shows whether the session was
    // rebuilt.
    w->sessione()->DirectoryLavoro = "segno";  // tells the old session from a new one
    QTest::keyClick(w.get(), Qt::Key_F12);
    EXPECT_EQ(w->windowTitle(), "Progetto Query generica - Ditta: Gamma");
    EXPECT_EQ(leggi("ditta.cfg"), "Gamma\r\n");
    EXPECT_NE(w->sessione()->DirectoryLavoro, "segno");
    EXPECT_EQ(w->sessione()->NomeProgetto, "Gamma");
    EXPECT_TRUE(w->sessione()->IBDatabase1().connected());
    QTest::keyClick(w.get(), Qt::Key_F12);  // Gamma is the last by name
    EXPECT_EQ(w->windowTitle(), "Progetto Query generica - Ditta: Alfa");
    EXPECT_EQ(leggi("ditta.cfg"), "Alfa\r\n");
}

// Zeta has a section in quadrel.ini but no row in NOMIDIT.DB, so F12 finds no next company. The
// session and the "\n"-ended file stay as they were.
TEST_F(MainForm, F12OnACompanyOutsideTheListChangesNothing) {
    scrivi("ditta.cfg", "Zeta\n");
    auto w = apri();
    w->sessione()->DirectoryLavoro = "segno";
    QTest::keyClick(w.get(), Qt::Key_F12);
    EXPECT_EQ(w->windowTitle(), "Progetto Query Generica - Ditta: Zeta");
    EXPECT_EQ(w->sessione()->DirectoryLavoro, "segno");  // same session
    EXPECT_EQ(leggi("ditta.cfg"), "Zeta\n");
}

TEST_F(MainForm, F9ChangesCompanyThroughTheListOnce) {
    auto w = apri();
    int chiamate = 0;
    // Replacing sceltaDitta avoids a real dialog. Inside it, the test checks the busy label and
    // the static flag, and presses F9 again. chiamate staying at 1 shows that the nested press did
    // nothing.
    w->sceltaDitta = [&](std::unique_ptr<qg::TTabForm>& s) -> std::optional<QString> {
        ++chiamate;
        EXPECT_EQ(s->NomeProgetto, "Beta");
        EXPECT_EQ(w->LabelF12->text(), "Operazione in corso...");
        EXPECT_TRUE(TBaseMainForm::cambioDittaInCorso());
        QTest::keyClick(w.get(), Qt::Key_F9);  // ignored while a change runs
        return QString("Alfa");
    };
    QTest::keyClick(w.get(), Qt::Key_F9);
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(w->windowTitle(), "Progetto Query Generica - Ditta: Alfa");
    EXPECT_EQ(leggi("ditta.cfg"), "Alfa\r\n");
    EXPECT_EQ(w->LabelF12->text(), "      F9 - Cambio ditta");
    EXPECT_FALSE(TBaseMainForm::cambioDittaInCorso());
}

TEST_F(MainForm, F9WithTheSameCompanyOrCancelKeepsTheSession) {
    auto w = apri();
    w->sessione()->DirectoryLavoro = "segno";
    // The first pass picks the same company and the second cancels (nullopt). Both must keep the
    // session and leave the file's original "Beta\n" bytes.
    for (std::optional<QString> risposta : {std::optional<QString>("Beta"), std::optional<QString>()}) {
        w->sceltaDitta = [&](std::unique_ptr<qg::TTabForm>&) { return risposta; };
        QTest::keyClick(w.get(), Qt::Key_F9);
        EXPECT_EQ(w->sessione()->DirectoryLavoro, "segno");  // same session
        EXPECT_EQ(leggi("ditta.cfg"), "Beta\n");             // not rewritten
        EXPECT_EQ(w->LabelF12->text(), "      F9 - Cambio ditta");
    }
}

TEST_F(MainForm, F9WithDdeRebuildsTheSessionWithoutTheList) {
    // With AbilitaDDE=si, F9 must read ditta.cfg again, as another program left it. It must never
    // call sceltaDitta, and it does not rewrite the file, which keeps its "\n" ending.
    scriviImpostazioni("No", "[SelDittaDde]\r\nAbilitaDDE=si\r\n");
    auto w = apri();
    w->sceltaDitta = [](std::unique_ptr<qg::TTabForm>&) -> std::optional<QString> {
        ADD_FAILURE() << "the list must not be shown";
        return std::nullopt;
    };
    scrivi("ditta.cfg", "Gamma\n");  // another program changed the company
    QTest::keyClick(w.get(), Qt::Key_F9);
    EXPECT_EQ(w->windowTitle(), "Progetto Query Generica - Ditta: Gamma");
    EXPECT_EQ(leggi("ditta.cfg"), "Gamma\n");
}

TEST_F(MainForm, F9ShowsTheCompanyListAndEnterChooses) {
    auto w = apri();
    bool visto = false;
    // A zero timer fires inside the modal loop that F9 starts, so it finds the list dialog open.
    // Row 2 is Gamma, as the caption expected afterwards shows.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<qg::TSelDittaForm*>(QApplication::activeModalWidget());
        if (!f) return;
        visto = true;
        EXPECT_EQ(f->windowTitle(), "Selezione Ditta - Ditta: Beta");
        EXPECT_EQ(f->DittaScelta(), "Beta");
        f->ListBox1->setCurrentRow(2);
        QTest::keyClick(f->ListBox1, Qt::Key_Return);
    });
    // A safety net should the list never show: it dies with this test, so that it
    // cannot close another test's dialog later.
    QTimer rete;
    // The net is a local timer, destroyed when the test ends.
    rete.setSingleShot(true);
    QObject::connect(&rete, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<qg::TSelDittaForm*>(QApplication::activeModalWidget())) d->reject();
    });
    rete.start(5000);
    QTest::keyClick(w.get(), Qt::Key_F9);
    EXPECT_TRUE(visto);
    EXPECT_EQ(w->windowTitle(), "Progetto Query Generica - Ditta: Gamma");
    EXPECT_EQ(leggi("ditta.cfg"), "Gamma\r\n");
}

TEST_F(MainForm, F11WritesTheClosingStateOnlyWhenTheOptionIsOn) {
    {
        auto w = apri();
        QTest::keyClick(w.get(), Qt::Key_F11);  // no question: the option is off
        EXPECT_FALSE(QFile::exists(root + "bin/stato/STATO.TXT"));
    }
    scriviImpostazioni("Si");
    auto w = apri();
    // With the option on, opening the window writes APRITI and starts a timer of 1000 ms.
    EXPECT_EQ(leggi("bin/stato/STATO.TXT"), "APRITI");
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 1000);

    // Ctrl+F11 must not ask anything: with nothing queued, a question here would fail the test.
    QTest::keyClick(w.get(), Qt::Key_F11, Qt::ControlModifier);  // nothing
    p.answer(Prompter::Answer::Cancel);
    QTest::keyClick(w.get(), Qt::Key_F11);
    EXPECT_EQ(leggi("bin/stato/STATO.TXT"), "APRITI");
    p.answer(Prompter::Answer::Ok);
    QTest::keyClick(w.get(), Qt::Key_F11);
    EXPECT_EQ(leggi("bin/stato/STATO.TXT"), "CHIUDITI");
    EXPECT_EQ(p.messages(), (QStringList{"question: Confermare stato di chiusura",
                                         "question: Confermare stato di chiusura"}));
    // Calling Timer1Timer directly runs one tick at once. With CHIUDITI in the file, the tick
    // hides the window and drops the session.
    w->Timer1Timer();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->sessione(), nullptr);
}

TEST_F(MainForm, AClosingOrderRejectsTheOpenToolFirst) {
    scriviImpostazioni("Si");
    auto w = apri();
    QDialog strumento;
    // The zero timer writes the closing order while the tool's dialog is open. The 10 s net
    // accepts the dialog instead, so a missed order shows up as Accepted.
    QTimer::singleShot(0, [&] {
        QFile f(root + "bin/stato/STATO.TXT");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("CHIUDITI");
    });
    QTimer::singleShot(10000, &strumento, [&] { strumento.accept(); });  // safety net
    EXPECT_EQ(w->apriStrumento(strumento), QDialog::Rejected);
    EXPECT_FALSE(w->isVisible());
    EXPECT_NE(w->sessione(), nullptr);  // the tool's handler may still use it
}

// An entry opens its tool through the registry: enabled only with an opener, the
// row's consent asked at the click, then one call with the session context.
TEST_F(MainForm, AnEntryAsksItsConsentThenOpensItsToolOnTheSession) {
    // The opener registry returns a tool only for three names. Every other entry gets nullptr and
    // is disabled, as ManutDB01 is.
    QStringList aperti;
    const std::unique_ptr<qg::TTabForm>* slot = nullptr;
    std::unique_ptr<TBaseMainForm> w;
    w = std::make_unique<TBaseMainForm>(TBaseMainForm::Avvio{
        root, root, &p, [&](const QString& nome) -> qg::ApriStrumento {
            if (nome != "SQL1" && nome != "Sincrodatabase1" && nome != "Status1") return nullptr;
            // nome is captured by value, because the registry's own parameter ends with that call.
            return [&, nome](qg::ContestoStrumento& c) {
                aperti << nome;
                slot = &c.sessione;
                EXPECT_EQ(c.proprietario, w.get());
                EXPECT_EQ(&c.prompter, &p);
                QDialog d;
                // The dialog accepts itself from inside its own event loop. c.mostra must also
                // give it the main window as parent.
                QTimer::singleShot(0, &d, [&d] { d.accept(); });
                EXPECT_EQ(c.mostra(d), QDialog::Accepted);
                EXPECT_EQ(d.parent(), w.get());
            };
        }});
    EXPECT_TRUE(w->voce("SQL1")->isEnabled());
    EXPECT_TRUE(w->voce("Sincrodatabase1")->isEnabled());
    EXPECT_FALSE(w->voce("ManutDB01")->isEnabled());
    EXPECT_FALSE(w->apriVoce("ManutDB01"));
    EXPECT_TRUE(p.messages().isEmpty());

    // STOSQL is missing: C asks, and No opens nothing.
    p.answer(Prompter::Answer::No);
    w->voce("SQL1")->trigger();
    EXPECT_TRUE(aperti.isEmpty());
    p.answer(Prompter::Answer::Yes);
    w->voce("SQL1")->trigger();
    EXPECT_EQ(aperti, QStringList{"SQL1"});
    EXPECT_EQ(slot, &w->sessione());
    EXPECT_EQ(p.messages(),
              (QStringList{"question: Acconsenti alla creazione della tabella che archivia le "
                           "informazioni sulle esecuzioni SQL?",
                           "question: Acconsenti alla creazione della tabella che archivia le "
                           "informazioni sulle esecuzioni SQL?"}));
    // With the table there nothing is asked; an entry without consent never asks.
    {
        // This table's presence means the Sincro database entry must open without asking.
        // commitRetaining commits the table while the session's transaction stays open.
        fb::Statement st(w->sessione()->IBDatabase1());
        st.setSql("CREATE TABLE STOAGGSINCRODBFAST (ID INTEGER)");
        st.execute();
        w->sessione()->IBTransaction1().commitRetaining();
    }
    // Only the two openings that follow are checked for prompts.
    p.clearTranscript();
    EXPECT_TRUE(w->apriVoce("Sincrodatabase1"));
    EXPECT_TRUE(w->apriVoce("Status1"));
    EXPECT_EQ(aperti, (QStringList{"SQL1", "Sincrodatabase1", "Status1"}));
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
}

// "&Query Generica": the generation window on the session, then the query window on
// the chosen table with the session's company, folders and settings file.
TEST_F(MainForm, QueryGenericaOpensTheQueryWindowOnTheChosenTable) {
    {
        // CLIENTI is created through a separate attachment that is closed before the window opens.
        fb::Database db;
        db.setDatabaseName((root + "ditta.fdb").toStdString());
        db.setUser("SYSDBA");
        db.connect();
        fb::Statement st(db);
        st.setSql("CREATE TABLE CLIENTI (ID INTEGER)");
        st.execute();
        db.defaultTransaction().commit();
    }
    auto w = apri();
    std::optional<qg::AperturaQuery> apertura;
    bool generazione = false;
    // The outer timer runs inside the generation dialog's loop. The inner timer is queued before
    // the click, so it fires inside the query window that the click opens and reads its
    // AperturaQuery. When the click returns, the generation dialog is rejected.
    QTimer::singleShot(0, [&] {
        auto* g = qobject_cast<qg::TIBQGenForm*>(QApplication::activeModalWidget());
        if (!g) return;
        generazione = true;
        EXPECT_FALSE(g->modoStorico());
        g->EditTabella->setText("CLIENTI");
        QTimer::singleShot(0, [&] {
            if (auto* q = qobject_cast<qg::TIBLQueryForm*>(QApplication::activeModalWidget())) {
                apertura = q->apertura();
                static_cast<QDialog*>(q)->reject();
            }
        });
        g->ButtonGenera->click();
        static_cast<QDialog*>(g)->reject();
    });
    // Rejects any modal dialog still open after 10 s, so the test cannot hang.
    QTimer rete;  // should a window never show
    rete.setSingleShot(true);
    QObject::connect(&rete, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    rete.start(10000);
    w->voce("QueryGenerica1")->trigger();
    EXPECT_TRUE(generazione);
    ASSERT_TRUE(apertura.has_value());
    EXPECT_EQ(apertura->nomeProgetto, "Beta");
    EXPECT_EQ(apertura->directoryBin, root + "bin/");
    EXPECT_EQ(apertura->fileImpostazioni, root + "windows/quadrel.ini");
    EXPECT_FALSE(apertura->storico);
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join("\n").toStdString();
}

TEST_F(MainForm, ArchivioInterbaseAppendsGdbAndReconnects) {
    auto w = apri();
    // The chosen path has no extension. The session is expected to store "nuovo.GDB", create that
    // file and report its creation.
    p.path(root + "nuovo");
    w->ArchivioInterbase1Click();
    EXPECT_EQ(p.transcript().first().kind, "chooseOpenFile");
    EXPECT_EQ(p.transcript().first().detail, "Archivi Interbase (*.gdb *.fdb)");
    EXPECT_EQ(w->sessione()->Archivio, root + "nuovo.GDB");
    EXPECT_TRUE(leggi("windows/quadrel.ini").contains("Archivio=" + root.toUtf8() + "nuovo.GDB"));
    EXPECT_TRUE(w->sessione()->IBDatabase1().connected());
    EXPECT_EQ(p.messages().last(), "info: Effettuata creazione data base");
    EXPECT_TRUE(QFile::exists(root + "nuovo.GDB"));
}

TEST_F(MainForm, TemporaryTablesFolderIsStoredOnlyOnOk) {
    auto w = apri();
    // Returning nullopt means Cancel and must leave the session's folder as it was. A returned
    // path must be stored both in the session and in quadrel.ini.
    w->sceltaDirectoryTemp = [&](const QString& ditta, const QString& attuale) -> std::optional<QString> {
        EXPECT_EQ(ditta, "Beta");
        EXPECT_EQ(attuale, root + "temp/");
        return std::nullopt;
    };
    w->DirectoryTabelletemporanee1Click();
    EXPECT_EQ(w->sessione()->DirectoryTemp, root + "temp/");
    w->sceltaDirectoryTemp = [&](const QString&, const QString&) -> std::optional<QString> {
        return root + "altrove/";
    };
    w->DirectoryTabelletemporanee1Click();
    EXPECT_EQ(w->sessione()->DirectoryTemp, root + "altrove/");
    EXPECT_TRUE(leggi("windows/quadrel.ini")
                    .contains("Directory tabelle temporanee=" + root.toUtf8() + "altrove/"));
}

TEST_F(MainForm, StatusShowsTheDatabaseAndItsConnection) {
    auto w = apri();
    {
        // The first form is scoped so that it is destroyed before the connection changes.
        qg::TStatusForm f(w.get(), w->sessione());
        EXPECT_EQ(f.windowTitle(), "Status percorsi puntati - Ditta: Beta");
        EXPECT_EQ(f.LabelArchivio->text(), root + "ditta.fdb (Connesso)");
        EXPECT_EQ(f.LabelDirectoryTemp->text(), root + "temp/");
    }
    // After the disconnect, a new form must show the disconnected suffix.
    w->sessione()->IBDatabase1().disconnect();
    qg::TStatusForm f(w.get(), w->sessione());
    EXPECT_TRUE(f.LabelArchivio->text().endsWith(" (Non connesso)"));
}

}  // namespace
