#pragma once
// The print options dialog of the query window ("Seleziona le opzioni di stampa:"):
// title, default notes, the way of printing ("Tipo report:"), the report file, lines
// per page, page numbers, extended memo fields and orientation, with the "Font" and
// "Edita report" buttons. It loads the kept options from the settings file when it is
// built and stores them on OK (result 1); Cancel closes with result 2.
//
//   TTitStForm f(prompter, ditta, ImpostazioniStampaQuery::fileImpostazioni(),
//                StampaQuery::cartellaReport(base), finestra);
//   f.EditTitolo->setText(titolo);
//   f.alEditaReport = [&] { stampa.editaReport(sorgente, f.opzioni(base)); };
//   if (f.exec() == TTitStForm::kOK) stampa.stampa(sorgente, f.opzioni(base));
#include <QDialog>
#include <functional>

#include "report/ImpostazioniStampaQuery.h"
#include "report/ProgettoLista.h"
#include "report/StampaQuery.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qg {

class Prompter;

class TTitStForm : public QDialog {
public:
    static constexpr int kOK = 1;
    static constexpr int kAnnulla = 2;
    static const QStringList kTipiReport;  // the three items of "Tipo report:"

    // `fileImpostazioni` is the settings file, `ditta` its section; `cartellaReport`
    // the folder "Sfoglia" opens and the only one it accepts.
    TTitStForm(Prompter& prompter, const QString& ditta, const QString& fileImpostazioni,
               const QString& cartellaReport, QWidget* owner = nullptr);

    // A screen font as a print font (window-text colour).
    static FontLista fontDa(const QFont& font, const QColor& colore = Qt::black);

    // The result grid's own font: it becomes the stored font and, for the first
    // way, the dialog's font.
    void impostaFontGriglia(const FontLista& font);
    // A font picked with "Font".
    void impostaFont(const FontLista& font);
    // The print font: the one "Font" shows and picks.
    const FontLista& fontDialogo() const { return fontDialogo_; }
    const FontLista& fontMemorizzato() const { return fontMemorizzato_; }

    // What the controls hold now.
    ImpostazioniStampaQuery impostazioni() const;
    // `base` (folders, record view) completed with the dialog's choices.
    OpzioniStampaQuery opzioni(const OpzioniStampaQuery& base) const;
    // OK: stores the options into the settings file; false after a message when the
    // file cannot be written.
    bool salva();

    // "Edita report" pressed.
    std::function<void()> alEditaReport;
    // A choice that changes the generated list project: a font picked, "Numera
    // pagine", "Stampa campi memo estesi", the orientation.
    std::function<void()> alLayoutCambiato;

    QLabel* LabelOpzioni;
    QLineEdit* EditTitolo;
    QLineEdit* EditNote;
    QComboBox* ComboTipoReport;
    QLineEdit* EditNomeReport;
    QPushButton* ButtonSfoglia;
    QLabel* LabelRighe;
    QLineEdit* EditRighe;
    QCheckBox* CheckNumeraPagine;
    QCheckBox* CheckMemoEstesi;
    QGroupBox* GroupOrientamento;
    QRadioButton* RadioVerticale;
    QRadioButton* RadioOrizzontale;
    QPushButton* ButtonFont;
    QPushButton* ButtonEditReport;
    QPushButton* ButtonOK;
    QPushButton* ButtonAnnulla;

    void reject() override;

private:
    void carica(const ImpostazioniStampaQuery& imp);
    void ComboTipoReportChange(int indice);
    void mostraPerTipo(int indice);
    void ButtonSfogliaClick();
    void ButtonFontClick();
    void ButtonOKClick();
    void layoutCambiato();

    Prompter& prompter_;
    QString ditta_;
    QString fileImpostazioni_;
    QString cartellaReport_;
    FontLista fontDialogo_;
    FontLista fontMemorizzato_;
    bool caricando_ = false;
};

}  // namespace qg
