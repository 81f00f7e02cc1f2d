/*
 * Edits and runs the maintenance instructions of one mode of the company database. An
 * ArchivioManutenzioni built on the session's database and the mode holds the instructions and
 * their chains. Ricarica rebuilds the grid from it, and mostraCorrente fills the edit fields from
 * the current row. Editing is a state: Nuovo or Edit call setModifica(true), which unlocks the
 * fields and locks the grid and most commands until Memorizza or Annulla, and while it lasts row
 * changes do not overwrite the fields. The rows marked for Esegui are kept as instruction codes in
 * selezionati_, so they survive every reload. Most buttons run through protetto, which turns a
 * server error into a message and a reload.
 */
#include "ui/maintenance/TManDBForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/maintenance/ArchivioManutenzioni.h"
#include "core/maintenance/EsecuzioneManutenzioni.h"
#include "core/maintenance/FileIstruzioni.h"
#include "core/maintenance/GenerazioneManutenzioni.h"
#include "core/maintenance/TipiIstruzione.h"
#include "core/ricostruzioni/DdlTabella.h"
#include "core/schema/Catalogo.h"
#include "core/session/TTabForm.h"
#include "core/common/SqlText.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/maintenance/ApriConSessione.h"
#include "ui/maintenance/TConcForm.h"
#include "ui/maintenance/TSelectRisForm.h"
#include "ui/maintenance/TSettaValoreGenForm.h"
#include "ui/maintenance/TImpManDBForm.h"
#include "ui/maintenance/TWizard1Form.h"

namespace qg {

namespace {

// Grid column order; cColonne is the column count (8) and sizes the per-column arrays.
enum Colonna { cCodice, cTabella, cData, cTipo, cSql, cCommento, cVerifica, cS, cColonne };

// Every button is made without auto-default, so Enter typed in the fields never presses one.
QPushButton* bottone(const char* testo, QWidget* w) {
    auto* b = new QPushButton(QString::fromUtf8(testo), w);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TManDBForm::TManDBForm(TTabForm& sessione, Prompter& prompter, int modo, QWidget* parent)
    : QDialog(parent),
      sessione_(sessione),
      prompter_(prompter),
      archivio_(std::make_unique<ArchivioManutenzioni>(sessione.IBDatabase1(), modo)) {
    setWindowTitle(QStringLiteral("Manutenzione Database - Ditta: ") + sessione.NomeProgetto);
    auto* layout = new QVBoxLayout(this);
    auto* campi = new QGridLayout;
    EditCodice = new QLineEdit(this);
    EditCodice->setReadOnly(true);
    EditTabella = new QLineEdit(this);
    EditTabella->setMaxLength(31);
    EditVerifica = new QLineEdit(this);
    EditVerifica->setMaxLength(100);
    MemoCommento = new QPlainTextEdit(this);
    MemoSql = new QPlainTextEdit(this);
    EditData = new QDateEdit(this);
    EditData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ComboTipo = new QComboBox(this);
    // The caption is shown and the type value is stored as item data; MemorizzaClick and
    // VerificaTemplateClick read the data, so the value, not the caption, is what gets saved.
    for (const auto& t : TipiIstruzione::tutti()) ComboTipo->addItem(t.didascalia, t.valore);
    EditConcatenate = new QLineEdit(this);
    EditConcatenate->setReadOnly(true);
    ButtonCodice = bottone("Codice", this);
    ButtonTabella = bottone("&Tabella", this);
    ButtonData = bottone("&Data Istruzione", this);
    ButtonVerifica = bottone("&Verifica", this);
    ButtonCommento = bottone("Commento", this);
    ButtonSql = bottone("Sql", this);
    ButtonWizard = bottone("&Wizard", this);
    ButtonDDL = bottone("DDL Tabella", this);
    campi->addWidget(ButtonCodice, 0, 0);
    campi->addWidget(EditCodice, 0, 1);
    campi->addWidget(ButtonTabella, 0, 2);
    campi->addWidget(EditTabella, 0, 3);
    campi->addWidget(ButtonData, 1, 0);
    campi->addWidget(EditData, 1, 1);
    campi->addWidget(new QLabel(QStringLiteral("Tipo Istruzione"), this), 1, 2);
    campi->addWidget(ComboTipo, 1, 3);
    campi->addWidget(ButtonVerifica, 2, 0);
    campi->addWidget(EditVerifica, 2, 1, 1, 3);
    campi->addWidget(ButtonCommento, 3, 0);
    campi->addWidget(MemoCommento, 3, 1, 1, 3);
    campi->addWidget(ButtonSql, 4, 0);
    campi->addWidget(MemoSql, 4, 1, 1, 3);
    campi->addWidget(ButtonWizard, 5, 0);
    campi->addWidget(ButtonDDL, 5, 1);
    campi->addWidget(new QLabel(QStringLiteral("Istruzioni concatenate:"), this), 6, 0);
    campi->addWidget(EditConcatenate, 6, 1, 1, 3);
    // The comment is a few lines; the SQL and the list share the rest.
    MemoCommento->setMaximumHeight(MemoCommento->fontMetrics().lineSpacing() * 5 + 12);
    layout->addLayout(campi, 2);

    Grid = new QTableWidget(0, cColonne, this);
    Grid->setHorizontalHeaderLabels({"CODICE", "TABELLA", "DATACREAZIONEISTRUZIONE", "TIPOISTRUZIONE",
                                     "SQL", "COMMENTO", "VERIFICA", "S"});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setWordWrap(false);
    // Titles whole where they fit, else cut at their end, never at both.
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Grid->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    {
        const QFontMetrics fm(Grid->horizontalHeader()->font());
        // The width of the digit '0' in the grid font is the unit for one character.
        const int carattere = Grid->fontMetrics().horizontalAdvance(u'0');
        // Minimum widths in characters; the 0 for the date column leaves its width to the header
        // title.
        const int caratteri[cColonne] = {6, 20, 0, 16, 30, 24, 24, 2};
        for (int c = 0; c < cColonne; ++c)
            Grid->setColumnWidth(
                c, std::max(caratteri[c] * carattere,
                            fm.horizontalAdvance(Grid->horizontalHeaderItem(c)->text())) + 16);
    }
    layout->addWidget(Grid, 3);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    LabelElaborazione = new QLabel(QStringLiteral("Elaborazione in corso ..."), this);
    // Shown only while GeneraClick runs.
    LabelElaborazione->hide();
    layout->addWidget(LabelElaborazione);
    layout->addWidget(ProgressBar1);

    auto* r1 = new QHBoxLayout;
    auto* r2 = new QHBoxLayout;
    auto* r3 = new QHBoxLayout;
    ButtonNuovo = bottone("Nuovo", this);
    ButtonEdit = bottone("Edit", this);
    ButtonMemorizza = bottone("Memorizza", this);
    ButtonAnnulla = bottone("Annulla", this);
    ButtonElimina = bottone("Elimina", this);
    ButtonGenera = bottone("&Genera Manut.", this);
    ButtonConcatenamenti = bottone("&Concatenamenti", this);
    ButtonExport = bottone("Export XML", this);
    ButtonImport = bottone("Import XML", this);
    ButtonEsegui = bottone("Esegui Selez.", this);
    ButtonAnteprima = bottone("Antep.Tab.", this);
    ButtonNRecord = bottone("N. Record", this);
    ButtonGeneratore = bottone("Setta generatore", this);
    ButtonAnnullaManut = bottone("Annulla Manut.", this);
    ButtonVerificaManut = bottone("Verifica Manut.", this);
    ButtonSelTutto = bottone("Seleziona Tutto", this);
    ButtonDeselTutto = bottone("Deseleziona Tutto", this);
    ButtonAggiorna = bottone("Aggiorna ±", this);
    ButtonChiudi = bottone("Chiudi", this);
    for (QPushButton* b : {ButtonNuovo, ButtonEdit, ButtonMemorizza, ButtonAnnulla, ButtonElimina,
                           ButtonGenera, ButtonConcatenamenti})
        r1->addWidget(b);
    for (QPushButton* b : {ButtonExport, ButtonImport, ButtonEsegui, ButtonAnteprima, ButtonNRecord,
                           ButtonGeneratore})
        r2->addWidget(b);
    for (QPushButton* b : {ButtonAnnullaManut, ButtonVerificaManut, ButtonSelTutto, ButtonDeselTutto,
                           ButtonAggiorna, ButtonChiudi})
        r3->addWidget(b);
    layout->addLayout(r1);
    layout->addLayout(r2);
    layout->addLayout(r3);
    resize(900, 700);

    connect(ButtonNuovo, &QPushButton::clicked, this, &TManDBForm::NuovoClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &TManDBForm::EditClick);
    connect(ButtonMemorizza, &QPushButton::clicked, this, &TManDBForm::MemorizzaClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TManDBForm::AnnullaClick);
    // Wrapped in protetto: a server error is shown and the list reloaded, instead of the exception
    // leaving the slot.
    connect(ButtonElimina, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::EliminaClick); });
    connect(ButtonTabella, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::TabellaClick); });
    connect(ButtonData, &QPushButton::clicked, this, &TManDBForm::DataClick);
    connect(ButtonVerifica, &QPushButton::clicked, this, &TManDBForm::VerificaTemplateClick);
    // Commento and Sql only move the focus to their editor.
    connect(ButtonCommento, &QPushButton::clicked, this, [this] { MemoCommento->setFocus(); });
    connect(ButtonSql, &QPushButton::clicked, this, [this] { MemoSql->setFocus(); });
    connect(ButtonWizard, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::WizardClick); });
    connect(ButtonDDL, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::DDLTabellaClick); });
    connect(ButtonGenera, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::GeneraClick); });
    connect(ButtonConcatenamenti, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::ConcatenamentiClick); });
    connect(ButtonExport, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::ExportXmlClick); });
    connect(ButtonImport, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::ImportXmlClick); });
    connect(ButtonEsegui, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::EseguiClick); });
    connect(ButtonAnteprima, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::AnteprimaClick); });
    connect(ButtonGeneratore, &QPushButton::clicked, this, [this] {
        // Opened directly, without protetto, on the session and the prompter.
        TSettaValoreGenForm f(sessione_, prompter_, this);
        f.exec();
    });
    connect(ButtonNRecord, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::NRecordClick); });
    connect(ButtonAnnullaManut, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::AnnullaManutClick); });
    connect(ButtonVerificaManut, &QPushButton::clicked, this, [this] { protetto(&TManDBForm::VerificaManutClick); });
    connect(ButtonSelTutto, &QPushButton::clicked, this, [this] { SelezionaTutto(true); });
    connect(ButtonDeselTutto, &QPushButton::clicked, this, [this] { SelezionaTutto(false); });
    connect(ButtonAggiorna, &QPushButton::clicked, this, [this] {
        // Aggiorna is clickable only outside edit mode, because setModifica(true) disables it;
        // this call restores the enabled state before the reread.
        setModifica(false);
        Ricarica();
    });
    connect(ButtonChiudi, &QPushButton::clicked, this, &TManDBForm::reject);
    // The fields follow the current row, except in edit mode, where mostraCorrente returns at
    // once.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { mostraCorrente(); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int r) { Seleziona(r); });
    // Each change to the comment is checked and corrected while editing; see commentoCambiato.
    connect(MemoCommento, &QPlainTextEdit::textChanged, this, &TManDBForm::commentoCambiato);

    try {
        // When opening fails or throws, aperta_ stays false: the list is not loaded, and
        // setModifica(false) leaves the list commands disabled, because they also need aperta_.
        aperta_ = archivio_->apri(prompter_);
    } catch (const fb::Error& e) {
        prompter_.error(QStringLiteral("Errore interno durante l'apertura delle manutenzioni\n") +
                        QString::fromStdString(e.text()));
    }
    if (aperta_) Ricarica();
    // Also sets the first enabled and read-only state of every control.
    setModifica(false);
}

TManDBForm::~TManDBForm() = default;

// An operation whose server error would otherwise leave the event loop: the system's
// message and the server's text, and the list reloaded as the database now has it.
void TManDBForm::protetto(void (TManDBForm::*operazione)()) {
    try {
        (this->*operazione)();
    } catch (const fb::Error& e) {
        prompter_.error(QStringLiteral("Errore interno durante l'elaborazione delle manutenzioni\n") +
                        QString::fromStdString(e.text()));
        try {
            // The reload can fail too; that second error is dropped so nothing leaves the slot.
            Ricarica();
        } catch (const fb::Error&) {
        }
    }
}

void TManDBForm::Ricarica() {
    // The current code is kept so that the same instruction is current again after the rows are
    // replaced.
    const int codice = corrente();
    const auto istruzioni = archivio_->istruzioni();
    const auto conc = archivio_->concatenamenti();
    // Blocking signals stops currentCellChanged from calling mostraCorrente for each rebuilt row;
    // a single explicit call follows at the end.
    QSignalBlocker b(Grid);
    Grid->setRowCount(int(istruzioni.size()));
    int riga = 0, daSelezionare = -1;
    for (const auto& i : istruzioni) {
        // Marks are looked up by code, so they follow an instruction whatever its row.
        const bool sel = selezionati_.contains(i.codice);
        bool haConc = false;
        // True when the instruction is the source of at least one chain; targets are not tinted.
        for (const auto& c : conc) haConc = haConc || c.istruzione == i.codice;
        const QString valori[cColonne] = {QString::number(i.codice), i.tabella,
                                          i.data.toString(QStringLiteral("dd/MM/yyyy")), i.tipo,
                                          QStringLiteral("(BLOB)"), QStringLiteral("(BLOB)"),
                                          i.verifica, sel ? QStringLiteral("1") : QStringLiteral("0")};
        for (int c = 0; c < cColonne; ++c) {
            auto* it = new QTableWidgetItem(valori[c]);
            // The selection tint wins over the orange chain tint.
            if (sel) it->setBackground(palette().color(QPalette::Highlight).lighter(150));
            else if (haConc) it->setBackground(QColor(255, 203, 151));
            Grid->setItem(riga, c, it);
        }
        if (i.codice == codice) daSelezionare = riga;
        ++riga;
    }
    // The row with the remembered code becomes current again, else the first row. If the current
    // code 7 was deleted, row 0 becomes current.
    if (Grid->rowCount() > 0) Grid->setCurrentCell(daSelezionare >= 0 ? daSelezionare : 0, 0);
    mostraCorrente();
}

int TManDBForm::corrente() const {
    const int r = Grid->currentRow();
    // Gives 0 when no row is current; EditClick and ConcatenamentiClick treat 0 as no instruction.
    return r < 0 || !Grid->item(r, cCodice) ? 0 : Grid->item(r, cCodice)->text().toInt();
}

QList<int> TManDBForm::selezionate() const {
    QList<int> out;
    for (int r = 0; r < Grid->rowCount(); ++r)
        if (Grid->item(r, cS)->text() == QLatin1String("1")) out << Grid->item(r, cCodice)->text().toInt();
    return out;
}

void TManDBForm::mostraCorrente() {
    // In edit mode the fields keep what the user typed.
    if (modifica_) return;
    const auto i = archivio_->istruzione(corrente());
    // With no instruction, an empty record fills the fields: the code is blank and the date is
    // today.
    const IstruzioneManutenzione v = i.value_or(IstruzioneManutenzione{});
    // correggendo_ keeps commentoCambiato from reacting to the text that is about to be set.
    correggendo_ = true;
    EditCodice->setText(i ? QString::number(v.codice) : QString());
    EditTabella->setText(v.tabella);
    EditVerifica->setText(v.verifica);
    MemoCommento->setPlainText(v.commento);
    MemoSql->setPlainText(v.sql);
    EditData->setDate(v.data.isValid() ? v.data : QDate::currentDate());
    // A negative index leaves the combo with nothing chosen.
    ComboTipo->setCurrentIndex(TipiIstruzione::indice(v.tipo));
    correggendo_ = false;
    QStringList conc;
    // The chains listed are those starting from the shown code, or from 0 when there is none.
    for (int c : archivio_->concatenateA(v.codice)) conc << QString::number(c);
    EditConcatenate->setText(conc.join(QStringLiteral("; ")));
}

void TManDBForm::setModifica(bool on) {
    modifica_ = on;
    // These controls are enabled only in edit mode.
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonCodice, ButtonCommento, ButtonData, ButtonSql,
                                                      ButtonTabella, ButtonVerifica, ButtonWizard, ButtonDDL,
                                                      ButtonMemorizza, ButtonAnnulla})
        w->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{
             ButtonNuovo, ButtonEdit, ButtonElimina, ButtonGenera, ButtonConcatenamenti, ButtonExport,
             ButtonImport, ButtonEsegui, ButtonNRecord, ButtonAnnullaManut, ButtonVerificaManut,
             ButtonSelTutto, ButtonDeselTutto, ButtonAggiorna, ButtonChiudi, Grid})
        w->setEnabled(!on && aperta_);
    // Overrides the loop above: Chiudi stays enabled outside edit mode even when the archive did
    // not open, so the window can still be closed.
    ButtonChiudi->setEnabled(!on);
    // Also overrides the first loop: Memorizza and Annulla stay enabled at all times, and their
    // handlers say so when there is nothing to save or undo.
    ButtonMemorizza->setEnabled(true);
    ButtonAnnulla->setEnabled(true);
    for (QLineEdit* e : {EditTabella, EditVerifica}) e->setReadOnly(!on);
    MemoCommento->setReadOnly(!on);
    MemoSql->setReadOnly(!on);
    EditData->setReadOnly(!on);
    ComboTipo->setEnabled(on);
}

void TManDBForm::commentoCambiato() {
    // Ignores text set by the code itself and any change made outside edit mode.
    if (correggendo_ || !modifica_) return;
    QStringList messaggi;
    const QString corretto = TipiIstruzione::correggiCommento(MemoCommento->toPlainText(), &messaggi);
    // No messages means no correction was needed, and the text is left as typed.
    if (messaggi.isEmpty()) return;
    correggendo_ = true;
    MemoCommento->setPlainText(corretto);
    // setPlainText puts the cursor back at the start; moving it to the end lets the user keep
    // typing.
    MemoCommento->moveCursor(QTextCursor::End);
    correggendo_ = false;
    // Messages are shown after the corrected text is in place.
    for (const QString& m : messaggi) prompter_.info(m);
}

void TManDBForm::NuovoClick() {
    // The next code is taken before edit mode starts; it goes into the read-only code field, and
    // MemorizzaClick saves it.
    const int n = archivio_->prossimoCodice();
    setModifica(true);
    // nuova_ makes MemorizzaClick insert instead of update.
    nuova_ = true;
    correggendo_ = true;
    EditCodice->setText(QString::number(n));
    EditTabella->clear();
    EditVerifica->clear();
    MemoCommento->clear();
    MemoSql->clear();
    EditData->setDate(QDate::currentDate());
    // Leaves the type unchosen until the user or the wizard sets one.
    ComboTipo->setCurrentIndex(-1);
    correggendo_ = false;
    if (prompter_.question(QStringLiteral("Seguire la procedura wizard?"), Prompter::YesNo) ==
        Prompter::Answer::Yes)
        WizardClick();
}

void TManDBForm::WizardClick() {
    TWizard1Form w(sessione_.IBDatabase1(), sessione_.NomeProgetto, prompter_, this);
    // When ApriWizard is set, it replaces the modal exec; a false result, like an exec that was
    // not accepted, leaves the fields as they are.
    if (ApriWizard ? !ApriWizard(w) : w.exec() != QDialog::Accepted) return;
    if (!w.completo()) return;
    // The wizard's comment is set without being checked or announced by commentoCambiato.
    correggendo_ = true;
    EditTabella->setText(w.Tabella);
    EditData->setDate(w.Data);
    ComboTipo->setCurrentIndex(TipiIstruzione::indice(w.Tipo));
    MemoSql->setPlainText(w.Sql);
    MemoCommento->setPlainText(w.Commento);
    EditVerifica->setText(w.Verifica);
    correggendo_ = false;
}

void TManDBForm::EditClick() {
    // Does nothing without a current instruction.
    if (corrente() == 0) return;
    nuova_ = false;
    setModifica(true);
}

void TManDBForm::MemorizzaClick() {
    if (!modifica_) {
        prompter_.info(QStringLiteral("Non ci sono modifiche da salvare"));
        return;
    }
    // The code comes from the read-only field, and the type from the combo's item data.
    IstruzioneManutenzione i{EditCodice->text().toInt(), EditTabella->text(), EditData->date(),
                             ComboTipo->currentData().toString(), MemoSql->toPlainText(),
                             MemoCommento->toPlainText(), EditVerifica->text()};
    try {
        if (nuova_) archivio_->inserisci(i);
        else archivio_->aggiorna(i);
    } catch (const fb::Error& e) {
        prompter_.error(QStringLiteral("Errore interno durante il salvataggio della manutenzione\n") +
                        QString::fromStdString(e.text()));
        return;
    }
    setModifica(false);
    Ricarica();
    // Ricarica brought back the row that was current before, which for a new instruction is
    // another one; this moves the current row to the saved code, and the fields follow.
    for (int r = 0; r < Grid->rowCount(); ++r)
        if (Grid->item(r, cCodice)->text().toInt() == i.codice) Grid->setCurrentCell(r, 0);
}

void TManDBForm::AnnullaClick() {
    if (!modifica_) {
        prompter_.info(QStringLiteral("Non ci sono modifiche da annullare"));
        return;
    }
    if (prompter_.question(QStringLiteral("Sicuro di voler annullare le modifiche?"), Prompter::YesNo) !=
        Prompter::Answer::Yes)
        return;
    // Edit mode must end first, or mostraCorrente would keep the edited fields.
    setModifica(false);
    mostraCorrente();
}

void TManDBForm::EliminaClick() {
    if (Grid->rowCount() == 0) {
        prompter_.info(QStringLiteral("Non ci sono record da cancellare!"));
        return;
    }
    if (prompter_.question(QStringLiteral("Sicuro di voler cancellare il record selezionato?"),
                           Prompter::YesNo) != Prompter::Answer::Yes)
        return;
    const int n = corrente();
    archivio_->elimina(n);
    // The deleted code is also removed from the marks, so no mark is left on a missing code.
    selezionati_.removeAll(n);
    Ricarica();
}

void TManDBForm::TabellaClick() {
    QStringList tabelle;
    // The catalogue is read again on every click.
    for (const auto& t : Catalogo::leggi(sessione_.IBDatabase1()).tabelle) tabelle << t.nome;
    QString scelta;
    if (prompter_.chooseTable(QString(), tabelle, scelta)) EditTabella->setText(scelta);
}

void TManDBForm::DataClick() { EditData->setDate(QDate::currentDate()); }

void TManDBForm::VerificaTemplateClick() {
    EditVerifica->setText(
        TipiIstruzione::modelloVerifica(ComboTipo->currentData().toString(), EditTabella->text()));
}

void TManDBForm::DDLTabellaClick() {
    QStringList tabelle;
    for (const auto& t : Catalogo::leggi(sessione_.IBDatabase1()).tabelle) tabelle << t.nome;
    QString scelta;
    if (!prompter_.chooseTable(QString(), tabelle, scelta)) return;
    // An empty DDL leaves the SQL as it is; otherwise each index statement follows the table's,
    // separated by a blank line, and the result replaces the whole SQL text.
    QString sql = DdlTabella::tabella(sessione_.IBDatabase1(), scelta, prompter_);
    if (sql.isEmpty()) return;
    for (const QString& i : DdlTabella::indici(sessione_.IBDatabase1(), scelta)) sql += QStringLiteral("\n\n") + i;
    MemoSql->setPlainText(sql);
}

void TManDBForm::GeneraClick() {
    LabelElaborazione->show();
    GenerazioneManutenzioni(*archivio_, prompter_).genera();
    LabelElaborazione->hide();
    // Marks are cleared after the instructions are generated.
    selezionati_.clear();
    Ricarica();
}

void TManDBForm::ConcatenamentiClick() {
    if (corrente() == 0) return;
    // The chains form writes straight to the archive; the reload afterwards updates the orange
    // tint.
    TConcForm f(*archivio_, corrente(), sessione_.NomeProgetto, prompter_, this);
    f.exec();
    Ricarica();
}

void TManDBForm::ExportXmlClick() {
    const QString xml = FileIstruzioni::xml(archivio_->istruzioni(), prompter_,
                                            {&archivio_->db(), archivio_->tabella(), archivio_->tabellaConc()});
    // An empty result stops before the save dialog appears.
    if (xml.isEmpty()) return;
    QString percorso;
    if (!prompter_.chooseSaveFile(QStringLiteral("Anteprima dello script Xml"),
                                  QStringLiteral("XML (*.xml)"), percorso))
        return;
    FileIstruzioni::salva(percorso, xml, prompter_);
}

void TManDBForm::ImportXmlClick() {
    TImpManDBForm f(*archivio_, sessione_.NomeProgetto, prompter_, this);
    f.exec();
    // The grid has not been reloaded since the import, so it still lists the codes from before it.
    const QList<int> prima = [this] {
        QList<int> c;
        for (int r = 0; r < Grid->rowCount(); ++r) c << Grid->item(r, cCodice)->text().toInt();
        return c;
    }();
    for (const auto& i : archivio_->istruzioni())
        if (!prima.contains(i.codice)) selezionati_ << i.codice;
    Ricarica();
}

void TManDBForm::EseguiClick() {
    NullProgress progress;
    // No progress is shown; the work directory is resolved through the session's percorsoLocale.
    EsecuzioneManutenzioni e(*archivio_, prompter_, progress,
                             sessione_.percorsoLocale(sessione_.DirectoryLavoro), sessione_.Archivio);
    // Runs the marked codes in grid order, then reloads to show the new state.
    e.esegui(selezionate());
    Ricarica();
}

void TManDBForm::AnteprimaClick() {
    const QString t = EditTabella->text().trimmed();
    if (t.isEmpty()) {
        prompter_.warning(QStringLiteral("Non è possibile determinare il nome della tabella da mostrare"));
        return;
    }
    const Catalogo c = Catalogo::leggi(sessione_.IBDatabase1());
    // Only a table found in the catalogue is queried, and its name is quoted.
    const TabellaCatalogo* tab = c.tabella(t);
    if (!tab) {
        prompter_.warning(QStringLiteral("La tabella da mostrare non esiste"));
        return;
    }
    // A read-only transaction that stays open while the preview is shown, and is committed after
    // the preview closes.
    fb::Transaction tr(sessione_.IBDatabase1(), fb::TransactionOptions::reading());
    fb::Dataset ds(sessione_.IBDatabase1(), tr);
    ds.setSql(("SELECT * FROM " + SqlText::quoteIdentifier(tab->nome)).toStdString());
    try {
        ds.open();
    } catch (const fb::Error& e) {
        prompter_.error(QString::fromStdString(e.text()));
        return;
    }
    // The open dataset is handed to the preview form, which shows its rows.
    TSelectRisForm f(sessione_, ds, prompter_, this);
    f.exec();
    tr.commit();
}

void TManDBForm::NRecordClick() {
    const QString t = EditTabella->text();
    const Catalogo c = Catalogo::leggi(sessione_.IBDatabase1());
    const TabellaCatalogo* tab = c.tabella(t);
    if (!tab) {
        prompter_.info(QStringLiteral("La tabella non esiste"));
        return;
    }
    fb::Transaction tr(sessione_.IBDatabase1(), fb::TransactionOptions::reading());
    fb::Statement q(sessione_.IBDatabase1(), tr);
    q.setParamCheck(false);
    q.setSql(("SELECT COUNT(*) FROM " + SqlText::quoteIdentifier(tab->nome)).toStdString());
    q.execute();
    // Read as a 64-bit number, so large counts fit.
    const qint64 n = q.field(0).asInt64();
    q.close();
    tr.commit();
    prompter_.info(QStringLiteral("La tabella ") + tab->nome + QStringLiteral(" contiene ") +
                   QString::number(n) + QStringLiteral(" record"));
}

void TManDBForm::AnnullaManutClick() {
    NullProgress progress;
    EsecuzioneManutenzioni(*archivio_, prompter_, progress,
                           sessione_.percorsoLocale(sessione_.DirectoryLavoro), sessione_.Archivio)
        .annulla(corrente());
    Ricarica();
}

void TManDBForm::VerificaManutClick() {
    NullProgress progress;
    EsecuzioneManutenzioni(*archivio_, prompter_, progress,
                           sessione_.percorsoLocale(sessione_.DirectoryLavoro), sessione_.Archivio)
        .controlla(corrente());
}

void TManDBForm::SelezionaTutto(bool si) {
    // Marks are rebuilt from the codes in the grid: all of them, or none.
    selezionati_.clear();
    if (si)
        for (int r = 0; r < Grid->rowCount(); ++r) selezionati_ << Grid->item(r, cCodice)->text().toInt();
    Ricarica();
}

void TManDBForm::Seleziona(int riga) {
    if (riga < 0 || riga >= Grid->rowCount()) return;
    const int n = Grid->item(riga, cCodice)->text().toInt();
    // Toggles the mark: with code 4 in [2, 4], the marks become [2].
    if (selezionati_.contains(n)) selezionati_.removeAll(n);
    else selezionati_ << n;
    Ricarica();
}

void TManDBForm::keyPressEvent(QKeyEvent* e) {
    // F3 toggles marks only outside edit mode.
    if (e->key() == Qt::Key_F3 && !modifica_) {
        Seleziona(Grid->currentRow());
        return;
    }
    QDialog::keyPressEvent(e);
}

void TManDBForm::reject() {
    // Chiudi is already disabled in edit mode, but Escape still reaches reject and is stopped
    // here.
    if (modifica_) {
        prompter_.warning(
            QStringLiteral("Si prega di salvare o annullare le modifiche prima di chiudere la finestra"));
        return;
    }
    QDialog::reject();
}

namespace {

// Fixes the mode as a template argument, so that ApriConSessione, which builds its window from the
// session, the prompter and the owner alone, can open each mode.
template <int Modo>
class TManDBFormModo : public TManDBForm {
public:
    TManDBFormModo(TTabForm& s, Prompter& p, QWidget* w) : TManDBForm(s, p, Modo, w) {}
};

}  // namespace

// One opener per mode, 0 to 2; each first connects the database when needed.
void ApriManutDB0(ContestoStrumento& c) { ApriConSessione<TManDBFormModo<0>>(c); }
void ApriManutDB1(ContestoStrumento& c) { ApriConSessione<TManDBFormModo<1>>(c); }
void ApriManutDB2(ContestoStrumento& c) { ApriConSessione<TManDBFormModo<2>>(c); }

}  // namespace qg
