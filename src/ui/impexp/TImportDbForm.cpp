/*
 * Shows an SQL dump's summary in a read-only two-column grid and imports it through
 * ImportazioneDump in one of two modes. The import object is built in the initializer from the
 * session database, the file and the summary, then wired to the two bars of GruppoElaborazione.
 * Both buttons go through importa, which confirms, locks the buttons for the run and accepts the
 * dialog when the import ends as complete or with errors.
 */
#include "ui/impexp/TImportDbForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/session/TTabForm.h"
#include "ui/impexp/GruppoElaborazione.h"

namespace qg {

TImportDbForm::TImportDbForm(QWidget* owner, TTabForm& sessione, Prompter& prompter,
                             const QString& file, const RiepilogoDump& riepilogo)
    : QDialog(owner), importazione_(sessione.IBDatabase1(), prompter, file, riepilogo) {
    setObjectName(QStringLiteral("ImportDbForm"));
    setWindowTitle(QStringLiteral("Importazione tabelle - Ditta: ") + sessione.NomeProgetto);
    LabelRiepilogo = new QLabel(QStringLiteral("Riepilogo:"), this);
    // One row per dump section; for example, a dump with three tables gives three rows.
    GridRiepilogo = new QTableWidget(int(riepilogo.sezioni.size()), 2, this);
    GridRiepilogo->setObjectName(QStringLiteral("GridRiepilogo"));
    GridRiepilogo->setHorizontalHeaderLabels({QStringLiteral("TABELLA"), QStringLiteral("NUMRECORD")});
    GridRiepilogo->horizontalHeader()->setStretchLastSection(true);
    GridRiepilogo->verticalHeader()->setVisible(false);
    GridRiepilogo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < int(riepilogo.sezioni.size()); ++i) {
        const RiepilogoDump::Sezione& s = riepilogo.sezioni[size_t(i)];
        GridRiepilogo->setItem(i, 0, new QTableWidgetItem(s.tabella));
        auto* righe = new QTableWidgetItem(QString::number(s.righe));
        righe->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridRiepilogo->setItem(i, 1, righe);
    }
    ButtonAggiungi = new QPushButton(QStringLiteral("Aggiungi"), this);
    ButtonAzzera = new QPushButton(QStringLiteral("Azzera Ed Inserisci"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    // Not auto-default, so a focused button is not pressed by Enter.
    for (QPushButton* b : {ButtonAggiungi, ButtonAzzera, ButtonAnnulla}) b->setAutoDefault(false);
    GroupElaborazione = new GruppoElaborazione(QStringLiteral("Importazione tabelle"),
                                               QStringLiteral("Importazione dati"), this);
    importazione_.setProgress(&GroupElaborazione->dati(), &GroupElaborazione->tabelle());
    // At most 50 refused lines are listed in the final message; the rest are only counted.
    importazione_.setMassimoElenco(kMassimoElenco);

    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonAggiungi);
    bottoni->addWidget(ButtonAzzera);
    bottoni->addWidget(ButtonAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelRiepilogo);
    layout->addWidget(GridRiepilogo, 1);
    layout->addWidget(GroupElaborazione);
    layout->addLayout(bottoni);
    resize(480, 360);

    connect(ButtonAggiungi, &QPushButton::clicked, this, &TImportDbForm::Aggiungi);
    connect(ButtonAzzera, &QPushButton::clicked, this, &TImportDbForm::AzzeraEdInserisci);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TImportDbForm::abilita(bool attivi) {
    for (QPushButton* b : {ButtonAggiungi, ButtonAzzera, ButtonAnnulla}) b->setEnabled(attivi);
}

void TImportDbForm::importa(ImportazioneDump::Modo modo) {
    // If confirmation is declined, nothing changes and the buttons stay active.
    if (!importazione_.Conferma(modo)) return;
    abilita(false);
    // The group is started before the synchronous run and stopped after it, before the buttons
    // come back.
    GroupElaborazione->avvia();
    const ImportazioneDump::Esito esito = importazione_.esegui(modo);
    GroupElaborazione->termina();
    abilita(true);
    // Any other outcome keeps the window open with its buttons re-enabled, so the import can be
    // tried again.
    if (esito == ImportazioneDump::Esito::Completata || esito == ImportazioneDump::Esito::ConErrori)
        accept();
}

void TImportDbForm::Aggiungi() { importa(ImportazioneDump::Modo::Aggiungi); }
void TImportDbForm::AzzeraEdInserisci() { importa(ImportazioneDump::Modo::AzzeraEdInserisci); }

}  // namespace qg
