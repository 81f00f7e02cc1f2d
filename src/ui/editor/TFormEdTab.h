#pragma once
// "Edita tabelle": any user table of the company database in an editable grid, with
// its filter (the query window's conditions), the bulk commands F3 = ripeti, F5 = zeri,
// "Genera progressivo", "Azzera Tabella", "Sostituzione Accenti" and "Azioni", the long
// text fields in a window of their own, and the file import. The logic is EditorTabella.
#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;

namespace qg {

class EditorTabella;
class ModelloEditor;
class Prompter;
class TTabForm;
struct ContestoStrumento;

class TFormEdTab : public QDialog {
public:
    TFormEdTab(TTabForm& sessione, Prompter& prompter, QWidget* parent = nullptr);
    ~TFormEdTab() override;

    EditorTabella& editor() { return *editor_; }
    ModelloEditor& modello() { return *modello_; }

    // Opens a table as "Selezione tabella" does; false when it cannot be edited.
    bool ImpostaTabella(const QString& tabella);

    void SelezioneTabellaClick();
    void AnnullaFiltroClick();
    void FiltroClick();
    void F3Click();
    void F5Click();
    void QueryClick();
    void ImportExportClick();
    void HelpClick();
    void SostituzioneAccentiClick();
    void AzzeraTabellaClick();
    void AzioniClick();
    void GeneraProgressivoClick();
    void EditaCampo(const QString& campo);

    QPushButton* ButtonSelezione;
    QPushButton* ButtonAnnullaFiltro;
    QPushButton* ButtonFiltro;
    QPushButton* ButtonF3;
    QPushButton* ButtonF5;
    QPushButton* ButtonQuery;
    QPushButton* ButtonImportExport;
    QPushButton* ButtonHelp;
    QTableView* DBGrid1;
    QLabel* Panel2;
    QMenuBar* MenuPrincipale;
    QMenu* MenuElaborazioni;
    QAction* SostituzioneAccenti1;
    QAction* AzzeraTabella1;
    QAction* Azioni1;
    QAction* GeneraProgressivo1;
    QMenu* PopupMemo;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString tabellaDimensionata_;  // the table whose columns were last sized
    void aggiorna();  // grid, status line, enabled states, pop-up
    void impostaLarghezze();
    int colonnaCorrente() const;  // the dataset's field of the grid's current column
    TTabForm* sessione_;
    Prompter* prompter_;
    std::unique_ptr<EditorTabella> editor_;
    ModelloEditor* modello_;
};

// "Edita Tabelle" of the menu Manutenzioni: connects the company database when needed
// and shows the editor maximized.
void ApriEditaTabelle(ContestoStrumento& contesto);

}  // namespace qg
