#pragma once
// The main window: owns the session context, shows the company in its caption,
// offers every tool through its menu, handles F9 (change company), F11 (closing
// state) and F12 (next company), and takes part in the closing-state protocol
// through the shared state file and a one-second timer.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "ui/common/ContestoStrumento.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QTimer;

namespace qg {

class Prompter;
class QtPrompter;
class TTabForm;

class TBaseMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Where the window starts from. `directoryAvvio` ends with a separator.
    struct Avvio {
        QString directoryAvvio;
        QString cartellaProgramma;
        // Messages and questions; null: real dialogs over this window.
        Prompter* prompter = nullptr;
        // The opener of a registry row by its object name; empty: the windows' half
        // of the tool registry (AperturaStrumento).
        std::function<ApriStrumento(const QString& nome)> aperture = {};
    };
    // The current directory (or $QUERYGEN_START) and the program's folder.
    static Avvio avvioPredefinito();

    explicit TBaseMainForm(const Avvio& avvio, QWidget* parent = nullptr);
    ~TBaseMainForm() override;

    // The session slot: tools keep a reference to it, so that they always see the
    // current session; the window replaces the session on a company change.
    std::unique_ptr<TTabForm>& sessione() { return sessione_; }
    Prompter& prompter() { return *prompter_; }
    const QString& directoryAvvio() const { return directoryAvvio_; }
    const QString& cartellaProgramma() const { return cartellaProgramma_; }

    // A menu entry's tool (its row of the tool registry): the row's consent is asked
    // on the session's database, then the opener gets this window, the session slot
    // and the prompter. False when the entry has no opener or the consent refuses.
    bool apriVoce(const QString& nome);

    // Runs a tool window modally with this window as owner. While it runs, a close
    // ordered through the state file rejects it first.
    int apriStrumento(QDialog& strumento);

    // A company change (F9 or F12) is in progress, in any window of the process.
    static bool cambioDittaInCorso() { return cambioDittaInCorso_; }

    // F9's company list: the chosen company, nothing on Cancel. Replaceable (tests);
    // by default the modal TSelDittaForm.
    std::function<std::optional<QString>(std::unique_ptr<TTabForm>&)> sceltaDitta;
    // The folder dialog of "Directory Tabelle Temporanee": the chosen folder (with
    // its final separator), nothing on Cancel. Replaceable; by default TQimGDirForm.
    std::function<std::optional<QString>(const QString& ditta, const QString& directoryTemp)>
        sceltaDirectoryTemp;

    // FormKeyUp's dispatcher for F9, F11 and F12.
    void F11F12Ditte(int tasto, Qt::KeyboardModifiers shift);

    QLabel* LabelF12 = nullptr;
    QTimer* Timer1 = nullptr;
    // Menu entries by their handler's name ("ArchivioInterbase1", "Esci1", ...).
    QAction* voce(const QString& nome) const;

    static const QString kTestoF12;  // "      F9 - Cambio ditta"

public slots:
    void Timer1Timer();
    // The commands this window carries out itself; every other entry opens a tool.
    void ArchivioInterbase1Click();
    void DirectoryTabelletemporanee1Click();
    void Esci1Click();
    void Ricalcolaselettivitindici1Click();
    void Help1Click();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The menus of the tool registry; an entry is enabled when this window carries it
    // out or its tool has an opener.
    void creaMenu();
    void cambioDittaF9();
    void dittaSuccessivaF12();
    void statoChiusuraF11();
    // Frees the session and builds a new one from the start directory, connected.
    void nuovaSessione();
    bool scriviDittaCfg(const QString& ditta);
    // Rejects every modal window still open above this one (innermost first).
    void chiudiStrumentiAperti();
    std::optional<QString> mostraSelDitta(std::unique_ptr<TTabForm>& sessione);
    std::optional<QString> mostraGDir(const QString& ditta, const QString& directoryTemp);

    QString directoryAvvio_;
    QString cartellaProgramma_;
    std::unique_ptr<QtPrompter> qtPrompter_;
    Prompter* prompter_ = nullptr;
    std::unique_ptr<TTabForm> sessione_;
    std::function<ApriStrumento(const QString&)> aperture_;
    int strumentiAperti_ = 0;

    static bool cambioDittaInCorso_;
};

}  // namespace qg
