#pragma once
// The semicolon format shared by every delimited file the system reads or writes:
// values separated by ';', no quoting and no escaping, CR LF after every line (the
// last one included), no header unless a caller writes one as an ordinary line. A
// separator or a line break inside a value cannot occur: the writer replaces them.
// The bytes are those of the suite's programs: text in CP1252, or bytes a caller has
// already encoded.
//
// TFileCSV holds what a reader and a writer share: the file name, the open file, the
// separator and the values of the line being built, by column from 0, as bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QFile>
#include <QString>
#include <memory>
#include <vector>

namespace qg {

class TFileCSV {
public:
    TFileCSV() = default;
    virtual ~TFileCSV() noexcept;
    TFileCSV(const TFileCSV&) = delete;
    TFileCSV& operator=(const TFileCSV&) = delete;

    // Set by the caller before Open.
    QString FileName;
    // ';' after construction.
    char Separator = ';';

    // Releases the file. A writer writes what it still holds first.
    virtual void Close();
    bool isOpen() const { return Stream != nullptr; }

    // The values of the line being built.
    int valueCount() const { return int(Count); }
    QByteArray valueBytes(int index) const;
    // A value decoded from CP1252.
    QString value(int index) const;

protected:
    std::unique_ptr<QFile> Stream;
    // Values[0..Count) is the line; the entries past Count keep their memory for the
    // next lines, so that building a line allocates nothing once the first is built.
    std::vector<QByteArray> Values;
    size_t Count = 0;
};

}  // namespace qg
