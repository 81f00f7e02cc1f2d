/*
 * Reads and writes the export dialog's settings in one company's section of the settings file. The
 * key names are held once so that leggi and both writers agree on them.
 */
#include "core/export/ImpostazioniEsportazione.h"

#include "core/common/IniFile.h"

namespace qg {

namespace {
const QString kMemo = QStringLiteral("StampaMemoEstesi");
const QString kTag = QStringLiteral("StampaMemoEstesiTag");
const QString kDirectory = QStringLiteral("Directory export Query");
const QString kProgramma = QStringLiteral("Programma riferimento Excel");
const QString kModello = QStringLiteral("Excel Preimpostato");
}  // namespace

ImpostazioniEsportazione ImpostazioniEsportazione::leggi(const IniFile& ini, const QString& ditta) {
    ImpostazioniEsportazione s;
    // Only "Si" in any letter case turns the option on; "No", an empty value or anything else
    // leaves it off.
    s.memoEstesi =
        ini.readString(ditta, kMemo).compare(QLatin1String("Si"), Qt::CaseInsensitive) == 0;
    s.tagMemo = ini.readString(ditta, kTag);
    QString temp = ini.readString(ditta, QStringLiteral("Directory tabelle temporanee"));
    // When the temporary-tables folder is empty, the bin folder is used instead. The result is
    // passed as the default value for the export folder key.
    if (temp.isEmpty()) temp = ini.readString(ditta, QStringLiteral("Directory bin"));
    s.directoryExport = ini.readString(ditta, kDirectory, temp);
    s.programmaExcel = ini.readString(ditta, kProgramma);
    s.excelPreimpostato = ini.readString(ditta, kModello);
    return s;
}

void ImpostazioniEsportazione::scrivi(IniFile& ini, const QString& ditta) const {
    ini.writeString(ditta, kMemo, memoEstesi ? QStringLiteral("Si") : QStringLiteral("No"));
    ini.writeString(ditta, kTag, tagMemo);
    ini.writeString(ditta, kProgramma, programmaExcel);
    ini.writeString(ditta, kModello, excelPreimpostato);
}

void ImpostazioniEsportazione::scriviDirectory(IniFile& ini, const QString& ditta,
                                               const QString& cartella) {
    ini.writeString(ditta, kDirectory, cartella);
}

}  // namespace qg
