#pragma once
// "Status": the database the session points at (and whether it is connected) and
// the temporary-tables folder.
#include <QDialog>
#include <memory>

class QLabel;

namespace qg {

class TTabForm;

class TStatusForm : public QDialog {
    Q_OBJECT
public:
    TStatusForm(QWidget* owner, std::unique_ptr<TTabForm>& sessione);

    QLabel* LabelArchivio;
    QLabel* LabelDirectoryTemp;
};

struct ContestoStrumento;
// "Status" of the menu Sistema, on the session.
void ApriStatus(ContestoStrumento& contesto);

}  // namespace qg
