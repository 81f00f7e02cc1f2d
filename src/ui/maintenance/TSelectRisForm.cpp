/*
 * Shows the rows of a SELECT dataset in a grid that keeps the query text as written. "Elabora
 * Query" copies those rows into a support table and reloads the grid. It then opens a second
 * session, where the generator form works on that table, and finally drops the table. The
 * generator step goes through the ApriGenerazione hook, which defaults to apriGenerazione.
 */
#include "ui/maintenance/TSelectRisForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/maintenance/CopiaRisultato.h"
#include "core/maintenance/SecondaSessione.h"
#include "core/session/TTabForm.h"
#include "core/storico/TabellaDaInterrogare.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "ui/common/TAvanzamentoForm.h"
#include "ui/grid/TVKSGrid.h"
#include "ui/query/TIBLQueryForm.h"
#include "ui/storico/TIBQGenForm.h"

namespace qg {

TSelectRisForm::TSelectRisForm(TTabForm& sessione, fb::Dataset& ds, Prompter& prompter,
                               QWidget* parent)
    : QDialog(parent), sessione_(&sessione), ds_(&ds), prompter_(&prompter) {
    setWindowTitle(QStringLiteral("Risultato della query di tipo SELECT ..."));
    auto* layout = new QVBoxLayout(this);
    Grid = new TVKSGrid(prompter, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    layout->addWidget(Grid, 1);
    auto* bottoni = new QHBoxLayout;
    ButtonElabora = new QPushButton(QStringLiteral("Elabora Query"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    bottoni->addStretch();
    for (QPushButton* b : {ButtonElabora, ButtonChiudi}) {
        b->setAutoDefault(false);
        bottoni->addWidget(b);
    }
    layout->addLayout(bottoni);
    resize(640, 420);
    connect(ButtonElabora, &QPushButton::clicked, this, &TSelectRisForm::ElaboraQueryClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    // This is the default for the hook. ElaboraQueryClick calls the hook only when it is set, so
    // clearing it skips generation but still removes the support table.
    ApriGenerazione = [this](TTabForm& seconda, const QString& tabella) {
        apriGenerazione(seconda, tabella);
    };

    // The person's own text: the grid neither sorts nor searches by rewriting it.
    TVKSGridLogica& g = Grid->logica();
    g.CodiceProgetto = sessione.CodiceProgetto;
    g.TabellaPiccola = true;
    g.OrderBy = false;
    g.AbilitaOrdinamento = false;
    g.AbilitaRicerca = false;
    g.DirectoryBin = sessione.DirectoryBin;
    g.SezioneImpostazioni = sessione.NomeProgetto;
    g.DatabaseImpostazioni = &sessione.IBDatabase1();
    // The dataset's SQL is stored one line per list entry.
    g.SQLIniziale = QString::fromStdString(ds.sqlText()).split(u'\n');
    g.CreaTabelleAspetto();
    g.SorgenteDati(&ds);
    g.Apri();
}

TSelectRisForm::~TSelectRisForm() = default;

void TSelectRisForm::done(int r) {
    // Errors from closing the grid are swallowed so that the dialog still finishes closing.
    try {
        Grid->logica().Chiudi();
    } catch (const fb::Error&) {
    }
    QDialog::done(r);
}

void TSelectRisForm::ElaboraQueryClick() {
    CopiaRisultato copia(sessione_->IBDatabase1(), *prompter_);
    {
        TAvanzamentoForm avanzamento(this);
        // Nothing else may reach the connection while the rows are copied.
        avanzamento.setWindowModality(Qt::ApplicationModal);
        avanzamento.show();
        // If the copy fails, nothing is reloaded, no session is opened and elimina is not reached.
        if (!copia.copia(*ds_, avanzamento)) return;
    }
    // The copy read through the same dataset the grid shows, so the grid's model is reloaded
    // afterwards.
    Grid->logica().model()->ricarica();
    const QString tabella = copia.nomeTabella();
    // If no second session is returned, generation is skipped, but the support table is still
    // removed below.
    if (auto seconda = ApriSecondaSessione(*sessione_, *prompter_)) {
        if (ApriGenerazione) ApriGenerazione(*seconda, tabella);
        // The support table can go only once the other connection has let it go.
        seconda->IBDatabase1().disconnect();
    }
    // This runs after the second connection has disconnected, or when no second session was
    // opened.
    copia.elimina();
}

void TSelectRisForm::apriGenerazione(TTabForm& s, const QString& tabella) {
    TIBQGenForm f(s, *prompter_, 0, s.NomeProgetto, s.DirectoryBin, s.DirectoryLavoro,
                  s.DirectoryTemp, TIBQGenForm::Modo::Rapido, this);
    // Each query window opened from the generator reads the second session's IniOpzioni settings
    // file and is parented to the generator form.
    f.ApriFinestraQuery = [&s, &f, this](TabellaDaInterrogare& t, const AperturaFinestraQuery& a) {
        AperturaQuery apertura = a;
        apertura.fileImpostazioni = s.IniOpzioni;
        TIBLQueryForm q(t.database(), t.tabella(), apertura, *prompter_, &f);
        q.exec();
    };
    f.EditTabella->setText(tabella);
    // A zero-delay timer queues GeneraClick, so it runs inside f.exec()'s event loop, after the
    // dialog is shown and the table name is already filled in.
    QTimer::singleShot(0, &f, &TIBQGenForm::GeneraClick);
    f.exec();
}

}  // namespace qg
