/*
 * Runs the "Travaso generatori" window: an origin and a destination database are opened on
 * connections of its own, and the generators of each are listed. Origin rows are chosen by double
 * click or F3, and the choice is a flag in each name cell. "Ribalta" hands the chosen names to
 * TravasoGeneratori::ribalta, and "Azzera gen. selezionati" hands them to azzeraSelezionati. Both
 * run synchronously with an Avanzamento that repaints its widgets directly and never asks to stop.
 * Values are fetched only while a side's "Mostra valore" box is ticked.
 */
#include "ui/transfer/TTravGenForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/PrompterSenzaScelte.h"
#include "core/session/DatabaseEsterno.h"
#include "core/session/TTabForm.h"
#include "core/transfer/ElenchiTravaso.h"
#include "core/transfer/TravasoGeneratori.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "ui/common/ContestoStrumento.h"

namespace qg {

namespace {

const QString kFiltro = QStringLiteral("Archivi Interbase (*.gdb *.fdb)");

// Silences DatabaseEsterno during opening; the window shows its own fixed error instead.
class PrompterMuto final : public PrompterSenzaScelte {
public:
    void info(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    Answer question(const QString&, Buttons) override { return Answer::No; }
};

// Read-only, single-row-selection grid with generator name and value columns.
QTableWidget* griglia(QWidget* owner) {
    auto* g = new QTableWidget(0, 2, owner);
    g->setHorizontalHeaderLabels({QStringLiteral("Generatore"), QStringLiteral("Valore")});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setColumnWidth(0, 200);
    return g;
}

}  // namespace

// No events are processed during the loops: the labels and the bar are repainted at
// each change.
class TTravGenForm::Avanzamento final : public Progress {
public:
    explicit Avanzamento(TTravGenForm& f) : f_(f) {}
    // Repainted by hand because no event loop runs while ribalta or azzeraSelezionati works.
    void setPercent(int p) override {
        f_.ProgressBar1->setValue(p);
        f_.ProgressBar1->repaint();
    }
    void log(const QString&) override {}
    void setStatus(const QString& testo) override {
        // Shows only the text between the first two double quotes. A status of `Generatore "ABC"
        // ...` shows ABC, and a status without quotes shows nothing.
        f_.LabelNome->setText(testo.section(u'"', 1, 1));
        f_.LabelNome->repaint();
    }
    // Never asks to stop, so these jobs run to their end once started.
    bool stopRequested() override { return false; }

private:
    TTravGenForm& f_;
};

TTravGenForm::TTravGenForm(QWidget* owner, TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("TravGenForm"));
    setWindowTitle(QStringLiteral("Travaso generatori - Ditta: ") + sessione.NomeProgetto);

    GroupBoxOrigine = new QGroupBox(QStringLiteral("Origine"), this);
    ButtonArchivioOrigine = new QPushButton(QStringLiteral("&1. Archivio"), GroupBoxOrigine);
    EditOrigine = new QLineEdit(GroupBoxOrigine);
    EditOrigine->setReadOnly(true);
    LabelOrigine = new QLabel(
        QStringLiteral("Tabelle da ribaltare (Doppio click o F3 per selezionare/deselezionare)"),
        GroupBoxOrigine);
    GridOrigine = griglia(GroupBoxOrigine);
    CheckBoxValoreOrigine = new QCheckBox(QStringLiteral("Mostra valore"), GroupBoxOrigine);
    ButtonAzzera = new QPushButton(QStringLiteral("Azzera gen. selezionati"), GroupBoxOrigine);
    auto* lo = new QGridLayout(GroupBoxOrigine);
    lo->addWidget(ButtonArchivioOrigine, 0, 0);
    lo->addWidget(EditOrigine, 0, 1);
    lo->addWidget(LabelOrigine, 1, 0, 1, 2);
    lo->addWidget(GridOrigine, 2, 0, 1, 2);
    lo->addWidget(CheckBoxValoreOrigine, 3, 0);
    lo->addWidget(ButtonAzzera, 3, 1);

    GroupBoxDestinazione = new QGroupBox(QStringLiteral("Destinazione"), this);
    ButtonArchivioDestinazione =
        new QPushButton(QStringLiteral("&2. Archivio"), GroupBoxDestinazione);
    EditDestinazione = new QLineEdit(GroupBoxDestinazione);
    EditDestinazione->setReadOnly(true);
    LabelDestinazione = new QLabel(QStringLiteral("Tabelle presenti"), GroupBoxDestinazione);
    GridDestinazione = griglia(GroupBoxDestinazione);
    CheckBoxValoreDestinazione = new QCheckBox(QStringLiteral("Mostra valore"), GroupBoxDestinazione);
    auto* ld = new QGridLayout(GroupBoxDestinazione);
    ld->addWidget(ButtonArchivioDestinazione, 0, 0);
    ld->addWidget(EditDestinazione, 0, 1);
    ld->addWidget(LabelDestinazione, 1, 0, 1, 2);
    ld->addWidget(GridDestinazione, 2, 0, 1, 2);
    ld->addWidget(CheckBoxValoreDestinazione, 3, 0);

    GroupBoxAvanzamento = new QGroupBox(QStringLiteral("Avanzamento elaborazione"), this);
    LabelRibaltamento = new QLabel(QStringLiteral("Ribaltamento tabella"), GroupBoxAvanzamento);
    LabelNome = new QLabel(GroupBoxAvanzamento);
    QFont grassetto = LabelNome->font();
    grassetto.setBold(true);
    LabelNome->setFont(grassetto);
    ProgressBar1 = new QProgressBar(GroupBoxAvanzamento);
    Label2 = new QLabel(GroupBoxAvanzamento);
    ProgressBar2 = new QProgressBar(GroupBoxAvanzamento);
    for (QProgressBar* b : {ProgressBar1, ProgressBar2}) b->setRange(0, 100);
    auto* la = new QGridLayout(GroupBoxAvanzamento);
    la->addWidget(LabelRibaltamento, 0, 0);
    la->addWidget(LabelNome, 0, 1);
    la->addWidget(ProgressBar1, 1, 0, 1, 2);
    la->addWidget(Label2, 2, 0, 1, 2);
    la->addWidget(ProgressBar2, 3, 0, 1, 2);
    // Shown by avanzamento(true) only while a command runs.
    GroupBoxAvanzamento->hide();

    ButtonRibalta = new QPushButton(QStringLiteral("&Ribalta"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    for (QPushButton* b : {ButtonArchivioOrigine, ButtonAzzera, ButtonArchivioDestinazione,
                           ButtonRibalta, ButtonChiudi})
        b->setAutoDefault(false);

    auto* gruppi = new QHBoxLayout;
    gruppi->addWidget(GroupBoxOrigine);
    gruppi->addWidget(GroupBoxDestinazione);
    auto* comandi = new QHBoxLayout;
    comandi->addStretch();
    comandi->addWidget(ButtonRibalta);
    comandi->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(gruppi, 1);
    layout->addWidget(GroupBoxAvanzamento);
    layout->addLayout(comandi);
    resize(760, 520);

    connect(ButtonArchivioOrigine, &QPushButton::clicked, this, &TTravGenForm::ScegliOrigine);
    connect(ButtonArchivioDestinazione, &QPushButton::clicked, this, &TTravGenForm::ScegliDestinazione);
    connect(GridOrigine, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { Seleziona(r); });
    connect(CheckBoxValoreOrigine, &QCheckBox::toggled, this, [this] { valori(true); });
    connect(CheckBoxValoreDestinazione, &QCheckBox::toggled, this, [this] { valori(false); });
    connect(ButtonAzzera, &QPushButton::clicked, this, &TTravGenForm::Azzera);
    connect(ButtonRibalta, &QPushButton::clicked, this, &TTravGenForm::Ribalta);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TTravGenForm::reject);
}

TTravGenForm::~TTravGenForm() = default;

bool TTravGenForm::apri(const QString& file, bool origine) {
    QTableWidget* lista = origine ? GridOrigine : GridDestinazione;
    // The list is emptied before the attempt. A failed opening therefore leaves the list empty,
    // while the previous connection and path stay.
    lista->setRowCount(0);
    if (origine) {
        // Signals are blocked so unticking does not call valori, which would query the old
        // connection; a new origin always starts without values.
        const QSignalBlocker blocco(CheckBoxValoreOrigine);
        CheckBoxValoreOrigine->setChecked(false);
    }
    auto db = std::make_unique<fb::Database>();
    PrompterMuto muto;
    if (DatabaseEsterno::daImpostazioni(sessione_->IniOpzioni).apri(*db, file, muto) !=
        DatabaseEsterno::Esito::Aperto) {
        prompter_->error(QStringLiteral("Errore di connessione al database"));
        return false;
    }
    (origine ? origine_ : destinazione_) = std::move(db);
    (origine ? EditOrigine : EditDestinazione)->setText(file);
    carica(origine);
    return true;
}

bool TTravGenForm::ApriOrigine(const QString& file) { return apri(file, true); }
bool TTravGenForm::ApriDestinazione(const QString& file) { return apri(file, false); }

void TTravGenForm::scegli(bool origine) {
    // The dialog always starts from the session's archive path, whatever was opened before.
    QString percorso = sessione_->percorsoLocale(sessione_->Archivio);
    if (!prompter_->chooseOpenFile(origine ? QStringLiteral("Origine") : QStringLiteral("Destinazione"),
                                   kFiltro, percorso))
        return;
    apri(percorso, origine);
}

void TTravGenForm::ScegliOrigine() { scegli(true); }
void TTravGenForm::ScegliDestinazione() { scegli(false); }

void TTravGenForm::carica(bool origine) {
    fb::Database* db = origine ? origine_.get() : destinazione_.get();
    QTableWidget* lista = origine ? GridOrigine : GridDestinazione;
    lista->setRowCount(0);
    if (!db) return;
    try {
        // Names only: values are fetched separately by valori, and only when the box is ticked.
        const auto voci = ElenchiTravaso::generatori(*db, false);
        lista->setRowCount(int(voci.size()));
        for (int r = 0; r < int(voci.size()); ++r) {
            auto* nome = new QTableWidgetItem(voci[size_t(r)].nome);
            // UserRole 0 marks the row as not chosen; Seleziona flips it to 1 and scelti collects
            // the 1s.
            nome->setData(Qt::UserRole, 0);
            lista->setItem(r, 0, nome);
            // An empty value item is created for every row so that valori can set its text without
            // checking for null.
            lista->setItem(r, 1, new QTableWidgetItem);
        }
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
    }
    // Runs even after a listing error, filling values for the rows that were added.
    valori(origine);
}

void TTravGenForm::valori(bool origine) {
    fb::Database* db = origine ? origine_.get() : destinazione_.get();
    QTableWidget* lista = origine ? GridOrigine : GridDestinazione;
    const bool mostra = (origine ? CheckBoxValoreOrigine : CheckBoxValoreDestinazione)->isChecked();
    std::vector<VoceTravaso> voci;
    if (mostra && db) {
        try {
            voci = ElenchiTravaso::generatori(*db, true);
        } catch (const fb::Error& e) {
            prompter_->error(QString::fromStdString(e.text()));
        }
    }
    // Each row takes the value of the entry with the same name whose value was read. The search is
    // linear per row. With the box unticked, no connection or an error, voci is empty and every
    // value cell is blanked.
    for (int r = 0; r < lista->rowCount(); ++r) {
        QString testo;
        for (const VoceTravaso& v : voci)
            if (v.nome == lista->item(r, 0)->text() && v.letto) testo = QString::number(v.valore);
        lista->item(r, 1)->setText(testo);
    }
}

QStringList TTravGenForm::scelti() const {
    QStringList out;
    // Chosen names in grid order.
    for (int r = 0; r < GridOrigine->rowCount(); ++r)
        if (GridOrigine->item(r, 0)->data(Qt::UserRole).toInt() == 1)
            out << GridOrigine->item(r, 0)->text();
    return out;
}

void TTravGenForm::Seleziona(int riga) {
    if (riga < 0 || riga >= GridOrigine->rowCount()) return;
    QTableWidgetItem* nome = GridOrigine->item(riga, 0);
    // Toggles the flag: 0 becomes 1, and 1 becomes 0.
    const bool scelto = nome->data(Qt::UserRole).toInt() != 1;
    nome->setData(Qt::UserRole, scelto ? 1 : 0);
    for (int c = 0; c < 2; ++c) {
        QTableWidgetItem* it = GridOrigine->item(riga, c);
        // A chosen row takes the window background colour with black text; a cleared row goes back
        // to the default brushes.
        it->setBackground(scelto ? palette().color(QPalette::Window) : QBrush());
        it->setForeground(scelto ? QBrush(Qt::black) : QBrush());
    }
}

void TTravGenForm::keyReleaseEvent(QKeyEvent* e) {
    // F3 acts only while the origin grid has focus; otherwise the key goes to QDialog.
    if (e->key() == Qt::Key_F3 && GridOrigine->hasFocus()) {
        Seleziona(GridOrigine->currentRow());
        return;
    }
    QDialog::keyReleaseEvent(e);
}

void TTravGenForm::avanzamento(bool mostra) {
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);
    // The second bar and its label are shown only while origin values are displayed.
    const bool secondo = CheckBoxValoreOrigine->isChecked();
    Label2->setVisible(secondo);
    ProgressBar2->setVisible(secondo);
    GroupBoxAvanzamento->setVisible(mostra);
}

void TTravGenForm::Ribalta() {
    Avanzamento progress(*this);
    // A side whose path field is empty is passed as null, so TravasoGeneratori sees which
    // connections were never opened.
    TravasoGeneratori g(EditOrigine->text().isEmpty() ? nullptr : origine_.get(),
                        EditDestinazione->text().isEmpty() ? nullptr : destinazione_.get(),
                        *prompter_, progress, registro_);
    // The program folder is handed on only when one has been set; otherwise TravasoGeneratori
    // keeps its own.
    if (!cartellaProgramma_.isEmpty()) g.setCartellaProgramma(cartellaProgramma_);
    avanzamento(true);
    const auto esito = g.ribalta(scelti());
    avanzamento(false);
    // Only a complete run reloads the destination list, which clears its value column until valori
    // fills it again.
    if (esito == TravasoGeneratori::Esito::Completato) carica(false);
}

void TTravGenForm::Azzera() {
    Avanzamento progress(*this);
    // Unlike Ribalta, both connections are passed as they are.
    TravasoGeneratori g(origine_.get(), destinazione_.get(), *prompter_, progress, registro_);
    if (!cartellaProgramma_.isEmpty()) g.setCartellaProgramma(cartellaProgramma_);
    avanzamento(true);
    g.azzeraSelezionati(scelti());
    avanzamento(false);
    // The origin values are refreshed whatever the outcome. They appear only if "Mostra valore" is
    // ticked.
    valori(true);
}

void ApriTravasoGeneratori(ContestoStrumento& contesto) {
    // The window lives on the stack for as long as contesto.mostra shows it.
    TTravGenForm f(contesto.proprietario, contesto.s(), contesto.prompter);
    contesto.mostra(f);
}

}  // namespace qg
