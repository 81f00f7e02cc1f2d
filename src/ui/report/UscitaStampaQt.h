#pragma once
// The print with windows: the box "Stampa in corso...", the options step (preview,
// printer or PDF file), the preview window and the designer.
#include <QPointer>
#include <QString>
#include <memory>

#include "report/UscitaStampa.h"

class QWidget;

namespace qg {

class TBoxStampaForm;

class UscitaStampaQt : public UscitaStampa {
public:
    enum class Destinazione { Anteprima, Stampante, FilePdf };

    explicit UscitaStampaQt(QWidget* owner = nullptr);
    ~UscitaStampaQt() override;

    Progress& apriBox(const QString& titolo) override;
    void chiudiBox() override;
    bool opzioniStampa(const QString& titolo) override;
    void consegna(const DocumentoStampa& documento, const QString& titolo) override;
    bool disegna(const QString& progetto, const QString& titolo) override;

    Destinazione destinazione() const { return destinazione_; }

private:
    QPointer<QWidget> owner_;
    std::unique_ptr<TBoxStampaForm> box_;
    NullProgress senzaBox_;
    Destinazione destinazione_ = Destinazione::Anteprima;
};

}  // namespace qg
