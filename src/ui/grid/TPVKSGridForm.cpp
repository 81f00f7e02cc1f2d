/*
 * Edits one grid's look as a table with one row per field, loaded from the grid logic's store.
 * ricarica fills the table, setColoreRiga keeps each colour cell's value, text and background in
 * step, and righe reads the table back into look rows. The colour buttons change only the table.
 * "Aspetto Base" and "Acq. aspetto da" go through the logic and then reload, which drops unsaved
 * edits. The table's edits reach the store only through Chiudi.
 */
#include "ui/grid/TPVKSGridForm.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/grid/TVKSGridLogica.h"
#include "ui/grid/GridColoriProxy.h"
#include "ui/grid/TAcqAspettoDaVKSGridForm.h"
#include "ui/grid/TAvVKSGrForm.h"

namespace qg {

TPVKSGridForm::TPVKSGridForm(TVKSGridLogica& logica, Prompter& prompter, QWidget* parent)
    : QDialog(parent), logica_(&logica), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Personalizzazione Griglia"));
    auto* lay = new QVBoxLayout(this);
    Griglia = new QTableWidget(this);
    Griglia->setColumnCount(5);
    Griglia->setHorizontalHeaderLabels({QStringLiteral("NOMECAMPO"), QStringLiteral("NOMECOLONNA"),
                                        QStringLiteral("COLORECOLONNA"), QStringLiteral("VISIBILE"),
                                        QStringLiteral("POSIZIONE")});
    // The POSIZIONE column is hidden but kept, so righe() carries each field's position through
    // unchanged.
    Griglia->setColumnHidden(ColPosizione, true);
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    lay->addWidget(Griglia);
    auto* bottoni = new QHBoxLayout;
    ButtonCambiaColore = new QPushButton(QStringLiteral("Cambia Colore"), this);
    ButtonColoreDefault = new QPushButton(QStringLiteral("Colore Default"), this);
    ButtonAspettoBase = new QPushButton(QStringLiteral("Aspetto Base"), this);
    ButtonAcquisisci = new QPushButton(QStringLiteral("Acq. aspetto da"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {ButtonCambiaColore, ButtonColoreDefault, ButtonAspettoBase,
                           ButtonAcquisisci, ButtonChiudi}) {
        // No button is auto-default, so Enter while editing a cell does not press one of them.
        b->setAutoDefault(false);
        bottoni->addWidget(b);
    }
    lay->addLayout(bottoni);
    connect(ButtonCambiaColore, &QPushButton::clicked, this, &TPVKSGridForm::CambiaColore);
    connect(ButtonColoreDefault, &QPushButton::clicked, this, &TPVKSGridForm::ColoreDefault);
    connect(ButtonAspettoBase, &QPushButton::clicked, this, &TPVKSGridForm::AspettoBase);
    connect(ButtonAcquisisci, &QPushButton::clicked, this, &TPVKSGridForm::AcquisisciAspettoDa);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TPVKSGridForm::Chiudi);
    ricarica();
}

// Rebuilds every row from the store and replaces whatever the table held. The field name is
// read-only; the title, the visibility (as 0/1 text) and the position become editable items.
void TPVKSGridForm::ricarica() {
    const auto righe = logica_->store().leggiRighe();
    Griglia->setRowCount(int(righe.size()));
    for (int i = 0; i < int(righe.size()); ++i) {
        const RigaAspettoGriglia& r = righe[size_t(i)];
        auto* campo = new QTableWidgetItem(r.nomeCampo);
        campo->setFlags(campo->flags() & ~Qt::ItemIsEditable);
        Griglia->setItem(i, ColNomeCampo, campo);
        Griglia->setItem(i, ColNomeColonna, new QTableWidgetItem(r.nomeColonna));
        // The empty colour item must exist before setColoreRiga runs, since setColoreRiga returns
        // without it.
        Griglia->setItem(i, ColColoreColonna, new QTableWidgetItem);
        setColoreRiga(i, r.colore);
        Griglia->setItem(i, ColVisibile, new QTableWidgetItem(QString::number(r.visibile)));
        Griglia->setItem(i, ColPosizione, new QTableWidgetItem(QString::number(r.posizione)));
    }
}

// Keeps the colour as an int in Qt::UserRole and shows it as its number. The cell is read-only, so
// only the colour buttons change it. A zero shows the palette's base background instead of a proxy
// colour.
void TPVKSGridForm::setColoreRiga(int riga, int colore) {
    QTableWidgetItem* it = Griglia->item(riga, ColColoreColonna);
    if (!it) return;
    it->setData(Qt::UserRole, colore);
    it->setText(QString::number(colore));
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    it->setBackground(colore ? QBrush(GridColoriProxy::colore(colore)) : palette().base());
}

// Reads the table in row order and expects ricarica to have filled every cell. Any non-zero
// visibility text becomes 1: "2" gives 1, while empty or non-numeric text gives 0.
std::vector<RigaAspettoGriglia> TPVKSGridForm::righe() const {
    std::vector<RigaAspettoGriglia> r;
    for (int i = 0; i < Griglia->rowCount(); ++i) {
        RigaAspettoGriglia x;
        x.nomeCampo = Griglia->item(i, ColNomeCampo)->text();
        x.nomeColonna = Griglia->item(i, ColNomeColonna)->text();
        x.colore = Griglia->item(i, ColColoreColonna)->data(Qt::UserRole).toInt();
        x.visibile = Griglia->item(i, ColVisibile)->text().toInt() != 0 ? 1 : 0;
        x.posizione = Griglia->item(i, ColPosizione)->text().toInt();
        r.push_back(x);
    }
    return r;
}

// Does nothing without a current row. The picker starts from the row's colour, or white for 0. A
// cancelled picker gives an invalid colour and leaves the row as it was.
void TPVKSGridForm::CambiaColore() {
    const int riga = Griglia->currentRow();
    if (riga < 0) return;
    const int attuale = Griglia->item(riga, ColColoreColonna)->data(Qt::UserRole).toInt();
    const QColor c =
        QColorDialog::getColor(attuale ? GridColoriProxy::colore(attuale) : Qt::white, this);
    // Packs red into the low byte, then green, then blue: pure blue (0,0,255) gives 255 << 16 =
    // 16711680.
    if (c.isValid()) setColoreRiga(riga, c.red() | (c.green() << 8) | (c.blue() << 16));
}

void TPVKSGridForm::ColoreDefault() {
    const int riga = Griglia->currentRow();
    if (riga >= 0) setColoreRiga(riga, 0);
}

// The reset happens only after the warning is accepted; the reload then shows the logic's rows.
void TPVKSGridForm::AspettoBase() {
    TAvVKSGrForm avviso(this);
    if (avviso.exec() != QDialog::Accepted) return;
    logica_->AspettoBase();
    ricarica();
}

void TPVKSGridForm::AcquisisciAspettoDa() {
    TAcqAspettoDaVKSGridForm scelta(logica_->UtentiConAspetto(), *prompter_, this);
    if (scelta.exec() != QDialog::Accepted) return;
    // The table reloads only when the logic reports that a look was taken.
    if (logica_->AcquisisciAspettoDa(scelta.utente())) ricarica();
}

void TPVKSGridForm::Chiudi() {
    // Stores the edited rows before accept(), so they are in the store when the grid applies the
    // look after exec().
    logica_->store().aggiornaPersonalizzazione(righe());
    accept();
}

}  // namespace qg
