/*
 * Read-only status dialog. It shows the name of the session database, with a connected or
 * not-connected suffix, and the session's temporary-tables folder. Both values are read once, when
 * the dialog is built, and are not refreshed while it is open. Its single OK button accepts.
 * ApriStatus builds it with the tool context's owner and session slot.
 */
#include "ui/app/TStatusForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/session/TTabForm.h"
#include "fb/Database.h"
#include "ui/common/ContestoStrumento.h"

namespace qg {

TStatusForm::TStatusForm(QWidget* owner, std::unique_ptr<TTabForm>& sessione) : QDialog(owner) {
    setObjectName(QStringLiteral("StatusForm"));
    // The slot must hold a session: it is dereferenced before anything is shown.
    TTabForm& s = *sessione;
    setWindowTitle(QStringLiteral("Status percorsi puntati - Ditta: ") + s.NomeProgetto);

    fb::Database& db = s.IBDatabase1();
    // The suffix follows the connection state at the moment of building. For example, a database
    // named "dati.fdb" that is open reads "dati.fdb (Connesso)".
    LabelArchivio = new QLabel(QString::fromStdString(db.databaseName()) +
                                   (db.connected() ? QStringLiteral(" (Connesso)")
                                                   : QStringLiteral(" (Non connesso)")),
                               this);
    LabelArchivio->setObjectName(QStringLiteral("LabelArchivio"));
    LabelDirectoryTemp = new QLabel(s.DirectoryTemp, this);
    LabelDirectoryTemp->setObjectName(QStringLiteral("LabelDirectoryTemp"));
    // The labels can be selected, so the user can copy the paths out.
    for (QLabel* l : {LabelArchivio, LabelDirectoryTemp})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* campi = new QFormLayout;
    campi->addRow(QStringLiteral("Percorso Archivio:"), LabelArchivio);
    campi->addRow(QStringLiteral("Directory Tabelle Temporanee:"), LabelDirectoryTemp);
    auto* bottoni = new QDialogButtonBox(this);
    // As the default button, OK also answers Enter.
    bottoni->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campi);
    layout->addWidget(bottoni);
    setMinimumWidth(480);
}

void ApriStatus(ContestoStrumento& contesto) {
    TStatusForm f(contesto.proprietario, contesto.sessione);
    contesto.mostra(f);
}

}  // namespace qg
