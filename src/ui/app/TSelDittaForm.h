#pragma once
// The company list of F9: the companies the user may switch to, the current one
// selected. The caller reads the chosen name when the answer is 1 (OK).
#include <QDialog>
#include <memory>

class QListWidget;
class QPushButton;

namespace qg {

class Prompter;
class TTabForm;

class TSelDittaForm : public QDialog {
    Q_OBJECT
public:
    TSelDittaForm(QWidget* owner, std::unique_ptr<TTabForm>& sessione, Prompter& prompter);

    // 1 for OK, 2 for Cancel; closing the window any other way leaves 2.
    int Risposta = 2;
    // The selected item's text.
    QString DittaScelta() const;

    QListWidget* ListBox1;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

public slots:
    void ButtonOkClick();
    void ButtonCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TTabForm>& sessione_;
    Prompter& prompter_;
};

}  // namespace qg
