/*
 * Lets the user map the fields of an origin file to the columns of a chosen database table, row by
 * row in the layout grid. All the mapping state is kept in WizardConversione. The constructor
 * loads the origin's fields and lists the tables, and only after that connects any signal.
 * Choosing a table loads its columns into the model and rebuilds the layout grid. Each editor in
 * the grid writes into the model, then rinfresca rewrites that row from the model. The
 * riempimento_ flag silences the handlers while the code itself updates widgets. Ok asks the model
 * for the script lines and accepts only when it gets them.
 */
#include "ui/impexp/TWConvFileForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Error.h"

namespace qg {

namespace {

// The first letter of each entry is the code kept in the model. setTipo receives left(1), so "N -
// Numerico" is stored as "N", and rinfresca picks the entry back by prefix.
const QStringList kTipi = {QStringLiteral("A - Alfanumerico"), QStringLiteral("D - Data"),
                           QStringLiteral("N - Numerico")};

// Lists are read-only and select whole rows by default. The layout grid overrides both settings.
QTableWidget* griglia(QWidget* owner, const QStringList& intestazioni) {
    auto* g = new QTableWidget(0, int(intestazioni.size()), owner);
    g->setHorizontalHeaderLabels(intestazioni);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Items are read-only unless asked otherwise. In the layout grid only the Costante column is
// created editable.
QTableWidgetItem* cella(const QString& testo, bool modificabile = false) {
    auto* i = new QTableWidgetItem(testo);
    if (!modificabile) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

// A boolean is shown as "X" when true and as an empty cell when false.
QString segno(bool b) { return b ? QStringLiteral("X") : QString(); }

}  // namespace

TWConvFileForm::TWConvFileForm(QWidget* owner, TTabForm& sessione, Prompter& prompter,
                               const QString& origine, bool intestazioni)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("WConvFileForm"));
    setWindowTitle(QStringLiteral("Wizard composizione file .conf per la conversione"));
    LabelTabella = new QLabel(QStringLiteral("&Tabella"), this);
    ComboBoxTabella = new QComboBox(this);
    LabelTabella->setBuddy(ComboBoxTabella);
    GridCampiFile = griglia(this, {QStringLiteral("N"), QStringLiteral("Nome"), QStringLiteral("Usato")});
    GridCampiTabella = griglia(this, {QStringLiteral("Campo"), QStringLiteral("Tipo")});
    GridTracciato = griglia(
        this, {QStringLiteral("N"), QStringLiteral("Destinazione"), QStringLiteral("Tipo"),
               QStringLiteral("Origine"), QStringLiteral("Costante"), QStringLiteral("NoBlankIni"),
               QStringLiteral("IntervalloInizio"), QStringLiteral("IntervalloFine"),
               QStringLiteral("PrimaParolaIntera"), QStringLiteral("UltimaParolaIntera")});
    // Editing starts on a double click or a key press, but only the Costante items carry the
    // editable flag. The flag columns are toggled by a click, and the other columns hold widgets.
    GridTracciato->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    // Single-cell selection lets a click land on one flag column.
    GridTracciato->setSelectionBehavior(QAbstractItemView::SelectItems);
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* tabella = new QHBoxLayout;
    tabella->addWidget(LabelTabella);
    tabella->addWidget(ComboBoxTabella, 1);
    auto* elenchi = new QHBoxLayout;
    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(new QLabel(QStringLiteral("Campi file:"), this));
    sinistra->addWidget(GridCampiFile);
    auto* destra = new QVBoxLayout;
    destra->addWidget(new QLabel(QStringLiteral("Campi tabella:"), this));
    destra->addWidget(GridCampiTabella);
    elenchi->addLayout(sinistra);
    elenchi->addLayout(destra);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonOk);
    bottoni->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tabella);
    layout->addLayout(elenchi, 1);
    layout->addWidget(new QLabel(QStringLiteral("Tracciato:"), this));
    layout->addWidget(GridTracciato, 2);
    layout->addLayout(bottoni);
    resize(980, 640);

    // The origin is loaded before any database access, so its fields are listed even when the
    // database part fails.
    modello_.caricaOrigine(origine, intestazioni);
    riempiCampiFile();
    try {
        fb::Database& db = sessione.IBDatabase1();
        // When the connection cannot be made, the constructor returns with pronto_ false and no
        // signal connected, so the caller must check Pronto.
        if (!db.connected() && !sessione.ConnettiDatabase()) return;
        ComboBoxTabella->addItems(WizardConversione::tabelle(db));
        // No table is preselected, and the layout stays empty until the user activates one.
        ComboBoxTabella->setCurrentIndex(-1);
    } catch (const fb::Error& e) {
        prompter.error(QStringLiteral("Interrogazione sui metadati fallita.\n") +
                       QString::fromStdString(e.text()));
        return;
    }
    // pronto_ becomes true only after the table list has been read.
    pronto_ = true;

    connect(ComboBoxTabella, &QComboBox::textActivated, this, &TWConvFileForm::ScegliTabella);
    connect(GridTracciato, &QTableWidget::cellClicked, this, &TWConvFileForm::cellaCliccata);
    // Only a constant that the user edits reaches the model. Items that riempiTracciato and
    // rinfresca create or rewrite emit itemChanged while riempimento_ is true, and those signals
    // are ignored.
    connect(GridTracciato, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (riempimento_ || i->column() != ColCostante) return;
        modello_.setCostante(i->row(), i->text());
    });
    connect(ButtonOk, &QPushButton::clicked, this, &TWConvFileForm::Ok);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TWConvFileForm::riempiCampiFile() {
    const auto& voci = modello_.voci();
    // The row count follows the model's field list, and each cell gets a new item that replaces
    // the old one.
    GridCampiFile->setRowCount(int(voci.size()));
    for (int i = 0; i < int(voci.size()); ++i) {
        GridCampiFile->setItem(i, 0, cella(voci[size_t(i)].numero));
        GridCampiFile->setItem(i, 1, cella(voci[size_t(i)].nome));
        GridCampiFile->setItem(i, 2, cella(segno(voci[size_t(i)].usata)));
    }
}

void TWConvFileForm::ScegliTabella(const QString& tabella) {
    try {
        // On an error the message is shown, and the grids are still redrawn from whatever fields
        // the model holds.
        modello_.caricaTabella(sessione_->IBDatabase1(), tabella);
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Interrogazione sui metadati fallita.\n") +
                         QString::fromStdString(e.text()));
    }
    const auto& campi = modello_.campiTabella();
    GridCampiTabella->setRowCount(int(campi.size()));
    for (int i = 0; i < int(campi.size()); ++i) {
        GridCampiTabella->setItem(i, 0, cella(campi[size_t(i)].nome));
        GridCampiTabella->setItem(i, 1, cella(campi[size_t(i)].tipo));
    }
    riempiTracciato();
    // The Usato column is derived from the model, so the file-field grid is redrawn after the
    // table load as well.
    riempiCampiFile();
}

void TWConvFileForm::riempiTracciato() {
    // The flag is held for the whole rebuild, so signals raised while the widgets are set up and
    // filled are not written back to the model.
    riempimento_ = true;
    const auto& righe = modello_.tracciato();
    // Clearing first deletes the items and cell widgets of the previous table.
    GridTracciato->setRowCount(0);
    GridTracciato->setRowCount(int(righe.size()));
    QStringList origini;
    for (const auto& v : modello_.voci()) origini << v.nome;
    for (int r = 0; r < int(righe.size()); ++r) {
        // Every cell gets an item, including the cells covered by widgets, because rinfresca calls
        // setText on the item of the N, Destinazione, Costante and flag columns without checking
        // for null.
        for (int c = 0; c < NumeroColonne; ++c)
            GridTracciato->setItem(r, c, cella(QString(), c == ColCostante));
        auto* tipo = new QComboBox(GridTracciato);
        tipo->addItems(kTipi);
        GridTracciato->setCellWidget(r, ColTipo, tipo);
        auto* origine = new QComboBox(GridTracciato);
        origine->addItems(origini);
        GridTracciato->setCellWidget(r, ColOrigine, origine);
        auto* inizio = new QSpinBox(GridTracciato);
        auto* fine = new QSpinBox(GridTracciato);
        for (QSpinBox* s : {inizio, fine}) {
            // At 0 the special value text shows a blank, so an interval bound of zero appears
            // empty.
            s->setRange(0, 9999);
            s->setSpecialValueText(QStringLiteral(" "));
        }
        GridTracciato->setCellWidget(r, ColIntervalloInizio, inizio);
        GridTracciato->setCellWidget(r, ColIntervalloFine, fine);
        rinfresca(r);
        // Each handler captures its row index r. The widgets are recreated whenever the grid is
        // rebuilt, so the indices match the model rows of that rebuild.
        connect(tipo, &QComboBox::currentIndexChanged, this, [this, r, tipo](int) {
            if (riempimento_) return;
            modello_.setTipo(r, tipo->currentText().left(1));
            rinfresca(r);
        });
        connect(origine, &QComboBox::currentIndexChanged, this, [this, r](int i) {
            if (riempimento_) return;
            modello_.setOrigine(r, i);
            rinfresca(r);
            // A new origin changes which file fields are in use, so the Usato marks are redrawn.
            riempiCampiFile();
        });
        connect(inizio, &QSpinBox::valueChanged, this, [this, r](int v) {
            if (riempimento_) return;
            modello_.setInizio(r, v);
            rinfresca(r);
        });
        connect(fine, &QSpinBox::valueChanged, this, [this, r](int v) {
            if (riempimento_) return;
            modello_.setFine(r, v);
            rinfresca(r);
        });
    }
    riempimento_ = false;
}

void TWConvFileForm::rinfresca(int r) {
    // The previous value is restored at the end. When riempiTracciato calls this, the flag stays
    // true. When a handler calls it, the flag returns to false.
    const bool prima = riempimento_;
    riempimento_ = true;
    // at() throws if r is outside the model's layout.
    const auto& riga = modello_.tracciato().at(size_t(r));
    GridTracciato->item(r, ColN)->setText(QString::number(riga.n));
    GridTracciato->item(r, ColDestinazione)->setText(riga.destinazione);
    GridTracciato->item(r, ColCostante)->setText(riga.costante);
    GridTracciato->item(r, ColNoBlankIni)->setText(segno(riga.noBlankIni));
    GridTracciato->item(r, ColPrimaParolaIntera)->setText(segno(riga.primaParolaIntera));
    GridTracciato->item(r, ColUltimaParolaIntera)->setText(segno(riga.ultimaParolaIntera));
    // Selects the type entry that starts with the stored code. If no entry matches, the current
    // selection is left as it is.
    if (auto* t = qobject_cast<QComboBox*>(GridTracciato->cellWidget(r, ColTipo)))
        for (int i = 0; i < kTipi.size(); ++i)
            if (kTipi[i].startsWith(riga.tipo)) t->setCurrentIndex(i);
    if (auto* o = qobject_cast<QComboBox*>(GridTracciato->cellWidget(r, ColOrigine)))
        o->setCurrentIndex(riga.origine);
    if (auto* s = qobject_cast<QSpinBox*>(GridTracciato->cellWidget(r, ColIntervalloInizio)))
        s->setValue(riga.inizio);
    if (auto* s = qobject_cast<QSpinBox*>(GridTracciato->cellWidget(r, ColIntervalloFine)))
        s->setValue(riga.fine);
    riempimento_ = prima;
}

// A click on one of the three flag columns toggles that flag in the model and redraws the row. A
// click on any other column returns at once.
void TWConvFileForm::cellaCliccata(int riga, int colonna) {
    using S = WizardConversione::Segno;
    if (colonna == ColNoBlankIni)
        modello_.commuta(riga, S::NoBlankIni);
    else if (colonna == ColPrimaParolaIntera)
        modello_.commuta(riga, S::PrimaParolaIntera);
    else if (colonna == ColUltimaParolaIntera)
        modello_.commuta(riga, S::UltimaParolaIntera);
    else
        return;
    rinfresca(riga);
}

void TWConvFileForm::Ok() {
    // When the model yields no lines, the dialog stays open and Righe keeps its previous content.
    const auto righe = modello_.righeScript(*prompter_);
    if (!righe) return;
    righe_ = *righe;
    accept();
}

}  // namespace qg
