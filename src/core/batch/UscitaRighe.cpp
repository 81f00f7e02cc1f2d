/*
 * Writes rows as UTF-8 lines of semicolon-separated values to a std::ostream: first a header line
 * of field names, then one line per row. Dataset rows take a byte path. appendi() formats each
 * value straight into buffer_ and falls back to testo() plus pulito() only for kinds or text it
 * cannot handle. Header lines and MemTable rows go through riga(), which cleans QStrings and joins
 * them. Both paths share buffer_, and svuota() decides when it reaches the stream: at 64 KiB, at
 * every progress step, and at the end.
 */
#include "core/batch/UscitaRighe.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/common/Formats.h"
#include "core/export/FormatoGrezzo.h"
#include "core/common/MemTable.h"
#include "core/common/Progress.h"
#include "fb/Dataset.h"
#include "fb/Value.h"

namespace qg {

namespace {

QDate data(const fb::Date& d) { return QDate(d.year, d.month, d.day); }
QTime ora(const fb::Time& t) { return QTime(t.hour, t.minute, t.second); }

// Progress every so many rows: the number written, on the state line.
constexpr qint64 kPassoAvanzamento = 1000;
// The lines gathered before they go to the stream.
constexpr size_t kBlocco = size_t(1) << 16;

// UTF-8 text cleaned as pulito() cleans it; false (nothing appended) when the text is
// not well-formed UTF-8, whose replacement only the QString path knows.
bool testoPulito(std::string& out, std::string_view t) {
    // Invalid UTF-8 returns before any byte is appended, so `out` is left as it was for the
    // QString fallback.
    if (!FormatoGrezzo::utf8Valido(t)) return false;
    // Every byte of a multibyte UTF-8 sequence is 0x80 or above, so only real ';', CR and LF
    // characters are replaced. For example, "a\r\nb;c" becomes "a b,c".
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == ';') {
            out += ',';
        } else if (c == '\r') {
            out += ' ';
            // A CR LF pair gives one blank, as in pulito(): the LF is skipped.
            if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return true;
}

}  // namespace

// Picks a Formats function for each kind. NULL and binary BLOBs give an empty string, and any
// other kind falls back to its string form.
QString UscitaRighe::testo(const fb::Value& v) {
    using K = fb::Value::Kind;
    switch (v.kind()) {
        case K::Null:
            return {};
        case K::Decimal:
            return Formats::formatDecimal(*v.decimalIf());
        case K::Double:
            return Formats::formatNumber(v.asDouble(), -1);
        case K::Date:
            return Formats::formatDate(data(v.asDate()));
        case K::Time:
            return Formats::formatTime(ora(v.asTime()));
        case K::Timestamp: {
            const fb::Timestamp t = v.asTimestamp();
            return Formats::formatTimestamp(QDateTime(data(t.date), ora(t.time)));
        }
        case K::Blob:
            if (!v.blobIf()->text) return {};  // binary content has no line form
            return QString::fromStdString(v.blobIf()->bytes);
        default:
            return QString::fromStdString(v.asString());
    }
}

// MemTable cells arrive as QVariant and take the general formatter.
QString UscitaRighe::testo(const QVariant& v) { return Formats::formatValue(v); }

// "\r\n" is replaced before lone '\n' and '\r', so a Windows line break becomes one blank, not
// two. For example, "x\r\ny;z" becomes "x y,z".
QString UscitaRighe::pulito(const QString& valore) {
    QString s = valore;
    s.replace(u';', u',');
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s;
}

// A NULL appends nothing, leaving an empty field between separators. Cases that break out of the
// switch end at the QString fallback below.
void UscitaRighe::appendi(std::string& out, const fb::Value& v) {
    using K = fb::Value::Kind;
    switch (v.kind()) {
        case K::Null:
            return;
        case K::Int:
            FormatoGrezzo::intero(out, v.asInt64());
            return;
        case K::Decimal: {
            const fb::Decimal d = *v.decimalIf();
            // A negative scale is left to formatDecimal.
            if (d.scale < 0) break;
            FormatoGrezzo::decimale(out, d.value, d.scale);
            return;
        }
        case K::Double:
            FormatoGrezzo::reale(out, v.asDouble());
            return;
        case K::Date:
            FormatoGrezzo::data(out, v.asDate());
            return;
        case K::Time:
            FormatoGrezzo::ora(out, v.asTime());
            return;
        case K::Timestamp: {
            // From its fields: no local-time conversion, which would also move an hour
            // that a change to summer time skips.
            const fb::Timestamp t = v.asTimestamp();
            FormatoGrezzo::data(out, t.date);
            out += ' ';
            FormatoGrezzo::ora(out, t.time);
            return;
        }
        case K::Text:
            if (testoPulito(out, *v.textIf())) return;
            break;
        case K::Blob:
            if (!v.blobIf()->text) return;  // binary content has no line form
            if (testoPulito(out, v.blobIf()->bytes)) return;
            break;
        default:
            break;
    }
    // Reached for kinds without a byte writer, for negative-scale decimals and for text that is
    // not valid UTF-8.
    out += pulito(testo(v)).toUtf8().toStdString();
}

// With tutto false, nothing is written until the buffer holds kBlocco (65536) bytes. With tutto
// true, whatever is gathered is written and the stream is flushed.
void UscitaRighe::svuota(bool tutto) {
    if (!tutto && buffer_.size() < kBlocco) return;
    out_->write(buffer_.data(), std::streamsize(buffer_.size()));
    buffer_.clear();
    if (tutto) out_->flush();
}

// Each line written here is flushed at once.
void UscitaRighe::riga(const QStringList& valori) {
    QStringList puliti;
    puliti.reserve(valori.size());
    for (const QString& v : valori) puliti << pulito(v);
    buffer_ += puliti.join(u';').toUtf8().toStdString();
    buffer_ += '\n';
    svuota(true);
}

// The stop request is checked before each row, so a stop leaves complete lines only, and n counts
// exactly those lines. An empty dataset writes just the header.
qint64 UscitaRighe::scrivi(fb::Dataset& ds, Progress& progress) {
    QStringList nomi;
    for (const auto& f : ds.fieldDefs()) nomi << QString::fromStdString(f.name);
    riga(nomi);
    qint64 n = 0;
    const int campi = ds.fieldCount();
    for (bool presente = !ds.isEmpty(); presente && !progress.stopRequested();
         presente = ds.next()) {
        for (int i = 0; i < campi; ++i) {
            // The separator goes before every field but the first, so a row of three fields has
            // two ';'.
            if (i) buffer_ += ';';
            appendi(buffer_, ds.value(i));
        }
        buffer_ += '\n';
        svuota(false);
        // For example, when n reaches 2000 the 2000 lines are flushed before the status shows
        // 2000.
        if (++n % kPassoAvanzamento == 0) {
            svuota(true);  // what the state line counts is out
            progress.setStatus(Formats::formatCount(n));
        }
    }
    svuota(true);
    return n;
}

// Walks every row of the table. Each row's line is flushed by riga(), and the answer is the
// table's row count.
qint64 UscitaRighe::scrivi(const MemTable& tabella, Progress& progress) {
    riga(tabella.fieldNames());
    QStringList valori;
    for (int r = 0; r < tabella.rowCount(); ++r) {
        valori.clear();
        for (int i = 0; i < tabella.fieldCount(); ++i) valori << testo(tabella.value(r, i));
        riga(valori);
        if ((r + 1) % kPassoAvanzamento == 0) progress.setStatus(Formats::formatCount(r + 1));
    }
    out_->flush();
    return tabella.rowCount();
}

}  // namespace qg
