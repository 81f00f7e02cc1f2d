/*
 * Reads an XML instruction file through FileIstruzioni into contenuto_, lets the user mark which
 * instructions to import, and passes the contents and the marks to
 * ImportazioneManutenzioni::importa on Ritorna. selezione_ holds one flag per instruction, in the
 * order of contenuto_->istruzioni, and starts from ImportazioneManutenzioni::preselezione against
 * the archive's last date. mostra rebuilds the grid and the chain list from both every time either
 * changes, so the grid is never edited in place. Chiudi and Escape ask before closing.
 */
#include "ui/maintenance/TImpManDBForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/maintenance/ArchivioManutenzioni.h"
#include "core/maintenance/ImportazioneManutenzioni.h"
#include "core/maintenance/TipiIstruzione.h"

namespace qg {

TImpManDBForm::TImpManDBForm(ArchivioManutenzioni& archivio, const QString& ditta, Prompter& prompter,
                             QWidget* parent)
    : QDialog(parent), archivio_(archivio), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Aggiungi delle istanze acquisite da uno script XML - Ditta: ") + ditta);
    auto* layout = new QVBoxLayout(this);
    auto* centro = new QHBoxLayout;
    // Eight columns, one per value that mostra fills; the S column shows the import flag as 1 or
    // 0.
    Grid = new QTableWidget(0, 8, this);
    Grid->setHorizontalHeaderLabels({"CODICE", "TABELLA", "DATACREAZIONEISTRUZIONE", "TIPOISTRUZIONE",
                                     "SQL", "COMMENTO", "VERIFICA", "S"});
    // Read only; the flags change only through double-click, F3 and the two "all" buttons.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    centro->addWidget(Grid, 1);
    auto* lato = new QVBoxLayout;
    lato->addWidget(new QLabel(QStringLiteral("Concatenamenti:"), this));
    ListaConcatenamenti = new QListWidget(this);
    lato->addWidget(ListaConcatenamenti);
    centro->addLayout(lato);
    layout->addLayout(centro, 1);
    auto* bottoni = new QHBoxLayout;
    ButtonApri = new QPushButton(QStringLiteral("Apri"), this);
    ButtonSelTutto = new QPushButton(QStringLiteral("Selez. Tutto"), this);
    ButtonDeselTutto = new QPushButton(QStringLiteral("Deselez. Tutto"), this);
    ButtonRitorna = new QPushButton(QStringLiteral("Ritorna"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {ButtonApri, ButtonSelTutto, ButtonDeselTutto, ButtonRitorna, ButtonChiudi}) {
        b->setAutoDefault(false);
        bottoni->addWidget(b);
    }
    layout->addLayout(bottoni);
    resize(900, 500);
    connect(ButtonApri, &QPushButton::clicked, this, &TImpManDBForm::ApriClick);
    connect(ButtonSelTutto, &QPushButton::clicked, this, [this] { SelezionaTutto(true); });
    connect(ButtonDeselTutto, &QPushButton::clicked, this, [this] { SelezionaTutto(false); });
    connect(ButtonRitorna, &QPushButton::clicked, this, &TImpManDBForm::RitornaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TImpManDBForm::reject);
    // A double-click toggles the flag of the clicked row, whatever the column.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int r) { Seleziona(r); });
    // With no content yet, this shows an empty grid and disables Ritorna.
    mostra();
}

bool TImpManDBForm::Carica(const QString& percorso) {
    // The earlier content is replaced even when the read fails, so a failed read leaves the grid
    // empty and Ritorna disabled.
    contenuto_ = FileIstruzioni::leggi(percorso, prompter_, &archivio_.db());
    selezione_.clear();
    // mostra indexes selezione_ by row, so the pre-selection must give a flag for every
    // instruction.
    if (contenuto_) selezione_ = ImportazioneManutenzioni::preselezione(*contenuto_, archivio_.ultimaData());
    mostra();
    return contenuto_.has_value();
}

void TImpManDBForm::ApriClick() {
    QString percorso;
    // Cancelling the file dialog keeps whatever is loaded.
    if (prompter_.chooseOpenFile(QString(), QStringLiteral("XML (*.xml);;Tutti (*.*)"), percorso))
        Carica(percorso);
}

void TImpManDBForm::mostra() {
    const int righe = contenuto_ ? int(contenuto_->istruzioni.size()) : 0;
    Grid->setRowCount(righe);
    for (int r = 0; r < righe; ++r) {
        const auto& i = contenuto_->istruzioni[size_t(r)];
        // A negative index, meaning a type not in TipiIstruzione::tutti, shows the raw type text
        // instead of its import caption.
        const int t = TipiIstruzione::indice(i.tipo);
        const QString valori[8] = {QString::number(i.codice), i.tabella,
                                   i.data.toString(QStringLiteral("dd/MM/yyyy")),
                                   t >= 0 ? TipiIstruzione::tutti()[size_t(t)].voceImport : i.tipo,
                                   QStringLiteral("(Memo)"), QStringLiteral("(Memo)"), i.verifica,
                                   selezione_[size_t(r)] ? QStringLiteral("1") : QStringLiteral("0")};
        for (int c = 0; c < 8; ++c) {
            auto* it = new QTableWidgetItem(valori[c]);
            // Marked rows get the highlight colour made lighter (factor 150).
            if (selezione_[size_t(r)]) it->setBackground(palette().color(QPalette::Highlight).lighter(150));
            Grid->setItem(r, c, it);
        }
    }
    ListaConcatenamenti->clear();
    // Each chain is shown as source and target, for example "12 -> 15".
    if (contenuto_)
        for (const auto& c : contenuto_->concatenamenti)
            ListaConcatenamenti->addItem(QString::number(c.istruzione) + QStringLiteral(" -> ") +
                                         QString::number(c.concatenata));
    // Ritorna is usable only once a file has been read.
    ButtonRitorna->setEnabled(contenuto_.has_value());
}

void TImpManDBForm::Seleziona(int riga) {
    // Rejects out-of-range rows, including the -1 that currentRow gives when there is no current
    // row.
    if (riga < 0 || size_t(riga) >= selezione_.size()) return;
    selezione_[size_t(riga)] = !selezione_[size_t(riga)];
    mostra();
}

void TImpManDBForm::SelezionaTutto(bool si) {
    std::fill(selezione_.begin(), selezione_.end(), si);
    mostra();
}

void TImpManDBForm::RitornaClick() {
    if (!contenuto_) return;
    // The import's outcome is not checked; the dialog closes as accepted once importa returns.
    ImportazioneManutenzioni::importa(archivio_, prompter_, *contenuto_, selezione_);
    accept();
}

void TImpManDBForm::reject() {
    // Chiudi is connected here and Escape also ends here, so both ask first.
    if (prompter_.question(QStringLiteral("Sicuro di voler chiudere la finestra?"), Prompter::YesNo) ==
        Prompter::Answer::Yes)
        QDialog::reject();
}

void TImpManDBForm::keyPressEvent(QKeyEvent* e) {
    // F3 toggles the current row, the same as a double-click.
    if (e->key() == Qt::Key_F3) {
        Seleziona(Grid->currentRow());
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace qg
