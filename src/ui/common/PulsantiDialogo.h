#pragma once
// The "OK" / "Annulla" row at the bottom right of the system's small dialogs.
// "Annulla" rejects the dialog; what "OK" does is the dialog's own business (many
// check their fields before they close).
class QDialog;
class QHBoxLayout;
class QPushButton;

namespace qg {

QHBoxLayout* RigaOkAnnulla(QDialog* dialogo, QPushButton*& ok, QPushButton*& annulla);

}  // namespace qg
