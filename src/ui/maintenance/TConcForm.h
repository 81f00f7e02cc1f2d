#pragma once
// "Concatenazioni manutenzione <n>": the instructions chained to one instruction of a
// mode, added ("Nuovo") and removed ("Elimina").
#include <QDialog>

class QListWidget;
class QPushButton;

namespace qg {

class ArchivioManutenzioni;
class Prompter;

class TConcForm : public QDialog {
    Q_OBJECT
public:
    TConcForm(ArchivioManutenzioni& archivio, int istruzione, const QString& ditta, Prompter& prompter,
              QWidget* parent = nullptr);

    void NuovoClick();
    void EliminaClick();
    void Carica();

    QListWidget* Lista;
    QPushButton* ButtonNuovo;
    QPushButton* ButtonElimina;
    QPushButton* ButtonChiudi;

private:
    ArchivioManutenzioni& archivio_;
    int istruzione_;
    Prompter& prompter_;
};

}  // namespace qg
