/*
 * Builds the table picker and stores the choice in fields that the caller reads after acceptance.
 * The constructor loads the user tables with LeggiTabelleUtente and sorts them; a database error
 * goes to the prompter and leaves the list empty. ApriClick accepts only when an item is selected,
 * and it clears import mode. ImportCreaTabellaClick lets TracciatoTmp prepare a table from a
 * chosen file, makes sure the table's name is in the list, and accepts with the table, the file,
 * the key flag and import mode set.
 */
#include "ui/editor/TEdTabIBListTabForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/editor/TracciatoTmp.h"
#include "core/session/TableList.h"
#include "fb/Error.h"

namespace qg {

TEdTabIBListTabForm::TEdTabIBListTabForm(fb::Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(&db), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Selezione tabella"));
    auto* l = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    l->addWidget(ListBox1, 1);
    LabelTabella = new QLabel(this);
    l->addWidget(LabelTabella);
    auto* riga = new QHBoxLayout;
    ButtonImportTmp = new QPushButton(QStringLiteral("Import con crea tabella TMP"), this);
    ButtonAiuto = new QPushButton(QStringLiteral("?"), this);
    ButtonApri = new QPushButton(QStringLiteral("Apri"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    riga->addWidget(ButtonImportTmp);
    riga->addWidget(ButtonAiuto);
    riga->addStretch();
    riga->addWidget(ButtonApri);
    riga->addWidget(ButtonAnnulla);
    l->addLayout(riga);
    // Apri is the default button, so Enter opens the current table.
    ButtonApri->setDefault(true);

    try {
        QStringList tabelle = LeggiTabelleUtente(db);
        tabelle.sort();
        ListBox1->addItems(tabelle);
    } catch (const fb::Error& e) {
        prompter.error(QString::fromStdString(e.text()));
    }
    // Connected before the first row is made current, so the label already shows the first table's
    // name when the dialog opens.
    connect(ListBox1, &QListWidget::currentTextChanged, LabelTabella, &QLabel::setText);
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ApriClick(); });
    connect(ButtonApri, &QPushButton::clicked, this, &TEdTabIBListTabForm::ApriClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonImportTmp, &QPushButton::clicked, this, &TEdTabIBListTabForm::ImportCreaTabellaClick);
    connect(ButtonAiuto, &QPushButton::clicked, this, &TEdTabIBListTabForm::AiutoClick);
    resize(360, 480);
}

void TEdTabIBListTabForm::ApriClick() {
    QListWidgetItem* i = ListBox1->currentItem();
    // A current item can exist without being selected, so both conditions are required before a
    // table counts as chosen.
    if (!i || !i->isSelected()) {
        prompter_->warning(QStringLiteral("Nessuna tabella selezionata"));
        return;
    }
    tabella_ = i->text();
    // Clears any import mode, so a plain open never carries a file.
    modoImport_ = false;
    accept();
}

void TEdTabIBListTabForm::ImportCreaTabellaClick() {
    QString file;
    if (!prompter_->chooseOpenFile(QStringLiteral("Import con crea tabella TMP"),
                                   QStringLiteral("File csv (*.csv *.txt);;Tutti (*)"), file))
        return;
    QString tabella;
    bool chiave = false;
    if (!TracciatoTmp::preparaTabella(*db_, *prompter_, file, tabella, chiave)) return;
    // An exact match avoids choosing a table whose name only contains the new one.
    const auto trovate = ListBox1->findItems(tabella, Qt::MatchExactly);
    QListWidgetItem* voce = trovate.isEmpty() ? nullptr : trovate.first();
    if (!voce) {
        ListBox1->addItem(tabella);
        ListBox1->sortItems();
        // addItem(QString) returns no item and sortItems moves it, so the new entry is looked up
        // again by name.
        voce = ListBox1->findItems(tabella, Qt::MatchExactly).first();
    }
    ListBox1->setCurrentItem(voce);
    tabella_ = tabella;
    file_ = file;
    conChiave_ = chiave;
    modoImport_ = true;
    accept();
}

// Shows the rules for the file header that TracciatoTmp applies.
void TEdTabIBListTabForm::AiutoClick() { prompter_->info(TracciatoTmp::aiuto()); }

}  // namespace qg
