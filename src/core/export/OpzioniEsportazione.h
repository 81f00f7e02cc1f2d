#pragma once
// What the export dialog (or the batch command line) hands to the export: the route,
// what happens after it, the target and the options of the text format.
#include <QString>
#include <QStringList>

#include "core/common/Paths.h"

namespace qg {

enum class FormatoEsportazione {
    Testo,             // "Formato Testo"
    TabellaInterbase,  // "Tabella Interbase"
    Excel,             // "Excel": XLS
    ExcelX,            // "Excel X": XLSX written directly
    ExcelL,            // "Excel L": the text file converted, numeric columns as numbers
    ExcelLTesto,       // "Excel L testo": the text file converted, every column as text
    LibreOfficeXls,    // "LibreOffice Convert XLS"
    LibreOfficeXlsx,   // "LibreOffice Convert XLSX"
};

enum class AzioneEsportazione {
    Semplice,       // "Esporta semplice"
    Apri,           // "Apri foglio calcolo"
    ApriConUnione,  // "Apri foglio calcolo con unione"
};

// The folder, the program and the template keep the text the settings file holds
// (it may be a Windows path); the export reaches them through the local paths below,
// mapped as every stored path is (Paths::toLocalPath with [PercorsiLinux]).
struct OpzioniEsportazione {
    FormatoEsportazione formato = FormatoEsportazione::Testo;
    AzioneEsportazione azione = AzioneEsportazione::Semplice;
    QString cartella;  // target folder
    QString nomeFile;  // file name, or table name for the table route
    QString separatore = QStringLiteral(";");
    bool lunghezzaFissa = false;
    bool memoEstesi = false;
    QString tagMemo;  // replaces line breaks inside extended memos
    bool senzaIntestazioni = false;
    bool intestazioniQualificate = false;
    QString programmaExcel;     // "Programma riferimento Excel"
    QString excelPreimpostato;  // the template workbook
    QString cartellaProgramma;  // the program's folder ("dati\..." lies beside it)
    // The spreadsheet program proposed when none is set; empty when none is found.
    QString programmaPredefinito;
    // The drives and shares of the settings file's section [PercorsiLinux].
    Paths::Mapping mappatura;
    // An existing file is replaced only after "Il file esiste già, sovrascriverlo?"
    // (the window); a command that names its file is the confirmation.
    bool chiediSovrascrittura = false;

    // The captions of the type list, in route order.
    static QStringList nomiFormati();
    static QString nomeFormato(FormatoEsportazione f);
    // The route of a caption; Testo for an unknown one.
    static FormatoEsportazione formatoDaNome(const QString& nome);
    // The file name a route shows, from the name first shown: text keeps it; table
    // "EXPORT" when it has an extension; the spreadsheet routes change its extension.
    static QString nomePerFormato(FormatoEsportazione f, const QString& nomeIniziale);
    static bool formatoLibreOffice(FormatoEsportazione f) {
        return f == FormatoEsportazione::LibreOfficeXls ||
               f == FormatoEsportazione::LibreOfficeXlsx;
    }
    // The target: folder + file name, as a local path.
    QString percorso() const;
    // The target folder, the spreadsheet program and the template as local paths.
    QString cartellaLocale() const;
    QString programmaLocale() const;
    QString modelloLocale() const;
};

}  // namespace qg
