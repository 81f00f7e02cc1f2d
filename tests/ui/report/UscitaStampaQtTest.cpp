// The print with windows: the options step chooses the destination or cancels the
// print; the preview shows the pages handed over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "../common/UiTestApp.h"
#include "report/ReportTestSupport.h"
#include "report/StampaQuery.h"
#include "support/ScriptedPrompter.h"
#include "ui/report/TAnteprimaForm.h"
#include "ui/report/UscitaStampaQt.h"

using namespace qg;

namespace {

// Runs `act` on the next modal dialog of type D as soon as it shows.
template <class D = QDialog>
void quandoModale(std::function<void(D*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

}  // namespace

TEST(UscitaStampaQt, OptionsStepThenPreview) {
    qgtest::uiApp();
    QTemporaryDir dir;
    SorgenteStampaMemoria s({qgtest::campo("CODICE", 8)}, {{"A"}, {"B"}});
    OpzioniStampaQuery o;
    o.cartellaLavoro = dir.filePath("lavoro");
    test::ScriptedPrompter prompter;
    UscitaStampaQt uscita;
    StampaQuery stampa(prompter, uscita);

    QString titolo;
    quandoModale<QDialog>([&titolo](QDialog* d) {
        titolo = d->windowTitle();
        d->reject();
    });
    EXPECT_FALSE(stampa.stampa(s, o));
    EXPECT_EQ(titolo, "Configurazione parametri di stampa");

    int pagine = 0;
    quandoModale<QDialog>([&pagine](QDialog* d) {
        d->findChildren<QRadioButton*>().at(0)->setChecked(true);  // "Anteprima"
        quandoModale<TAnteprimaForm>([&pagine](TAnteprimaForm* anteprima) {
            pagine = anteprima->numeroPagine();
            anteprima->accept();
        });
        d->accept();
    });
    EXPECT_TRUE(stampa.stampa(s, o));
    EXPECT_EQ(pagine, 1);
    EXPECT_EQ(uscita.destinazione(), UscitaStampaQt::Destinazione::Anteprima);
}
