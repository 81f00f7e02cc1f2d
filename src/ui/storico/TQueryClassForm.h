#pragma once
// "Classificazioni 1" and "Classificazione 2": the list of one of the two
// classifications of stored queries, with the current row's code and description,
// and the commands that add, rename and delete a classification (ClassificazioniQuery
// does the work; the window reopens its list after each).
#include <QDialog>
#include <memory>
#include <optional>

#include "core/storico/ClassificazioniQuery.h"

class QLineEdit;
class QPushButton;

namespace fb {
class Dataset;
class Transaction;
}  // namespace fb

namespace qg {

class Prompter;
class TTabForm;
class TVKSGrid;
struct ContestoStrumento;

class TQueryClassForm : public QDialog {
    Q_OBJECT
public:
    // List `n` (1 or 2) of the session's company, with the grid's look kept for `utente`.
    TQueryClassForm(QWidget* owner, int utente, int n, TTabForm& sessione, Prompter& prompter);
    ~TQueryClassForm() override;

    QLineEdit* EditCodice;
    QLineEdit* EditDescrizione;
    TVKSGrid* GridQueryClass;
    QPushButton* ButtonNuovo;
    QPushButton* ButtonEdit;
    QPushButton* ButtonElimina;
    QPushButton* ButtonChiudi;

    void Nuovo();
    void Edit();
    void Elimina();

    // The current row's code, nothing when the list is empty or closed.
    std::optional<int> codiceCorrente() const;
    QString descrizioneCorrente() const;

protected:
    void done(int r) override;

private:
    // Saves the look, reopens the list and moves to the row of `codice`, or to the
    // row at `posizione`.
    void riapri(std::optional<int> codice, int posizione = 0);
    void mostraRecord();
    int rigaCorrente() const;

    TTabForm* sessione_;
    Prompter* prompter_;
    ClassificazioniQuery classi_;
    std::unique_ptr<fb::Transaction> trLista_;
    std::unique_ptr<fb::Dataset> dsLista_;
};

// "Classificazioni 1" and "Classificazione 2" of the menu Impostazioni (user 0).
void ApriClassificazioni1(ContestoStrumento& contesto);
void ApriClassificazioni2(ContestoStrumento& contesto);

}  // namespace qg
