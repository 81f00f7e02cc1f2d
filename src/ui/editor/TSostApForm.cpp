/*
 * Runs EditorTabella::sostituisciAccenti with this dialog as its Progress sink. The editor reports
 * its percentage to the bar and each log line to the read-only memo. Elabora stays disabled for
 * the whole run, so clicks handled by processEvents cannot start the run a second time.
 */
#include "ui/editor/TSostApForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/editor/EditorTabella.h"

namespace qg {

TSostApForm::TSostApForm(EditorTabella& editor, QWidget* parent) : QDialog(parent), editor_(&editor) {
    setWindowTitle(QStringLiteral("Sostituzione Apici"));
    auto* l = new QVBoxLayout(this);
    LabelNote = new QLabel(QStringLiteral(
        "In tutti i campi di testo di tutti i record della tabella ogni apice (codice 39) viene "
        "sostituito con l'accento acuto (codice 180), così che la tabella funzioni con le istruzioni "
        "SQL."), this);
    LabelNote->setWordWrap(true);
    l->addWidget(LabelNote);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    l->addWidget(ProgressBar1);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setReadOnly(true);
    l->addWidget(MemoLog, 1);
    auto* r = new QHBoxLayout;
    ButtonElabora = new QPushButton(QStringLiteral("&Elabora"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    r->addStretch();
    r->addWidget(ButtonElabora);
    r->addWidget(ButtonChiudi);
    l->addLayout(r);
    connect(ButtonElabora, &QPushButton::clicked, this, &TSostApForm::ElaboraClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    resize(480, 360);
}

void TSostApForm::ElaboraClick() {
    ButtonElabora->setEnabled(false);
    editor_->sostituisciAccenti(*this);
    ButtonElabora->setEnabled(true);
}

void TSostApForm::setPercent(int percent) {
    ProgressBar1->setValue(percent);
    // Handles pending events at most once every 50 ms. The first call finds the timer not yet
    // started and runs processEvents. Later calls wait until 50 ms have passed, so a loop over
    // many rows does not spend its time on event processing.
    if (!eventi_.isValid() || eventi_.elapsed() >= 50) {
        QApplication::processEvents();
        eventi_.restart();
    }
}

void TSostApForm::log(const QString& line) { MemoLog->appendPlainText(line); }

// The run is never interrupted from this window.
bool TSostApForm::stopRequested() { return false; }

}  // namespace qg
