#pragma once
// Writer of semicolon-format files. The calling order is: set FileName, Open, then for
// each line ClearValues, SetValue for each column, WriteLine; finally Close (the
// destructor closes too).
//
// Lines are collected in a buffer and written in large blocks; Close writes the rest.
// File errors (creating, opening, writing) are thrown as fb::Error with the operating
// system's message; the writer catches nothing.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "core/impexp/TFileCSV.h"

namespace qg {

class TFileCSVWrite : public TFileCSV {
public:
    TFileCSVWrite() = default;
    ~TFileCSVWrite() noexcept override;

    // Lines written since the last Open.
    qint32 LinesWritten = 0;
    // Put in place of every separator character inside a value.
    QString SeparatorReplacement = QStringLiteral(",");
    // Put in place of every line break (CR LF, a lone LF, a lone CR) inside a value.
    QString LineBreakReplacement = QStringLiteral(" ");

    // With `overwrite`, or when FileName does not exist, the file is created (an
    // existing one truncated); otherwise new lines are appended after its last byte.
    void Open(bool overwrite);
    void ClearValues() { Count = 0; }
    // The text, in CP1252, cleaned: every separator becomes SeparatorReplacement, then
    // every CR LF, every remaining LF and every remaining CR becomes
    // LineBreakReplacement. The list grows with empty values up to the index.
    void SetValue(int index, QStringView text);
    // The same for bytes a caller has already encoded (UTF-8, say): only the separator
    // and the line breaks are replaced.
    void SetValueBytes(int index, QByteArrayView bytes);
    // The values joined by the separator, then CR LF. The values stay: callers call
    // ClearValues before building the next line.
    void WriteLine();
    // Writes what is buffered and releases the file.
    void Close() override;

private:
    QByteArray& slot(int index);
    void clean(QByteArray& value) const;
    void writeBuffer();

    QByteArray buffer_;
};

}  // namespace qg
