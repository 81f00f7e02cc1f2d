// "Import BDE" offscreen: captions, enabled commands, a record whose stored folder goes
// through [PercorsiLinux], its previews and an import.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "../../core/common/QtPrinters.h"
#include "../common/SessioneDemo.h"
#include "../common/UiTestApp.h"
#include "core/common/Formats.h"
#include "core/impexp/RegistroBde.h"
#include "core/session/TTabForm.h"
#include "paradox/ArtTable.h"
#include "support/ScriptedPrompter.h"
#include "ui/impexp/TImportPXForm.h"

using namespace qg;
using Answer = qg::Prompter::Answer;

namespace {

TEST(ImportPXFormTest, RegisterPreviewsAndImportThroughAMappedFolder) {
    qgtest::uiApp();
    test::ScriptedPrompter p;
    qgtest::SessioneDemo demo{p};
    ASSERT_TRUE(demo.connessa);
    // The folder name has a space in it; the register stores it in capitals.
    const QString px = demo.root + "/dati/Tabelle BDE";
    QDir().mkpath(px);
    pxtest::makeArt(px.toStdString(), pxtest::artRows(0), "ART.DB");
    // The register keeps Windows folders: P: stands for the data folder here.
    qgtest::SessioneDemo::scrivi(demo.root + "/windows/quadrel.ini",
                                 "[DEMO]\r\nArchivio=" + demo.root.toUtf8() +
                                     "/dati/archivio.fdb\r\n[PercorsiLinux]\r\nP:=" +
                                     demo.root.toUtf8() + "/dati\r\n");
    // A new session replaces the demo's after the ini is written, and it has to connect again.
    demo.sessione = std::make_unique<TTabForm>(demo.root + "/avvio/", demo.root + "/programma", p);
    ASSERT_TRUE(demo.sessione->ConnettiDatabase());

    TImportPXForm f(nullptr, *demo.sessione, p);
    EXPECT_EQ(f.windowTitle(), "Importazione Tabelle BDE - Ditta " + demo.sessione->NomeProgetto);
    EXPECT_EQ(f.CheckBoxAggiungiId->text(), "Aggiungi ID (chiave)");
    EXPECT_EQ(f.CheckBoxIndici->text(), "Crea indici secondari");
    for (auto [b, testo] : {std::pair{f.ButtonNuovo, "Nuovo"}, {f.ButtonElimina, "Elimina"},
                            {f.ButtonEliminaFdb, "Elimina FDB"}, {f.ButtonImporta, "Importa"},
                            {f.ButtonAcqDati, "Acq. Dati"}, {f.ButtonChiudi, "Chiudi"}})
        EXPECT_EQ(b->text(), testo);
    // An empty register: only "Nuovo" and "Chiudi".
    EXPECT_TRUE(f.ButtonNuovo->isEnabled());
    // With an empty register, Importa and Elimina are off and the progress bar is hidden.
    EXPECT_FALSE(f.ButtonImporta->isEnabled());
    EXPECT_FALSE(f.ButtonElimina->isEnabled());
    EXPECT_TRUE(f.ProgressBar1->isHidden());

    RegistroBde registro(demo.sessione->IBDatabase1());
    // The stored folder goes through the P: mapping, and the preview at 630 is expected to read
    // all 3 rows even though the case of the path and of "art.db" differs from what was created at
    // 598 and 600.
    const int id = registro.aggiungi("ART", "art.db", "P:\\TABELLE BDE\\");
    f.Riapri(id);
    EXPECT_EQ(f.EditID->text(), QString::number(id));
    EXPECT_EQ(f.EditTabellaBde->text(), "art.db");
    EXPECT_EQ(f.LabelCartellaBde->text(), "P:\\TABELLE BDE\\");
    // A record not yet imported shows "DA ACQUISIRE" and an empty FDB grid.
    EXPECT_EQ(f.EditStato->text(), "DA ACQUISIRE");
    EXPECT_EQ(f.GridBde->rowCount(), 3);
    EXPECT_EQ(f.GridBde->horizontalHeaderItem(0)->text(), "CODICE");
    EXPECT_EQ(f.GridFdb->rowCount(), 0);
    EXPECT_TRUE(f.ButtonImporta->isEnabled());

    f.CheckBoxIndici->setChecked(true);
    p.clearTranscript();  // the company database's creation
    p.answer(Answer::Yes);
    // One Yes confirms; the info message reports the 3 records imported.
    f.ButtonImporta->click();
    EXPECT_EQ(p.messages(), (QStringList{"question: Confermare l'importazione?",
                                         "info: Importazione completata\nRecord importati: 3"}));
    // After the import the status is "PRESENTE", the date is today's, both grids are filled and
    // the register lists one record.
    EXPECT_EQ(f.EditStato->text(), "PRESENTE");
    EXPECT_EQ(f.EditData->text(), Formats::formatDate(QDate::currentDate()));
    EXPECT_EQ(f.GridFdb->rowCount(), 3);
    EXPECT_EQ(f.GridRegistro->rowCount(), 1);
    EXPECT_TRUE(f.ProgressBar1->isHidden());
    EXPECT_TRUE(f.ButtonNuovo->isEnabled());
    p.clearTranscript();

    // Deleting is refused while the FDB version is present.
    f.ButtonElimina->click();
    EXPECT_EQ(p.messages(), QStringList{"info: Non è possibile cancellare una importazione se la "
                                        "versione FDB è presente"});
}

}  // namespace
