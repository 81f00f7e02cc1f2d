#pragma once
// "Aggiungi delle istanze acquisite da uno script XML": an instruction file opened,
// its instructions listed with the pre-selection, and the selected ones added.
#include <QDialog>
#include <optional>
#include <vector>

#include "core/maintenance/FileIstruzioni.h"

class QListWidget;
class QPushButton;
class QTableWidget;

namespace qg {

class ArchivioManutenzioni;
class Prompter;

class TImpManDBForm : public QDialog {
    Q_OBJECT
public:
    TImpManDBForm(ArchivioManutenzioni& archivio, const QString& ditta, Prompter& prompter,
                  QWidget* parent = nullptr);

    // Reads the file and shows its instructions pre-selected; false after a message.
    bool Carica(const QString& percorso);
    void ApriClick();
    void RitornaClick();
    void Seleziona(int riga);
    void SelezionaTutto(bool si);
    const std::vector<bool>& selezione() const { return selezione_; }

    QTableWidget* Grid;
    QListWidget* ListaConcatenamenti;
    QPushButton* ButtonApri;
    QPushButton* ButtonSelTutto;
    QPushButton* ButtonDeselTutto;
    QPushButton* ButtonRitorna;
    QPushButton* ButtonChiudi;

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostra();

    ArchivioManutenzioni& archivio_;
    Prompter& prompter_;
    std::optional<FileIstruzioni::Contenuto> contenuto_;
    std::vector<bool> selezione_;
};

}  // namespace qg
