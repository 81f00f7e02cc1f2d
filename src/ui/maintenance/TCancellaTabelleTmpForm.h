#pragma once
// "Cancellazione tabelle TMP - Ditta: <company>": how many TMP_ tables there are, and a
// run that drops them all, with its progress (bar, running number, table) and "Ferma
// elaborazione" heard between tables. The window processes its events during the run,
// so its buttons answer while the tables are dropped.
#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "core/common/Progress.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace qg {

class CancellazioneTabelleTmp;
class Prompter;
class TTabForm;
struct ContestoStrumento;

class TCancellaTabelleTmpForm : public QDialog, private Progress {
    Q_OBJECT
public:
    TCancellaTabelleTmpForm(TTabForm& sessione, Prompter& prompter, QWidget* parent = nullptr);
    ~TCancellaTabelleTmpForm() override;

    void ProcediClick();
    void FermaClick();
    // Counts the tables again and shows the count.
    void Conta();

    QLabel* LabelTotale;
    QGroupBox* GroupAvanzamento;
    QProgressBar* ProgressBar1;
    QLabel* LabelNumero;
    QLabel* LabelTabella;
    QPushButton* ButtonProcedi;
    QPushButton* ButtonFerma;
    QPushButton* ButtonChiudi;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void setPercent(int percent) override;
    void log(const QString&) override {}
    bool stopRequested() override;
    void elaboraEventi();

    std::unique_ptr<CancellazioneTabelleTmp> cancellazione_;
    QElapsedTimer ultimiEventi_;
};

// "Elimina tabelle TMP" of the menu Elaborazioni.
void ApriEliminaTabelleTmp(ContestoStrumento& contesto);

}  // namespace qg
