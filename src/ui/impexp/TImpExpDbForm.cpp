/*
 * Builds "Import / Export" on the session's database. It reads the user tables into a one-column
 * list; the selection state lives in selezione_, is painted by dipingi and is toggled by double
 * click or F3. Esporta passes the selected names, the trimmed file name and the date format to
 * EsportazioneDump, using the group's two bars as progress and disabling the commands meanwhile.
 * Importa lets SceltaFileDump choose and summarize a dump, then opens TImportDbForm on it.
 */
#include "ui/impexp/TImpExpDbForm.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/common/Prompter.h"
#include "core/impexp/EsportazioneDump.h"
#include "core/impexp/SceltaFileDump.h"
#include "core/session/TTabForm.h"
#include "core/session/TableList.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/impexp/GruppoElaborazione.h"
#include "ui/impexp/TImportDbForm.h"

namespace qg {

namespace {
// Buttons made here never become the default on Enter.
QPushButton* bottone(const QString& testo, const char* nome, QWidget* parent) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TImpExpDbForm::TImpExpDbForm(QWidget* owner, TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("ImpExpDbForm"));
    setWindowTitle(QStringLiteral("Importazione ed esportazione tabelle - Ditta: ") +
                   sessione.NomeProgetto);
    // The database name is the base for the proposed dump file and for the later file choice.
    const QString database = QString::fromStdString(sessione.IBDatabase1().databaseName());

    ButtonFile = bottone(QStringLiteral("&File Da Generare"), "ButtonFile", this);
    EditFile = new QLineEdit(SceltaFileDump::fileProposto(database), this);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    LabelTabelle = new QLabel(
        QStringLiteral(
            "Tabelle presenti nel database (F3 o doppio clcik per selezionare / deselezionare)"),
        this);
    GridTabelle = new QTableWidget(0, 1, this);
    GridTabelle->setObjectName(QStringLiteral("GridTabelle"));
    GridTabelle->setHorizontalHeaderLabels({QStringLiteral("TABELLA")});
    GridTabelle->horizontalHeader()->setStretchLastSection(true);
    GridTabelle->verticalHeader()->setVisible(false);
    GridTabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's own selection is off. Selected tables are shown only by the colours dipingi sets,
    // and the state itself is selezione_.
    GridTabelle->setSelectionMode(QAbstractItemView::NoSelection);
    // The filter catches F3; see eventFilter.
    GridTabelle->installEventFilter(this);
    ButtonSelezTutto = bottone(QStringLiteral("&Selez. Tutto"), "ButtonSelezTutto", this);
    ButtonDeselezTutto = bottone(QStringLiteral("&Deselez. Tutto"), "ButtonDeselezTutto", this);
    GroupFormatoDate = new QGroupBox(QStringLiteral("Formato Date"), this);
    RadioFirebird = new QRadioButton(QStringLiteral("MM/GG/AAAA (Firebird)"), GroupFormatoDate);
    RadioMySql = new QRadioButton(QStringLiteral("AAAA/MM/GG (MySQL)"), GroupFormatoDate);
    RadioFirebird->setChecked(true);
    auto* date = new QVBoxLayout(GroupFormatoDate);
    date->addWidget(RadioFirebird);
    date->addWidget(RadioMySql);
    ButtonEsporta = bottone(QStringLiteral("&Esporta"), "ButtonEsporta", this);
    ButtonImporta = bottone(QStringLiteral("Impo&rta"), "ButtonImporta", this);
    ButtonChiudi = bottone(QStringLiteral("Ch&iudi"), "ButtonChiudi", this);
    GroupElaborazione = new GruppoElaborazione(QStringLiteral("Esportazione tabelle"),
                                               QStringLiteral("Esportazione dati"), this);

    auto* file = new QHBoxLayout;
    file->addWidget(ButtonFile);
    file->addWidget(EditFile, 1);
    auto* comandi = new QVBoxLayout;
    comandi->addWidget(ButtonSelezTutto);
    comandi->addWidget(ButtonDeselezTutto);
    comandi->addWidget(GroupFormatoDate);
    comandi->addStretch();
    comandi->addWidget(ButtonEsporta);
    comandi->addWidget(ButtonImporta);
    comandi->addWidget(ButtonChiudi);
    auto* centro = new QHBoxLayout;
    centro->addWidget(GridTabelle, 1);
    centro->addLayout(comandi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addWidget(LabelTabelle);
    layout->addLayout(centro, 1);
    layout->addWidget(GroupElaborazione);
    resize(640, 480);

    connect(ButtonFile, &QPushButton::clicked, this, &TImpExpDbForm::FileDaGenerare);
    connect(GridTabelle, &QTableWidget::cellDoubleClicked, this,
            [this](int riga, int) { Seleziona(riga); });
    connect(ButtonSelezTutto, &QPushButton::clicked, this, [this] { SelezionaTutto(true); });
    connect(ButtonDeselezTutto, &QPushButton::clicked, this, [this] { SelezionaTutto(false); });
    connect(ButtonEsporta, &QPushButton::clicked, this, &TImpExpDbForm::Esporta);
    connect(ButtonImporta, &QPushButton::clicked, this, &TImpExpDbForm::Importa);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);

    // If reading fails, the error is shown and the window still opens, with an empty list.
    try {
        tabelle_ = LeggiTabelleUtente(sessione.IBDatabase1());
    } catch (const fb::Error& e) {
        prompter.error(QStringLiteral("Errore interno durante la lettura delle tabelle:\n") +
                       QString::fromStdString(e.text()));
    }
    // selezione_ holds one flag per entry of tabelle_, at the same index, and all flags start
    // false. Seleziona, dipingi and selezionate all rely on this.
    selezione_.assign(size_t(tabelle_.size()), false);
    GridTabelle->setRowCount(int(tabelle_.size()));
    for (int i = 0; i < tabelle_.size(); ++i) {
        GridTabelle->setItem(i, 0, new QTableWidgetItem(tabelle_[i]));
        dipingi(i);
    }
    // The first row is made current so F3 works before any click.
    if (!tabelle_.isEmpty()) GridTabelle->setCurrentCell(0, 0);
}

bool TImpExpDbForm::eventFilter(QObject* oggetto, QEvent* evento) {
    // F3 on the grid toggles the current row and is consumed, so the grid does not handle it as
    // well. Every other event goes on as usual.
    if (oggetto == GridTabelle && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F3) {
        Seleziona(GridTabelle->currentRow());
        return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TImpExpDbForm::dipingi(int riga) {
    QTableWidgetItem* cella = GridTabelle->item(riga, 0);
    if (!cella) return;
    const bool s = selezione_[size_t(riga)];
    // The palette's selection colours imitate a selected row, e.g. highlight on highlightedText.
    cella->setBackground(s ? palette().highlight() : palette().base());
    cella->setForeground(s ? palette().highlightedText() : palette().text());
}

void TImpExpDbForm::Seleziona(int riga) {
    // Rows out of range are ignored, e.g. F3 on an empty list, where currentRow is -1.
    if (riga < 0 || riga >= int(selezione_.size())) return;
    selezione_[size_t(riga)] = !selezione_[size_t(riga)];
    dipingi(riga);
}

void TImpExpDbForm::SelezionaTutto(bool selezionate) {
    for (size_t i = 0; i < selezione_.size(); ++i) {
        selezione_[i] = selezionate;
        dipingi(int(i));
    }
}

QStringList TImpExpDbForm::selezionate() const {
    QStringList s;
    // Names come in list order: with rows 0 and 2 of [A, B, C] selected, the result is {A, C}.
    for (size_t i = 0; i < selezione_.size(); ++i)
        if (selezione_[i]) s << tabelle_[qsizetype(i)];
    return s;
}

void TImpExpDbForm::FileDaGenerare() {
    // The choice starts from the box and the database name. The box changes only when a file is
    // returned.
    if (auto f = SceltaFileDump::fileDaGenerare(
            *prompter_, EditFile->text(),
            QString::fromStdString(sessione_->IBDatabase1().databaseName())))
        EditFile->setText(*f);
}

void TImpExpDbForm::abilita(bool attivi) {
    // GroupElaborazione is not in this list, so its "Interrompi" stays usable while the export
    // runs.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ButtonFile, EditFile, GridTabelle, ButtonSelezTutto, ButtonDeselezTutto,
             GroupFormatoDate, ButtonEsporta, ButtonImporta, ButtonChiudi})
        w->setEnabled(attivi);
}

void TImpExpDbForm::Esporta() {
    EsportazioneDump esportazione(sessione_->IBDatabase1(), *prompter_);
    // The rows bar comes first and the tables bar second. The rows one is also the one asked
    // whether to stop.
    esportazione.setProgress(&GroupElaborazione->dati(), &GroupElaborazione->tabelle());
    const QStringList scelte = selezionate();
    const QString file = EditFile->text().trimmed();
    // If Conferma refuses, nothing has been disabled or shown yet, so returning leaves the window
    // as it was.
    if (!esportazione.Conferma(scelte, file)) return;
    // The current row is remembered here and put back after the export, when there was one.
    const int corrente = GridTabelle->currentRow();
    abilita(false);
    // avvia runs before scrivi, so the bars start at 0 and no earlier stop is pending.
    GroupElaborazione->avvia();
    const bool scritto = esportazione.scrivi(
        scelte, file, RadioMySql->isChecked() ? FormatoDate::MySql : FormatoDate::Firebird);
    // The group is hidden and the commands are re-enabled whatever scrivi returns. Only the
    // completion message depends on its result.
    GroupElaborazione->termina();
    abilita(true);
    if (scritto) prompter_->info(EsportazioneDump::kCompletata);
    if (corrente >= 0) GridTabelle->setCurrentCell(corrente, 0);
}

void TImpExpDbForm::Importa() {
    QString file;
    // file is filled with the chosen dump. nullopt ends here with nothing opened.
    const std::optional<RiepilogoDump> riepilogo =
        SceltaFileDump::fileDaImportare(*prompter_, EditFile->text(), file);
    if (!riepilogo) return;
    // The import window gets the file and its summary and runs modally over this one.
    TImportDbForm f(this, *sessione_, *prompter_, file, *riepilogo);
    f.exec();
}

void ApriImportExport(ContestoStrumento& contesto) {
    TTabForm& s = contesto.s();
    // A missing connection is made first. If connecting fails, the window is not built.
    if (!s.IBDatabase1().connected() && !s.ConnettiDatabase()) return;
    TImpExpDbForm f(contesto.proprietario, s, contesto.prompter);
    contesto.mostra(f);
}

}  // namespace qg
