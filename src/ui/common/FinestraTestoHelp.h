#pragma once
// A read-only help text in a fixed-pitch font with a closing button: the dialog that
// the import and conversion windows open from their "Help" buttons.
#include <QDialog>
#include <QSize>

class QPlainTextEdit;
class QPushButton;

namespace qg {

class FinestraTestoHelp : public QDialog {
    Q_OBJECT
public:
    // The text shown in place of the one the dialog opened with.
    void SettaTesto(const QString& testo);

    QPlainTextEdit* MemoHelp;
    QPushButton* ButtonChiudi;

protected:
    FinestraTestoHelp(QWidget* owner, const QString& nome, const QString& titolo,
                      const QString& testo, const QString& chiudi, QSize dimensione);
};

}  // namespace qg
