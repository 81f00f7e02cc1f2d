/*
 * Runs the "Aggiungi tabella" dialog. A chosen table name goes through ImpostaTabella, which
 * checks the definition, loads the table's fields from the catalogue and fills the two field lists
 * and the grid of fields to bring in. The link pairs live in collegamenti_ and the marks in
 * marcati_, which is kept parallel to campi_ by index; the grids only display these lists. Riporta
 * passes the table, the pairs, the marked fields and the join mode to
 * ModificaDefinizione::aggiungiTabella, and the dialog closes only when that returns an empty
 * message. Annulla and mostraImpostazione(false) bring the dialog back to its small form.
 */
#include "ui/query/TIBAggForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/query/CatalogoQuery.h"
#include "core/session/TableList.h"
#include "fb/Error.h"
#include "ui/common/DentroSchermo.h"

namespace qg {

namespace {

// Auto-default is off, so Enter in the dialog does not press whichever button last had the focus.
QPushButton* pulsante(const QString& testo, QWidget* parent, QBoxLayout* l) {
    auto* b = new QPushButton(testo, parent);
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

// The join settings scroll when the screen cannot hold them; otherwise the area
// asks for all the room they want.
class AreaImpostazione : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The width always includes the vertical scroll bar, so a panel that fits is never squeezed
    // under a bar that appears later, and f covers the frame on both sides. Example: with
    // frameWidth 0 (NoFrame, set in the constructor) and a 17-pixel bar, a 400x300 panel asks for
    // 417x300.
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const int f = 2 * frameWidth();
        return widget()->sizeHint() + QSize(f + verticalScrollBar()->sizeHint().width(), f);
    }
};

}  // namespace

// The join panel is built whole but starts hidden. The last call shrinks the dialog to the
// table-choice row and the Chiudi button.
TIBAggForm::TIBAggForm(QWidget* owner, const QString& ditta, Definizione& def, fb::Database& db,
                       Prompter& prompter)
    : QDialog(owner), def_(&def), db_(&db), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Aggiungi tabella - Ditta: ") + ditta);
    auto* l = new QVBoxLayout(this);
    auto* scelta = new QHBoxLayout;
    l->addLayout(scelta);
    ButtonTabella = pulsante(QStringLiteral("Tabella da aggiungere"), this, scelta);
    EditTabella = new QLineEdit(this);
    EditTabella->setReadOnly(true);
    scelta->addWidget(EditTabella);

    PanelJoin = new QGroupBox(QStringLiteral("Impostazione Join"), this);
    auto* g = new QGridLayout(PanelJoin);
    g->addWidget(new QLabel(QStringLiteral("Campi tabella principale"), PanelJoin), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Campi tabella collegata"), PanelJoin), 0, 1);
    ListCampiPrincipale = new QListWidget(PanelJoin);
    ListCampiCollegata = new QListWidget(PanelJoin);
    g->addWidget(ListCampiPrincipale, 1, 0);
    g->addWidget(ListCampiCollegata, 1, 1);
    auto* bc = new QHBoxLayout;
    ButtonAggiungi = pulsante(QStringLiteral("Aggiungi alla tabella"), PanelJoin, bc);
    ButtonAzzera = pulsante(QStringLiteral("Azzera collegamenti"), PanelJoin, bc);
    g->addLayout(bc, 2, 0, 1, 2);
    GridCollegamenti = new QTableWidget(0, 2, PanelJoin);
    GridCollegamenti->setHorizontalHeaderLabels({QStringLiteral("NomeCampo1"), QStringLiteral("NomeCampo2")});
    GridCollegamenti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCollegamenti->horizontalHeader()->setStretchLastSection(true);
    g->addWidget(GridCollegamenti, 3, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Campi da riportare:"), PanelJoin), 4, 0);
    GridCampi = new QTableWidget(0, 2, PanelJoin);
    GridCampi->setHorizontalHeaderLabels({QStringLiteral("M"), QStringLiteral("Campo")});
    GridCampi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCampi->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridCampi->horizontalHeader()->setStretchLastSection(true);
    // F3 on this grid reaches eventFilter, which toggles the current row.
    GridCampi->installEventFilter(this);
    g->addWidget(GridCampi, 5, 0, 1, 2);
    auto* bs = new QHBoxLayout;
    ButtonSelTutto = pulsante(QStringLiteral("&Seleziona Tutto"), PanelJoin, bs);
    ButtonDeselTutto = pulsante(QStringLiteral("&Deseleziona Tutto"), PanelJoin, bs);
    g->addLayout(bs, 6, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Modalità Join"), PanelJoin), 7, 0);
    ComboModalita = new QComboBox(PanelJoin);
    ComboModalita->addItems(ModificaDefinizione::vociModalitaJoin());
    // Index 0 is the default mode. Riporta turns the index straight into a ModalitaJoin value.
    ComboModalita->setCurrentIndex(0);
    g->addWidget(ComboModalita, 7, 1);
    auto* nota = new QLabel(
        QStringLiteral("Nota: nel terzo caso le condizioni prima possono filtrare vari record in "
                       "tabella2, aumentando il numero buchi finale sui campi provenienti da tabella2"),
        PanelJoin);
    nota->setWordWrap(true);
    g->addWidget(nota, 8, 0, 1, 2);
    // The panel sits inside the scroll area, which gets stretch factor 1 so it takes the dialog's
    // spare height.
    area_ = new AreaImpostazione(this);
    area_->setWidgetResizable(true);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setWidget(PanelJoin);
    l->addWidget(area_, 1);

    auto* b = new QHBoxLayout;
    l->addLayout(b);
    b->addStretch();
    ButtonRiporta = pulsante(QStringLiteral("&Riporta"), this, b);
    ButtonAnnulla = pulsante(QStringLiteral("&Annulla"), this, b);
    ButtonChiudi = pulsante(QStringLiteral("Ch&iudi"), this, b);

    connect(ButtonTabella, &QPushButton::clicked, this, &TIBAggForm::ScegliTabella);
    connect(ButtonAggiungi, &QPushButton::clicked, this, &TIBAggForm::AggiungiCollegamento);
    connect(ButtonAzzera, &QPushButton::clicked, this, &TIBAggForm::AzzeraCollegamenti);
    connect(ButtonSelTutto, &QPushButton::clicked, this, [this] { SelezionaTutto(true); });
    connect(ButtonDeselTutto, &QPushButton::clicked, this, [this] { SelezionaTutto(false); });
    connect(GridCampi, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { CommutaCampo(r); });
    connect(ButtonRiporta, &QPushButton::clicked, this, &TIBAggForm::Riporta);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TIBAggForm::Annulla);
    // Chiudi only rejects: nothing built in the dialog reaches the definition.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    mostraImpostazione(false);
}

// This uses isHidden rather than isVisible, so the answer holds even before the dialog itself is
// shown.
bool TIBAggForm::impostazioneVisibile() const { return !PanelJoin->isHidden(); }

void TIBAggForm::mostraImpostazione(bool si) {
    PanelJoin->setVisible(si);
    area_->setVisible(si);
    ButtonRiporta->setVisible(si);
    ButtonAnnulla->setVisible(si);
    // The layout is activated first so that sizeHint reflects the panel just shown or hidden.
    layout()->activate();
    // Grown or shrunk, the dialog stays on the screen.
    TieniDentroSchermo(this, sizeHint());
}

// A database error while listing the tables is shown and ends the choice. A cancelled chooser
// leaves the current table untouched.
void TIBAggForm::ScegliTabella() {
    QStringList tabelle;
    try {
        tabelle = LeggiTabelleUtente(*db_);
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.what()));
        return;
    }
    QString scelta;
    if (prompter_->chooseTable(QString(), tabelle, scelta)) ImpostaTabella(scelta);
}

void TIBAggForm::ImpostaTabella(const QString& nome) {
    const QString n = nome.trimmed();
    // A blank name, or the literal "*.db" in any case, counts as no choice.
    if (n.isEmpty() || n.compare(QLatin1StringView("*.db"), Qt::CaseInsensitive) == 0) return;
    if (ModificaDefinizione::tabellaPresente(*def_, n)) {
        prompter_->warning(kTabellaGiaPresente);
        Annulla();  // nothing of a table chosen before stays to be added
        return;
    }
    CatalogoQuery catalogo;
    try {
        // A false from caricaTabella returns early and leaves the previous table and its settings
        // as they were.
        if (!catalogo.caricaTabella(*db_, n)) return;
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.what()));
        return;
    }
    // The state is reset together. marcati_ gets one false per field, so its indices match campi_
    // and the grid rows, and the old links are dropped.
    tabella_ = n;
    EditTabella->setText(n);
    campi_ = catalogo.campi(n);
    marcati_ = QList<bool>(campi_.size(), false);
    collegamenti_.clear();
    ListCampiPrincipale->clear();
    // The left list holds the fields already in the query, the right one the new table's fields.
    ListCampiPrincipale->addItems(ModificaDefinizione::campiQuery(*def_));
    ListCampiCollegata->clear();
    ListCampiCollegata->addItems(campi_);
    GridCampi->setRowCount(int(campi_.size()));
    for (int r = 0; r < campi_.size(); ++r) {
        // Column 0 shows the mark as "0" or "1", kept in step with marcati_ by CommutaCampo.
        GridCampi->setItem(r, 0, new QTableWidgetItem(QStringLiteral("0")));
        GridCampi->setItem(r, 1, new QTableWidgetItem(campi_[r]));
    }
    mostraCollegamenti();
    mostraImpostazione(true);
}

void TIBAggForm::mostraCollegamenti() {
    GridCollegamenti->setRowCount(int(collegamenti_.size()));
    for (int r = 0; r < collegamenti_.size(); ++r) {
        // Names are cut to 27 characters only for display; collegamenti_ keeps them whole.
        GridCollegamenti->setItem(r, 0, new QTableWidgetItem(collegamenti_[r].NomeCampo1.left(27)));
        GridCollegamenti->setItem(r, 1, new QTableWidgetItem(collegamenti_[r].NomeCampo2.left(27)));
    }
}

void TIBAggForm::AggiungiCollegamento() {
    auto* a = ListCampiPrincipale->currentItem();
    auto* b = ListCampiCollegata->currentItem();
    // Both lists need a current item, otherwise nothing happens.
    if (!a || !b) return;
    ModificaDefinizione::commutaCollegamento(collegamenti_, {a->text(), b->text()});
    mostraCollegamenti();
}

void TIBAggForm::AzzeraCollegamenti() {
    // Only an Ok answer clears the links.
    if (prompter_->question(kAzzeroCollegamenti, Prompter::OkCancel) != Prompter::Answer::Ok) return;
    collegamenti_.clear();
    mostraCollegamenti();
}

void TIBAggForm::CommutaCampo(int riga) {
    // Out-of-range rows are ignored, such as -1 from currentRow when no cell is current.
    if (riga < 0 || riga >= marcati_.size()) return;
    marcati_[riga] = !marcati_[riga];
    // A marked row gets a background 10% darker than the window colour. Unmarking restores the
    // default brush.
    const QBrush sfondo = marcati_[riga] ? QBrush(QPalette().color(QPalette::Window).darker(110)) : QBrush();
    for (int c = 0; c < 2; ++c) GridCampi->item(riga, c)->setBackground(sfondo);
    GridCampi->item(riga, 0)->setText(marcati_[riga] ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIBAggForm::SelezionaTutto(bool seleziona) {
    // Only rows whose mark differs are toggled, so each row's colour and text change through
    // CommutaCampo.
    for (int r = 0; r < marcati_.size(); ++r)
        if (marcati_[r] != seleziona) CommutaCampo(r);
}

void TIBAggForm::Riporta() {
    QStringList campi;
    // Marked fields are collected in grid order. With none marked, an empty list is passed on as
    // is.
    for (int r = 0; r < campi_.size(); ++r)
        if (marcati_[r]) campi << campi_[r];
    const QString esito = ModificaDefinizione::aggiungiTabella(
        *def_, tabella_, collegamenti_, campi, ModalitaJoin(qMax(0, ComboModalita->currentIndex())));
    // A non-empty result is a message. It is shown, and the dialog stays open for corrections.
    if (!esito.isEmpty()) {
        prompter_->warning(esito);
        return;
    }
    accept();
}

void TIBAggForm::Annulla() {
    // Everything tied to the chosen table is cleared before the dialog shrinks back.
    tabella_.clear();
    EditTabella->clear();
    campi_.clear();
    marcati_.clear();
    collegamenti_.clear();
    mostraImpostazione(false);
}

bool TIBAggForm::eventFilter(QObject* o, QEvent* e) {
    // Only F3 on the fields grid is taken here; other keys and other widgets go to the base
    // filter.
    if (o == GridCampi && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
        CommutaCampo(GridCampi->currentRow());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace qg
