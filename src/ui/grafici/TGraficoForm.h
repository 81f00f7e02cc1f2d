#pragma once
// "Elaborazione grafici": the chart of a query's result. The person picks the field
// that labels the x axis, the field of the y values and, optionally, further value
// fields (one series each, chosen in a selection state of the window), the title and
// axis descriptions, the type, orientation and ordering; "&Visualizza" fills the work
// table from the result and opens the chart in a window of its own. The rules live in
// SceltaGrafico and TabellaGrafico; this window shows them.
#include <QDialog>
#include <memory>

#include "core/common/MemTable.h"
#include "core/grafici/SceltaGrafico.h"
#include "core/grafici/TabellaGrafico.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qg {

class Prompter;
class SorgenteGrafico;
class TStampaGraficoForm;

class TGraficoForm : public QDialog {
    Q_OBJECT
public:
    // On the result `risultato` shown by `finestraQuery`, whose font the window takes.
    TGraficoForm(QWidget* finestraQuery, SorgenteGrafico& risultato, Prompter& prompter);
    ~TGraficoForm() override;

    const SceltaGrafico& scelta() const { return scelta_; }
    // The work table GRAFTMP of the last chart.
    const MemTable& graftmp() const { return graftmp_; }
    // The selection state of "&Campi valori aggiunti" is showing.
    bool inSelezione() const { return selezione_; }

    // "&Campi valori aggiunti", and the "OK" / "Cancel" of its selection state.
    void CampiValoriAggiunti();
    void OkSelezione();
    void CancelSelezione();
    // "&Visualizza": the chart's window, or null after a refusal.
    TStampaGraficoForm* Visualizza();

    QComboBox* ComboCampoX;
    QComboBox* ComboCampoY;
    QListWidget* ListaCampiAggiunti;
    QPushButton* ButtonCampiAggiunti;
    QPushButton* ButtonTitolo;
    QPushButton* ButtonDescrizioneX;
    QPushButton* ButtonDescrizioneY;
    QPushButton* ButtonDescrizioneZ;
    QLineEdit* EditTitolo;
    QLineEdit* EditDescrizioneX;
    QLineEdit* EditDescrizioneY;
    QLineEdit* EditDescrizioneZ;
    QGroupBox* GroupTipoXY;
    QGroupBox* GroupTipoXYZ;
    QGroupBox* GroupOrientamento;
    QGroupBox* GroupOrdinamento;
    QButtonGroup* TipoXY;
    QButtonGroup* TipoXYZ;
    QButtonGroup* Orientamento;  // "Orizzontale" 0, "Verticale" 1
    QButtonGroup* Ordinamento;   // "Ordina" 0, "Originale" 1
    QPushButton* ButtonVisualizza;
    QPushButton* ButtonChiudi;
    QListWidget* ListaSelezione;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

private:
    void costruisci();
    QGroupBox* gruppo(const QString& titolo, const QStringList& voci, QButtonGroup*& bottoni,
                      int colonne);
    void sceltaX(int indice);
    void sceltaY(int indice);
    // The window as the choice now stands: lists, descriptions, type groups.
    void aggiorna();
    void mostraSelezione(bool on);

    SorgenteGrafico* risultato_;
    Prompter* prompter_;
    SceltaGrafico scelta_;
    MemTable graftmp_;
    bool selezione_ = false;
};

}  // namespace qg
