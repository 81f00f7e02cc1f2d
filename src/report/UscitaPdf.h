#pragma once
// A print straight into a PDF file, with no window: the box reports nowhere, the
// options step goes on, each hand-over writes the file (a second print overwrites
// it). The designer is not available here.
#include <QString>

#include "report/UscitaStampa.h"

namespace qg {

class UscitaPdf : public UscitaStampa {
public:
    explicit UscitaPdf(QString percorso) : percorso_(std::move(percorso)) {}

    Progress& apriBox(const QString&) override { return box_; }
    void chiudiBox() override {}
    bool opzioniStampa(const QString&) override { return true; }
    void consegna(const DocumentoStampa& documento, const QString& titolo) override;
    bool disegna(const QString&, const QString&) override { return false; }

    QString percorso() const { return percorso_; }
    int consegne() const { return consegne_; }
    const DocumentoStampa& ultimoDocumento() const { return ultimo_; }
    QString errore() const { return errore_; }

private:
    QString percorso_;
    NullProgress box_;
    int consegne_ = 0;
    DocumentoStampa ultimo_;
    QString errore_;
};

}  // namespace qg
