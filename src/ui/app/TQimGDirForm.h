#pragma once
// The folder dialog of "Directory Tabelle Temporanee": a folder tree, the chosen
// path shown in a label while the user moves, OK and Cancel.
#include <QDialog>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace qg {

class TQimGDirForm : public QDialog {
    Q_OBJECT
public:
    // `directoryTemp` is the current temporary-tables folder, as a local path; an
    // empty or missing one starts at the home folder.
    TQimGDirForm(QWidget* owner, const QString& ditta, const QString& directoryTemp);

    // "ok" at start; the Cancel button turns it into "cancel".
    QString Risposta = QStringLiteral("ok");
    // Set by OK: the chosen folder followed by its separator.
    QString Directory;

    // The folder the tree stands on.
    QString cartellaCorrente() const;
    void selezionaCartella(const QString& cartella);

    QTreeView* DirectoryListBox1;
    QLabel* Label1;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

public slots:
    void ButtonOkClick();
    void ButtonCancelClick();

private:
    QFileSystemModel* modello_;
};

}  // namespace qg
