/*
 * Maps export routes to the captions of the type list and back, and derives the file name a route
 * proposes. It also turns the stored folder, program and template into local paths through the
 * settings file's drive mapping.
 */
#include "core/export/OpzioniEsportazione.h"

#include "core/common/Paths.h"

namespace qg {

QStringList OpzioniEsportazione::nomiFormati() {
    // The list order is the enum order; nomeFormato and formatoDaNome index it with the enum's
    // value.
    return {QStringLiteral("Formato Testo"),
            QStringLiteral("Tabella Interbase"),
            QStringLiteral("Excel"),
            QStringLiteral("Excel X"),
            QStringLiteral("Excel L"),
            QStringLiteral("Excel L testo"),
            QStringLiteral("LibreOffice Convert XLS"),
            QStringLiteral("LibreOffice Convert XLSX")};
}

QString OpzioniEsportazione::nomeFormato(FormatoEsportazione f) {
    // An index outside the list gives an empty string.
    return nomiFormati().value(int(f));
}

FormatoEsportazione OpzioniEsportazione::formatoDaNome(const QString& nome) {
    const int i = int(nomiFormati().indexOf(nome));
    return i < 0 ? FormatoEsportazione::Testo : FormatoEsportazione(i);
}

QString OpzioniEsportazione::nomePerFormato(FormatoEsportazione f, const QString& nomeIniziale) {
    const qsizetype punto = nomeIniziale.lastIndexOf(u'.');
    // Only the last dot counts, so "a.b.txt" becomes "a.b.xlsx". A name without a dot is kept
    // whole as the base.
    const QString base = punto < 0 ? nomeIniziale : nomeIniziale.left(punto);
    switch (f) {
        case FormatoEsportazione::Testo:
            return nomeIniziale;
        case FormatoEsportazione::TabellaInterbase:
            return punto < 0 ? nomeIniziale : QStringLiteral("EXPORT");
        case FormatoEsportazione::ExcelX:
        case FormatoEsportazione::LibreOfficeXlsx:
            return base + QStringLiteral(".xlsx");
        default:
            // Excel, Excel L, Excel L testo and LibreOffice XLS all take ".xls".
            return base + QStringLiteral(".xls");
    }
}

QString OpzioniEsportazione::percorso() const {
    // The folder and the name are joined with a backslash before mapping, so the mapping sees the
    // path in the form the settings file stores.
    return Paths::toLocalPath(Paths::withTrailingBackslash(cartella) + nomeFile, mappatura);
}

QString OpzioniEsportazione::cartellaLocale() const {
    return Paths::toLocalPath(Paths::withTrailingBackslash(cartella), mappatura);
}

QString OpzioniEsportazione::programmaLocale() const {
    return Paths::toLocalPath(programmaExcel, mappatura);
}

QString OpzioniEsportazione::modelloLocale() const {
    return Paths::toLocalPath(excelPreimpostato, mappatura);
}

}  // namespace qg
