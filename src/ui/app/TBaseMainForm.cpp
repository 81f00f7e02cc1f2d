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
#include "core/session/Metadati.h"
#include "core/session/RicalcolaIndici.h"
#include "core/session/StatoFile.h"
#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "ui/app/TInfoForm.h"
#include "ui/app/TQimGDirForm.h"
#include "ui/app/TSelDittaForm.h"
#include "ui/app/TStatusForm.h"
#include "ui/common/QtPrompter.h"
#include "core/storico/TabellaDaInterrogare.h"
#include "ui/query/TIBLQueryForm.h"
#include "ui/storico/TIBQGenForm.h"

namespace qg {

const QString TBaseMainForm::kTestoF12 = QStringLiteral("      F9 - Cambio ditta");
bool TBaseMainForm::cambioDittaInCorso_ = false;

namespace {

const QString kCaption = QStringLiteral("Progetto Query Generica - Ditta: ");
// F12 has always written the caption with a lower-case "generica".
const QString kCaptionF12 = QStringLiteral("Progetto Query generica - Ditta: ");
const QString kFiltroArchivi = QStringLiteral("Archivi Interbase (*.gdb *.fdb)");

// The company-change flag, raised for the length of one change.
class CambioDitta {
public:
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
    if (avvio.prompter) {
        prompter_ = avvio.prompter;
    } else {
        qtPrompter_ = std::make_unique<QtPrompter>(this);
        prompter_ = qtPrompter_.get();
    }
    cartellaProgramma_ = avvio.cartellaProgramma;

    // The window: menu on top, the F9 hint bold in the bottom-right corner.
    creaMenu();
    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);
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
    if (QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());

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
    if (directoryAvvio_.isEmpty()) directoryAvvio_ = QDir::currentPath();
    if (!directoryAvvio_.endsWith(QLatin1Char('/')) && !directoryAvvio_.endsWith(QLatin1Char('\\')))
        directoryAvvio_ += QLatin1Char('/');
    // 4. The session context.
    sessione_ = std::make_unique<TTabForm>(directoryAvvio_, cartellaProgramma_, *prompter_);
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

QAction* TBaseMainForm::aggiungiVoce(QMenu* menu, const QString& testo, const QString& nome,
                                     void (TBaseMainForm::*gestore)()) {
    QAction* a = menu->addAction(testo);
    a->setObjectName(nome);
    if (gestore)
        connect(a, &QAction::triggered, this, gestore);
    else
        a->setEnabled(false);  // the tool is not there yet
    return a;
}

void TBaseMainForm::creaMenu() {
    QMenuBar* barra = menuBar();
    QMenu* sistema = barra->addMenu(QStringLiteral("Sistema"));
    sistema->setObjectName(QStringLiteral("Sistema1"));
    aggiungiVoce(sistema, QStringLiteral("Archivio Interbase"), QStringLiteral("ArchivioInterbase1"),
                 &TBaseMainForm::ArchivioInterbase1Click);
    aggiungiVoce(sistema, QStringLiteral("Directory Tabelle Temporanee"),
                 QStringLiteral("DirectoryTabelletemporanee1"),
                 &TBaseMainForm::DirectoryTabelletemporanee1Click);
    aggiungiVoce(sistema, QStringLiteral("Status"), QStringLiteral("Status1"),
                 &TBaseMainForm::Status1Click);
    aggiungiVoce(sistema, QStringLiteral("Esci"), QStringLiteral("Esci1"), &TBaseMainForm::Esci1Click);

    QMenu* query = barra->addMenu(QStringLiteral("&Query"));
    query->setObjectName(QStringLiteral("Query1"));
    aggiungiVoce(query, QStringLiteral("Storico Query"), QStringLiteral("StoricoQuery1"),
                 &TBaseMainForm::StoricoQuery1Click);
    aggiungiVoce(query, QStringLiteral("&Query Generica"), QStringLiteral("QueryGenerica1"),
                 &TBaseMainForm::QueryGenerica1Click);
    aggiungiVoce(query, QStringLiteral("Import BDE"), QStringLiteral("ImportBDE1"));

    QMenu* manut = barra->addMenu(QStringLiteral("Manutenzioni"));
    manut->setObjectName(QStringLiteral("Manutenzioni1"));
    aggiungiVoce(manut, QStringLiteral("Edita Tabelle"), QStringLiteral("EditaTabelle1"));
    aggiungiVoce(manut, QStringLiteral("ManutDB 0"), QStringLiteral("ManutDB01"));
    aggiungiVoce(manut, QStringLiteral("ManutDB 1"), QStringLiteral("ManutDB11"));
    aggiungiVoce(manut, QStringLiteral("ManutDB 2"), QStringLiteral("ManutDB21"));
    aggiungiVoce(manut, QStringLiteral("SQL"), QStringLiteral("SQL1"));
    aggiungiVoce(manut, QStringLiteral("Import Tabelle"), QStringLiteral("ImportTabelle1"));
    aggiungiVoce(manut, QStringLiteral("Manutenzione speciali"),
                 QStringLiteral("Manutenzionespeciali1"));

    QMenu* elab = barra->addMenu(QStringLiteral("Elaborazioni"));
    elab->setObjectName(QStringLiteral("Elaborazioni1"));
    aggiungiVoce(elab, QStringLiteral("Comparazione Tabelle"), QStringLiteral("ComparazioneTabelle1"));
    aggiungiVoce(elab, QStringLiteral("Import / Export"), QStringLiteral("ImportExport1"));
    aggiungiVoce(elab, QStringLiteral("Archiviazione"), QStringLiteral("Archiviazione1"));
    aggiungiVoce(elab, QStringLiteral("Conversioni"), QStringLiteral("Conversioni1"));
    aggiungiVoce(elab, QStringLiteral("Import CSV"), QStringLiteral("ImportCSV1"));
    aggiungiVoce(elab, QStringLiteral("Import CSV contatore"), QStringLiteral("ImportCSVcontatore1"))
        ->setVisible(false);
    aggiungiVoce(elab, QStringLiteral("Aggiornamenti da FDB a BDE"),
                 QStringLiteral("AggiornamentidaFDBaBDE1"));
    aggiungiVoce(elab, QStringLiteral("Aggiornamenti da FDB a FDB"),
                 QStringLiteral("AggiornamentidaFDBaFDB1"));
    aggiungiVoce(elab, QStringLiteral("Travaso Tabelle"), QStringLiteral("TravasoTabelle1"));
    aggiungiVoce(elab, QStringLiteral("Travaso Generatori"), QStringLiteral("TravasoGeneratori1"));
    aggiungiVoce(elab, QStringLiteral("Elimina tabelle TMP"), QStringLiteral("EliminatabelleTMP1"));
    aggiungiVoce(elab, QStringLiteral("Ricalcola selettività indici"),
                 QStringLiteral("Ricalcolaselettivitindici1"),
                 &TBaseMainForm::Ricalcolaselettivitindici1Click);
    aggiungiVoce(elab, QStringLiteral("Sincro database"), QStringLiteral("Sincrodatabase1"));

    QMenu* impost = barra->addMenu(QStringLiteral("Impostazioni"));
    impost->setObjectName(QStringLiteral("Impostazioni1"));
    aggiungiVoce(impost, QStringLiteral("Classificazioni 1"), QStringLiteral("Classificazioni11"));
    aggiungiVoce(impost, QStringLiteral("Classificazione 2"), QStringLiteral("Classificazione21"));

    QMenu* info = barra->addMenu(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("Info1"));
    aggiungiVoce(info, QStringLiteral("&Informazioni"), QStringLiteral("Informazioni1"),
                 &TBaseMainForm::Informazioni1Click);
    aggiungiVoce(info, QStringLiteral("Help"), QStringLiteral("Help1"), &TBaseMainForm::Help1Click);
}

QAction* TBaseMainForm::voce(const QString& nome) const {
    return findChild<QAction*>(nome);
}

// ---------------------------------------------------------------- consents

bool TBaseMainForm::consenso(char tipo, const QString& tabella) {
    fb::Database& db = sessione_->IBDatabase1();
    const auto domanda = [this](const QString& testo) {
        return prompter_->question(testo, Prompter::YesNo);
    };
    try {
        switch (tipo) {
            case 'A':
                return IBEsisteTabella(db, QStringLiteral("STOBDE")) ||
                       domanda(QStringLiteral("Acconsenti alla creazione della tabella che archivia "
                                              "le informazioni sugli import BDE?")) ==
                           Prompter::Answer::Yes;
            case 'B':
                return IBEsisteTabella(db, tabella) ||
                       domanda(QStringLiteral("Acconsenti alla creazione della tabella che archivia "
                                              "le informazioni sulle manutenzioni?")) ==
                           Prompter::Answer::Yes;
            case 'C':
                return IBEsisteTabella(db, QStringLiteral("STOSQL")) ||
                       domanda(QStringLiteral("Acconsenti alla creazione della tabella che archivia "
                                              "le informazioni sulle esecuzioni SQL?")) ==
                           Prompter::Answer::Yes;
            case 'D': {
                fb::Transaction& tr = sessione_->IBTransaction1();
                const bool entrambe = EsisteTabella(QStringLiteral("STOASSIMPT"), db, tr) &&
                                      EsisteTabella(QStringLiteral("STOASSIMPR"), db, tr);
                return entrambe ||
                       domanda(QStringLiteral("Tabella STOASSIMPT e/o STOASSIMPR mancanti/e: "
                                              "acconsentire alla creazione?")) !=
                           Prompter::Answer::No;
            }
            case 'E':
                return EsisteTabella(tabella, db, sessione_->IBTransaction1()) ||
                       domanda(QStringLiteral("Acconsenti alla creazione della tabella ") + tabella +
                               QStringLiteral("?")) != Prompter::Answer::No;
            default:
                return false;
        }
    } catch (const fb::Error&) {
        prompter_->error(QString::fromLatin1(kInterrogazioneMetadatiFallita));
        return false;
    }
}

// ---------------------------------------------------------------- tools

int TBaseMainForm::apriStrumento(QDialog& strumento) {
    if (!strumento.parent()) strumento.setParent(this, strumento.windowFlags() | Qt::Dialog);
    strumento.setWindowModality(Qt::ApplicationModal);
    ++strumentiAperti_;
    const int esito = strumento.exec();
    --strumentiAperti_;
    return esito;
}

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
        if (QApplication::activeModalWidget() == w) w->hide();
    }
}

// ---------------------------------------------------------------- keys

void TBaseMainForm::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) F11F12Ditte(event->key(), event->modifiers());
    QMainWindow::keyReleaseEvent(event);
}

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

void TBaseMainForm::nuovaSessione() {
    sessione_.reset();
    sessione_ = std::make_unique<TTabForm>(directoryAvvio_, cartellaProgramma_, *prompter_);
    // The new company's database is opened at once, as at start: every tool
    // expects a connected session.
    sessione_->ConnettiDatabase();
}

bool TBaseMainForm::scriviDittaCfg(const QString& ditta) {
    if (ElencoDitte::scriviDittaCfg(*sessione_, ditta)) return true;
    prompter_->error(QStringLiteral("Impossibile scrivere il file ") +
                     sessione_->percorsoLocale(sessione_->DirectoryDitta + QStringLiteral("\\ditta.cfg")));
    return false;
}

void TBaseMainForm::dittaSuccessivaF12() {
    const std::optional<QString> nuova =
        ElencoDitte::dittaSuccessiva(*sessione_, sessione_->NomeProgetto);
    if (!nuova || !scriviDittaCfg(*nuova)) return;
    // The Paradox tables hold no idle connections between reads: nothing to drop.
    nuovaSessione();
    setWindowTitle(kCaptionF12 + sessione_->NomeProgetto);
}

void TBaseMainForm::statoChiusuraF11() {
    if (sessione_->ObbedisciStato != QLatin1String("Si")) return;
    if (prompter_->question(QStringLiteral("Confermare stato di chiusura"), Prompter::OkCancel) ==
        Prompter::Answer::Ok)
        StatoFile::scrivi(sessione_->DirectoryBin, QStringLiteral("CHIUDITI"), *prompter_);
}

void TBaseMainForm::cambioDittaF9() {
    CambioDitta incorso(cambioDittaInCorso_, LabelF12);
    IniFile ini(sessione_->IniOpzioni);
    const QString dde =
        ini.readString(QStringLiteral("SelDittaDde"), QStringLiteral("AbilitaDDE"), QStringLiteral("NO"))
            .toUpper();
    if (dde != QLatin1String("NO")) {
        nuovaSessione();
        setWindowTitle(kCaption + sessione_->NomeProgetto);
        return;
    }
    const std::optional<QString> scelta =
        sceltaDitta ? sceltaDitta(sessione_) : mostraSelDitta(sessione_);
    if (!scelta || *scelta == sessione_->NomeProgetto) return;
    if (!scriviDittaCfg(*scelta)) return;
    nuovaSessione();
    setWindowTitle(kCaption + sessione_->NomeProgetto);
}

std::optional<QString> TBaseMainForm::mostraSelDitta(std::unique_ptr<TTabForm>& sessione) {
    TSelDittaForm f(this, sessione, *prompter_);
    apriStrumento(f);
    if (f.Risposta != 1) return std::nullopt;
    return f.DittaScelta();
}

// ---------------------------------------------------------------- state file

void TBaseMainForm::Timer1Timer() {
    if (!sessione_) return;
    if (StatoFile::leggi(sessione_->DirectoryBin) != QLatin1String("CHIUDITI")) return;
    Timer1->stop();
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

void TBaseMainForm::apriGenerazioneQuery(bool storico) {
    if (!sessione_->IBDatabase1().connected() && !sessione_->ConnettiDatabase()) return;
    TIBQGenForm f(*sessione_, *prompter_, 0, sessione_->NomeProgetto, sessione_->DirectoryBin,
                  sessione_->DirectoryLavoro, sessione_->DirectoryTemp,
                  storico ? TIBQGenForm::Modo::Storico : TIBQGenForm::Modo::Rapido, this);
    // The generate button opens the query window on the chosen table.
    f.ApriFinestraQuery = [this, &f](TabellaDaInterrogare& t, const AperturaFinestraQuery& a) {
        TIBLQueryForm q(a.utente, t.database(), a.nomeProgetto, a.directory, a.directoryBin, t.tabella(),
                        *prompter_, &f);
        q.Storico = a.storico;
        q.Area = a.area;
        q.Codice = a.codice;
        q.NomeEsporta = a.nomeExport;
        q.FileImpostazioni = sessione_->IniOpzioni;
        apriStrumento(q);
    };
    apriStrumento(f);
}

void TBaseMainForm::StoricoQuery1Click() { apriGenerazioneQuery(true); }

void TBaseMainForm::QueryGenerica1Click() { apriGenerazioneQuery(false); }

void TBaseMainForm::ArchivioInterbase1Click() {
    TTabForm& s = *sessione_;
    const QString attuale = s.percorsoLocale(s.Archivio);
    const QString cartella = Paths::extractFilePath(attuale);
    QString percorso;
    if (!cartella.isEmpty() && QFileInfo(cartella).isDir())
        percorso = attuale;
    else
        percorso = cartellaProgramma_ + QLatin1Char('/') + Paths::extractFileName(attuale);
    if (!prompter_->chooseOpenFile(QStringLiteral("Apri"), kFiltroArchivi, percorso)) return;
    if (!Paths::extractFileName(percorso).contains(QLatin1Char('.'))) percorso += QStringLiteral(".GDB");
    s.SettaArchivio(percorso);
    s.ScriviLavoroDir();
    s.ConnettiDatabase();
}

void TBaseMainForm::DirectoryTabelletemporanee1Click() {
    TTabForm& s = *sessione_;
    s.SettaLavoroDir();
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
    return f.Directory.isEmpty() ? directoryTemp : f.Directory;
}

void TBaseMainForm::Status1Click() {
    TStatusForm f(this, sessione_);
    apriStrumento(f);
}

void TBaseMainForm::Esci1Click() { close(); }

void TBaseMainForm::Ricalcolaselettivitindici1Click() {
    RicalcolaSelettivitaIndici(sessione_->IBDatabase1(), *prompter_);
}

void TBaseMainForm::Informazioni1Click() {
    TInfoForm f(this);
    apriStrumento(f);
}

void TBaseMainForm::Help1Click() {
    const QString pagina =
        Paths::toLocalPath(directoryAvvio_ + QStringLiteral("Help\\Pubblicazione1.htm"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(pagina).absoluteFilePath()));
}

}  // namespace qg
