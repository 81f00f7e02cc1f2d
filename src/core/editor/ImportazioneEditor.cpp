/*
 * Imports a semicolon file, decoded from CP1252, into an existing table. importa checks the file
 * and the table, then reads the table's non-computed fields and asks for confirmation. It then
 * splits the text into records, either one per line or, with importCr, one per campiPerRecord
 * semicolons so that values can span lines, and hands each converted record to a CaricatoreRighe
 * inside a single transaction, labelled with its file line. The i-th value always goes to the i-th
 * non-computed field. Every message passes through scrivi, and the final counts are kept in
 * conteggi_.
 */
#include "core/editor/ImportazioneEditor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <set>

#include "core/bulk/CaricatoreRighe.h"
#include "core/common/Cp1252.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/editor/ValoreDigitato.h"
#include "core/editor/TracciatoTmp.h"
#include "fb/Dataset.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

QString tra(const QString& t) { return u'"' + t + u'"'; }
QString ora() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }
// Formats elapsed milliseconds as hh:mm:ss, each part zero-padded to two digits, with hours not
// wrapped at 24; 3725000 ms is 3725 s, shown as 01:02:05.
QString durata(qint64 ms) {
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar(u'0'))
        .arg((s / 60) % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

struct Record {
    QString testo;
    qint64 riga;  // the file's line where it begins
};

}  // namespace

ImportazioneEditor::ImportazioneEditor(fb::Database& db, Prompter& prompter, Progress& progress)
    : db_(&db), prompter_(&prompter), progress_(&progress) {}

// Each summary line goes into riepilogo_, which importa clears at its start, and, when a callback
// is set, to suRiga_ at once.
void ImportazioneEditor::scrivi(const QString& riga) {
    riepilogo_ << riga;
    if (suRiga_) suRiga_(riga);
}

// Empty pieces are kept: "a;;b;" gives four values, "a", "", "b" and "", so a record closed by its
// last ";" carries one trailing empty value.
QStringList ImportazioneEditor::valori(const QString& record) { return record.split(u';'); }

// The checks run in this order and stop at the first failure, each writing one summary line;
// campiTabella is only read. On success contenuto holds the whole file and righe the number of
// lines to import, which becomes the progress denominator.
bool ImportazioneEditor::controlla(const QString& tabella, const OpzioniImportEditor& o,
                                   int& campiTabella, qint64& righe, QByteArray& contenuto) {
    if (tabella.isEmpty()) {
        scrivi(QStringLiteral("Tabella di appoggio non definita"));
        return false;
    }
    if (o.file.isEmpty()) {
        scrivi(QStringLiteral("File da importare non definito"));
        return false;
    }
    if (o.importCr && o.campiPerRecord < 1) {
        scrivi(QStringLiteral("Con l'opzione ") + tra(QStringLiteral("Abilita import CR")) +
               QStringLiteral(" va impostato anche ") + tra(QStringLiteral("Totale campi per record")));
        return false;
    }
    if (!TracciatoTmp::esisteTabella(*db_, tabella)) {
        scrivi(QStringLiteral("Tabella di appoggio non definita"));
        return false;
    }
    // campiTabella counts every field, computed ones included, while the import fills only the
    // non-computed ones.
    if (o.importCr && campiTabella != o.campiPerRecord) {
        scrivi(QStringLiteral("La tabella ha ") + QString::number(campiTabella) + QStringLiteral(" campi, ") +
               QStringLiteral("mentre ") + tra(QStringLiteral("Totale campi per record")) +
               QStringLiteral(" è stato impostato a ") + QString::number(o.campiPerRecord));
        return false;
    }
    QFile f(o.file);
    if (!f.open(QIODevice::ReadOnly)) {
        scrivi(QStringLiteral("Il file ") + tra(o.file) + QStringLiteral(" non è stato trovato"));
        return false;
    }
    contenuto = f.readAll();
    // Lines are the line feeds, plus one for an unterminated last line, minus the skipped header:
    // "H\na\nb" gives 2 + 1 - 1 = 2. An empty file or a lone header stops here, which also keeps
    // righe above zero for the percentage.
    righe = contenuto.count('\n');
    if (!contenuto.isEmpty() && !contenuto.endsWith('\n')) ++righe;
    if (o.saltaPrimaRiga && righe > 0) --righe;
    if (righe <= 0) {
        scrivi(QStringLiteral("Il file non ha righe da importare"));
        return false;
    }
    return true;
}

bool ImportazioneEditor::importa(const QString& tabellaScelta, const OpzioniImportEditor& o) {
    riepilogo_.clear();
    conteggi_ = {};
    // These two checks show a warning and write nothing to the summary; controlla repeats them for
    // the summary.
    if (o.file.isEmpty()) {
        prompter_->warning(QStringLiteral("Specificare un file"));
        return false;
    }
    if (!QFileInfo::exists(o.file)) {
        prompter_->warning(QStringLiteral("Il file ") + tra(o.file) + QStringLiteral(" non è stato trovato"));
        return false;
    }
    const QString tabella = SqlText::catalogueName(tabellaScelta);

    // The table's fields, in order; computed fields take no value.
    std::vector<fb::FieldDef> campi;
    int campiTabella = 0;
    // With an empty or unknown table, campi stays empty and controlla later reports the table as
    // undefined.
    if (!tabella.isEmpty()) {
        try {
            if (TracciatoTmp::esisteTabella(*db_, tabella)) {
                fb::Transaction tr(*db_, fb::TransactionOptions::reading());
                fb::Dataset ds(*db_, tr);
                // WHERE 1 = 0 returns no rows, so opening yields only the column descriptions.
                ds.setSql("SELECT * FROM " + SqlText::quoteIdentifier(tabella).toStdString() + " WHERE 1 = 0");
                ds.open();
                for (const fb::FieldDef& f : ds.fieldDefs())
                    if (!f.computed) campi.push_back(f);
                campiTabella = ds.fieldCount();
                ds.close();
                tr.commit();
            }
        } catch (const fb::Error& e) {
            scrivi(QString::fromStdString(e.text()));
            prompter_->error(QStringLiteral("Importazione non consentita"));
            return false;
        }
    }
    qint64 righe = 0;
    QByteArray contenuto;
    if (!controlla(tabella, o, campiTabella, righe, contenuto)) {
        prompter_->error(QStringLiteral("Importazione non consentita"));
        return false;
    }
    // Any answer but Yes returns false without a message and with an empty summary.
    if (prompter_->question(QStringLiteral("Avviare l'importazione?"), Prompter::YesNo) != Prompter::Answer::Yes)
        return false;

    QElapsedTimer orologio;
    orologio.start();
    scrivi(QStringLiteral("Inizio ") + ora());

    // The whole file is decoded at once and its bytes are then released, so only the decoded text
    // stays in memory.
    const QString testo = Cp1252::decode(contenuto);
    contenuto.clear();
    QStringList colonne;
    for (const fb::FieldDef& f : campi) colonne << QString::fromStdString(f.name);

    fb::Transaction tr(*db_, fb::TransactionOptions::readCommitted().lockTimeout(10));
    // Holds the file lines of records in which some value did not convert; it is compared with the
    // refused lines once loading ends.
    std::set<qint64> conNulli;
    bool fatto = false;
    try {
        CaricatoreRighe carico(*db_, tr, tabella, colonne);
        // A refused row is reported by its etichetta, which is the file line passed to aggiungi.
        carico.setSuRifiuto([this](const RigaRifiutata& r) {
            scrivi(QStringLiteral("Fallito iserimento riga ") + QString::number(r.etichetta) + QStringLiteral(": ") +
                   r.messaggio);
        });
        const bool inLinee = !o.importCr;
        // The tag becomes CR LF only in line mode; in CR mode line breaks already travel inside
        // the values.
        const bool conTag = inLinee && o.tagCr && !o.tag.isEmpty();
        // Values map to fields by position. Values beyond the fields are ignored, and missing or
        // empty values and Array or Null fields keep their default-constructed value. A record
        // with a failed conversion is marked and still handed to the loader.
        auto memorizza = [&](const QString& record, qint64 riga) {
            const QStringList v = valori(record);
            std::vector<fb::Value> riga_(campi.size());
            bool errore = false;
            for (size_t i = 0; i < campi.size() && i < size_t(v.size()); ++i) {
                QString t = v[qsizetype(i)];
                if (t.isEmpty()) continue;
                const fb::ColumnType& tipo = campi[i].type;
                if (conTag && (tipo.isText() || tipo.isBlob())) t.replace(o.tag, QStringLiteral("\r\n"));
                if (tipo.kind == fb::Kind::Array || tipo.kind == fb::Kind::Null) continue;
                const auto valore = ValoreDigitato::converti(t, tipo);
                if (!valore) {
                    errore = true;
                    // CampoPerCampo reports every failing field; RecordPerRecord reports one line
                    // per record after the loop.
                    if (o.validazione == OpzioniImportEditor::Validazione::CampoPerCampo)
                        scrivi(QStringLiteral("Errore nel Campo ") + colonne[qsizetype(i)] +
                               QStringLiteral(" della riga ") + QString::number(riga) + QStringLiteral(": tipo campo ") +
                               QStringLiteral("non compatibile con il valore nel file in importazione"));
                    continue;
                }
                riga_[i] = *valore;
            }
            if (errore) {
                conNulli.insert(riga);
                if (o.validazione == OpzioniImportEditor::Validazione::RecordPerRecord)
                    scrivi(QStringLiteral("Errore nella riga ") + QString::number(riga) + QStringLiteral(": ") +
                           QStringLiteral("tipo campo non compatibile con il valore nel file in importazione"));
            }
            carico.aggiungi(std::move(riga_), riga);
        };

        qint64 lette = 0;
        int percento = -1;
        auto avanza = [&] {
            ++lette;
            const int p = int(lette * 100 / righe);
            if (p != percento) progress_->setPercent(percento = std::min(p, 100));
        };
        qint64 linea = 1;
        qsizetype pos = 0;
        // After skipping the header, numbering starts at 2, so labels stay the file's own line
        // numbers.
        if (o.saltaPrimaRiga) {
            const qsizetype fine = testo.indexOf(u'\n');
            pos = fine < 0 ? testo.size() : fine + 1;
            linea = 2;
        }
        if (inLinee) {
            // A stop is checked before each line. An empty line, after its trailing CR is dropped,
            // still advances the progress and the numbering but is not stored.
            while (pos < testo.size()) {
                if (progress_->stopRequested()) {
                    conteggi_.interrotta = true;
                    break;
                }
                qsizetype fine = testo.indexOf(u'\n', pos);
                if (fine < 0) fine = testo.size();
                QString riga = testo.mid(pos, fine - pos);
                if (riga.endsWith(u'\r')) riga.chop(1);
                if (!riga.isEmpty()) memorizza(riga, linea);
                avanza();
                pos = fine + 1;
                ++linea;
            }
        } else {
            QString record;
            qint64 inizio = linea;
            int separatori = 0;
            // The record gathers characters across lines, CR and LF included, up to the
            // campiPerRecord-th ";". That ";" stays in the record, so valori yields one extra
            // empty value.
            for (; pos < testo.size(); ++pos) {
                const QChar c = testo[pos];
                if (record.isEmpty() || (record.trimmed().isEmpty() && (c == u'\r' || c == u'\n'))) inizio = linea;
                record += c;
                if (c == u'\n') {
                    ++linea;
                    avanza();
                }
                if (c == u';' && ++separatori == o.campiPerRecord) {
                    qsizetype i = 0;
                    while (i < record.size() && (record[i] == u'\r' || record[i] == u'\n')) ++i;
                    // A stop is seen only when a record completes, and the record in hand is then
                    // left unstored.
                    if (progress_->stopRequested()) {
                        conteggi_.interrotta = true;
                        break;
                    }
                    memorizza(record.mid(i), inizio + record.left(i).count(u'\n'));
                    record.clear();
                    separatori = 0;
                }
            }
            // A last record without all its separators is stored as it is.
            if (!conteggi_.interrotta) {
                qsizetype i = 0;
                while (i < record.size() && (record[i] == u'\r' || record[i] == u'\n')) ++i;
                QString resto = record.mid(i);
                while (resto.endsWith(u'\n') || resto.endsWith(u'\r')) resto.chop(1);
                // Trailing line breaks are dropped too, so a file ending in CR LF adds no empty
                // record.
                if (!resto.isEmpty()) memorizza(resto, inizio + record.left(i).count(u'\n'));
            }
        }
        // termina runs before the commit so that rows still held by the loader reach the server in
        // this transaction; after a stop the commit still happens, keeping the rows stored so far.
        carico.termina();
        tr.commit();
        fatto = true;
        conteggi_.fallite = carico.conteggi().rifiutate;
        std::set<qint64> rifiutate;
        for (const RigaRifiutata& r : carico.rifiutate()) rifiutate.insert(r.etichetta);
        for (qint64 r : conNulli)
            if (!rifiutate.count(r)) ++conteggi_.conNulli;
        conteggi_.intere = carico.conteggi().inserite - conteggi_.conNulli;
    } catch (const std::exception& e) {
        // A failed rollback is swallowed so that the original error is the one reported. The
        // counts are then reset, so a failure never reports a stop.
        try {
            if (tr.active()) tr.rollback();
        } catch (...) {
        }
        const QString errore = dynamic_cast<const fb::Error*>(&e)
                                   ? QString::fromStdString(static_cast<const fb::Error&>(e).text())
                                   : QString::fromStdString(e.what());
        scrivi(QStringLiteral("Importazione fallita: ") + errore);
        conteggi_ = {};
    }
    if (conteggi_.interrotta) scrivi(QStringLiteral("Elaborazione interrotta"));
    // The end line with the elapsed time is written whatever the outcome.
    scrivi(QStringLiteral("Fine ") + ora() + QStringLiteral(" (tempo elaborazione: ") + durata(orologio.elapsed()) +
           u')');
    if (!fatto) {
        prompter_->error(QStringLiteral("Importazione fallita"));
        return false;
    }
    // Any committed import returns true, even with anomalies or a stop; only the final dialog
    // differs.
    if (conteggi_.conNulli == 0 && conteggi_.fallite == 0 && !conteggi_.interrotta) {
        prompter_->info(QStringLiteral("Importazione effettuata"));
    } else {
        prompter_->warning(QStringLiteral("Importazione effettuata con anomalie:\n") +
                           QStringLiteral("righe importate: ") + QString::number(conteggi_.intere) +
                           QStringLiteral("\nrighe importate con valori nulli: ") +
                           QString::number(conteggi_.conNulli) + QStringLiteral("\nrighe fallite: ") +
                           QString::number(conteggi_.fallite));
    }
    return true;
}

}  // namespace qg
