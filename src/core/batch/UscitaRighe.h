#pragma once
// Rows written to standard output as semicolon lines: a header line with the field
// names, then one line per row. Values are in the system's formats (decimal ",",
// dates dd/MM/yyyy, times hh:nn:ss, empty for NULL); a ";" inside a value becomes
// "," and a line break a blank, as the semicolon writer does. The text is UTF-8 and
// every line ends with LF: a terminal program on Linux, where files for the suite's
// other programs (CP1252, CR LF) are written by the export commands instead.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>
#include <string>

namespace fb {
class Dataset;
class Value;
}  // namespace fb

namespace qg {

class MemTable;
class Progress;

class UscitaRighe {
public:
    explicit UscitaRighe(std::ostream& out) : out_(&out) {}

    // One value as the system writes it.
    static QString testo(const fb::Value& v);
    static QString testo(const QVariant& v);
    // The value cleaned of separators and line breaks.
    static QString pulito(const QString& valore);

    void riga(const QStringList& valori);
    // One value appended to `out` as UTF-8, cleaned as pulito() cleans it: the same
    // bytes as testo() and pulito() give, made without a QString where the value allows.
    static void appendi(std::string& out, const fb::Value& v);
    // Every row of an open dataset from its current position; answers the rows written.
    qint64 scrivi(fb::Dataset& ds, Progress& progress);
    qint64 scrivi(const MemTable& tabella, Progress& progress);

private:
    // Lines are gathered here and handed to the stream a block at a time.
    void svuota(bool tutto);

    std::ostream* out_;
    std::string buffer_;
};

}  // namespace qg
