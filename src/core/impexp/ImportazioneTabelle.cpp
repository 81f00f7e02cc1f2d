/*
 * Copies every row of one database table into another, following field associations. esegui first
 * lists the origin fields and destination columns, then reads the destination's column types by
 * preparing a SELECT. It walks the origin in a read-only transaction and hands each converted row
 * to a CaricatoreRighe bound to a separate write transaction. The helpers in the anonymous
 * namespace decide, value by value, whether the typed value passes as it is or goes through text
 * (comeTesto, then daTesto). Rows that fail conversion or that the loader refuses are collected,
 * and any collected failure or a stop rolls the write transaction back.
 */
#include "core/impexp/ImportazioneTabelle.h"

#include <QStringList>
#include <algorithm>
#include <string>

#include "core/bulk/CaricatoreRighe.h"
#include "core/common/Formats.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/FieldType.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

using K = fb::Kind;

// The types of the named columns of a table, as a SELECT of them describes them.
std::vector<fb::ColumnType> tipi(fb::Database& db, fb::Transaction& tr, const QString& tabella,
                                 const QStringList& campi) {
    // Preparing the statement is enough to learn the types: it is never executed, so no row is
    // read. The types come back in the order of campi, and esegui relies on that to index them by
    // column position.
    QStringList nomi;
    for (const QString& c : campi) nomi << SqlText::quoteIdentifier(c);
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql(("SELECT " + nomi.join(u',') + " FROM " + SqlText::quoteIdentifier(tabella))
                  .toStdString());
    st.prepare();
    std::vector<fb::ColumnType> t;
    for (int i = 0; i < st.fieldCount(); ++i) t.push_back(fb::columnType(st.fieldInfo(i)));
    return t;
}

// Text columns and text blobs count as textual; any other kind does not.
bool testuale(const fb::ColumnType& t) { return t.isText() || t.kind == K::TextBlob; }

// A value as the system writes it as text; false for NULL.
bool comeTesto(const fb::Value& v, QString& out) {
    using VK = fb::Value::Kind;
    // Integers go through formatDecimal with scale 0, so they read the same way as decimals; any
    // kind not listed falls back to the value's own asString.
    switch (v.kind()) {
        case VK::Null: return false;
        case VK::Text: out = QString::fromStdString(*v.textIf()); return true;
        case VK::Blob: out = QString::fromStdString(v.blobIf()->bytes); return true;
        case VK::Int: out = Formats::formatDecimal(fb::Decimal{v.asInt64(), 0}); return true;
        case VK::Decimal: out = Formats::formatDecimal(*v.decimalIf()); return true;
        case VK::Double: out = Formats::formatNumber(v.asDouble(), -1); return true;
        case VK::Date: {
            const fb::Date d = v.asDate();
            out = Formats::formatDate(QDate(d.year, d.month, d.day));
            return true;
        }
        case VK::Timestamp: {
            const fb::Timestamp t = v.asTimestamp();
            out = Formats::formatTimestamp(
                QDateTime(QDate(t.date.year, t.date.month, t.date.day),
                          QTime(t.time.hour, t.time.minute, t.time.second)));
            return true;
        }
        default: out = QString::fromStdString(v.asString()); return true;
    }
}

// A text read into a value for a column of type `t`; false when it does not read.
bool daTesto(const QString& testo, const fb::ColumnType& t, fb::Value& out) {
    // A textual column takes the text unchanged, blanks included, so this branch never fails.
    if (testuale(t)) {
        out = fb::Value(testo.toStdString());
        return true;
    }
    // For any other column, an empty or all-space text becomes NULL rather than a read error.
    if (testo.trimmed().isEmpty()) {
        out = fb::Value();
        return true;
    }
    // Integer kinds are read at the column's scale, so a scaled NUMERIC held as an integer keeps
    // its decimals; the result is bound as a decimal value.
    if (t.kind == K::SmallInt || t.kind == K::Integer || t.kind == K::BigInt) {
        const auto d = Formats::parseDecimal(testo, t.scale);
        if (!d) return false;
        out = fb::Value(*d);
        return true;
    }
    if (t.kind == K::Float || t.kind == K::Double) {
        const auto n = Formats::parseNumber(testo);
        if (!n) return false;
        out = fb::Value(*n);
        return true;
    }
    if (t.kind == K::Date) {
        const QDate d = Formats::parseDate(testo);
        if (!d.isValid()) return false;
        out = fb::Value(fb::Date{d.year(), d.month(), d.day()});
        return true;
    }
    // Seconds are kept and the fraction of a second is set to zero.
    if (t.kind == K::Timestamp) {
        const QDateTime d = Formats::parseTimestamp(testo);
        if (!d.isValid()) return false;
        out = fb::Value(fb::Timestamp{{d.date().year(), d.date().month(), d.date().day()},
                                      {d.time().hour(), d.time().minute(), d.time().second(), 0}});
        return true;
    }
    out = fb::Value(testo.toStdString());  // the server converts it as it would a literal
    return true;
}

// Characters of a UTF-8 text.
qsizetype caratteri(const std::string& s) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which gives one count
    // per character: "è" is two bytes and counts 1.
    qsizetype n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// A text that fits the text field of type `t` as it is.
bool entra(const fb::Value& v, const fb::ColumnType& t) {
    const std::string* s = v.textIf();
    if (!s || !t.isText()) return false;
    // The byte length is tried first as a cheap bound, since a text whose bytes fit surely fits in
    // characters; only a longer one is counted. A value that is not text, or a column that is not
    // text, never fits, which sends it down the text path.
    return qsizetype(s->size()) <= t.charLength || caratteri(*s) <= t.charLength;
}

// Text and blob values both count as textual on the value side, whatever the blob holds.
bool valoreTestuale(const fb::Value& v) {
    return v.kind() == fb::Value::Kind::Text || v.kind() == fb::Value::Kind::Blob;
}

}  // namespace

// Connects on demand, then prepares SELECT * without executing it, only to read the column names,
// each trimmed.
QStringList ImportazioneTabelle::campi(fb::Database& db, const QString& tabella) {
    if (!db.connected()) db.connect();
    fb::Transaction tr(db, fb::TransactionOptions::reading());
    tr.start();
    QStringList nomi;
    {
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(("SELECT * FROM " + SqlText::quoteIdentifier(tabella)).toStdString());
        st.prepare();
        for (int i = 0; i < st.fieldCount(); ++i)
            nomi << QString::fromStdString(st.fieldInfo(i).name).trimmed();
    }
    tr.commit();
    return nomi;
}

ImportazioneTabelle::ImportazioneTabelle(fb::Database& db, Prompter& prompter, Progress& progress,
                                         std::function<void(const QString&)> registro)
    : db_(&db), prompter_(&prompter), progress_(&progress), registro_(std::move(registro)) {}

ImportazioneTabelle::Esito ImportazioneTabelle::esegui(
    const QString& origine, const QString& destinazione,
    const std::vector<AssociazioneCampi>& associazioni) {
    // Both counters restart at each run, so righe() and troncati() describe the last call only,
    // even when it returns early.
    righe_ = troncati_ = 0;
    if (origine.isEmpty() || destinazione.isEmpty()) {
        prompter_->info(QStringLiteral("Non sono state selezionate le 2 tabelle"));
        return Esito::NonAvviata;
    }
    if (associazioni.empty()) {
        prompter_->warning(QStringLiteral("Si prega di inserire almeno un'associazione"));
        return Esito::NonAvviata;
    }
    if (chiediAvvio_ && prompter_->question(QStringLiteral("Effettuare l'importazione?"),
                                            Prompter::YesNo) != Prompter::Answer::Yes)
        return Esito::NonAvviata;

    // The destination's columns, each once, in the order the associations name them.
    QStringList colonne;
    // Origin fields are also listed once each, so a field feeding several associations is read
    // only once; each Passo keeps indexes into campiOrigine and colonne.
    QStringList campiOrigine;
    struct Passo {
        int origine;
        int destinazione;
        int destinazione2;  // -1: none
    };
    std::vector<Passo> passi;
    // Returns the index of a destination column, appending it on first use: associations A to X
    // and B to X share X, and the later association's value wins in the row.
    auto colonna = [&](const QString& c) {
        qsizetype i = colonne.indexOf(c);
        if (i < 0) {
            colonne << c;
            i = colonne.size() - 1;
        }
        return int(i);
    };
    for (const AssociazioneCampi& a : associazioni) {
        qsizetype o = campiOrigine.indexOf(a.campoOrigine);
        if (o < 0) {
            campiOrigine << a.campoOrigine;
            o = campiOrigine.size() - 1;
        }
        const int d = colonna(a.campoDestinazione);
        // A second destination of -1 means the association has none; an empty campoDestinazione2
        // never creates a column.
        passi.push_back({int(o), d, a.campoDestinazione2.isEmpty() ? -1 : colonna(a.campoDestinazione2)});
    }

    struct Fallita {
        qint64 riga;
        QString testo;
    };
    std::vector<Fallita> fallite;
    bool interrotta = false;
    try {
        // The origin is read in a read-only snapshot that does not wait on locks and is separate
        // from the write transaction, so the count and the rows come from the same snapshot.
        fb::Transaction lettura(*db_, fb::TransactionOptions::concurrency().readOnly().noWait());
        lettura.start();
        const std::vector<fb::ColumnType> tipiDest = tipi(*db_, lettura, destinazione, colonne);
        fb::Statement conta(*db_, lettura);
        conta.setSql(("SELECT COUNT(*) FROM " + SqlText::quoteIdentifier(origine)).toStdString());
        conta.execute();
        // totali only drives progress; the rows read are never checked against it.
        const qint64 totali = conta.field(0).asInt64();
        conta.close();

        QStringList nomi;
        for (const QString& c : campiOrigine) nomi << SqlText::quoteIdentifier(c);
        fb::Statement sorgente(*db_, lettura);
        sorgente.setParamCheck(false);
        sorgente.setSql(("SELECT " + nomi.join(u',') + " FROM " + SqlText::quoteIdentifier(origine))
                            .toStdString());

        fb::Transaction scrittura(*db_);
        scrittura.start();
        // Every row goes through the loader in the write transaction; each refusal it reports is
        // collected with its label and message.
        CaricatoreRighe caricatore(*db_, scrittura, destinazione, colonne);
        caricatore.setProgress(progress_);
        caricatore.setSuRifiuto([&](const RigaRifiutata& r) {
            fallite.push_back({r.etichetta, r.messaggio});
        });

        // Cuts a text to the given size in QString units, counts the cut and logs the row, the
        // field and the number of characters dropped; a size of 0 or less means no limit.
        auto taglia = [&](QString& testo, int dimensione, qint64 riga, const QString& campo) {
            if (dimensione <= 0 || testo.size() <= dimensione) return;
            const qsizetype persi = testo.size() - dimensione;
            testo.truncate(dimensione);
            ++troncati_;
            registro_(QStringLiteral("Riga %1, campo %2: troncati %3 caratteri")
                          .arg(riga).arg(campo).arg(persi));
        };

        sorgente.execute();
        int percento = -1;
        std::vector<fb::Value> letti(size_t(campiOrigine.size()));
        for (; !sorgente.eof(); sorgente.next()) {
            // righe_ counts every row read, failed ones included, and serves as the row number in
            // messages, starting from 1.
            const qint64 riga = ++righe_;
            for (int i = 0; i < int(letti.size()); ++i) letti[size_t(i)] = sorgente.field(i).value();
            // Columns that no association writes stay NULL.
            std::vector<fb::Value> valori(size_t(colonne.size()));
            QString errore;
            for (const Passo& p : passi) {
                const fb::Value& v = letti[size_t(p.origine)];
                const fb::ColumnType& t1 = tipiDest[size_t(p.destinazione)];
                const QString& c1 = colonne[p.destinazione];
                // NULL clears both destinations, the second one too, without any conversion.
                if (v.isNull()) {
                    valori[size_t(p.destinazione)] = fb::Value();
                    if (p.destinazione2 >= 0) valori[size_t(p.destinazione2)] = fb::Value();
                    continue;
                }
                // Text comes into play when the destination is textual, or when a text value goes
                // to a non-text column. A number or date going to a number or date column skips
                // this and keeps the typed value, and a text that already fits a text column is
                // also copied as it is.
                const bool testoInGioco = valoreTestuale(v) != testuale(t1) || testuale(t1);
                if (!testoInGioco || entra(v, t1)) {
                    valori[size_t(p.destinazione)] = v;  // equal kinds: the typed value
                    continue;
                }
                QString testo;
                comeTesto(v, testo);
                QString secondo;
                bool conSecondo = false;
                if (p.destinazione2 >= 0) {
                    const fb::ColumnType& t2 = tipiDest[size_t(p.destinazione2)];
                    // Splitting needs both columns to be text and the text to be longer than the
                    // first. With sizes 10 and 20, a 25-character text leaves 10 in the first and
                    // 15 in the second; with 35 characters the second keeps 20 and the 5 lost are
                    // logged.
                    const int s1 = t1.isText() ? t1.charLength : 0;
                    const int s2 = t2.isText() ? t2.charLength : 0;
                    const qsizetype l = testo.size();
                    if (s1 > 0 && s2 > 0 && s1 < l) {
                        conSecondo = true;
                        secondo = testo.mid(s1);
                        testo.truncate(s1);
                        taglia(secondo, s2, riga, colonne[p.destinazione2]);
                    }
                }
                // Without a split, the first column is still cut to its size; a non-text column is
                // never cut, and a text that does not read fails the whole row below.
                if (t1.isText()) taglia(testo, t1.charLength, riga, c1);
                fb::Value uno;
                if (!daTesto(testo, t1, uno)) {
                    errore = QStringLiteral("valore non valido per il campo ") + c1 + QStringLiteral(": \"") +
                             testo + u'"';
                    // The first bad value ends this row's conversion; the row is recorded as
                    // failed and reading goes on, so every failing row ends up in the message.
                    break;
                }
                valori[size_t(p.destinazione)] = std::move(uno);
                if (conSecondo) {
                    fb::Value due;
                    // conSecondo implies a text second column (its size was above 0), and daTesto
                    // always succeeds for a textual column, so its result needs no check.
                    daTesto(secondo, tipiDest[size_t(p.destinazione2)], due);
                    valori[size_t(p.destinazione2)] = std::move(due);
                }
            }
            // A row that failed conversion never reaches the loader. A false from aggiungi ends
            // the reading, and the loader's state is read below to tell whether that was a stop.
            if (!errore.isEmpty())
                fallite.push_back({riga, errore});
            else if (!caricatore.aggiungi(std::move(valori), riga))
                break;
            // Rounded to the nearest percent: row 1 of 3 gives (100 + 1) / 3 = 33, and an empty
            // origin shows 100. The stop request is polled only when the percentage changes.
            const int pc = totali > 0 ? int((righe_ * 100 + totali / 2) / totali) : 100;
            if (pc != percento) {
                percento = pc;
                progress_->setPercent(pc);
                if (progress_->stopRequested()) {
                    interrotta = true;
                    break;
                }
            }
        }
        sorgente.close();
        // termina is skipped after a stop, and a stop seen by the loader itself also counts as an
        // interruption.
        if (!interrotta) caricatore.termina();
        interrotta = interrotta || caricatore.stato() == CaricatoreRighe::Stato::Interrotto;
        // Any stop or any collected failure rolls the whole write back.
        if (interrotta || !fallite.empty()) {
            scrittura.rollback();
        } else {
            scrittura.commit();
        }
        lettura.commit();
    } catch (const fb::Error& e) {
        prompter_->error(QStringLiteral("Errore interno durante l'importazione\n") +
                         QString::fromStdString(e.text()));
        return Esito::Fallita;
    }
    if (interrotta) {
        prompter_->warning(QStringLiteral("Elaborazione interrotta"));
        return Esito::Interrotta;
    }
    if (!fallite.empty()) {
        // Failures are sorted by row number, so the message lists them in reading order whatever
        // order they were reported in.
        std::sort(fallite.begin(), fallite.end(),
                  [](const Fallita& a, const Fallita& b) { return a.riga < b.riga; });
        QString testo = QStringLiteral("Importazione annullata: nessuna riga è stata importata");
        for (const Fallita& f : fallite)
            testo += QStringLiteral("\nRiga %1: ").arg(f.riga) + f.testo;
        prompter_->error(testo);
        return Esito::Fallita;
    }
    QString fine = QStringLiteral("Elaborazione completata");
    // Truncations do not fail the run; only their count is shown.
    if (troncati_ > 0) fine += QStringLiteral("\nValori troncati: ") + QString::number(troncati_);
    prompter_->info(fine);
    return Esito::Completata;
}

}  // namespace qg
