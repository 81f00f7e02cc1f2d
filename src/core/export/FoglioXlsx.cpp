/*
 * Writes a one-sheet XLSX workbook as a zip built forward on disk. apri opens the zip, writes the
 * fixed parts and a styles part built from the registered number formats, then begins a deflated
 * entry for the sheet. riga and the cell methods append XML to xml_, which is deflated in blocks
 * of about kBlocco bytes. chiudi ends the sheet and writes the zip's central directory. Number
 * formats must be registered before apri, and cells must go left to right within a row; write
 * failures throw fb::Error naming the shown file and the system's reason.
 */
#include "core/export/FoglioXlsx.h"

#include <zlib.h>

#include <QFile>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/common/ErroreFile.h"
#include "fb/Error.h"

namespace qg {

namespace {

// xml_ is flushed once it reaches 256 KiB, so memory stays bounded whatever the row count.
constexpr size_t kBlocco = 1 << 18;  // the XML deflated at a time

// These are the package's fixed parts: content types for the workbook, sheet and styles, the root
// link to the workbook, the workbook's links to its sheet and styles, and a workbook with one
// sheet.
const char* const kTipiContenuto =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

const char* const kRelazioni =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

const char* const kRelazioniCartella =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

const char* const kCartella =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";

// The sheet XML is split here so that rows can be streamed between its opening and its closing.
const char* const kInizioFoglio =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheetData>";

const char* const kFineFoglio = "</sheetData></worksheet>";

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t giorni(int64_t y, unsigned m, unsigned d) {
    // Counting years from March puts the leap day at the end, so January and February belong to
    // the year before.
    y -= m <= 2;
    // Floor division into 400-year eras, which also holds for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day of the year counted from March 1: March gives 0 and January gives 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Tracing 1970-01-01 gives doe 135080 and era 4, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + int64_t(doe) - 719468;
}

// Zip stores every number little-endian. le16 keeps only the low 16 bits of v.
void le16(std::string& s, uint32_t v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}
void le32(std::string& s, uint32_t v) {
    le16(s, v & 0xffff);
    le16(s, v >> 16);
}

}  // namespace

// A zip file written forward: whole small entries, and one entry deflated as it comes
// whose local header is completed when it ends.
class FoglioXlsx::Zip {
public:
    // One zip entry: its name, CRC-32, compressed and full sizes, and the offset of its local
    // header, all kept for the central directory.
    struct Voce {
        std::string nome;
        uint32_t crc = 0;
        uint64_t compresso = 0;
        uint64_t pieno = 0;
        uint64_t posizione = 0;
    };

    // An entry left open or a file never closed is released here, as happens after a stopped
    // export.
    ~Zip() {
        if (aperto_) deflateEnd(&z_);
        if (f_) std::fclose(f_);
    }

    bool apri(const QByteArray& percorso) {
        f_ = std::fopen(percorso.constData(), "wb");
        if (!f_) return false;
        // A 1 MiB stdio buffer.
        std::setvbuf(f_, nullptr, _IOFBF, 1 << 20);
        return true;
    }

    bool intera(const char* nome, std::string_view dati) {
        if (!inizia(nome)) return false;
        return scrivi(dati.data(), dati.size(), true);
    }

    bool inizia(const char* nome) {
        // The entry's offset is the file position before its local header.
        voci_.push_back(Voce{nome, 0, 0, 0, posizione_});
        // Zeroed so that zlib uses its default allocators.
        std::memset(&z_, 0, sizeof z_);
        // Raw deflate (the zip holds no zlib header), level 1: the XML of a sheet repeats
        // itself so much that the faster levels lose little.
        if (deflateInit2(&z_, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        aperto_ = true;
        // crc32 with no data gives the starting CRC value.
        crc_ = crc32(0, nullptr, 0);
        std::string h;
        // The local header goes out with zero CRC and sizes, and scrivi writes them in when the
        // entry ends.
        intestazione(h, voci_.back(), false);
        return emetti(h.data(), h.size());
    }

    // Deflates `n` bytes into the current entry; `fine` ends it.
    bool scrivi(const char* dati, size_t n, bool fine) {
        Voce& v = voci_.back();
        crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(dati), n);
        v.pieno += n;
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dati));
        z_.avail_in = uInt(n);
        const int flush = fine ? Z_FINISH : Z_NO_FLUSH;
        // Each output buffer is written out as it fills. Without fine, the loop stops once all
        // input is taken and the buffer was not filled; with fine, it stops when the stream ends.
        for (;;) {
            z_.next_out = uscita_;
            z_.avail_out = sizeof uscita_;
            const int r = deflate(&z_, flush);
            if (r == Z_STREAM_ERROR) return false;
            const size_t prodotti = sizeof uscita_ - z_.avail_out;
            if (prodotti && !emetti(reinterpret_cast<char*>(uscita_), prodotti)) return false;
            v.compresso += prodotti;
            if (fine ? r == Z_STREAM_END : (z_.avail_in == 0 && z_.avail_out != 0)) break;
        }
        if (!fine) return true;
        deflateEnd(&z_);
        aperto_ = false;
        v.crc = uint32_t(crc_);
        // The sizes past what this zip (without its 64-bit extension) can say.
        if (v.pieno > 0xfffffffeu || v.compresso > 0xfffffffeu || v.posizione > 0xfffffffeu) {
            errno = EFBIG;
            return false;
        }
        // The sizes and the check into the local header, written before they were known.
        std::string h;
        le32(h, v.crc);
        le32(h, uint32_t(v.compresso));
        le32(h, uint32_t(v.pieno));
        // The CRC sits 14 bytes into the local header, after the signature and the version, flags,
        // method, time and date fields, and both sizes follow it. Afterwards the file returns to
        // its end.
        if (std::fseek(f_, long(v.posizione + 14), SEEK_SET) != 0) return false;
        if (std::fwrite(h.data(), 1, h.size(), f_) != h.size()) return false;
        return std::fseek(f_, 0, SEEK_END) == 0;
    }

    // The central directory repeats each header with its offset. The closing record then gives the
    // entry count twice (this disk and all disks), the directory's size and its start.
    bool chiudi() {
        std::string d;
        for (const Voce& v : voci_) intestazione(d, v, true);
        const uint64_t inizio = posizione_;
        const uint32_t dimensione = uint32_t(d.size());
        // The directory's end must also fit in 32 bits.
        if (inizio + d.size() > 0xfffffffeu) {
            errno = EFBIG;
            return false;
        }
        le32(d, 0x06054b50);
        le16(d, 0);
        le16(d, 0);
        le16(d, uint32_t(voci_.size()));
        le16(d, uint32_t(voci_.size()));
        le32(d, dimensione);
        le32(d, uint32_t(inizio));
        le16(d, 0);
        if (!emetti(d.data(), d.size())) return false;
        // f_ is cleared before fclose, so the destructor never closes it again, even when fclose
        // fails.
        std::FILE* f = f_;
        f_ = nullptr;
        return std::fclose(f) == 0;
    }

private:
    // The local and central headers share their fields. The central one adds the made-by version,
    // comment, disk, attributes and the offset. Every entry gets the same fixed time and date.
    void intestazione(std::string& h, const Voce& v, bool centrale) {
        le32(h, centrale ? 0x02014b50 : 0x04034b50);
        if (centrale) le16(h, 20);  // made by: version 2.0
        le16(h, 20);                // needed: version 2.0 (deflate)
        le16(h, 0);                 // flags
        le16(h, 8);                 // deflate
        le16(h, 0);                 // time 00:00
        le16(h, (1 << 5) | 1);      // date 1980-01-01
        le32(h, v.crc);
        le32(h, uint32_t(v.compresso));
        le32(h, uint32_t(v.pieno));
        le16(h, uint32_t(v.nome.size()));
        le16(h, 0);  // extra field
        if (centrale) {
            le16(h, 0);  // comment
            le16(h, 0);  // disk
            le16(h, 0);  // internal attributes
            le32(h, 0);  // external attributes
            le32(h, uint32_t(v.posizione));
        }
        h += v.nome;
    }

    bool emetti(const char* dati, size_t n) {
        if (std::fwrite(dati, 1, n, f_) != n) return false;
        // posizione_ counts only bytes passed through emetti. The patch in scrivi rewrites bytes
        // that are already counted.
        posizione_ += n;
        return true;
    }

    std::FILE* f_ = nullptr;
    z_stream z_{};
    bool aperto_ = false;
    uLong crc_ = 0;
    uint64_t posizione_ = 0;
    std::vector<Voce> voci_;
    // 64 KiB of deflate output is written per pass.
    Bytef uscita_[1 << 16];
};

FoglioXlsx::FoglioXlsx() = default;
FoglioXlsx::~FoglioXlsx() = default;

// The cellXfs written by apri put the default at 0 and the three date and time formats at 1 to 3,
// so registered format i gets style i + 4. The first format gets 4 and a second, different one
// gets 5; a repeated format gets its old index.
int FoglioXlsx::stileNumero(const std::string& formato) {
    for (size_t i = 0; i < formati_.size(); ++i)
        if (formati_[i] == formato) return int(i) + 4;
    formati_.push_back(formato);
    return int(formati_.size()) + 3;
}

void FoglioXlsx::errore(int codice) const {
    // A code of 0 (errno left unset) becomes EIO, so the message always carries a reason.
    throw fb::Error(ErroreFile::scrittura(nome_, codice ? codice : EIO).toStdString());
}

void FoglioXlsx::apri(const QString& percorso, const QString& nomeMostrato) {
    // An empty shown name falls back to the path.
    nome_ = nomeMostrato.isEmpty() ? percorso : nomeMostrato;
    zip_ = std::make_unique<Zip>();
    // errno is cleared so errore sees only this call's failure.
    errno = 0;
    if (!zip_->apri(QFile::encodeName(percorso))) errore(errno);

    std::string stili =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Custom formats take ids from 164 upward in this order: the three date and time codes, then
    // the registered ones.
    std::vector<std::string> codici = {"dd/mm/yyyy", "hh:mm:ss", "dd/mm/yyyy hh:mm:ss"};
    codici.insert(codici.end(), formati_.begin(), formati_.end());
    stili += "<numFmts count=\"" + std::to_string(codici.size()) + "\">";
    for (size_t i = 0; i < codici.size(); ++i) {
        stili += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"";
        std::string codice;
        // formatCode is an attribute: testoXml escapes &, < and > and control characters, and the
        // double quote is escaped here.
        testoXml(codice, codici[i]);
        for (char c : codice) {
            if (c == '"')
                stili += "&quot;";
            else
                stili += c;
        }
        stili += "\"/>";
    }
    stili +=
        "</numFmts>"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>"
        "</font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
        "</borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs>";
    // One xf per format, plus the default at 0, in the order stileNumero counts on.
    stili += "<cellXfs count=\"" + std::to_string(codici.size() + 1) + "\">";
    stili += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    for (size_t i = 0; i < codici.size(); ++i)
        stili += "<xf numFmtId=\"" + std::to_string(164 + i) +
                 "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    stili +=
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
        "</cellStyles>"
        "</styleSheet>";

    errno = 0;
    // The sheet entry is begun last and stays open, so rows are deflated into it until chiudi.
    if (!zip_->intera("[Content_Types].xml", kTipiContenuto) ||
        !zip_->intera("_rels/.rels", kRelazioni) || !zip_->intera("xl/workbook.xml", kCartella) ||
        !zip_->intera("xl/_rels/workbook.xml.rels", kRelazioniCartella) ||
        !zip_->intera("xl/styles.xml", stili) || !zip_->inizia("xl/worksheets/sheet1.xml"))
        errore(errno);
    xml_.clear();
    // Reserved once for a block plus a margin beyond it.
    xml_.reserve(kBlocco + (1 << 16));
    xml_ += kInizioFoglio;
    riga_ = 0;
    rigaAperta_ = false;
}

// Deflates what xml_ holds into the sheet entry. fine ends the entry and patches its header.
void FoglioXlsx::svuota(bool fine) {
    errno = 0;
    if (!zip_->scrivi(xml_.data(), xml_.size(), fine)) errore(errno);
    xml_.clear();
}

void FoglioXlsx::fuoriLimiti() const {
    throw fb::Error(
        "Errore nella scrittura del file xlsx: riga o colonna oltre i limiti del foglio");
}

void FoglioXlsx::riga() {
    // The limit is checked before the row number grows.
    if (riga_ >= kMassimoRighe) fuoriLimiti();
    if (rigaAperta_) xml_ += "</row>";
    // Flushing happens only at a row boundary, so a block always ends after a whole row.
    if (xml_.size() >= kBlocco) svuota(false);
    ++riga_;
    char n[24];
    xml_ += "<row r=\"";
    xml_.append(n, std::to_chars(n, n + sizeof n, riga_).ptr);
    xml_ += "\">";
    rigaAperta_ = true;
    prossima_ = 0;
}

void FoglioXlsx::inizioCella(int colonna, int stile, const char* tipo) {
    // Columns must rise within a row. A repeated or earlier column throws, as does one at
    // kMassimoColonne or past it.
    if (colonna >= kMassimoColonne || colonna < prossima_) fuoriLimiti();
    xml_ += "<c";
    if (colonna != prossima_) {
        // After an empty cell the position is said: "C7".
        while (int(colonne_.size()) <= colonna) {
            std::string s;
            for (int c = int(colonne_.size()) + 1; c > 0; c = (c - 1) / 26)
                s.insert(s.begin(), char('A' + (c - 1) % 26));
            colonne_.push_back(std::move(s));
        }
        char n[24];
        xml_ += " r=\"";
        xml_ += colonne_[size_t(colonna)];
        xml_.append(n, std::to_chars(n, n + sizeof n, riga_).ptr);
        xml_ += '"';
    }
    prossima_ = colonna + 1;
    // Style 0 is the default and is left out.
    if (stile) {
        char n[12];
        xml_ += " s=\"";
        xml_.append(n, std::to_chars(n, n + sizeof n, stile).ptr);
        xml_ += '"';
    }
    xml_ += tipo;
}

// An integral value below 2^53 prints with no point or exponent, so 3.0 gives "3". Other finite
// values use to_chars' shortest form. NaN and infinity write nothing and give false.
bool FoglioXlsx::testoNumero(std::string& out, double v) {
    if (!std::isfinite(v)) return false;
    char n[32];
    if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0) {
        out.append(n, std::to_chars(n, n + sizeof n, int64_t(v)).ptr);
        return true;
    }
    out.append(n, std::to_chars(n, n + sizeof n, v).ptr);
    return true;
}

void FoglioXlsx::numero(int colonna, double valore, int stile) {
    if (!std::isfinite(valore)) return;  // no cell: a sheet holds no NaN nor infinity
    inizioCella(colonna, stile, "><v>");
    testoNumero(xml_, valore);
    xml_ += "</v></c>";
}

// Whole days from 1899-12-31 plus the fraction of the day, with anno 0 meaning time only; 12:00:00
// gives 0.5. Days past 59 get one added to match spreadsheets' 1900 date system, which has a 29
// February 1900. So 1900-03-01, 60 days on, gives 61.
double FoglioXlsx::seriale(int anno, int mese, int giorno, int ore, int minuti, double secondi) {
    const double tempo = (ore * 3600 + minuti * 60 + secondi) / 86400.0;
    if (anno == 0) return tempo;
    int64_t g = giorni(anno, unsigned(mese), unsigned(giorno)) - giorni(1899, 12, 31);
    if (g > 59) ++g;
    return double(g) + tempo;
}

void FoglioXlsx::dataOra(int colonna, int anno, int mese, int giorno, int ore, int minuti,
                         double secondi, int stile) {
    numero(colonna, seriale(anno, mese, giorno, ore, minuti, secondi), stile);
}

void FoglioXlsx::booleano(int colonna, bool valore) {
    // The cell is boolean, with the value 1 or 0.
    inizioCella(colonna, 0, " t=\"b\"><v>");
    xml_ += valore ? '1' : '0';
    xml_ += "</v></c>";
}

// &, < and > become entities, and control characters other than tab and LF become _x00HH_: "a\rb"
// gives "a_x000D_b". An underscore that starts a _xHHHH_ pattern is preceded by _x005F_ so that it
// reads back literally. Bytes from 0x80 up pass unchanged, which keeps UTF-8 whole.
void FoglioXlsx::testoXml(std::string& out, std::string_view s) {
    auto esadecimale = [&](unsigned c) {
        static const char h[] = "0123456789ABCDEF";
        out += "_x00";
        out += h[(c >> 4) & 15];
        out += h[c & 15];
        out += '_';
    };
    // da marks the start of the run not yet copied, so ordinary bytes are appended one run at a
    // time.
    size_t da = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '_') continue;
        if (c == '\t' || c == '\n') continue;
        if (c == '_') {
            // "_x" and four hex digits and "_" would read as an escape.
            if (i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_' &&
                std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(s[i + 3])) &&
                std::isxdigit(static_cast<unsigned char>(s[i + 4])) &&
                std::isxdigit(static_cast<unsigned char>(s[i + 5]))) {
                out.append(s.data() + da, i - da);
                out += "_x005F_";
                da = i + 1;
            }
            continue;
        }
        out.append(s.data() + da, i - da);
        da = i + 1;
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            esadecimale(c);
    }
    out.append(s.data() + da, s.size() - da);
}

void FoglioXlsx::testo(int colonna, std::string_view utf8) {
    auto spazio = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    inizioCella(colonna, 0, " t=\"inlineStr\"><is><t");
    // Spaces at either end are kept only when the text says so.
    if (!utf8.empty() && (spazio(utf8.front()) || spazio(utf8.back())))
        xml_ += " xml:space=\"preserve\"";
    xml_ += '>';
    testoXml(xml_, utf8);
    xml_ += "</t></is></c>";
}

// Closes the last row and the sheet, ends the entry, then writes the central directory. zip_ is
// released only after a successful close; a throw leaves it to the destructor.
void FoglioXlsx::chiudi() {
    if (rigaAperta_) xml_ += "</row>";
    rigaAperta_ = false;
    xml_ += kFineFoglio;
    svuota(true);
    errno = 0;
    if (!zip_->chiudi()) errore(errno);
    zip_.reset();
}

}  // namespace qg
