#pragma once
// "Archiviazione" (caption "Archiviazione database - Ditta: " and the company): the
// destination database, the instruction files "Genera XML Flag" and "Genera XML Base",
// and "Archivia", which moves the flag-1 rows and copies the flag-2 rows of the
// company database into the destination. The work is core's (core/archivio).
#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace fb {
class Database;
}

namespace qg {

class Prompter;
class TTabForm;
struct ContestoStrumento;

class TArchivForm : public QDialog {
    Q_OBJECT
public:
    TArchivForm(QWidget* owner, TTabForm& sessione, Prompter& prompter);
    ~TArchivForm() override;

    // The destination as if chosen with "Impostazione del database di destinazione".
    bool ApriDestinazione(const QString& file);
    void ScegliDestinazione();
    void ScegliTabella();
    void GeneraXmlFlag();
    void GeneraXmlBase();
    void Archivia();

    QPushButton* ButtonDestinazione;
    QLineEdit* EditPercorso;
    QPushButton* ButtonXmlFlag;
    QPushButton* ButtonXmlBase;
    QPushButton* ButtonArchivia;
    QPushButton* ButtonChiudi;
    QLabel* LabelOpzioni;
    QLabel* LabelFlag1;
    QLabel* LabelFlag2;
    QCheckBox* CheckBoxUnaTabella;
    QPushButton* ButtonTabella;
    QLineEdit* EditTabella;
    QLabel* LabelInfo;
    QPlainTextEdit* MemoInfo;
    QLabel* LabelFase;
    QProgressBar* ProgressBar1;

private:
    class Avanzamento;
    void generaXml(bool base);

    TTabForm* sessione_;
    Prompter* prompter_;
    std::unique_ptr<fb::Database> DatabaseDest;
};

// "Archiviazione" of the menu Elaborazioni.
void ApriArchiviazione(ContestoStrumento& contesto);

}  // namespace qg
