#pragma once
// "Import Tabelle" (caption "Import Tabelle - Ditta: " and the company): the rows of
// one table copied into another by the associations composed here, stored and
// recalled as sets. The work is core's (ImportazioneTabelle, StoricoAssociazioni).
#include <QDialog>
#include <vector>

#include "core/impexp/StoricoAssociazioni.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qg {

class Prompter;
class ProgressFinestra;
class TTabForm;
struct ContestoStrumento;

class TImpTabForm : public QDialog {
    Q_OBJECT
public:
    TImpTabForm(QWidget* owner, TTabForm& sessione, Prompter& prompter);
    ~TImpTabForm() override;

    // A table as if chosen with the chooser (false when it cannot be opened).
    bool ApriOrigine(const QString& tabella);
    bool ApriDestinazione(const QString& tabella);

    void ScegliOrigine();
    void ScegliDestinazione();
    // Marks the field of that row of a field list (a double click does it).
    void Segna(QTableWidget* lista, int riga);
    void Associa();
    void Clear();
    void Importa();
    void Interrompi();
    void SalvaInStorico();
    void ConsultaStorico();

    const std::vector<AssociazioneCampi>& associazioni() const { return associazioni_; }
    const QString& tabellaOrigine() const { return origine_; }
    const QString& tabellaDestinazione() const { return destinazione_; }

    QPushButton* ButtonOrigine;
    QLabel* LabelOrigine;
    QPushButton* ButtonDestinazione;
    QLabel* LabelDestinazione;
    QTableWidget* GridOrigine;
    QTableWidget* GridDestinazione;
    QTableWidget* GridDestinazione2;
    QCheckBox* CheckBoxDestinazione2;
    QTableWidget* GridAssociazioni;
    QPushButton* ButtonAssocia;
    QPushButton* ButtonClear;
    QPushButton* ButtonImporta;
    QPushButton* ButtonInterrompi;
    QPushButton* ButtonSalva;
    QPushButton* ButtonConsulta;
    QPushButton* ButtonChiudi;

protected:
    void done(int r) override;

private:
    bool apri(const QString& tabella, bool origine);
    void riempiLista(QTableWidget* lista, const QStringList& campi);
    void mostraAssociazioni();
    void inCorso(bool si);
    static QString corrente(QTableWidget* lista);

    TTabForm* sessione_;
    Prompter* prompter_;
    QString origine_;
    QString destinazione_;
    std::vector<AssociazioneCampi> associazioni_;
    int contatore_ = 1;
    ProgressFinestra* progress_ = nullptr;
};

// "Import Tabelle" of the menu Manutenzioni.
void ApriImportTabelle(ContestoStrumento& contesto);

}  // namespace qg
