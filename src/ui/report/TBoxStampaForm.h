#pragma once
// The box shown while a print runs: its title, a line of text, a bar from 0 to 100
// and "Interrompi". It lets the window process pending events at most every ~50 ms
// so that the button can be pressed while the print runs on the one GUI thread.
#include <QDialog>
#include <QElapsedTimer>

#include "core/common/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qg {

class TBoxStampaForm : public QDialog, public Progress {
public:
    TBoxStampaForm(const QString& titolo, QWidget* owner = nullptr);

    void setPercent(int percent) override;
    void log(const QString& line) override;
    void setStatus(const QString& text) override;
    bool stopRequested() override;

    QLabel* LabelTesto;
    QProgressBar* ProgressBar1;
    QPushButton* ButtonInterrompi;

private:
    void elaboraEventi(bool subito = false);

    bool interrotto_ = false;
    QElapsedTimer ultimiEventi_;
};

}  // namespace qg
