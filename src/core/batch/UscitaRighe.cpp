#include "core/batch/UscitaRighe.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/common/Formats.h"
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

}  // namespace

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

QString UscitaRighe::testo(const QVariant& v) { return Formats::formatValue(v); }

QString UscitaRighe::pulito(const QString& valore) {
    QString s = valore;
    s.replace(u';', u',');
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s;
}

void UscitaRighe::riga(const QStringList& valori) {
    QStringList puliti;
    puliti.reserve(valori.size());
    for (const QString& v : valori) puliti << pulito(v);
    *out_ << puliti.join(u';').toUtf8().toStdString() << '\n';
}

qint64 UscitaRighe::scrivi(fb::Dataset& ds, Progress& progress) {
    QStringList nomi;
    for (const auto& f : ds.fieldDefs()) nomi << QString::fromStdString(f.name);
    riga(nomi);
    qint64 n = 0;
    QStringList valori;
    for (bool presente = !ds.isEmpty(); presente && !progress.stopRequested();
         presente = ds.next()) {
        valori.clear();
        for (int i = 0; i < ds.fieldCount(); ++i) valori << testo(ds.value(i));
        riga(valori);
        if (++n % kPassoAvanzamento == 0) progress.setStatus(Formats::formatCount(n));
    }
    out_->flush();
    return n;
}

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
