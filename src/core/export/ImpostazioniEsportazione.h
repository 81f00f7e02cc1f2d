#pragma once
// The export dialog's settings, kept in the company's section of the settings file:
// "StampaMemoEstesi" ("Si"/"No"), "StampaMemoEstesiTag", "Directory export Query"
// (by default the temporary-tables folder, "Directory tabelle temporanee", else
// "Directory bin"), "Programma riferimento Excel" and "Excel Preimpostato".
#include <QString>

namespace qg {

class IniFile;

struct ImpostazioniEsportazione {
    bool memoEstesi = false;
    QString tagMemo;
    QString directoryExport;
    QString programmaExcel;
    QString excelPreimpostato;

    static ImpostazioniEsportazione leggi(const IniFile& ini, const QString& ditta);
    // The keys the dialog writes when it closes (the memo options, the program and
    // the template).
    void scrivi(IniFile& ini, const QString& ditta) const;
    // The folder is written as soon as it is chosen.
    static void scriviDirectory(IniFile& ini, const QString& ditta, const QString& cartella);
};

}  // namespace qg
