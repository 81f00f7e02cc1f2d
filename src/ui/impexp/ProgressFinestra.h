#pragma once
// The progress of an import window: the bar of the progress window "Avanzamento"
// (shown beside the tool from the first percentage on, its own button hidden), and a
// stop asked with the tool's own "&Interrompi". Asking lets the window process its
// events.
#include <QCoreApplication>
#include <memory>

#include "core/common/Progress.h"
#include "ui/common/SegnaliWorkbench.h"
#include "ui/common/TAvanzamentoForm.h"

namespace qg {

class ProgressFinestra final : public Progress {
public:
    explicit ProgressFinestra(QWidget* owner) : owner_(owner) {}

    void setPercent(int percent) override { finestra().setPercent(percent); }
    void log(const QString&) override {}
    void setStatus(const QString& text) override { finestra().setStatus(text); }
    bool stopRequested() override {
        if (avanzamento_)
            avanzamento_->stopRequested();
        else
            QCoreApplication::processEvents();
        return fermare || SegnaliWorkbench::interruzione();
    }

    bool fermare = false;

private:
    TAvanzamentoForm& finestra() {
        if (!avanzamento_) {
            avanzamento_ = std::make_unique<TAvanzamentoForm>(owner_);
            avanzamento_->ButtonInterrompi->hide();
            avanzamento_->setModal(false);
            avanzamento_->show();
        }
        return *avanzamento_;
    }

    QWidget* owner_;
    std::unique_ptr<TAvanzamentoForm> avanzamento_;
};

}  // namespace qg
