#pragma once
// "Selezione tabella": the user tables of the connection in alphabetical order, the
// selected name repeated under the list; "Apri" (or a double click) chooses, "Annulla"
// does not; "Import con crea tabella TMP" makes or checks a table from a file's header
// and chooses it in import mode; "?" shows the header rules.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace fb {
class Database;
}

namespace qg {

class Prompter;

class TEdTabIBListTabForm : public QDialog {
public:
    TEdTabIBListTabForm(fb::Database& db, Prompter& prompter, QWidget* parent = nullptr);

    void ApriClick();
    void ImportCreaTabellaClick();
    void AiutoClick();

    // After OK.
    QString Tabella() const { return tabella_; }
    bool ModoImport() const { return modoImport_; }
    QString FileImport() const { return file_; }
    bool ConChiave() const { return conChiave_; }

    QListWidget* ListBox1;
    QLabel* LabelTabella;
    QPushButton* ButtonApri;
    QPushButton* ButtonAnnulla;
    QPushButton* ButtonImportTmp;
    QPushButton* ButtonAiuto;

private:
    fb::Database* db_;
    Prompter* prompter_;
    QString tabella_;
    QString file_;
    bool modoImport_ = false;
    bool conChiave_ = false;
};

}  // namespace qg
