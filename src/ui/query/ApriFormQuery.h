#pragma once
// The query window opened by another window (the data grid, the table editor, the
// table comparison) on one of its tables: the window works on its own connection
// and transaction, so that its runs never disturb the opener's.
#include <QString>

class QWidget;

namespace fb {
class Table;
}

namespace qg {

class Prompter;

struct RichiestaQuery {
    QString dirBin;
    int utente = 0;
    // The settings file; "c:\windows\quadrel.ini" stands for the program's own.
    QString fileImpostazioni;
    QString ditta;      // also the section of the settings file
    QString dirLavoro;
    QString nomeEsporta;
    bool eseguiSubito = false;
};

// A second connection with the same database name and user as the table's, a new
// transaction with the same parameters, the same table opened on it; empty work or
// binaries folders are read from "Directory di lavoro" / "Directory bin" of the
// company's section (default "C:\WINDOWS"). The window shows modally; afterwards
// the table is closed, the transaction ended and the connection closed. Errors of
// the connection are shown through the prompter.
void ApriFormQuery(fb::Table& tabella, const RichiestaQuery& richiesta, Prompter& prompter,
                   QWidget* parent = nullptr);

}  // namespace qg
