#pragma once
// The progress window: caption "Avanzamento", a bar from 0 to 100 and an "Interrompi"
// button that asks the running loop to stop. As a Progress it lets the window process
// its pending events at most every ~50 ms, so that the button can be pressed while the
// loop runs on the one GUI thread.
#include <QDialog>
#include <QElapsedTimer>

#include "core/common/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qg {

class TAvanzamentoForm : public QDialog, public Progress {
public:
    static constexpr int kIntervalloEventiMs = 50;

    explicit TAvanzamentoForm(QWidget* owner = nullptr);

    void setPercent(int percent) override;
    void log(const QString& line) override;
    void setStatus(const QString& text) override;
    bool stopRequested() override;

    // "Interrompi" was pressed.
    bool Interrotto() const noexcept { return interrotto_; }
    // Back to 0, no text, no stop request.
    void Azzera();

    QProgressBar* ProgressBar1;
    QLabel* LabelStato;
    QPushButton* ButtonInterrompi;

private:
    void elaboraEventi();

    bool interrotto_ = false;
    QElapsedTimer ultimiEventi_;
};

}  // namespace qg
