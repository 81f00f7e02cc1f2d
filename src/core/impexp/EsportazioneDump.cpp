/*
 * Writes the chosen tables as SQL INSERT statements into a CP1252 text file. Esporta runs
 * Conferma, then scrivi, and reports completion only when both succeed. scrivi reads the
 * catalogue, resolves every name and refuses array fields before any file is created, then writes
 * a comment header. Inside one read-only concurrency transaction it takes each table in turn: it
 * counts the rows, selects the stored fields and appends one INSERT line per row straight into
 * FileDump's block. Output goes to FileDestinazione's temporary path and is confirmed only after
 * the commit and a clean close; dati_ shows the rows of the current table and tabelle_ the share
 * of tables done.
 */
#include "core/impexp/EsportazioneDump.h"

#include <QFile>
#include <optional>
#include <vector>

#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/Cp1252.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/export/FileDestinazione.h"
#include "core/schema/Catalogo.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

const QString EsportazioneDump::kFileMancante = QStringLiteral(
    "E' necessario scegliere il percorso ed il nome del file che verrà esportato");
const QString EsportazioneDump::kNessunaTabella =
    QStringLiteral("Non è stata selezionata nessuna tabella");
const QString EsportazioneDump::kProcedere = QStringLiteral("Procedere con l'esportazione?");
const QString EsportazioneDump::kCompletata = QStringLiteral("Elaborazione completata");

namespace {

// How a field's values are written.
struct Colonna {
    QString nome;
    bool singola = false;  // FLOAT: the shortest text of the single-precision value
    bool ottetti = false;  // CHARACTER SET OCTETS: bytes, not characters
};

// The file being written: lines go into a block of about a megabyte that is written
// when full, rows straight into it.
struct FileDump {
    // A block is written once a row brings it to this size or more, so it can exceed the size by
    // up to one row; the extra 64 KiB reserved holds most such rows without a reallocation.
    static constexpr qsizetype kBlocco = 1 << 20;

    bool apri(const QString& nome) {
        file.setFileName(nome);
        blocco.reserve(kBlocco + 64 * 1024);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    // Header lines are CP1252-encoded, and every line ends with CRLF.
    void riga(const QString& testo = {}) {
        Cp1252::appendEncoded(blocco, testo);
        blocco.append("\r\n", 2);
    }
    void scriviSePieno() {
        if (blocco.size() >= kBlocco) scrivi();
    }
    void scrivi() {
        // A short write sets fallito, which stays set; the block is emptied either way, so later
        // rows are still attempted and the failure is reported only by chiudi.
        if (!blocco.isEmpty() && file.write(blocco) != blocco.size()) fallito = true;
        blocco.resize(0);
    }
    // Writes what is left and then flushes; the result covers every write since apri.
    bool chiudi() {
        scrivi();
        if (!file.flush()) fallito = true;
        file.close();
        return !fallito;
    }

    QFile file;
    QByteArray blocco;
    bool fallito = false;
};

// A value CP1252 cannot hold, in the field of that index.
struct CarattereNonCp1252 {
    // The index into the column list, so the catch in scrivi can name the field.
    int colonna;
};

void appendiValore(QByteArray& riga, const fb::Value& v, const Colonna& c, int indice,
                   FormatoDate formato) {
    using K = fb::Value::Kind;
    switch (v.kind()) {
        // NULL is written unquoted, and text and binary values return before the quoting below, so
        // TestoDump decides their form; every other kind is wrapped in single quotes, numbers and
        // TRUE/FALSE included: 42 is written '42'.
        case K::Null: riga.append("NULL", 4); return;
        case K::Text: {
            const std::string& s = *v.textIf();
            // Octets fields arrive as text but are written as binary data.
            if (c.ottetti) {
                TestoDump::appendiBinario(riga, QByteArrayView(s.data(), qsizetype(s.size())));
                return;
            }
            // A false result from appendiTestoUtf8 becomes this throw, which abandons the whole
            // row so that scrivi can stop the export.
            if (!TestoDump::appendiTestoUtf8(riga, s)) throw CarattereNonCp1252{indice};
            return;
        }
        case K::Blob: {
            const fb::Blob& b = *v.blobIf();
            // Blobs not marked as text are written as binary data; text blobs get the same CP1252
            // handling as text fields.
            if (!b.text) {
                TestoDump::appendiBinario(riga,
                                          QByteArrayView(b.bytes.data(), qsizetype(b.bytes.size())));
                return;
            }
            if (!TestoDump::appendiTestoUtf8(riga, b.bytes)) throw CarattereNonCp1252{indice};
            return;
        }
        default: break;
    }
    riga.append('\'');
    switch (v.kind()) {
        case K::Int: TestoDump::appendiIntero(riga, v.asInt64()); break;
        case K::Decimal: {
            const std::string s = v.decimalIf()->toString();
            riga.append(s.data(), qsizetype(s.size()));
            break;
        }
        case K::Double:
            // FLOAT values arrive as double; converting back to float gives the shortest text of
            // the stored single-precision value, e.g. 0.1 rather than the double's longer
            // expansion.
            if (c.singola)
                TestoDump::appendiFloat(riga, float(v.asDouble()));
            else
                TestoDump::appendiDouble(riga, v.asDouble());
            break;
        // Dates follow the caller's FormatoDate; a timestamp is written as its date, a space and
        // its time.
        case K::Date: TestoDump::appendiData(riga, v.asDate(), formato); break;
        case K::Time: TestoDump::appendiOra(riga, v.asTime()); break;
        case K::Timestamp: {
            const fb::Timestamp t = v.asTimestamp();
            TestoDump::appendiData(riga, t.date, formato);
            riga.append(' ');
            TestoDump::appendiOra(riga, t.time);
            break;
        }
        case K::Bool: riga.append(v.asBool() ? "TRUE" : "FALSE"); break;
        default: break;
    }
    riga.append('\'');
}

}  // namespace

bool EsportazioneDump::Conferma(const QStringList& tabelle, const QString& file) {
    if (file.trimmed().isEmpty()) {
        prompter_->info(kFileMancante);
        return false;
    }
    if (tabelle.isEmpty()) {
        prompter_->info(kNessunaTabella);
        return false;
    }
    return prompter_->question(kProcedere, Prompter::YesNo) == Prompter::Answer::Yes;
}

bool EsportazioneDump::Esporta(const QStringList& tabelle, const QString& file,
                               FormatoDate formato) {
    // The name is trimmed before writing, just as Conferma checked it trimmed.
    if (!Conferma(tabelle, file) || !scrivi(tabelle, file.trimmed(), formato)) return false;
    prompter_->info(kCompletata);
    return true;
}

bool EsportazioneDump::scrivi(const QStringList& nomi, const QString& file, FormatoDate formato) {
    righe_ = 0;
    NullProgress nessuno;
    // When no row progress was given, a NullProgress takes its place, so the code below always has
    // an object to use.
    Progress& dati = dati_ ? *dati_ : nessuno;
    const auto erroreInterno = [&](const QString& tabella, const fb::Error& e) {
        // A cancelled database call is reported as an interruption, not as an internal error.
        if (e.isCancelled()) {
            prompter_->error(kOperazioneInterrotta);
            return;
        }
        prompter_->error((tabella.isEmpty() ? QStringLiteral("Errore interno durante l'esportazione")
                                            : QStringLiteral("Errore interno durante l'esportazione "
                                                             "della tabella ") +
                                                  tabella) +
                         QStringLiteral(":\n") + QString::fromStdString(e.text()));
    };

    std::vector<const TabellaCatalogo*> tabelle;
    Catalogo catalogo;
    try {
        // Connects only when needed; connection and catalogue errors end the export before any
        // file exists.
        if (!db_->connected()) db_->connect();
        catalogo = Catalogo::leggi(*db_);
    } catch (const fb::Error& e) {
        erroreInterno({}, e);
        return false;
    }
    for (const QString& n : nomi) {
        const TabellaCatalogo* t = catalogo.tabella(n);
        // Each name is tried as given, then upper-cased; the first unknown name stops the export
        // before any file is created.
        if (!t) t = catalogo.tabella(n.toUpper());
        if (!t) {
            prompter_->error(QStringLiteral("Tabella ") + n + QStringLiteral(" inesistente"));
            return false;
        }
        // Only stored fields are checked, because computed fields are never selected.
        for (const CampoCatalogo& c : t->campi)
            if (c.calcolato.isEmpty() && c.tipo.colonna.kind == fb::Kind::Array) {
                prompter_->error(QStringLiteral("Impossibile esportare la tabella ") + t->nome +
                                 QStringLiteral(": il campo ") + c.nome +
                                 QStringLiteral(" è un array"));
                return false;
            }
        tabelle.push_back(t);
    }

    std::optional<FileDestinazione> creata;
    try {
        // The constructor can throw fb::Error; the optional lets that be caught here while the
        // object lives on for the rest of the function.
        creata.emplace(file);
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
        return false;
    }
    FileDestinazione& destinazione = *creata;
    FileDump w;
    // The rows go to the temporary path; the named file is reached only through conferma at the
    // end.
    if (!w.apri(destinazione.temporaneo())) {
        prompter_->error(QStringLiteral("Impossibile creare il file ") + file +
                         QStringLiteral(":\n") + w.file.errorString());
        return false;
    }
    w.riga(QStringLiteral("--"));
    w.riga(TestoDump::kIntestazioneDatabase + QString::fromStdString(db_->databaseName()));
    w.riga(TestoDump::kMarcaFormato);
    w.riga(QStringLiteral("--"));

    if (tabelle_) tabelle_->setPercent(0);
    // One read-only concurrency transaction covers every table, so each count and its rows come
    // from the same snapshot.
    fb::Transaction tr(*db_, fb::TransactionOptions::concurrency().readOnly());
    QString corrente;
    try {
        tr.start();
        for (size_t n = 0; n < tabelle.size(); ++n) {
            const TabellaCatalogo& t = *tabelle[n];
            corrente = t.nome;
            std::vector<Colonna> colonne;
            QStringList campi;
            for (const CampoCatalogo& c : t.campi) {
                // Computed fields are left out of both the SELECT list and colonne, so field i of
                // the result matches colonne[i].
                if (!c.calcolato.isEmpty()) continue;
                colonne.push_back({c.nome, c.tipo.colonna.kind == fb::Kind::Float,
                                   c.tipo.colonna.isOctets()});
                campi << SqlText::quoteIdentifier(c.nome);
            }
            const QString tabella = SqlText::quoteIdentifier(t.nome);
            w.riga();
            w.riga(QStringLiteral("--"));
            w.riga(TestoDump::kIntestazioneTabella + t.nome);
            w.riga(QStringLiteral("--"));
            w.riga();

            qint64 totale = 0;
            fb::Statement conta(*db_, tr);
            conta.setParamCheck(false);
            conta.setSql(("SELECT COUNT(*) FROM " + tabella).toStdString());
            fb::Statement st(*db_, tr);
            st.setParamCheck(false);
            st.setSql(("SELECT " + campi.join(QStringLiteral(", ")) + " FROM " + tabella)
                          .toStdString());
            dati.setPercent(0);
            // The count and the opening of the SELECT run through ChiamataInterrompibile with the
            // dati progress; a false result is treated as a stop, with a rollback and no file
            // confirmed.
            if (!ChiamataInterrompibile(*db_, dati).esegui([&] {
                    conta.execute();
                    totale = conta.field(0).asInt64();
                    conta.close();
                    st.execute();
                })) {
                tr.rollback();
                prompter_->error(kOperazioneInterrotta);
                return false;
            }

            // Encoded once per table and reused for every row.
            const QByteArray inizio =
                Cp1252::encode(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" VALUES("));
            // Each row is built in the block itself, with no buffer of its own; scriviSePieno
            // after each row writes the block out once it has reached kBlocco.
            QByteArray& riga = w.blocco;
            qint64 scritte = 0;
            int percento = 0;
            for (; !st.eof(); st.next()) {
                // A stop is checked before each row, and the partial temporary file is never
                // confirmed.
                if (dati.stopRequested()) {
                    tr.rollback();
                    prompter_->error(kOperazioneInterrotta);
                    return false;
                }
                riga.append(inizio);
                for (int i = 0; i < int(colonne.size()); ++i) {
                    if (i) riga.append(',');
                    try {
                        appendiValore(riga, st.field(i).value(), colonne[size_t(i)], i, formato);
                    } catch (const CarattereNonCp1252&) {
                        tr.rollback();
                        prompter_->error(QStringLiteral("Impossibile esportare la tabella ") +
                                         t.nome + QStringLiteral(": il campo ") +
                                         colonne[size_t(i)].nome +
                                         QStringLiteral(" contiene caratteri che il file "
                                                        "(CP1252) non può rappresentare"));
                        return false;
                    }
                }
                riga.append(");\r\n", 4);
                w.scriviSePieno();
                ++scritte;
                // Rounded percentage of rows written: 1 of 3 rows gives (200 + 3) / 6 = 33 and 2
                // of 3 gives 403 / 6 = 67; a table counted as empty shows 100, and the value shown
                // is capped at 100.
                const int p = totale > 0 ? int((scritte * 200 + totale) / (totale * 2)) : 100;
                if (p != percento) dati.setPercent(percento = std::min(p, 100));
            }
            st.close();
            righe_ += scritte;
            dati.setPercent(100);
            // Tables done over tables chosen: finishing the second of four gives 50.
            if (tabelle_) tabelle_->setPercent(int((n + 1) * 100 / tabelle.size()));
        }
        // Committed only after every table has been read; the file is still unconfirmed at this
        // point.
        tr.commit();
    } catch (const fb::Error& e) {
        try {
            // The rollback's own errors are swallowed, so the first error is the one reported.
            if (tr.active()) tr.rollback();
        } catch (...) {
        }
        erroreInterno(corrente, e);
        return false;
    }

    // Write and flush failures recorded during the run come out only here, after all the data was
    // read.
    if (!w.chiudi()) {
        prompter_->error(QStringLiteral("Impossibile scrivere il file ") + file +
                         QStringLiteral(":\n") + w.file.errorString());
        return false;
    }
    try {
        // Called last, so the destination changes only when the whole export has succeeded.
        destinazione.conferma();
    } catch (const fb::Error& e) {
        prompter_->error(QString::fromStdString(e.text()));
        return false;
    }
    return true;
}

}  // namespace qg
