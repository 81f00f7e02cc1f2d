#pragma once
// An XLSX workbook of one sheet, written as the rows come: the sheet's XML is made in
// a buffer and deflated (zlib, fast level) into the zip file block by block, so that
// the memory stays flat however many rows there are. Cells are typed: numbers, dates
// and times as serial numbers with their number format, booleans, and text as inline
// strings (no shared string table to hold). The other parts of the package (content
// types, relationships, workbook, styles) are small and written whole when the file
// is opened.
//
// Use: declare the number formats (stileNumero), apri(), then for each row riga() and
// its cells in column order (a cell left out stays empty), then chiudi(). Errors of
// the file throw fb::Error with the reason of the system.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace qg {

class FoglioXlsx {
public:
    // The styles every sheet has: general, then dates, times and date-times.
    static constexpr int kStileGenerale = 0;
    static constexpr int kStileData = 1;     // dd/mm/yyyy
    static constexpr int kStileOra = 2;      // hh:mm:ss
    static constexpr int kStileDataOra = 3;  // dd/mm/yyyy hh:mm:ss
    static constexpr int kMassimoRighe = 1048576;
    static constexpr int kMassimoColonne = 16384;

    FoglioXlsx();
    ~FoglioXlsx();
    FoglioXlsx(const FoglioXlsx&) = delete;
    FoglioXlsx& operator=(const FoglioXlsx&) = delete;

    // The style of the cells shown with a number format ("#,##0.00", "0.000"); the same
    // format gives the same style. Only before apri().
    int stileNumero(const std::string& formato);

    // Creates the file; `nomeMostrato` is the name the error messages give it.
    void apri(const QString& percorso, const QString& nomeMostrato = {});
    // Starts the next row (the first is row 1).
    void riga();
    // Cells of the current row, by column from 0, in increasing order. A row or a column
    // past the sheet's limits throws fb::Error.
    void numero(int colonna, double valore, int stile = kStileGenerale);
    // A date, time or date-time as the serial number the sheet counts in (days since
    // the sheet's epoch, the time as a fraction of the day). `anno` 0: a time alone.
    void dataOra(int colonna, int anno, int mese, int giorno, int ore, int minuti, double secondi,
                 int stile);
    void testo(int colonna, std::string_view utf8);
    void booleano(int colonna, bool valore);
    // Ends the sheet and the package; the file is complete only after it.
    void chiudi();

    qint64 righe() const { return riga_; }

    // The serial number of a date and time in the 1900 date system, with the day that
    // system counts for 29 February 1900 (a date from 1 March 1900 on is one day more).
    static double seriale(int anno, int mese, int giorno, int ore, int minuti, double secondi);
    // A number as the sheet's XML holds it: whole numbers as integers, others in the
    // shortest form that reads back to the same double. False for NaN and infinities,
    // which a sheet cannot hold.
    static bool testoNumero(std::string& out, double v);
    // Text escaped for the XML of a cell: markup characters as entities, control
    // characters (and a carriage return, which XML would lose) as "_xHHHH_", and an
    // underscore that would read as such an escape as "_x005F_".
    static void testoXml(std::string& out, std::string_view utf8);

private:
    class Zip;

    void inizioCella(int colonna, int stile, const char* tipo);
    void svuota(bool fine);
    [[noreturn]] void errore(int codice) const;
    [[noreturn]] void fuoriLimiti() const;

    std::unique_ptr<Zip> zip_;
    QString nome_;
    std::vector<std::string> formati_;  // the custom number formats, from style 4 on
    std::vector<std::string> colonne_;  // "A", "B", ... as far as used
    std::string xml_;
    qint64 riga_ = 0;
    int prossima_ = 0;  // the column of the next cell without a reference
    bool rigaAperta_ = false;
};

}  // namespace qg
