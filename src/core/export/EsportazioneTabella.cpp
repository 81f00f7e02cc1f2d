/*
 * Builds the "Tabella Interbase" export. It checks the name, may drop an existing TMP table,
 * creates a table from the visible fields' names and SQL types, and then fills it. When the result
 * carries its own SQL, the server copies the rows with one INSERT ... SELECT; otherwise the
 * source's rows are passed one by one to a row loader inside one transaction. Each filling returns
 * Riempita, Fallita or Interrotta, and esegui drops the new table on anything but Riempita. A
 * failing fill writes its statement to dbprobe.sql in the probe folder.
 */
#include "core/export/EsportazioneTabella.h"

#include <QFile>
#include <QRegularExpression>

#include "core/bulk/CaricatoreRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Paths.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/common/TextFileWriter.h"
#include "core/export/SorgenteEsportazione.h"
#include "core/schema/EsecutoreDdl.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

QString testoErrore(const fb::Error& e) { return QString::fromStdString(e.text()); }

// Turns a source cell into a parameter value. A null becomes an empty Value, and any type not
// listed, text included, is sent as its string form.
fb::Value valoreDi(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::LongLong:
            return fb::Value(int64_t(v.toLongLong()));
        case QMetaType::Double:
            return fb::Value(v.toDouble());
        case QMetaType::Bool:
            return fb::Value(v.toBool());
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            return fb::Value(fb::Date{d.year(), d.month(), d.day()});
        }
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            // The fraction passed is ten times the milliseconds, so 08:30:15.250 gives {8, 30, 15,
            // 2500}; the timestamp below does the same.
            return fb::Value(fb::Time{t.hour(), t.minute(), t.second(), t.msec() * 10});
        }
        case QMetaType::QDateTime: {
            const QDateTime x = v.toDateTime();
            return fb::Value(fb::Timestamp{
                {x.date().year(), x.date().month(), x.date().day()},
                {x.time().hour(), x.time().minute(), x.time().second(), x.time().msec() * 10}});
        }
        case QMetaType::QByteArray:
            return fb::Value(fb::Blob{v.toByteArray().toStdString(), false});
        default:
            return fb::Value(v.toString().toStdString());
    }
}

}  // namespace

// Reads the declared length of RDB$RELATION_NAME, the column holding table names. It returns 31
// when there is no row, a null, a value of zero or less, or any server error, so esegui always has
// a limit to check against.
int EsportazioneTabella::lunghezzaMassimaNome() {
    try {
        fb::Transaction tr(*db_);
        fb::Statement st(*db_, tr);
        st.setSql(
            "SELECT RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F"
            " ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
            " WHERE RF.RDB$RELATION_NAME = 'RDB$RELATIONS'"
            " AND RF.RDB$FIELD_NAME = 'RDB$RELATION_NAME'");
        st.execute();
        int n = 31;
        if (!st.eof() && !st.field(0).isNull()) n = int(st.field(0).asInt64());
        st.close();
        tr.commit();
        return n > 0 ? n : 31;
    } catch (const fb::Error&) {
        return 31;
    }
}

// True when RDB$RELATIONS has a row with exactly this name, so callers pass it already
// upper-cased. Server errors are not caught here and reach the outer handler in esegui.
bool EsportazioneTabella::esiste(const QString& nome) {
    fb::Transaction tr(*db_);
    fb::Statement st(*db_, tr);
    st.setSql("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?");
    st.paramAt(0).setString(nome.toStdString());
    st.execute();
    const bool c = !st.eof();
    st.close();
    tr.commit();
    return c;
}

// Every caller catches fb::Error around this call.
void EsportazioneTabella::ddl(const QString& sql) { EsecutoreDdl(*db_).eseguiOEccezione(sql); }

// When the file cannot be opened, nothing is written and nothing is shown, so the export's own
// error message stays the only one.
void EsportazioneTabella::salvaProbe(const QString& sql) {
    TextFileWriter w;
    if (!w.open(Paths::withTrailingBackslash(cartellaProbe_) + QStringLiteral("dbprobe.sql")))
        return;
    w.writeLine(sql);
    w.close();
}

bool EsportazioneTabella::esegui(SorgenteEsportazione& sorgente, const QString& nomeDato) {
    // " tmp_x " becomes "TMP_X". A name with an inner space fails the pattern, which accepts only
    // letters, digits, _ and $ after a leading letter.
    const QString nome = nomeDato.trimmed().toUpper();
    static const QRegularExpression valido(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    const int massimo = lunghezzaMassimaNome();
    if (!valido.match(nome).hasMatch() || SqlText::isReservedWord(nome) ||
        SqlText::isSystemObject(nome)) {
        prompter_->warning(
            QStringLiteral("Nome tabella non valido: \"") + nome +
            QStringLiteral("\".\rUsare lettere, cifre e \"_\", iniziando con una lettera."));
        return false;
    }
    // With a limit of 31, a 32-character name is refused here, before any statement runs.
    if (nome.size() > massimo) {
        prompter_->warning(
            QStringLiteral("Nome tabella troppo lungo: \"") + nome +
            QStringLiteral("\".\rIl server accetta al massimo %1 caratteri.").arg(massimo));
        return false;
    }
    try {
        if (esiste(nome)) {
            // Only names starting with TMP may be replaced. The question comes before the DROP, so
            // a No leaves the old table untouched.
            if (!nome.startsWith(QLatin1String("TMP"))) {
                prompter_->warning(QStringLiteral(
                    "La tabella esiste già: impossibile procedere.\r\rAssegnare un altro nome (si "
                    "consigliano nomi che iniziano con \"TMP\""));
                return false;
            }
            if (prompter_->question(
                    QStringLiteral(
                        "La tabella esiste già.\rEssendo che il nome inizia con \"TMP\", "
                        "può essere sovrascritta: procedo con sovrascrittura?"),
                    Prompter::YesNo) != Prompter::Answer::Yes)
                return false;
            try {
                ddl(QStringLiteral("DROP TABLE ") + nome);
            } catch (const fb::Error& e) {
                prompter_->error(QStringLiteral("Fallita eliminazione tabella:\r") +
                                 testoErrore(e));
                return false;
            }
        }

        // Only visible fields become columns. indici keeps their positions among all fields: for A
        // (hidden), B, C it holds 1, 2, and values are read from those positions.
        const QList<CampoEsportazione> tutti = sorgente.campi();
        QList<int> indici;
        QStringList colonne, definizioni;
        for (int i = 0; i < tutti.size(); ++i) {
            if (!tutti[i].visibile) continue;
            indici << i;
            const QString col = SqlText::quoteIdentifier(tutti[i].nome);
            colonne << col;
            definizioni << col + u' ' + tutti[i].tipoSql;
        }
        // If CREATE fails, the outer catch handles it; no table exists then, so nothing is
        // dropped.
        ddl(QStringLiteral("CREATE TABLE ") + nome + QStringLiteral(" (") +
            definizioni.join(QStringLiteral(", ")) + u')');

        Riempimento esito = Riempimento::Fallita;
        QStringList nomiColonne;
        for (int i : indici) nomiColonne << tutti[i].nome;
        try {
            // A source without SQL (local rows) is copied row by row with plain names for the
            // loader. Otherwise the server copies it, using the quoted names.
            esito = sorgente.sql().isEmpty()
                        ? riempiRigaPerRiga(sorgente, nome, nomiColonne, indici)
                        : riempiDaServer(sorgente, nome, colonne);
        } catch (...) {
            esito = Riempimento::Fallita;
        }
        if (esito != Riempimento::Riempita) {
            try {
                // Errors from the drop are ignored so that the message about the filling is still
                // shown.
                ddl(QStringLiteral("DROP TABLE ") + nome);
            } catch (const fb::Error&) {
            }
            if (esito == Riempimento::Interrotta)
                prompter_->warning(kOperazioneInterrotta);
            else
                prompter_->error(QStringLiteral("E' avvenuto un errore durante l'esportazione"));
            return false;
        }
        prompter_->info(kTabellaTerminata);
        return true;
    } catch (const fb::Error& e) {
        // Server errors from the existence check or from CREATE TABLE end here.
        prompter_->error(QStringLiteral("Operazione fallita:\r") + testoErrore(e));
        return false;
    }
}

EsportazioneTabella::Riempimento EsportazioneTabella::riempiDaServer(SorgenteEsportazione& sorgente,
                                                                     const QString& nome,
                                                                     const QStringList& colonne) {
    // The result's own SQL as a derived table whose columns are named after the
    // result's fields (in the SQL's order, told apart as NAME_1 ...), so that the
    // visible ones are picked by name in display order.
    QStringList ordineSql;
    {
        // The source SQL is only prepared, never run, to learn its column names. The statement
        // lives in this block and is released before the insert starts.
        fb::Statement st(*db_);
        st.setParamCheck(false);
        st.setSql(sorgente.sql().toStdString());
        st.prepare();
        for (const auto& f : st.fieldInfos())
            ordineSql << SqlText::quoteIdentifier(QString::fromStdString(f.name));
    }
    // If the SQL yields A, B, C and the visible columns are C, A, this gives INSERT INTO T (C, A)
    // SELECT C, A FROM (sql) X (A, B, C).
    const QString sql = QStringLiteral("INSERT INTO ") + nome + QStringLiteral(" (") +
                        colonne.join(QStringLiteral(", ")) + QStringLiteral(")\nSELECT ") +
                        colonne.join(QStringLiteral(", ")) + QStringLiteral(" FROM (\n") +
                        sorgente.sql() + QStringLiteral("\n) X (") +
                        ordineSql.join(QStringLiteral(", ")) + u')';
    // Its one statement is stopped and undone by the engine; the transaction then
    // ends at once.
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency().noAutoUndo());
    try {
        fb::Statement st(*db_, tr);
        st.setParamCheck(false);
        st.setSql(sql.toStdString());
        st.prepare();
        // One statement that may run for minutes: on a worker, so that "Interrompi"
        // reaches the server.
        if (!ChiamataInterrompibile(*db_, *progress_).esegui([&] { st.execute(); })) {
            // A false result means the person stopped the export; the rollback leaves the table
            // empty, and esegui then drops it.
            tr.rollback();
            return Riempimento::Interrotta;
        }
        tr.commit();
        // Progress goes to 100 only after the commit, since the single statement reports no
        // intermediate counts.
        progress_->setPercent(100);
        return Riempimento::Riempita;
    } catch (const fb::Error&) {
        if (tr.active()) tr.rollback();
        // The probe keeps the whole INSERT ... SELECT, including the source SQL.
        salvaProbe(sql);
        return Riempimento::Fallita;
    }
}

EsportazioneTabella::Riempimento EsportazioneTabella::riempiRigaPerRiga(
    SorgenteEsportazione& sorgente, const QString& nome, const QStringList& colonne,
    const QList<int>& indici) {
    fb::Transaction tr(*db_);
    CaricatoreRighe caricatore(*db_, tr, nome, colonne);
    caricatore.setFermaAlPrimoErrore(true);
    try {
        tr.start();
        // Progress is n * 100 / totale, so 250 of 1000 rows gives 25. When conta returns 0 or
        // less, the bar is not moved.
        const qint64 totale = sorgente.conta();
        qint64 n = 0;
        std::vector<fb::Value> valori(size_t(indici.size()));
        for (bool c = sorgente.primo(); c; c = sorgente.prossimo()) {
            // The stop request is checked before each row. The rollback discards every row sent so
            // far.
            if (progress_->stopRequested()) {
                tr.rollback();
                return Riempimento::Interrotta;
            }
            for (int k = 0; k < indici.size(); ++k)
                valori[size_t(k)] = valoreDi(sorgente.valore(indici[k]));
            // ++n passes a 1-based row number. A false from aggiungi ends the loop, and termina
            // below decides the outcome.
            if (!caricatore.aggiungi(valori, ++n)) break;
            if (totale > 0) progress_->setPercent(int(n * 100 / totale));
        }
        // Only a true from termina commits; a false falls through to the failure path.
        if (caricatore.termina()) {
            tr.commit();
            return Riempimento::Riempita;
        }
    } catch (const fb::Error&) {
    }
    // Both a server error and a false from termina arrive here.
    if (tr.active()) tr.rollback();
    // A loader that reports Interrotto counts as a stop, not a failure, so no probe is written.
    if (caricatore.stato() == CaricatoreRighe::Stato::Interrotto) return Riempimento::Interrotta;
    // The probe is a template with one placeholder per column: three columns give VALUES (?, ?,
    // ?), and no row values are saved.
    QStringList segnaposto;
    for (int i = 0; i < colonne.size(); ++i) segnaposto << QStringLiteral("?");
    QStringList nomi;
    for (const QString& c : colonne) nomi << SqlText::quoteIdentifier(c);
    salvaProbe(QStringLiteral("INSERT INTO ") + nome + QStringLiteral(" (") +
               nomi.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               segnaposto.join(QStringLiteral(", ")) + u')');
    return Riempimento::Fallita;
}

}  // namespace qg
