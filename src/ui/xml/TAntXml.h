#pragma once
// The preview of an XML document: the text in an editable memo; "Salva documento"
// closes it with OK, "Chiudi" with Cancel. The caller saves the text as it then
// stands.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qg {

class TAntXml : public QDialog {
public:
    explicit TAntXml(QWidget* owner = nullptr);

    // The document shown; its CR LF line ends come back as they went.
    void setTesto(const QString& testo);
    QString testo() const;

    // Shows the document modally; true on "Salva documento", with `testo` as edited.
    static bool Anteprima(QWidget* owner, QString& testo);

    QPlainTextEdit* Memo1;
    QPushButton* ButtonSalva;
    QPushButton* ButtonChiudi;
};

}  // namespace qg
