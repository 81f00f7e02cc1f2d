/*
 * Builds the window that drops the TMP_ tables on top of a CancellazioneTabelleTmp object made
 * from the session's database and the prompter. The window also serves as that object's Progress:
 * procedi receives it, reports the percent through setPercent, asks stopRequested whether to stop,
 * and calls back once per table through setSuTabella. The total is counted at construction and
 * again after each run. Events are processed during the run, at most every 50 ms from the
 * per-table callback but at once on every stop check, so the buttons and the close checks keep
 * answering while procedi is still on the stack.
 */
#include "ui/maintenance/TCancellaTabelleTmpForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/maintenance/CancellazioneTabelleTmp.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "ui/common/SegnaliWorkbench.h"
#include "ui/maintenance/ApriConSessione.h"

namespace qg {

namespace {
// Smallest gap between two event passes started by the per-table callback. For example, with the
// last pass at 0 ms, callbacks at 20 ms and 60 ms process events only at 60 ms.
constexpr int kIntervalloEventiMs = 50;
}

TCancellaTabelleTmpForm::TCancellaTabelleTmpForm(TTabForm& sessione, Prompter& prompter,
                                                 QWidget* parent)
    : QDialog(parent),
      cancellazione_(std::make_unique<CancellazioneTabelleTmp>(sessione.IBDatabase1(), prompter)) {
    setWindowTitle(QStringLiteral("Cancellazione tabelle TMP - Ditta: ") + sessione.NomeProgetto);
    auto* layout = new QVBoxLayout(this);
    auto* totale = new QHBoxLayout;
    totale->addWidget(new QLabel(QStringLiteral("Totale tabella TMP_ presenti nel database:"), this));
    LabelTotale = new QLabel(QStringLiteral("0"), this);
    LabelTotale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelTotale->setMinimumWidth(60);
    totale->addWidget(LabelTotale);
    totale->addStretch();
    layout->addLayout(totale);

    GroupAvanzamento = new QGroupBox(this);
    auto* g = new QGridLayout(GroupAvanzamento);
    ProgressBar1 = new QProgressBar(GroupAvanzamento);
    ProgressBar1->setRange(0, 100);
    LabelNumero = new QLabel(QStringLiteral("0"), GroupAvanzamento);
    LabelTabella = new QLabel(GroupAvanzamento);
    g->addWidget(ProgressBar1, 0, 0, 1, 2);
    g->addWidget(LabelNumero, 1, 0);
    g->addWidget(LabelTabella, 1, 1);
    // Hidden outside a run; ProcediClick shows it only for the duration of procedi.
    GroupAvanzamento->hide();
    layout->addWidget(GroupAvanzamento);

    auto* bottoni = new QHBoxLayout;
    ButtonProcedi = new QPushButton(QStringLiteral("Procedi a cancellazione tabelle TMP_"), this);
    ButtonFerma = new QPushButton(QStringLiteral("Ferma elaborazione"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {ButtonProcedi, ButtonFerma, ButtonChiudi}) {
        // With auto-default off, none of the three buttons becomes the dialog's default, so
        // pressing Enter does not start or stop a run.
        b->setAutoDefault(false);
        bottoni->addWidget(b);
    }
    layout->addLayout(bottoni);
    setMinimumWidth(460);

    connect(ButtonProcedi, &QPushButton::clicked, this, &TCancellaTabelleTmpForm::ProcediClick);
    connect(ButtonFerma, &QPushButton::clicked, this, &TCancellaTabelleTmpForm::FermaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TCancellaTabelleTmpForm::close);
    // Each table handled shows its running number and its name, then gives queued events a chance
    // to run, subject to the 50 ms gap.
    cancellazione_->setSuTabella([this](int numero, const QString& tabella) {
        LabelNumero->setText(CancellazioneTabelleTmp::formatoConteggio(numero));
        LabelTabella->setText(tabella);
        elaboraEventi();
    });
    // Started here so that callbacks within 50 ms of construction skip event processing, like any
    // other callback that comes too soon.
    ultimiEventi_.start();
    Conta();
}

TCancellaTabelleTmpForm::~TCancellaTabelleTmpForm() = default;

void TCancellaTabelleTmpForm::Conta() {
    const qint64 n = cancellazione_->conta();
    // A negative result from conta is shown as 0.
    LabelTotale->setText(CancellazioneTabelleTmp::formatoConteggio(std::max<qint64>(n, 0)));
}

void TCancellaTabelleTmpForm::ProcediClick() {
    // This branch can be reached because events are processed inside a running procedi, so a
    // second click arrives nested in the first run; the progress widgets are left as the outer run
    // has them.
    if (cancellazione_->inCorso()) {
        cancellazione_->procedi(*this);  // says that a run is active
        return;
    }
    ProgressBar1->setValue(0);
    GroupAvanzamento->show();
    // Runs synchronously, with this window as its Progress; the widgets are reset only after it
    // returns.
    cancellazione_->procedi(*this);
    GroupAvanzamento->hide();
    LabelNumero->setText(QStringLiteral("0"));
    LabelTabella->clear();
    // Counts again, so the total shows the tables that remain after the run.
    Conta();
}

// Delivered during a run only through the event passes made by the callback and by stopRequested.
void TCancellaTabelleTmpForm::FermaClick() { cancellazione_->ferma(); }

void TCancellaTabelleTmpForm::setPercent(int percent) {
    // Clamped to the bar's range: 130 shows 100, and -5 shows 0.
    ProgressBar1->setValue(qBound(0, percent, 100));
}

bool TCancellaTabelleTmpForm::stopRequested() {
    // The stop is the tool's own flag, set by "Ferma elaborazione" while events run.
    ultimiEventi_.invalidate();
    elaboraEventi();
    // The answer comes from SegnaliWorkbench and is read after the events have run.
    return SegnaliWorkbench::interruzione();
}

void TCancellaTabelleTmpForm::elaboraEventi() {
    // Skips the pass only when the timer is valid and less than 50 ms have passed; after
    // invalidate() the pass always runs.
    if (ultimiEventi_.isValid() && ultimiEventi_.elapsed() < kIntervalloEventiMs) return;
    QCoreApplication::processEvents();
    // Restarting also makes an invalidated timer valid again.
    ultimiEventi_.restart();
}

void TCancellaTabelleTmpForm::closeEvent(QCloseEvent* e) {
    // Refused while the tool says it cannot close; Chiudi reaches this too, since it calls
    // close().
    if (!cancellazione_->puoChiudere()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TCancellaTabelleTmpForm::reject() {
    // Escape comes here; it is blocked under the same condition, with no message.
    if (cancellazione_->puoChiudere()) QDialog::reject();
}

// The opener's result is discarded; a failed connection just opens nothing.
void ApriEliminaTabelleTmp(ContestoStrumento& c) { ApriConSessione<TCancellaTabelleTmpForm>(c); }

}  // namespace qg
