/*
 * Shows and edits a CampiVisibili object through two grids: the query's tables with their marks,
 * and the fields of the marked tables with their states. Each action calls a CampiVisibili method,
 * then refills the affected grid whole from tabelle() or voci(), so the grids keep no state of
 * their own. "Aggiorna e chiudi" only accepts and "Annulla e chiudi" only rejects.
 */
#include "ui/query/TIBCamVisForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Prompter.h"

namespace qg {

namespace {

// Makes two read-only columns with whole-row selection and no row numbers. The title names the
// first column; the second has none.
QTableWidget* griglia(const QString& titolo, QWidget* parent) {
    auto* g = new QTableWidget(0, 2, parent);
    g->setHorizontalHeaderLabels({titolo, QString()});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

QPushButton* pulsante(const QString& testo, QWidget* parent, QBoxLayout* l) {
    auto* b = new QPushButton(testo, parent);
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

}  // namespace

TIBCamVisForm::TIBCamVisForm(QWidget* owner, const QString& ditta, CampiVisibili& campi,
                             Prompter& prompter)
    : QDialog(owner), campi_(&campi), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Elaborazione Campi Visibili - Ditta: ") + ditta);
    resize(520, 600);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("TABELLE QUERY:"), this));
    GridTabelle = griglia(QStringLiteral("S"), this);
    l->addWidget(GridTabelle);
    auto* b1 = new QHBoxLayout;
    l->addLayout(b1);
    ButtonMostra = pulsante(QStringLiteral("&Mostra campi"), this, b1);
    b1->addStretch();
    l->addWidget(new QLabel(QStringLiteral("CAMPI TABELLE SELEZIONATE:"), this));
    GridCampi = griglia(QStringLiteral("Stato"), this);
    l->addWidget(GridCampi, 1);
    auto* b2 = new QHBoxLayout;
    l->addLayout(b2);
    ButtonTuttoVis = pulsante(QStringLiteral("Rendi tutto vis."), this, b2);
    ButtonTuttoInvis = pulsante(QStringLiteral("Rendi tutto invis."), this, b2);
    b2->addStretch();
    ButtonAggiorna = pulsante(QStringLiteral("Aggiorna e chiudi"), this, b2);
    ButtonAnnulla = pulsante(QStringLiteral("Annulla e chiudi"), this, b2);

    // Both grids pass their keys through eventFilter so F3 can toggle their current row.
    GridTabelle->installEventFilter(this);
    GridCampi->installEventFilter(this);
    connect(GridTabelle, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { CommutaTabella(r); });
    connect(GridCampi, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { CommutaCampo(r); });
    connect(ButtonMostra, &QPushButton::clicked, this, &TIBCamVisForm::MostraCampi);
    // Both buttons change every entry in the object, then redraw the fields grid.
    connect(ButtonTuttoVis, &QPushButton::clicked, this, [this] {
        campi_->tuttoVisibile();
        riempiCampi();
    });
    connect(ButtonTuttoInvis, &QPushButton::clicked, this, [this] {
        campi_->tuttoInvisibile();
        riempiCampi();
    });
    connect(ButtonAggiorna, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Only the tables are filled at start; the fields grid stays empty until "Mostra campi".
    riempiTabelle();
}

void TIBCamVisForm::riempiTabelle() {
    const auto& t = campi_->tabelle();
    GridTabelle->setRowCount(int(t.size()));
    for (int r = 0; r < t.size(); ++r) {
        // "S" marks a marked table. An alias shows after the name, as "name = alias".
        GridTabelle->setItem(r, 0, new QTableWidgetItem(t[r].marcata ? QStringLiteral("S") : QString()));
        const QString nome = t[r].alias.isEmpty() ? t[r].nome : t[r].nome + QStringLiteral(" = ") + t[r].alias;
        GridTabelle->setItem(r, 1, new QTableWidgetItem(nome));
    }
}

void TIBCamVisForm::riempiCampi() {
    const auto& v = campi_->voci();
    GridCampi->setRowCount(int(v.size()));
    for (int r = 0; r < v.size(); ++r) {
        // An entry with an empty field name gets no state number, but its text still shows in
        // column 1.
        GridCampi->setItem(r, 0, new QTableWidgetItem(v[r].campo.isEmpty() ? QString()
                                                                           : QString::number(v[r].stato)));
        GridCampi->setItem(r, 1, new QTableWidgetItem(campi_->testoVoce(r)));
    }
}

void TIBCamVisForm::CommutaTabella(int riga) {
    // All table rows are refilled after each toggle.
    campi_->commutaTabella(riga);
    riempiTabelle();
}

void TIBCamVisForm::MostraCampi() {
    // A non-empty return is a message to show, and the fields grid keeps its previous contents.
    const QString esito = campi_->mostraCampi();
    if (!esito.isEmpty()) {
        prompter_->warning(esito);
        return;
    }
    riempiCampi();
}

void TIBCamVisForm::CommutaCampo(int riga) {
    campi_->commuta(riga);
    riempiCampi();
}

bool TIBCamVisForm::eventFilter(QObject* o, QEvent* e) {
    // F3 acts on whichever of the two grids received it. Any other key or widget goes to QDialog.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
        if (o == GridTabelle) {
            CommutaTabella(GridTabelle->currentRow());
            return true;
        }
        if (o == GridCampi) {
            CommutaCampo(GridCampi->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace qg
