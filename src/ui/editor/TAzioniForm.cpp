/*
 * Builds the dialog that edits and runs a list of field actions on the editor's table, and it also
 * receives the progress of that run. The constructor fills both field boxes from the editor's
 * visible columns. It makes one radio button per AzioniTabella description, and each button's id
 * equals that description's index; azioneScelta passes this id to AzioniTabella. Aggiungi, Elimina
 * and Carica change the list held in the owned AzioniTabella, and the summary grid is then redrawn
 * from its rows. Esegui clears the log and bar and passes the dialog itself to
 * AzioniTabella::esegui, which reports back through setPercent and log.
 */
#include "ui/editor/TAzioniForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/editor/AzioniTabella.h"
#include "core/editor/EditorTabella.h"
#include "fb/Dataset.h"

namespace qg {

TAzioniForm::TAzioniForm(EditorTabella& editor, QWidget* parent)
    : QDialog(parent), editor_(&editor), azioni_(std::make_unique<AzioniTabella>(editor)) {
    setWindowTitle(QStringLiteral("Azioni"));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    ComboCampo1 = new QComboBox(this);
    ComboCampo2 = new QComboBox(this);
    // The list starts with an empty entry, so index 0 of each field box means "no field". When no
    // table is open, only that entry is offered.
    QStringList campi{QString()};
    // colonneVisibili yields indexes into fieldDefs, so the names appear in the grid's visible
    // column order rather than in the table's field order.
    if (editor.haTabella())
        for (int c : editor.colonneVisibili())
            campi << QString::fromStdString(editor.dataset().fieldDefs()[size_t(c)].name);
    ComboCampo1->addItems(campi);
    ComboCampo2->addItems(campi);
    EditVal1 = new QLineEdit(this);
    EditVal2 = new QLineEdit(this);
    // Each value is limited to 256 characters at input time.
    EditVal1->setMaxLength(256);
    EditVal2->setMaxLength(256);
    ComboMaiuscole = new QComboBox(this);
    // Index 1 is "Si", and AggiungiClick reads the case-sensitive flag as currentIndex() == 1.
    ComboMaiuscole->addItems({QStringLiteral("No"), QStringLiteral("Si")});
    f->addRow(QStringLiteral("Campo 1"), ComboCampo1);
    f->addRow(QStringLiteral("Campo 2"), ComboCampo2);
    f->addRow(QStringLiteral("Valore 1"), EditVal1);
    f->addRow(QStringLiteral("Valore 2"), EditVal2);
    f->addRow(QStringLiteral("Sensibile a Maiusc./Minusc."), ComboMaiuscole);
    l->addLayout(f);
    RadioAzioni = new QGroupBox(QStringLiteral("Azioni"), this);
    auto* ra = new QVBoxLayout(RadioAzioni);
    gruppo_ = new QButtonGroup(this);
    const QStringList testi = AzioniTabella::descrizioni();
    for (int i = 0; i < testi.size(); ++i) {
        auto* b = new QRadioButton(testi[i], RadioAzioni);
        // The id is the description's index, so checkedId() gives the action number directly, with
        // no lookup.
        gruppo_->addButton(b, i);
        ra->addWidget(b);
        Azioni << b;
    }
    // With the first action checked, azioneScelta starts at 0 rather than -1, which is what
    // checkedId() returns when no button is checked.
    Azioni.first()->setChecked(true);
    l->addWidget(RadioAzioni);
    auto* r = new QHBoxLayout;
    ButtonAggiungi = new QPushButton(QStringLiteral("Aggiungi"), this);
    ButtonElimina = new QPushButton(QStringLiteral("Elimina"), this);
    ButtonSalva = new QPushButton(QStringLiteral("Salva"), this);
    ButtonCarica = new QPushButton(QStringLiteral("Carica"), this);
    ButtonEsegui = new QPushButton(QStringLiteral("Esegui"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {ButtonAggiungi, ButtonElimina, ButtonSalva, ButtonCarica, ButtonEsegui, ButtonChiudi})
        r->addWidget(b);
    l->addLayout(r);
    l->addWidget(new QLabel(QStringLiteral("Riepilogo Azioni"), this));
    // The grid has eight fixed columns, filled from left to right by mostraRiepilogo with the
    // strings that AzioniTabella::campiRiga returns for each row.
    GridRiepilogo = new QTableWidget(0, 8, this);
    GridRiepilogo->setHorizontalHeaderLabels({"NRIGA", "AZIONE", "DESCRIZIONE", "CAMPO1", "CAMPO2", "VALORE1",
                                              "VALORE2", "CS"});
    // The summary is display only; rows change only through the buttons.
    GridRiepilogo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRiepilogo->verticalHeader()->hide();
    l->addWidget(GridRiepilogo, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    l->addWidget(ProgressBar1);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setReadOnly(true);
    l->addWidget(MemoLog, 1);

    connect(ButtonAggiungi, &QPushButton::clicked, this, &TAzioniForm::AggiungiClick);
    connect(ButtonElimina, &QPushButton::clicked, this, &TAzioniForm::EliminaClick);
    connect(ButtonSalva, &QPushButton::clicked, this, &TAzioniForm::SalvaClick);
    connect(ButtonCarica, &QPushButton::clicked, this, &TAzioniForm::CaricaClick);
    connect(ButtonEsegui, &QPushButton::clicked, this, &TAzioniForm::EseguiClick);
    // Chiudi accepts the dialog; the caller then refreshes its grid.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    resize(720, 720);
}

TAzioniForm::~TAzioniForm() = default;

int TAzioniForm::azioneScelta() const { return gruppo_->checkedId(); }

// Rebuilds the grid from scratch. Resetting to zero rows first keeps it in step after a removal or
// a reload, and each action row then gets one cell per string from campiRiga.
void TAzioniForm::mostraRiepilogo() {
    GridRiepilogo->setRowCount(0);
    for (const auto& a : azioni_->righe()) {
        const int r = GridRiepilogo->rowCount();
        GridRiepilogo->insertRow(r);
        const QStringList campi = AzioniTabella::campiRiga(a);
        for (int c = 0; c < campi.size(); ++c) GridRiepilogo->setItem(r, c, new QTableWidgetItem(campi[c]));
    }
}

void TAzioniForm::AggiungiClick() {
    // The field texts are the combo texts, so an empty string stands for "no field". The grid is
    // redrawn only when aggiungi reports that it accepted the row.
    if (azioni_->aggiungi(azioneScelta(), ComboCampo1->currentText(), ComboCampo2->currentText(),
                          EditVal1->text(), EditVal2->text(), ComboMaiuscole->currentIndex() == 1))
        mostraRiepilogo();
}

void TAzioniForm::EliminaClick() {
    // Nothing is redrawn when eliminaUltima removes no row.
    if (azioni_->eliminaUltima()) mostraRiepilogo();
}

void TAzioniForm::SalvaClick() {
    QString file;
    // Cancelling the file chooser leaves the list untouched.
    if (!editor_->prompter().chooseSaveFile(QStringLiteral("Salva"), QStringLiteral("Testo (*.txt);;Tutti (*)"),
                                            file))
        return;
    azioni_->salva(file);
}

void TAzioniForm::CaricaClick() {
    QString file;
    if (!editor_->prompter().chooseOpenFile(QStringLiteral("Carica"), QStringLiteral("Testo (*.txt);;Tutti (*)"),
                                            file))
        return;
    azioni_->carica(file);
    // The grid is redrawn after every load, whatever carica did with the file.
    mostraRiepilogo();
}

void TAzioniForm::EseguiClick() {
    // The log and bar are reset so they show only this run.
    MemoLog->clear();
    ProgressBar1->setValue(0);
    // The run is synchronous: it returns only when the whole action list has been applied.
    azioni_->esegui(*this);
}

void TAzioniForm::setPercent(int percent) {
    ProgressBar1->setValue(percent);
    // Events are pumped on the first call, while the timer is not yet started, and then at most
    // once every 50 ms, so the bar and log repaint without processEvents running on each update.
    // For example, updates 10 ms apart pump on about every fifth call.
    if (!eventi_.isValid() || eventi_.elapsed() >= 50) {
        QApplication::processEvents();
        eventi_.restart();
    }
}

void TAzioniForm::log(const QString& line) { MemoLog->appendPlainText(line); }

// Always reports that no stop was requested, so a run started by Esegui goes to its end.
bool TAzioniForm::stopRequested() { return false; }

}  // namespace qg
