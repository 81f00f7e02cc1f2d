/*
 * The application's main window: it builds its menus from the tool registry and sends each entry
 * either to one of its own commands or to a tool opener, so the entry stays disabled when it has
 * neither. It owns the session (TTabForm), which is rebuilt on each company change by F9 or F12
 * and freed on close once no tool is still running. Tools are run as application-modal dialogs
 * through apriStrumento, which counts them so that closing can wait for them. When the settings
 * ask for it, the window follows a state file: it writes "APRITI" at start, lets F11 write
 * "CHIUDITI", and polls the file every second so it can close itself together with any open tools.
 */
#include "ui/app/TBaseMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/common/IniFile.h"
#include "core/common/Paths.h"
#include "core/common/Prompter.h"
#include "core/session/DbUtils.h"
#include "core/session/ElencoDitte.h"
#include "core/session/RicalcolaIndici.h"
#include "core/session/StatoFile.h"
#include "core/session/TTabForm.h"
#include "core/strumenti/RegistroStrumenti.h"
#include "fb/Database.h"
#include "ui/app/AperturaStrumenti.h"
#include "ui/app/TQimGDirForm.h"
#include "ui/app/TSelDittaForm.h"
#include "ui/common/QtPrompter.h"

namespace qg {

// The hint LabelF12 shows whenever no company change is running; CambioDitta puts it back when
// each change ends.
const QString TBaseMainForm::kTestoF12 = QStringLiteral("      F9 - Cambio ditta");
// Static, so every instance shares it; F11F12Ditte ignores F9 while it is raised.
bool TBaseMainForm::cambioDittaInCorso_ = false;

namespace {

// Followed by the session's project name in the caption.
const QString kCaption = QStringLiteral("Progetto Query Generica - Ditta: ");
// F12 has always written the caption with a lower-case "generica".
const QString kCaptionF12 = QStringLiteral("Progetto Query generica - Ditta: ");
// The filter of the open dialog used by Archivio Interbase.
const QString kFiltroArchivi = QStringLiteral("Archivi Interbase (*.gdb *.fdb)");

// The entries that the main window carries out itself.
using Comando = void (TBaseMainForm::*)();
// Returns the member function for the five entries the window runs itself, or null; creaMenu falls
// back to the tool openers only on null.
Comando comandoProprio(const QString& nome) {
    static const std::pair<const char*, Comando> comandi[] = {
        {"ArchivioInterbase1", &TBaseMainForm::ArchivioInterbase1Click},
        {"DirectoryTabelletemporanee1", &TBaseMainForm::DirectoryTabelletemporanee1Click},
        {"Esci1", &TBaseMainForm::Esci1Click},
        {"Ricalcolaselettivitindici1", &TBaseMainForm::Ricalcolaselettivitindici1Click},
        {"Help1", &TBaseMainForm::Help1Click},
    };
    for (const auto& [voce, comando] : comandi)
        if (nome == QLatin1String(voce)) return comando;
    return nullptr;
}

// The company-change flag, raised for the length of one change.
class CambioDitta {
public:
    // The flag and the label are restored in the destructor, so each return path of cambioDittaF9
    // ends the change.
    CambioDitta(bool& flag, QLabel* label) : flag_(flag), label_(label) {
        label_->setText(QStringLiteral("Operazione in corso..."));
        flag_ = true;
    }
    ~CambioDitta() {
        label_->setText(TBaseMainForm::kTestoF12);
        flag_ = false;
    }

private:
    bool& flag_;
    QLabel* label_;
};

}  // namespace

// Takes QUERYGEN_START, or the current folder when that is empty, and makes sure it ends in a
// separator: "C:\Ditte" becomes "C:\Ditte/", while "/srv/q/" stays as it is.
TBaseMainForm::Avvio TBaseMainForm::avvioPredefinito() {
    Avvio a;
    QString avvio = qEnvironmentVariable("QUERYGEN_START");
    if (avvio.isEmpty()) avvio = QDir::currentPath();
    if (!avvio.endsWith(QLatin1Char('/')) && !avvio.endsWith(QLatin1Char('\\')))
        avvio += QLatin1Char('/');
    a.directoryAvvio = avvio;
    a.cartellaProgramma = QCoreApplication::applicationDirPath();
    return a;
}

TBaseMainForm::TBaseMainForm(const Avvio& avvio, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("BaseMainForm"));
    setWindowTitle(QStringLiteral("Progetto Query generica"));
    // An injected prompter is used as it is; otherwise the window creates and owns a QtPrompter.
    if (avvio.prompter) {
        prompter_ = avvio.prompter;
    } else {
        qtPrompter_ = std::make_unique<QtPrompter>(this);
        prompter_ = qtPrompter_.get();
    }
    cartellaProgramma_ = avvio.cartellaProgramma;
    // Has to be set before creaMenu runs, since creaMenu calls aperture_ to decide whether each
    // entry is enabled.
    aperture_ = avvio.aperture ? avvio.aperture
                               : [](const QString& nome) { return AperturaStrumento(nome); };

    // The window: menu on top, the F9 hint bold in the bottom-right corner.
    creaMenu();
    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);
    // The two stretches push the hint to the bottom-right corner.
    layout->addStretch();
    auto* riga = new QHBoxLayout;
    riga->addStretch();
    LabelF12 = new QLabel(centro);
    LabelF12->setObjectName(QStringLiteral("LabelF12"));
    QFont grassetto = LabelF12->font();
    grassetto.setBold(true);
    LabelF12->setFont(grassetto);
    riga->addWidget(LabelF12);
    layout->addLayout(riga);
    setCentralWidget(centro);
    setFocusPolicy(Qt::StrongFocus);
    resize(640, 420);
    // Centred only when a primary screen exists.
    if (QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());

    // Polls the state file each second; it is started only by step 6.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TBaseMainForm::Timer1Timer);

    // 1. The number and date formats are the system's fixed ones (core/common/Formats);
    //    the process locale is set back to "C" by the program entry.
    // 2. The F9 hint, hidden until the session is there.
    LabelF12->setText(kTestoF12);
    LabelF12->hide();
    // 3. The start directory, with its final separator.
    directoryAvvio_ = avvio.directoryAvvio;
    // The same normalisation as avvioPredefinito, so an Avvio built with an empty folder still
    // gives a usable path.
    if (directoryAvvio_.isEmpty()) directoryAvvio_ = QDir::currentPath();
    if (!directoryAvvio_.endsWith(QLatin1Char('/')) && !directoryAvvio_.endsWith(QLatin1Char('\\')))
        directoryAvvio_ += QLatin1Char('/');
    // 4. The session context.
    sessione_ = std::make_unique<TTabForm>(directoryAvvio_, cartellaProgramma_, *prompter_);
    // Every instance starts with no change running.
    cambioDittaInCorso_ = false;
    // 5. Caption and hint.
    setWindowTitle(kCaption + sessione_->NomeProgetto);
    LabelF12->show();
    // 6. The closing-state protocol.
    if (sessione_->ObbedisciStato == QLatin1String("Si")) {
        StatoFile::scrivi(sessione_->DirectoryBin, QStringLiteral("APRITI"), *prompter_);
        Timer1->start();
    }
    // 7. Directories back to the settings file, and the company database.
    sessione_->ScriviLavoroDir();
    sessione_->ConnettiDatabase();
}

TBaseMainForm::~TBaseMainForm() = default;

// Each registry menu receives, in registry order, the entries whose menu matches it. Hidden
// entries are still created with visibility off, so voce() can find them by name.
void TBaseMainForm::creaMenu() {
    QMenuBar* barra = menuBar();
    for (const RegistroStrumenti::Menu& m : RegistroStrumenti::menu()) {
        QMenu* menu = barra->addMenu(m.titolo);
        menu->setObjectName(m.nome);
        for (const VoceStrumento& v : RegistroStrumenti::voci()) {
            if (v.menu != m.menu) continue;
            QAction* a = menu->addAction(v.voce);
            a->setObjectName(v.nome);
            a->setVisible(!v.nascosta);
            if (const Comando comando = comandoProprio(v.nome))
                connect(a, &QAction::triggered, this, comando);
            else if (aperture_(v.nome))
                connect(a, &QAction::triggered, this, [this, nome = v.nome] { apriVoce(nome); });
            else
                a->setEnabled(false);  // the tool is not there yet
        }
    }
}

// Null when no action carries that object name.
QAction* TBaseMainForm::voce(const QString& nome) const {
    return findChild<QAction*>(nome);
}

// ---------------------------------------------------------------- tools

bool TBaseMainForm::apriVoce(const QString& nome) {
    // Both the registry row and an opener are needed, and the row's consent check on the database
    // can refuse. The result is true once the opener has been called, whatever the tool then does.
    const VoceStrumento* voce = RegistroStrumenti::voce(nome);
    const ApriStrumento apri = aperture_(nome);
    if (!voce || !apri) return false;
    if (!voce->consenso.concesso(sessione_->IBDatabase1(), *prompter_)) return false;
    ContestoStrumento contesto{this, sessione_, *prompter_,
                               [this](QDialog& strumento) { return apriStrumento(strumento); }};
    apri(contesto);
    return true;
}

// A dialog with no parent is attached to the window as a Dialog. The counter around exec() lets
// closeEvent know that a tool is still inside its modal loop.
int TBaseMainForm::apriStrumento(QDialog& strumento) {
    if (!strumento.parent()) strumento.setParent(this, strumento.windowFlags() | Qt::Dialog);
    strumento.setWindowModality(Qt::ApplicationModal);
    ++strumentiAperti_;
    const int esito = strumento.exec();
    --strumentiAperti_;
    return esito;
}

// Works from the innermost modal widget outward, with at most 32 rounds so that a widget that
// never leaves cannot loop for ever.
void TBaseMainForm::chiudiStrumentiAperti() {
    // Innermost first: a message box over a tool, then the tool, so that each
    // modal loop ends and the tool rolls back what it had begun.
    for (int giri = 0; giri < 32; ++giri) {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == this) break;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
        else
            w->close();
        // A widget still active after the request is hidden, so the next round moves on to the one
        // beneath it.
        if (QApplication::activeModalWidget() == w) w->hide();
    }
}

// ---------------------------------------------------------------- keys

void TBaseMainForm::keyReleaseEvent(QKeyEvent* event) {
    // Works on key release, and auto-repeat is skipped, so a held key acts once.
    if (!event->isAutoRepeat()) F11F12Ditte(event->key(), event->modifiers());
    QMainWindow::keyReleaseEvent(event);
}

// F12 goes to the next company, F11 without Ctrl asks for the closing state, and F9 opens the
// company choice unless one is already running.
void TBaseMainForm::F11F12Ditte(int tasto, Qt::KeyboardModifiers shift) {
    switch (tasto) {
        case Qt::Key_F12:
            dittaSuccessivaF12();
            break;
        case Qt::Key_F11:
            if (!(shift & Qt::ControlModifier)) statoChiusuraF11();
            break;
        case Qt::Key_F9:
            if (!cambioDittaInCorso_) cambioDittaF9();
            break;
        default:
            break;
    }
}

// The old session is destroyed before the new one is built, so the two never exist together.
void TBaseMainForm::nuovaSessione() {
    sessione_.reset();
    sessione_ = std::make_unique<TTabForm>(directoryAvvio_, cartellaProgramma_, *prompter_);
    // The new company's database is opened at once, as at start: every tool
    // expects a connected session.
    sessione_->ConnettiDatabase();
}

// On failure the error names the local path of the company's ditta.cfg.
bool TBaseMainForm::scriviDittaCfg(const QString& ditta) {
    if (ElencoDitte::scriviDittaCfg(*sessione_, ditta)) return true;
    prompter_->error(QStringLiteral("Impossibile scrivere il file ") +
                     sessione_->percorsoLocale(sessione_->DirectoryDitta + QStringLiteral("\\ditta.cfg")));
    return false;
}

// Nothing changes when there is no next company or its ditta.cfg could not be written; the caption
// then uses the F12 wording.
void TBaseMainForm::dittaSuccessivaF12() {
    const std::optional<QString> nuova =
        ElencoDitte::dittaSuccessiva(*sessione_, sessione_->NomeProgetto);
    if (!nuova || !scriviDittaCfg(*nuova)) return;
    // The Paradox tables hold no idle connections between reads: nothing to drop.
    nuovaSessione();
    setWindowTitle(kCaptionF12 + sessione_->NomeProgetto);
}

// Runs only under the state-file protocol; after OK, the "CHIUDITI" written here is read by
// Timer1Timer on its next tick.
void TBaseMainForm::statoChiusuraF11() {
    if (sessione_->ObbedisciStato != QLatin1String("Si")) return;
    if (prompter_->question(QStringLiteral("Confermare stato di chiusura"), Prompter::OkCancel) ==
        Prompter::Answer::Ok)
        StatoFile::scrivi(sessione_->DirectoryBin, QStringLiteral("CHIUDITI"), *prompter_);
}

// The guard keeps the flag raised for the whole function.
void TBaseMainForm::cambioDittaF9() {
    CambioDitta incorso(cambioDittaInCorso_, LabelF12);
    IniFile ini(sessione_->IniOpzioni);
    const QString dde =
        ini.readString(QStringLiteral("SelDittaDde"), QStringLiteral("AbilitaDDE"), QStringLiteral("NO"))
            .toUpper();
    // Any value other than "NO", compared ignoring case, skips the choice and simply rebuilds the
    // session.
    if (dde != QLatin1String("NO")) {
        nuovaSessione();
        setWindowTitle(kCaption + sessione_->NomeProgetto);
        return;
    }
    const std::optional<QString> scelta =
        sceltaDitta ? sceltaDitta(sessione_) : mostraSelDitta(sessione_);
    // A cancelled choice, or the company already open, leaves the session alone.
    if (!scelta || *scelta == sessione_->NomeProgetto) return;
    if (!scriviDittaCfg(*scelta)) return;
    nuovaSessione();
    setWindowTitle(kCaption + sessione_->NomeProgetto);
}

// Risposta equal to 1 is the only answer that confirms a choice.
std::optional<QString> TBaseMainForm::mostraSelDitta(std::unique_ptr<TTabForm>& sessione) {
    TSelDittaForm f(this, sessione, *prompter_);
    apriStrumento(f);
    if (f.Risposta != 1) return std::nullopt;
    return f.DittaScelta();
}

// ---------------------------------------------------------------- state file

void TBaseMainForm::Timer1Timer() {
    // The session may already be gone after closeEvent.
    if (!sessione_) return;
    if (StatoFile::leggi(sessione_->DirectoryBin) != QLatin1String("CHIUDITI")) return;
    // The timer stops before closing so that no second tick runs during shutdown.
    Timer1->stop();
    // Open tools are closed first so that their modal loops end before the window does.
    chiudiStrumentiAperti();
    close();
}

void TBaseMainForm::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    // FormClose frees the session; while a tool's handler is still unwinding the
    // session stays until the window itself goes.
    if (strumentiAperti_ == 0) sessione_.reset();
    event->accept();
}

// ---------------------------------------------------------------- menu commands

void TBaseMainForm::ArchivioInterbase1Click() {
    // Starts from the current archive when its folder exists, and otherwise from the program
    // folder with the same file name: a local "D:/dati/ditta.gdb" with no "D:/dati" gives
    // "<program folder>/ditta.gdb".
    TTabForm& s = *sessione_;
    const QString attuale = s.percorsoLocale(s.Archivio);
    const QString cartella = Paths::extractFilePath(attuale);
    QString percorso;
    if (!cartella.isEmpty() && QFileInfo(cartella).isDir())
        percorso = attuale;
    else
        percorso = cartellaProgramma_ + QLatin1Char('/') + Paths::extractFileName(attuale);
    if (!prompter_->chooseOpenFile(QStringLiteral("Apri"), kFiltroArchivi, percorso)) return;
    // A name with no dot gets ".GDB", so "archivio" becomes "archivio.GDB".
    if (!Paths::extractFileName(percorso).contains(QLatin1Char('.'))) percorso += QStringLiteral(".GDB");
    // The new archive is stored, saved back to the settings file and connected, in that order.
    s.SettaArchivio(percorso);
    s.ScriviLavoroDir();
    s.ConnettiDatabase();
}

void TBaseMainForm::DirectoryTabelletemporanee1Click() {
    TTabForm& s = *sessione_;
    s.SettaLavoroDir();
    // A chooser supplied through sceltaDirectoryTemp replaces the dialog; a cancelled choice saves
    // nothing.
    const std::optional<QString> scelta = sceltaDirectoryTemp
                                              ? sceltaDirectoryTemp(s.NomeProgetto, s.DirectoryTemp)
                                              : mostraGDir(s.NomeProgetto, s.DirectoryTemp);
    if (!scelta) return;
    s.SettaDirectoryTemp(*scelta);
    s.ScriviLavoroDir();
}

std::optional<QString> TBaseMainForm::mostraGDir(const QString& ditta, const QString& directoryTemp) {
    TQimGDirForm f(this, ditta, sessione_->percorsoLocale(directoryTemp));
    apriStrumento(f);
    // The answer starts as "ok": only the Cancel button turns it down.
    if (f.Risposta != QLatin1String("ok")) return std::nullopt;
    // An empty folder keeps the current one, in the stored form that was passed in rather than the
    // local one.
    return f.Directory.isEmpty() ? directoryTemp : f.Directory;
}

void TBaseMainForm::Esci1Click() { close(); }

void TBaseMainForm::Ricalcolaselettivitindici1Click() {
    RicalcolaSelettivitaIndici(sessione_->IBDatabase1(), *prompter_);
}

void TBaseMainForm::Help1Click() {
    // The start folder already ends in a separator, so the page sits at
    // "<start>Help\Pubblicazione1.htm", turned into a local path and opened with the system's
    // handler.
    const QString pagina =
        Paths::toLocalPath(directoryAvvio_ + QStringLiteral("Help\\Pubblicazione1.htm"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(pagina).absoluteFilePath()));
}

}  // namespace qg
