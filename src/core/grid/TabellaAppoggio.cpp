/*
 * Copies an in-memory table into a database table inside that table's own transaction. A DELETE
 * empties it first. Then one prepared INSERT, which names every memory field as a quoted
 * upper-case column, runs once per row with each value bound as text or as null. Any database
 * error rolls back, retaining the transaction, and is rethrown to the caller.
 */
#include "core/grid/TabellaAppoggio.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include "core/common/MemTable.h"
#include "core/common/SqlText.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Table.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// Turns a value into the text bound for the insert. A Double keeps 17 significant digits so it
// reads back unchanged, e.g. 0.1 gives "0.10000000000000001". A Bool becomes "1" or "0". Any other
// type falls back on QVariant's own conversion.
QString testo(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate);
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 17);
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        default:
            return v.toString();
    }
}

}  // namespace

void CopiaInTabellaAppoggio(const MemTable& t, fb::Table& appoggio) {
    fb::Database& db = appoggio.database();
    fb::Transaction& tr = appoggio.transaction();
    const QString nome = SqlText::quoteIdentifier(QString::fromStdString(appoggio.tableName()));
    try {
        fb::Statement svuota(db, tr);
        svuota.setParamCheck(false);
        svuota.setSql(("DELETE FROM " + nome).toStdString());
        svuota.execute();

        QStringList campi, segnaposti;
        for (int c = 0; c < t.fieldCount(); ++c) {
            // Columns made without quotes are upper case, whatever the spelling of
            // the memory field.
            campi << SqlText::quoteIdentifier(t.field(c).name.toUpper());
            segnaposti << QStringLiteral("?");
        }
        fb::Statement ins(db, tr);
        ins.setParamCheck(false);
        ins.setSql(("INSERT INTO " + nome + " (" + campi.join(u',') + ") VALUES (" +
                    segnaposti.join(u',') + ")")
                       .toStdString());
        // Prepared once and executed for every row; parameter c matches field c because the column
        // list and the placeholders are built in the same field order.
        ins.prepare();
        for (int r = 0; r < t.rowCount(); ++r) {
            for (int c = 0; c < t.fieldCount(); ++c) {
                const QVariant v = t.value(r, c);
                if (v.isNull()) ins.paramAt(c).setNull();
                else ins.paramAt(c).setString(testo(v).toStdString());
            }
            ins.execute();
        }
        tr.commitRetaining();
    } catch (const fb::Error&) {
        // The rollback also retains, so the table can stay on its transaction; the DELETE is
        // undone with the inserts, since nothing was committed.
        tr.rollbackRetaining();
        throw;
    }
}

}  // namespace qg
