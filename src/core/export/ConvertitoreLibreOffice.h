#pragma once
// The office suite's headless converter: "soffice --headless --convert-to ..." run as
// a program with an argument list (never through a shell), with a private profile of
// its own, so that a spreadsheet the person has open in the suite does not take the
// conversion over. Its result is judged by its exit status and by the file it wrote.
#include <QString>

namespace qg {

class Progress;

class ConvertitoreLibreOffice {
public:
    enum class Uscita { Xls, Xlsx, Csv };

    explicit ConvertitoreLibreOffice(Progress& progress) : progress_(&progress) {}

    // The spreadsheet program to propose when none is set: LibreOffice Calc ("localc",
    // else "soffice") found on the PATH; empty when there is none.
    static QString programmaPredefinito();
    // The converter beside the spreadsheet program, else "soffice" on the PATH.
    static QString sofficeDi(const QString& programma);
    // The text delimiter of a file that quotes nothing.
    static constexpr int kNessunDelimitatore = 0;
    // The import filter of a delimited file: "Text - txt - csv (StarCalc):" followed by
    // separator, text delimiter (34 for '"', kNessunDelimitatore), character set,
    // first line, column formats, language, "quoted field as text".
    static QString filtroCsv(int separatore, int delimitatoreTesto, int insiemeCaratteri,
                             const QString& formatiColonne, int lingua);

    // Converts `ingresso` into `cartellaUscita` (same base name, the extension of the
    // output); answers the file written. Throws fb::Error with the system's messages:
    // "Directory bin LibreOffice non specificata", "File Input ... non trovato", the
    // converter's failure.
    QString converti(const QString& soffice, const QString& ingresso, const QString& cartellaUscita,
                     Uscita uscita, const QString& filtro);

private:
    Progress* progress_;
};

}  // namespace qg
