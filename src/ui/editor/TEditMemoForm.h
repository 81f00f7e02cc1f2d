#pragma once
// "Editazione libera del campo Memo <field> Ditta: <company>": a long text field of
// the editor's current row in a large memo; "Ok" writes it (committed at once),
// "Cancel" leaves it.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qg {

class EditorTabella;

class TEditMemoForm : public QDialog {
public:
    TEditMemoForm(EditorTabella& editor, int riga, const QString& campo, const QString& ditta,
                  QWidget* parent = nullptr);
    void OkClick();

    QPlainTextEdit* Memo1;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

private:
    EditorTabella* editor_;
    int riga_;
    int colonna_;
};

}  // namespace qg
