/*
 * Builds and drives the table-comparison dialog. Each side opens its own fb::Database, picks a
 * table and shows up to 200 of its rows in its grid (riapri), which sets aperta1_ or aperta2_ when
 * the query worked. The field lists come from the principal grid's column titles. Confronta
 * gathers the marked fields into a RichiestaComparazione, has TabellaComparazione build a work
 * table in the principal database, shows it through mostra_ and then drops it. Both sides need a
 * database and then a table before Confronta runs.
 */
#include "ui/compare/TCompForm.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/batch/UscitaRighe.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/PrompterSenzaScelte.h"
#include "core/common/SqlText.h"
#include "core/compare/ComparazioneTabelle.h"
#include "core/compare/TabellaComparazione.h"
#include "core/session/DatabaseEsterno.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/common/TListTabForm.h"
#include "ui/query/ApriFormQuery.h"

namespace qg {

namespace {

const QString kFiltro = QStringLiteral("Archivi Interbase (*.gdb *.fdb)");
// Rows of a table shown in its group's grid.
constexpr int kRigheAnteprima = 200;

// Stays silent and answers No, so DatabaseEsterno reports nothing itself and ApriDatabase shows
// its own single warning.
class PrompterMuto final : public PrompterSenzaScelte {
public:
    void info(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    Answer question(const QString&, Buttons) override { return Answer::No; }
};

// N holds the 1-based position and NomeCampi the field name. S holds "1" for a selected row and
// "0" otherwise, which Seleziona toggles and scelti reads.
QTableWidget* elencoCampi(QWidget* owner) {
    auto* g = new QTableWidget(0, 3, owner);
    g->setHorizontalHeaderLabels({QStringLiteral("N"), QStringLiteral("NomeCampi"), QStringLiteral("S")});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->setColumnWidth(0, 30);
    g->setColumnWidth(1, 200);
    g->setColumnWidth(2, 24);
    return g;
}

// Read-only grid with no columns; riapri sets the columns from its query.
QTableWidget* grigliaDati(QWidget* owner) {
    auto* g = new QTableWidget(0, 0, owner);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

}  // namespace

// Progress sink handed to TabellaComparazione. Percentages go to ProgressBar1 and status text to
// LabelContatore. Each widget is repainted at once, because Confronta does not return to the event
// loop until the work ends.
class TCompForm::Avanzamento final : public Progress {
public:
    explicit Avanzamento(TCompForm& f) : f_(f) {}
    void setPercent(int p) override {
        f_.ProgressBar1->setValue(p);
        f_.ProgressBar1->repaint();
    }
    void log(const QString&) override {}
    void setStatus(const QString& testo) override {
        f_.LabelContatore->setText(testo);
        f_.LabelContatore->repaint();
    }
    bool stopRequested() override { return false; }

private:
    TCompForm& f_;
};

TCompForm::TCompForm(QWidget* owner, TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("CompForm"));
    setWindowTitle(QStringLiteral("Comparazione Tabelle - Ditta: ") + sessione.NomeProgetto);

    // Builds one side's group and hands its widgets back through the reference parameters, so both
    // sides get the same layout: buttons with read-only boxes in two rows, and the grid spanning
    // both columns below.
    auto gruppo = [this](const QString& titolo, QPushButton*& db, QLineEdit*& editDb,
                         QPushButton*& tab, QLineEdit*& editTab, QTableWidget*& griglia) {
        auto* g = new QGroupBox(titolo, this);
        db = new QPushButton(QStringLiteral("Database"), g);
        editDb = new QLineEdit(g);
        editDb->setReadOnly(true);
        tab = new QPushButton(QStringLiteral("Tabella"), g);
        editTab = new QLineEdit(g);
        editTab->setReadOnly(true);
        griglia = grigliaDati(g);
        auto* l = new QGridLayout(g);
        l->addWidget(db, 0, 0);
        l->addWidget(editDb, 0, 1);
        l->addWidget(tab, 1, 0);
        l->addWidget(editTab, 1, 1);
        l->addWidget(griglia, 2, 0, 1, 2);
        return g;
    };
    GroupBoxPrincipale = gruppo(QStringLiteral("Archivio Principale"), ButtonDatabase1, EditDatabase1,
                                ButtonTabella1, EditTabella1, Griglia1);
    GroupBoxComparazione = gruppo(QStringLiteral("Archivio Di Comparazione"), ButtonDatabase2,
                                  EditDatabase2, ButtonTabella2, EditTabella2, Griglia2);

    GroupBoxOpzioni = new QGroupBox(QStringLiteral("Opzioni Di Comparazione"), this);
    auto* labelCampi = new QLabel(QStringLiteral("Campi Di Comparazione"), GroupBoxOpzioni);
    GridCampi = elencoCampi(GroupBoxOpzioni);
    auto* labelVuoti =
        new QLabel(QStringLiteral("Campi su cui si conferma comparazione"), GroupBoxOpzioni);
    GridVuoti = elencoCampi(GroupBoxOpzioni);
    RadioComp = new QGroupBox(QStringLiteral("Trova Differenze"), GroupBoxOpzioni);
    RadioPrincipale = new QRadioButton(QStringLiteral("Della Tabella Principale"), RadioComp);
    RadioComparazione = new QRadioButton(QStringLiteral("Della Tabella Di comparazione"), RadioComp);
    // The principal direction is the default; Confronta only reads whether RadioComparazione is
    // checked.
    RadioPrincipale->setChecked(true);
    auto* lr = new QVBoxLayout(RadioComp);
    lr->addWidget(RadioPrincipale);
    lr->addWidget(RadioComparazione);
    LabelAvvertenza = new QLabel(
        QStringLiteral("Attenzione: i campi con valori nulli possono rendere la comparazione non "
                       "corretta (un valore nullo non corrisponde mai ad alcun valore). Consolidare "
                       "prima i valori con F3 dell'editor della tabella."),
        GroupBoxOpzioni);
    LabelAvvertenza->setWordWrap(true);
    LabelDirezioni = new QLabel(
        QStringLiteral("Della Tabella Principale: i record della tabella principale senza "
                       "corrispondenza nella tabella di comparazione.\nDella Tabella Di "
                       "comparazione: i record della tabella di comparazione senza corrispondenza "
                       "nella tabella principale."),
        GroupBoxOpzioni);
    LabelDirezioni->setWordWrap(true);
    auto* lo = new QGridLayout(GroupBoxOpzioni);
    lo->addWidget(labelCampi, 0, 0);
    lo->addWidget(labelVuoti, 0, 1);
    lo->addWidget(GridCampi, 1, 0);
    lo->addWidget(GridVuoti, 1, 1);
    lo->addWidget(RadioComp, 0, 2, 2, 1);
    lo->addWidget(LabelAvvertenza, 2, 0, 1, 3);
    lo->addWidget(LabelDirezioni, 3, 0, 1, 3);

    PanelAvanzamento = new QGroupBox(this);
    LabelFase = new QLabel(PanelAvanzamento);
    LabelAttendere = new QLabel(QStringLiteral("Attendere..."), PanelAvanzamento);
    LabelContatore = new QLabel(PanelAvanzamento);
    ProgressBar1 = new QProgressBar(PanelAvanzamento);
    // A 0..0 range shows the bar as a busy indicator.
    ProgressBar1->setRange(0, 0);
    auto* la = new QGridLayout(PanelAvanzamento);
    la->addWidget(LabelFase, 0, 0);
    la->addWidget(LabelAttendere, 0, 1);
    la->addWidget(LabelContatore, 0, 2);
    la->addWidget(ProgressBar1, 1, 0, 1, 3);
    PanelAvanzamento->hide();

    ButtonConfronta = new QPushButton(QStringLiteral("Confronta"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    // With auto-default off on every button, Enter does not press the button that has focus.
    for (QPushButton* b : {ButtonDatabase1, ButtonTabella1, ButtonDatabase2, ButtonTabella2,
                           ButtonConfronta, ButtonChiudi})
        b->setAutoDefault(false);

    auto* gruppi = new QHBoxLayout;
    gruppi->addWidget(GroupBoxPrincipale);
    gruppi->addWidget(GroupBoxComparazione);
    auto* comandi = new QHBoxLayout;
    comandi->addStretch();
    comandi->addWidget(ButtonConfronta);
    comandi->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(gruppi, 1);
    layout->addWidget(GroupBoxOpzioni);
    layout->addWidget(PanelAvanzamento);
    layout->addLayout(comandi);
    resize(900, 680);

    connect(ButtonDatabase1, &QPushButton::clicked, this, [this] { ScegliDatabase(true); });
    connect(ButtonDatabase2, &QPushButton::clicked, this, [this] { ScegliDatabase(false); });
    connect(ButtonTabella1, &QPushButton::clicked, this, [this] { ScegliTabella(true); });
    connect(ButtonTabella2, &QPushButton::clicked, this, [this] { ScegliTabella(false); });
    connect(GridCampi, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { Seleziona(GridCampi, r); });
    connect(GridVuoti, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { Seleziona(GridVuoti, r); });
    connect(ButtonConfronta, &QPushButton::clicked, this, &TCompForm::Confronta);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TCompForm::reject);

    // The default result viewer opens the query window on the work table, using the session's bin
    // directory, options file and company. setMostraRisultato can replace it.
    mostra_ = [this](fb::Table& t) {
        RichiestaQuery r;
        r.dirBin = sessione_->DirectoryBin;
        r.utente = 0;
        r.fileImpostazioni = sessione_->IniOpzioni;
        r.ditta = sessione_->NomeProgetto;
        ApriFormQuery(t, r, *prompter_, this);
    };
}

TCompForm::~TCompForm() = default;

// Only on success does this replace that side's connection. It then also clears the side's table
// name, grid and aperta flag, so a table has to be chosen again for the new database.
bool TCompForm::ApriDatabase(bool principale, const QString& file) {
    QString nome = file;
    // Only the file part is checked for a dot: "dati/ARCHIVIO" becomes "dati/ARCHIVIO.GDB",
    // "dati.old/arch" becomes "dati.old/arch.GDB", and "arch.fdb" stays as it is.
    if (!QFileInfo(nome).fileName().contains(u'.')) nome += QStringLiteral(".GDB");
    auto db = std::make_unique<fb::Database>();
    PrompterMuto muto;
    // The connection settings come from the session's options file, and any result other than
    // Aperto counts as a failure.
    if (DatabaseEsterno::daImpostazioni(sessione_->IniOpzioni).apri(*db, nome, muto) !=
        DatabaseEsterno::Esito::Aperto) {
        prompter_->warning(QStringLiteral("Errore apertura archivio"));
        return false;
    }
    (principale ? DatabaseComp1 : DatabaseComp2) = std::move(db);
    (principale ? EditDatabase1 : EditDatabase2)->setText(nome);
    (principale ? EditTabella1 : EditTabella2)->clear();
    (principale ? aperta1_ : aperta2_) = false;
    (principale ? Griglia1 : Griglia2)->clear();
    return true;
}

void TCompForm::ScegliDatabase(bool principale) {
    const QString attuale = (principale ? EditDatabase1 : EditDatabase2)->text();
    // The chooser starts from the side's current file or, when that is empty, from the session's
    // local path of its archive.
    QString percorso = !attuale.isEmpty() ? attuale : sessione_->percorsoLocale(sessione_->Archivio);
    // The chosen path is written into percorso; a cancel leaves the side unchanged.
    if (!prompter_->chooseOpenFile(QStringLiteral("Database"), kFiltro, percorso)) return;
    ApriDatabase(principale, percorso);
}

void TCompForm::ScegliTabella(bool principale) {
    fb::Database* db = (principale ? DatabaseComp1 : DatabaseComp2).get();
    // A table can be chosen only after that side's database is open.
    if (!db) {
        prompter_->warning(principale
                               ? QStringLiteral("E' necessario scegliere un database principale")
                               : QStringLiteral("E' necessario scegliere un database di comparazione"));
        return;
    }
    try {
        TListTabForm scelta(this, *db);
        // Cancelling, or closing without a choice, leaves the side as it was.
        if (scelta.exec() != QDialog::Accepted || !scelta.Scelta()) return;
        ImpostaTabella(principale, scelta.NomeTabella());
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
    }
}

// Always empties the side's grid and clears its aperta flag first, so the side counts as closed
// unless the query below succeeds. The rows are read in a read-only transaction.
void TCompForm::riapri(bool principale) {
    fb::Database* db = (principale ? DatabaseComp1 : DatabaseComp2).get();
    QTableWidget* g = principale ? Griglia1 : Griglia2;
    const QString tabella = (principale ? EditTabella1 : EditTabella2)->text();
    bool& aperta = principale ? aperta1_ : aperta2_;
    g->clear();
    g->setRowCount(0);
    g->setColumnCount(0);
    aperta = false;
    if (!db || tabella.isEmpty()) return;
    try {
        fb::Transaction tr(*db, fb::TransactionOptions::reading());
        fb::Statement st(*db, tr);
        st.setParamCheck(false);
        // The row limit comes from kRigheAnteprima, so the text is SELECT FIRST 200 * FROM
        // followed by the quoted table name.
        st.setSql("SELECT FIRST " + std::to_string(kRigheAnteprima) + " * FROM " +
                  SqlText::quoteIdentifier(tabella).toUtf8().toStdString());
        st.execute();
        QStringList nomi;
        // The column titles are the query's field names; riempiCampi later copies them into both
        // field lists.
        for (const fb::FieldInfo& f : st.fieldInfos()) nomi << QString::fromStdString(f.name);
        g->setColumnCount(int(nomi.size()));
        g->setHorizontalHeaderLabels(nomi);
        for (int r = 0; !st.eof(); st.next(), ++r) {
            g->insertRow(r);
            for (int c = 0; c < st.fieldCount(); ++c)
                g->setItem(r, c, new QTableWidgetItem(UscitaRighe::testo(st.field(c).value())));
        }
        // Set only after every row has been read. An error midway leaves the partly filled grid in
        // place, but the side counts as not open.
        aperta = true;
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
    }
}

// Once both sides are open, this checks that the two structures match. On a mismatch, or when the
// check itself throws, the comparison side is closed and emptied whichever side was just set, and
// the field lists keep their old rows.
void TCompForm::ImpostaTabella(bool principale, const QString& tabella) {
    (principale ? EditTabella1 : EditTabella2)->setText(tabella);
    riapri(principale);
    if (aperta1_ && aperta2_) {
        // Stays false when the check throws, so an error also ends in the kTracciatiDiversi
        // warning.
        bool uguali = false;
        try {
            uguali = ComparazioneTabelle::tracciatiUguali(*DatabaseComp1, EditTabella1->text(),
                                                          *DatabaseComp2, EditTabella2->text());
        } catch (const fb::Error& e) {
            prompter_->error(QString::fromStdString(e.text()));
        }
        if (!uguali) {
            prompter_->warning(kTracciatiDiversi);
            aperta2_ = false;
            Griglia2->clear();
            Griglia2->setRowCount(0);
            Griglia2->setColumnCount(0);
            return;
        }
    }
    // Reached when a side is still closed or when the structures match. Every earlier selection in
    // the lists is lost here.
    riempiCampi();
}

// Both lists get one unselected row per column of the principal grid, with names cut to 32
// characters. When the principal side is not open, both lists are left empty.
void TCompForm::riempiCampi() {
    for (QTableWidget* lista : {GridCampi, GridVuoti}) {
        lista->setRowCount(0);
        if (!aperta1_) continue;
        lista->setRowCount(Griglia1->columnCount());
        for (int r = 0; r < Griglia1->columnCount(); ++r) {
            lista->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
            lista->setItem(r, 1, new QTableWidgetItem(Griglia1->horizontalHeaderItem(r)->text().left(32)));
            lista->setItem(r, 2, new QTableWidgetItem(QStringLiteral("0")));
        }
    }
}

QStringList TCompForm::scelti(const QTableWidget* lista) {
    QStringList out;
    // A row counts as selected only when its S cell holds exactly "1".
    for (int r = 0; r < lista->rowCount(); ++r)
        if (lista->item(r, 2)->text() == QLatin1String("1")) out << lista->item(r, 1)->text();
    return out;
}

void TCompForm::Seleziona(QTableWidget* lista, int riga) {
    // Rows outside the list are ignored, such as currentRow -1 when there is no current row.
    if (riga < 0 || riga >= lista->rowCount()) return;
    // Toggles S between "1" and "0". A selected row takes the palette's window colour as
    // background, and an unselected one goes back to the default brush.
    const bool scelto = lista->item(riga, 2)->text() != QLatin1String("1");
    lista->item(riga, 2)->setText(scelto ? QStringLiteral("1") : QStringLiteral("0"));
    for (int c = 0; c < 3; ++c)
        lista->item(riga, c)->setBackground(scelto ? palette().color(QPalette::Window) : QBrush());
}

void TCompForm::keyReleaseEvent(QKeyEvent* e) {
    // F3 toggles the current row of whichever field list has focus. Other keys, and F3 elsewhere,
    // go on to QDialog.
    if (e->key() == Qt::Key_F3) {
        for (QTableWidget* lista : {GridCampi, GridVuoti})
            if (lista->hasFocus()) {
                Seleziona(lista, lista->currentRow());
                return;
            }
    }
    QDialog::keyReleaseEvent(e);
}

// Sets the phase caption and clears the counter. repaint makes the panel appear before the long
// work starts.
void TCompForm::avanzamento(bool mostra, const QString& fase) {
    LabelFase->setText(fase);
    LabelContatore->clear();
    PanelAvanzamento->setVisible(mostra);
    if (mostra) PanelAvanzamento->repaint();
}

void TCompForm::Confronta() {
    // All four names must be filled in, and then both previews must have opened.
    if (EditDatabase1->text().isEmpty() || EditTabella1->text().isEmpty() ||
        EditDatabase2->text().isEmpty() || EditTabella2->text().isEmpty()) {
        prompter_->warning(QStringLiteral(
            "Prima di effettuare la comparazione è necessario selezionaregli archivi e le tabelle "
            "coinvolte"));
        return;
    }
    if (!aperta1_ || !aperta2_) {
        prompter_->warning(QStringLiteral("Le tabelle non risultano connesse"));
        return;
    }
    RichiestaComparazione r;
    r.tabella = EditTabella1->text();
    r.tabellaComp = EditTabella2->text();
    r.campi = scelti(GridCampi);
    r.conferma = scelti(GridVuoti);
    r.dellaComparazione = RadioComparazione->isChecked();
    // At least one comparison field is needed; there may be no confirmation fields at all.
    if (r.campi.isEmpty()) {
        prompter_->warning(QStringLiteral(
            "Prima di effettuare la comparazione è necessario selezionarealmeno un campo di "
            "comparazione"));
        return;
    }
    avanzamento(true, QStringLiteral("Preparazione alla comparazione in corso"));
    Avanzamento progress(*this);
    QString tabella;
    ComparazioneTabelle::Esito esito = ComparazioneTabelle::Esito::Interrotta;
    try {
        // crea fills tabella with the name of the work table it builds; that table is later opened
        // and dropped through DatabaseComp1.
        esito = TabellaComparazione::crea(*DatabaseComp1, *DatabaseComp2, r, progress, tabella);
    } catch (const fb::Error& e) {
        // The panel is hidden on each way out, before any message.
        avanzamento(false);
        prompter_->error(QStringLiteral("Impossibile effettuare la query di comparazione ") +
                         r.tabella + QStringLiteral("\n") + QString::fromStdString(e.text()));
        return;
    }
    avanzamento(false);
    if (esito == ComparazioneTabelle::Esito::TracciatiDiversi) {
        prompter_->warning(kTracciatiDiversi);
        return;
    }
    // The core checks the structures again itself. Any result other than Completata ends here, and
    // nothing is shown or dropped.
    if (esito != ComparazioneTabelle::Esito::Completata) return;
    {
        fb::Table t(*DatabaseComp1);
        t.setTableName(tabella.toStdString());
        try {
            mostra_(t);
        } catch (const fb::Error& e) {
            prompter_->error(QString::fromStdString(e.text()));
        }
        if (t.active()) t.close();
    }
    // The work table is dropped even when showing it failed; then the principal preview is
    // reloaded.
    TabellaComparazione::elimina(*DatabaseComp1, tabella);
    riapri(true);
}

void ApriComparazioneTabelle(ContestoStrumento& contesto) {
    // The dialog is a local object, destroyed when contesto.mostra returns.
    TCompForm f(contesto.proprietario, contesto.s(), contesto.prompter);
    contesto.mostra(f);
}

}  // namespace qg
