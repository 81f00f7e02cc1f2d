/*
 * Archiving dialog on the session database. The user opens a destination database file, whose
 * ownership the form keeps in DatabaseDest, through DatabaseEsterno with the session's IniOpzioni
 * settings. The user may limit the run to one table picked from TListTabForm. The XML instruction
 * files, flag or base, come from IstruzioniArchiviazione and are proposed beside the session
 * archive. Archivia checks its inputs in order, asks for confirmation, then runs Archiviazione
 * from the session database to DatabaseDest on the calling thread. Result lines go to MemoInfo,
 * and percent and phase text go through Avanzamento.
 */
#include "ui/archivio/TArchivForm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/archivio/Archiviazione.h"
#include "core/archivio/IstruzioniArchiviazione.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/PrompterSenzaScelte.h"
#include "core/session/DatabaseEsterno.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "ui/common/ContestoStrumento.h"
#include "ui/common/TListTabForm.h"

namespace qg {

namespace {

// Two filter entries with the same caption, one for .gdb files and one for .fdb files.
const QString kFiltro = QStringLiteral("Archivi Interbase (*.gdb);;Archivi Interbase (*.fdb)");

// Discards every message and answers No to every question. ApriDestinazione passes it to
// DatabaseEsterno so that the form reports a failed opening with a single warning of its own.
class PrompterMuto final : public PrompterSenzaScelte {
public:
    void info(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    Answer question(const QString&, Buttons) override { return Answer::No; }
};

}  // namespace

// Bridges Progress to the progress bar and the phase label. Archiving runs inside the Archivia
// slot without going back to the event loop, so repaint is what makes each change appear at once.
// Log lines are ignored, and a stop is never requested.
class TArchivForm::Avanzamento final : public Progress {
public:
    explicit Avanzamento(TArchivForm& f) : f_(f) {}
    // The bar's range is 0..100, and QProgressBar ignores values outside it.
    void setPercent(int p) override {
        f_.ProgressBar1->setValue(p);
        f_.ProgressBar1->repaint();
    }
    void log(const QString&) override {}
    void setStatus(const QString& testo) override {
        f_.LabelFase->setText(testo);
        f_.LabelFase->repaint();
    }
    bool stopRequested() override { return false; }

private:
    TArchivForm& f_;
};

// Only pointers are kept, so the session and the prompter must outlive the dialog.
TArchivForm::TArchivForm(QWidget* owner, TTabForm& sessione, Prompter& prompter)
    : QDialog(owner), sessione_(&sessione), prompter_(&prompter) {
    setObjectName(QStringLiteral("ArchivForm"));
    setWindowTitle(QStringLiteral("Archiviazione database - Ditta: ") + sessione.NomeProgetto);

    ButtonDestinazione = new QPushButton(QStringLiteral("Impostazione del database di destinazione"), this);
    EditPercorso = new QLineEdit(this);
    EditPercorso->setReadOnly(true);
    ButtonXmlFlag = new QPushButton(QStringLiteral("Genera XML Flag"), this);
    ButtonXmlBase = new QPushButton(QStringLiteral("Genera XML Base"), this);
    ButtonArchivia = new QPushButton(QStringLiteral("Archivia"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Ch&iudi"), this);
    LabelOpzioni = new QLabel(QStringLiteral("Opzioni di archiviazione in base al valore del flag:"), this);
    LabelFlag1 = new QLabel(
        QStringLiteral("1 = Spostamento dei record dal database corrente a quello di destinazione"), this);
    LabelFlag2 =
        new QLabel(QStringLiteral("2 = Copia dei record dal database corrente a quello di destinazione"), this);
    CheckBoxUnaTabella = new QCheckBox(QStringLiteral("Archivia una sola tabella"), this);
    ButtonTabella = new QPushButton(QStringLiteral("Tabella da archiviare"), this);
    EditTabella = new QLineEdit(this);
    // The table button and field stay hidden until the check box is ticked (see the toggled
    // handler).
    ButtonTabella->hide();
    EditTabella->hide();
    LabelInfo = new QLabel(QStringLiteral("Informazioni:"), this);
    MemoInfo = new QPlainTextEdit(this);
    MemoInfo->setReadOnly(true);
    LabelFase = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Without autoDefault, Enter in a field does not press one of these buttons, for example
    // starting Archivia.
    for (QPushButton* b : {ButtonDestinazione, ButtonXmlFlag, ButtonXmlBase, ButtonArchivia,
                           ButtonChiudi, ButtonTabella})
        b->setAutoDefault(false);

    auto* l = new QGridLayout(this);
    l->addWidget(ButtonDestinazione, 0, 0);
    l->addWidget(EditPercorso, 0, 1, 1, 3);
    l->addWidget(LabelOpzioni, 1, 0, 1, 4);
    l->addWidget(LabelFlag1, 2, 0, 1, 4);
    l->addWidget(LabelFlag2, 3, 0, 1, 4);
    l->addWidget(CheckBoxUnaTabella, 4, 0);
    l->addWidget(ButtonTabella, 4, 1);
    l->addWidget(EditTabella, 4, 2, 1, 2);
    l->addWidget(LabelInfo, 5, 0, 1, 4);
    l->addWidget(MemoInfo, 6, 0, 1, 4);
    l->addWidget(LabelFase, 7, 0, 1, 4);
    l->addWidget(ProgressBar1, 8, 0, 1, 4);
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(ButtonXmlFlag);
    comandi->addWidget(ButtonXmlBase);
    comandi->addStretch();
    comandi->addWidget(ButtonArchivia);
    comandi->addWidget(ButtonChiudi);
    l->addLayout(comandi, 9, 0, 1, 4);
    // The information box takes any extra height.
    l->setRowStretch(6, 1);
    resize(720, 560);

    connect(ButtonDestinazione, &QPushButton::clicked, this, &TArchivForm::ScegliDestinazione);
    connect(CheckBoxUnaTabella, &QCheckBox::toggled, this, [this](bool on) {
        ButtonTabella->setVisible(on);
        EditTabella->setVisible(on);
    });
    connect(ButtonTabella, &QPushButton::clicked, this, &TArchivForm::ScegliTabella);
    connect(ButtonXmlFlag, &QPushButton::clicked, this, &TArchivForm::GeneraXmlFlag);
    connect(ButtonXmlBase, &QPushButton::clicked, this, &TArchivForm::GeneraXmlBase);
    connect(ButtonArchivia, &QPushButton::clicked, this, &TArchivForm::Archivia);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TArchivForm::reject);
}

TArchivForm::~TArchivForm() = default;

// A name without a dot in its file part gets ".GDB". For example "arch" becomes "arch.GDB", and
// "v.2/arch" becomes "v.2/arch.GDB", while "arch.fdb" is left as it is.
bool TArchivForm::ApriDestinazione(const QString& file) {
    QString nome = file;
    if (!QFileInfo(nome).fileName().contains(u'.')) nome += QStringLiteral(".GDB");
    auto db = std::make_unique<fb::Database>();
    PrompterMuto muto;
    // The previous destination is released before the attempt. After a failure the field still
    // shows the name, but DatabaseDest is empty, so Archivia asks the user to connect.
    DatabaseDest.reset();
    EditPercorso->setText(nome);
    // Any result other than Aperto counts as failure.
    if (DatabaseEsterno::daImpostazioni(sessione_->IniOpzioni).apri(*db, nome, muto) !=
        DatabaseEsterno::Esito::Aperto) {
        prompter_->warning(QStringLiteral("Errore apertura archivio"));
        return false;
    }
    // The form takes ownership only once opening has succeeded.
    DatabaseDest = std::move(db);
    return true;
}

void TArchivForm::ScegliDestinazione() {
    // The dialog starts from the last chosen path, or from the local path of the session's
    // archive.
    QString percorso = !EditPercorso->text().isEmpty() ? EditPercorso->text()
                                                       : sessione_->percorsoLocale(sessione_->Archivio);
    // On false nothing changes; otherwise the path now in percorso is opened.
    if (!prompter_->chooseOpenFile(QStringLiteral("Database di destinazione"), kFiltro, percorso)) return;
    ApriDestinazione(percorso);
}

void TArchivForm::ScegliTabella() {
    try {
        // The table list is read from the session database. An fb::Error raised there is shown as
        // an error, and EditTabella is left untouched.
        TListTabForm scelta(this, sessione_->IBDatabase1());
        // The field changes only when the list was accepted and a table was actually chosen.
        if (scelta.exec() == QDialog::Accepted && scelta.Scelta()) EditTabella->setText(scelta.NomeTabella());
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
    }
}

void TArchivForm::generaXml(bool base) {
    // Clearing first means the box shows only this run's report lines.
    MemoInfo->clear();
    const auto tipo = base ? IstruzioniArchiviazione::Tipo::Base : IstruzioniArchiviazione::Tipo::Flag;
    // The proposed file sits in the folder of the session archive and is named by type and
    // company.
    const QString cartella = QFileInfo(sessione_->percorsoLocale(sessione_->Archivio)).absolutePath();
    QString percorso =
        cartella + u'/' + IstruzioniArchiviazione::nomeProposto(tipo, sessione_->NomeProgetto);
    // Returning here on false writes nothing; the memo stays cleared.
    if (!prompter_->chooseSaveFile(QStringLiteral("Salva"), QStringLiteral("File XML (*.xml)"), percorso))
        return;
    IstruzioniArchiviazione::genera(sessione_->IBDatabase1(), tipo,
                                    IstruzioniArchiviazione::conEstensione(percorso), *prompter_,
                                    [this](const QString& r) { MemoInfo->appendPlainText(r); });
}

void TArchivForm::GeneraXmlFlag() { generaXml(false); }
void TArchivForm::GeneraXmlBase() { generaXml(true); }

void TArchivForm::Archivia() {
    // The checks run in this order: path set, destination open, table named (single-table mode),
    // then the user's confirmation.
    if (EditPercorso->text().isEmpty()) {
        prompter_->warning(QStringLiteral("Si prega di impostare un database di destinazione"));
        return;
    }
    if (!DatabaseDest) {
        prompter_->warning(QStringLiteral("Si prega di connettersi al database di destinazione"));
        return;
    }
    // With the box unchecked the list stays empty.
    QStringList tabelle;
    if (CheckBoxUnaTabella->isChecked()) {
        // Trimming makes a name made only of spaces count as missing.
        if (EditTabella->text().trimmed().isEmpty()) {
            prompter_->warning(QStringLiteral("Si prega di spcificare il nome della tabella da archviare"));
            return;
        }
        tabelle << EditTabella->text().trimmed();
    }
    if (prompter_->question(QStringLiteral("Procedere con l'archiviazione delle informazioni del "
                                           "database corrente nel database di destinazione?"),
                            Prompter::YesNo) != Prompter::Answer::Yes)
        return;
    MemoInfo->clear();
    // The progress bridge and the Archiviazione object live only for this call.
    Avanzamento progress(*this);
    Archiviazione a(sessione_->IBDatabase1(), *DatabaseDest, *prompter_, progress,
                    [this](const QString& r) { MemoInfo->appendPlainText(r); });
    a.archivia(tabelle);
    // The phase text is cleared afterwards; the bar keeps its last value.
    LabelFase->clear();
}

void ApriArchiviazione(ContestoStrumento& contesto) {
    // The dialog lives on the stack for the time mostra takes.
    TArchivForm f(contesto.proprietario, contesto.s(), contesto.prompter);
    contesto.mostra(f);
}

}  // namespace qg
