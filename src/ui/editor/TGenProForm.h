#pragma once
// "Genera progressivo": the field to number (the numeric fields outside the primary
// key) and the first number; OK checks both before it closes.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qg {

class EditorTabella;

class TGenProForm : public QDialog {
public:
    TGenProForm(EditorTabella& editor, const QString& colonnaCorrente, QWidget* parent = nullptr);
    void OkClick();
    QString Campo() const;
    QString Progressivo() const;

    QComboBox* ComboCampo;
    QLineEdit* EditProgressivo;
    QPushButton* ButtonOk;
    QPushButton* ButtonAnnulla;

private:
    EditorTabella* editor_;
};

}  // namespace qg
