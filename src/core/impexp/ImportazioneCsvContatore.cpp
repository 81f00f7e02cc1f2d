/*
 * Reads a semicolon data file line by line and inserts each line as a new row of one table, inside
 * one transaction that commits only at the end. The static leggiScript overloads parse the rules
 * file into a ScriptContatore, and riepilogo turns it into text. esegui checks the table, fields
 * and generators against the catalogue and asks for confirmation before importa does the work.
 * importa converts each line's texts with converti by the column types, fills the numbered columns
 * from a Numeratore per generator, and hands the row to a CaricatoreRighe. The loader's callbacks
 * count and log each row's outcome, and a stop request rolls back everything.
 */
#include "core/impexp/ImportazioneCsvContatore.h"

#include <QFileInfo>
#include <charconv>

#include "core/bulk/CaricatoreRighe.h"
#include "core/common/Formats.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/impexp/LettoreRighe.h"
#include "core/impexp/TParametriScript.h"
#include "core/schema/Catalogo.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

using ScriptImportazione::virgolette;

// Takes everything after the first '=' and removes every space, so "TABELLADESTINAZIONE = ANAG
// CLI" gives "ANAGCLI". A line with no '=' gives the whole line, because indexOf's -1 plus one is
// 0.
QString dopoUguale(const QString& riga) {
    QString s = riga.mid(riga.indexOf(u'=') + 1);
    s.remove(u' ');
    return s;
}

// A value as the column reads it; nothing when it does not convert.
std::optional<fb::Value> converti(QString testo, const fb::ColumnType& tipo) {
    // An empty text gives a default Value for any column type and is never a conversion failure. A
    // text of only blanks is not empty here and goes on to the type's own check.
    if (testo.isEmpty()) return fb::Value();
    auto numero = [&] {
        // Changes the captured text itself, so "12,50" becomes "12.50" before it is trimmed.
        testo.replace(u',', u'.');
        return testo.trimmed().toStdString();
    };
    auto data = [](const QDate& d) { return fb::Date{d.year(), d.month(), d.day()}; };
    auto ora = [](const QTime& t) {
        return fb::Time{t.hour(), t.minute(), t.second(), t.msec() * 10};
    };
    // Tested before isInteger so that a column that has a scale is parsed with that scale, and the
    // parse error becomes a refused value instead of propagating.
    if (tipo.isScaled()) {
        try {
            return fb::Value(fb::Decimal::parse(numero(), tipo.scale));
        } catch (const fb::Error&) {
            return std::nullopt;
        }
    }
    if (tipo.isInteger()) {
        // No comma replacement and no decimals here: "12,0" or "12.0" does not convert for an
        // integer column.
        bool ok = false;
        const qlonglong v = testo.trimmed().toLongLong(&ok);
        if (!ok) return std::nullopt;
        return fb::Value(int64_t(v));
    }
    switch (tipo.kind) {
        case fb::Kind::Float:
        case fb::Kind::Double: {
            const std::string s = numero();
            double v = 0;
            // The whole trimmed text must be consumed, so "1.5x" fails, and so does "  " because
            // it trims to an empty string.
            const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
            if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
                return std::nullopt;
            return fb::Value(v);
        }
        case fb::Kind::Date: {
            const QDate d = Formats::parseDate(testo.trimmed());
            if (!d.isValid()) return std::nullopt;
            return fb::Value(data(d));
        }
        case fb::Kind::Time: {
            const QTime t = Formats::parseTime(testo.trimmed());
            if (!t.isValid()) return std::nullopt;
            return fb::Value(ora(t));
        }
        case fb::Kind::Timestamp: {
            const QDateTime dt = Formats::parseTimestamp(testo.trimmed());
            if (!dt.isValid()) return std::nullopt;
            return fb::Value(fb::Timestamp{data(dt.date()), ora(dt.time())});
        }
        default:
            // Any other type keeps the text untrimmed, with its quotes and spaces.
            return fb::Value(testo.toStdString());
    }
}

// The value as a literal of the logged statement.
QString letterale(const fb::Value& v) {
    // Time and timestamp literals are built from hour, minute and second only, so the logged
    // statement drops fractions of a second that the bound value keeps.
    switch (v.kind()) {
        case fb::Value::Kind::Null:
            return QStringLiteral("NULL");
        case fb::Value::Kind::Int:
            return QString::number(v.asInt64());
        case fb::Value::Kind::Decimal:
            return QString::fromStdString(v.decimalIf()->toString());
        case fb::Value::Kind::Double:
            return Formats::sqlNumber(v.asDouble());
        case fb::Value::Kind::Date: {
            const fb::Date d = v.asDate();
            return Formats::sqlDate(QDate(d.year, d.month, d.day));
        }
        case fb::Value::Kind::Time: {
            const fb::Time t = v.asTime();
            return Formats::sqlTime(QTime(t.hour, t.minute, t.second));
        }
        case fb::Value::Kind::Timestamp: {
            const fb::Timestamp t = v.asTimestamp();
            return Formats::sqlTimestamp(
                QDateTime(QDate(t.date.year, t.date.month, t.date.day),
                          QTime(t.time.hour, t.time.minute, t.time.second)));
        }
        default:
            return SqlText::quoteString(QString::fromStdString(v.asString()));
    }
}

// Values of a generator drawn ahead, a few at a time, so that a line costs no query.
class Numeratore {
public:
    // The statement is bound to the import's transaction, and the generator name is quoted as an
    // identifier.
    Numeratore(fb::Database& db, fb::Transaction& tr, const QString& generatore)
        : st_(db, tr), generatore_(SqlText::quoteIdentifier(generatore)) {}
    // Reserves a block only when the previous one is used up; the starting state (next 1, last 0)
    // forces a query on the first call. GEN_ID advances the generator by n and returns the new
    // top, so the block is top−n+1..top. For example, with the generator at 40 and servono 5, it
    // returns 45 and hands out 41 to 45. The request is clamped to 1..1000, and values of a block
    // left unused are not handed back.
    int64_t prossimo(qint64 servono) {
        if (prossimo_ > ultimo_) {
            const int64_t n = std::clamp<qint64>(servono, 1, 1000);
            st_.setSql(("SELECT GEN_ID(" + generatore_ + ", " + QString::number(n) +
                        ") FROM RDB$DATABASE")
                           .toStdString());
            st_.execute();
            ultimo_ = st_.field(0).asInt64();
            st_.close();
            prossimo_ = ultimo_ - n + 1;
        }
        return prossimo_++;
    }

private:
    fb::Statement st_;
    QString generatore_;
    int64_t prossimo_ = 1, ultimo_ = 0;
};

}  // namespace

// A column of the table and the generator that numbers it, if any.
struct ImportazioneCsvContatore::Colonna {
    // Catalogue name, matched to the script's field names case-insensitively.
    QString nome;
    fb::ColumnType tipo;
    // True when the catalogue gives the field a computed expression; such a field takes no value
    // and is left out of the INSERT.
    bool calcolata = false;
    // Empty unless the script numbers this field; holds the generator's name as the catalogue
    // spells it.
    QString generatore;
};

// A line holding both keywords counts only as TABELLADESTINAZIONE, and a later TABELLADESTINAZIONE
// line replaces an earlier one. Each CAMPOAUTOINCREMENTATO line adds one pair, so
// "CAMPOAUTOINCREMENTATO = ID ; GEN_CLI" gives ("ID", "GEN_CLI").
ScriptContatore ImportazioneCsvContatore::leggiScript(const QStringList& righe) {
    ScriptContatore s;
    for (const QString& riga : righe) {
        if (riga.contains(QLatin1String("TABELLADESTINAZIONE"), Qt::CaseInsensitive)) {
            s.tabella = dopoUguale(riga);
        } else if (riga.contains(QLatin1String("CAMPOAUTOINCREMENTATO"), Qt::CaseInsensitive)) {
            const QString v = dopoUguale(riga);
            const qsizetype p = v.indexOf(u';');
            // With no ';' the field is empty and the whole value is taken as the generator; esegui
            // then refuses the empty field name unless a column has that name.
            s.numerati.emplace_back(p < 0 ? QString() : v.left(p), v.mid(p + 1));
        }
    }
    return s;
}

// The script is left untouched when the rules file is missing or does not open.
bool ImportazioneCsvContatore::leggiScript(const QString& fileDati, ScriptContatore& script) {
    LettoreRighe file;
    const QString percorso = ScriptImportazione::percorsoScript(fileDati);
    if (!QFileInfo(percorso).isFile() || !file.apri(percorso)) return false;
    QStringList righe;
    QString riga;
    while (file.leggi(riga)) righe << riga;
    script = leggiScript(righe);
    return true;
}

QStringList ImportazioneCsvContatore::riepilogo(const ScriptContatore& s) {
    // The table name shows as "MANCANTE" when the script names no table.
    QStringList r{QStringLiteral("Tabella di destinazione = ") +
                  (s.tabella.isEmpty() ? QStringLiteral("MANCANTE") : s.tabella)};
    if (!s.numerati.empty()) {
        r << QString() << QStringLiteral("- CAMPI AUTOINCREMENTATI:");
        for (const auto& [campo, generatore] : s.numerati)
            r << campo + QStringLiteral(" da ") + generatore;
    }
    return r;
}

ImportazioneCsvContatore::ImportazioneCsvContatore(fb::Database& db, Prompter& prompter,
                                                   Progress& progress,
                                                   std::function<void(const QString&)> registro)
    : db_(&db), prompter_(&prompter), progress_(&progress), registro_(std::move(registro)) {}

ImportazioneCsvContatore::Esito ImportazioneCsvContatore::esegui(const QString& fileDati,
                                                                 const ScriptContatore& script) {
    // Counts are reset first, so conteggi() never shows a previous run after any return.
    conteggi_ = {};
    if (!QFileInfo(fileDati).isFile()) {
        prompter_->warning(QStringLiteral("Il file d'origine selezionato non è stato trovato"));
        return Esito::NonAvviata;
    }
    const Catalogo catalogo = Catalogo::leggi(*db_);
    QString nomeTabella = script.tabella;
    // Tries the name as written, then in upper case, so a lower-case script name finds an unquoted
    // catalogue table.
    if (!catalogo.tabella(nomeTabella) && catalogo.tabella(nomeTabella.toUpper()))
        nomeTabella = nomeTabella.toUpper();
    // An empty table name is refused even if the catalogue could answer for it.
    const TabellaCatalogo* tabella = script.tabella.isEmpty() ? nullptr : catalogo.tabella(nomeTabella);
    if (!tabella) {
        prompter_->warning(
            QStringLiteral("Attenzione: la tabella alla quale fa riferimento lo script non esiste"));
        return Esito::NonAvviata;
    }
    std::vector<Colonna> colonne;
    // Columns stay in catalogue order, which is what maps the line's value n to column n.
    for (const CampoCatalogo& c : tabella->campi)
        colonne.push_back({c.nome, c.tipo.colonna, !c.calcolato.isEmpty(), {}});
    for (const auto& [campo, generatore] : script.numerati) {
        auto it = std::find_if(colonne.begin(), colonne.end(), [&](const Colonna& c) {
            return c.nome.compare(campo, Qt::CaseInsensitive) == 0;
        });
        if (it == colonne.end()) {
            prompter_->warning(QStringLiteral("Attenzione: il campo ") + virgolette(campo) +
                               QStringLiteral(" al quale fa riferimento lo script non esiste"));
            return Esito::NonAvviata;
        }
        const GeneratoreCatalogo* g = catalogo.generatore(generatore);
        // The generator, like the table, is looked up as written and then in upper case.
        if (!g) g = catalogo.generatore(generatore.toUpper());
        if (!g) {
            prompter_->warning(QStringLiteral("Attenzione: il generatore ") +
                               virgolette(generatore) +
                               QStringLiteral(" al quale fa riferimento lo script non esiste"));
            return Esito::NonAvviata;
        }
        // When a field is listed more than once, the first generator is kept; the later ones are
        // still checked for existence.
        if (it->generatore.isEmpty()) it->generatore = g->nome;
    }
    if (chiediAvvio_ && prompter_->question(QStringLiteral("Avviare l'elaborazione?"),
                                            Prompter::YesNo) != Prompter::Answer::Yes)
        return Esito::NonAvviata;

    try {
        // Every failed check above returns before any transaction is opened.
        return importa(fileDati, *tabella, colonne);
    } catch (const fb::Error& e) {
        // The transaction rolled back on its way out.
        const QString testo = QString::fromStdString(e.text());
        registro_(QStringLiteral("Errore interno durante l'importazione: ") + testo);
        // The dialog separates the heading from the server text with a carriage return.
        prompter_->error(QStringLiteral("Elaborazione interrotta\r") + testo);
        return Esito::Interrotta;
    }
}

ImportazioneCsvContatore::Esito ImportazioneCsvContatore::importa(
    const QString& fileDati, const TabellaCatalogo& tabellaCat, const std::vector<Colonna>& colonne) {
    const TabellaCatalogo* tabella = &tabellaCat;
    registro_(QStringLiteral("Inizio analisi tipi campi"));
    QStringList nomi;
    // nomi keeps the same order as the values built for each line, computed columns excluded.
    for (const Colonna& c : colonne)
        if (!c.calcolata) nomi << c.nome;
    registro_(QStringLiteral("Analisi tipi campi terminata"));
    // The line count also serves as the denominator of the percentage and as the numbering hint,
    // so an empty line still counts.
    qint64 totali = LettoreRighe::contaRighe(fileDati);
    if (saltaPrimaRiga_ && totali > 0) --totali;
    conteggi_.totali = totali;
    registro_(QStringLiteral("Inizio aggiornamento tabella"));
    const QString di = QStringLiteral(" di ") + QString::number(totali);
    progress_->setPercent(0);
    progress_->setStatus(QStringLiteral("Elaborazione record n° 0") + di);

    fb::Transaction tr(*db_);
    tr.start();
    std::map<QString, std::unique_ptr<Numeratore>> numeratori;
    // The map is keyed by generator name, so two columns numbered by the same generator share one
    // Numeratore and get consecutive values on the same line.
    for (const Colonna& c : colonne)
        if (!c.generatore.isEmpty() && !numeratori.count(c.generatore))
            numeratori[c.generatore] = std::make_unique<Numeratore>(*db_, tr, c.generatore);

    // The statement of a refused record, as it was sent with its values.
    auto istruzione = [&](const std::vector<fb::Value>& valori) {
        QStringList letterali;
        for (const fb::Value& v : valori) letterali << letterale(v);
        // The table is quoted but the column names are not, so the logged text reproduces the
        // column list as the catalogue spells it.
        return QStringLiteral("INSERT INTO ") + SqlText::quoteIdentifier(tabella->nome) +
               QStringLiteral(" (") + nomi.join(u',') + QStringLiteral(")VALUES(") +
               letterali.join(u',') + u')';
    };
    // Each row is copied here before being moved into the loader, so a refusal can still log its
    // values; the callbacks drop the entry once the row's outcome arrives.
    std::map<qint64, std::vector<fb::Value>> inViaggio;  // the rows the loader still holds
    CaricatoreRighe carico(*db_, tr, tabella->nome, nomi);
    carico.setProgress(progress_);
    // The loader's label is the record number given to aggiungi, which keys inViaggio.
    carico.setSuEsito([&](qint64 record, const CaricatoreRighe::EsitoRiga&) {
        ++conteggi_.aggiunti;
        inViaggio.erase(record);
    });
    carico.setSuRifiuto([&](const RigaRifiutata& r) {
        ++conteggi_.falliti;
        registro_(QStringLiteral("Importazione fallita del record %1, script SQL:").arg(r.etichetta));
        registro_(istruzione(inViaggio[r.etichetta]));
        registro_(r.messaggio);
        inViaggio.erase(r.etichetta);
    });

    LettoreRighe file;
    if (!file.apri(fileDati))
        throw fb::Error(("Impossibile aprire il file " + fileDati).toStdString());
    QString linea;
    // The header is read and discarded before counting, so record 1 is the first data line.
    if (saltaPrimaRiga_) file.leggi(linea);
    qint64 record = 0;
    bool eccessoSegnalato = false, interrotta = false;
    while (!interrotta && file.leggi(linea)) {
        ++record;
        // Checked before the line is processed, so the line that sees the stop is not loaded.
        if (progress_->stopRequested()) {
            interrotta = true;
            break;
        }
        progress_->setStatus(QStringLiteral("Elaborazione record n° %1").arg(record) + di);
        // Rounded to nearest: with 3 lines, record 1 gives (100+1)/3 = 33 and record 2 gives 201/3
        // = 67.
        progress_->setPercent(totali ? int((record * 100 + totali / 2) / totali) : 0);
        // Empty lines count as vuote, not falliti, but still advance the record number.
        if (linea.isEmpty()) {
            ++conteggi_.vuote;
            continue;
        }
        QStringList testi = linea.split(u';');
        // Drops only one trailing empty text: "a;b;" gives two values, while "a;b;;" gives three,
        // the last one empty.
        if (testi.size() > 1 && testi.last().isEmpty()) testi.removeLast();
        // The excess is logged once per run, for the first line that has it.
        if (testi.size() > qsizetype(colonne.size()) && !eccessoSegnalato) {
            eccessoSegnalato = true;
            registro_(QStringLiteral("Il record %1 ha più valori dei campi della tabella: i valori "
                                     "in eccesso sono ignorati")
                          .arg(record));
        }
        std::vector<fb::Value> valori;
        valori.reserve(size_t(nomi.size()));
        QString errore;
        // i runs over every table column, so a computed or numbered column still takes up its
        // position in the line and its text there is ignored. A missing text converts as an empty
        // value. The loop stops at the first value that does not convert.
        for (size_t i = 0; i < colonne.size() && errore.isEmpty(); ++i) {
            const Colonna& c = colonne[i];
            if (c.calcolata) continue;
            if (!c.generatore.isEmpty()) {
                // The placeholder keeps valori aligned with nomi; a rejected line draws no
                // generator values.
                valori.emplace_back(int64_t(0));  // numbered once the line is sound
                continue;
            }
            const QString testo = qsizetype(i) < testi.size() ? testi[qsizetype(i)] : QString();
            if (auto v = converti(testo, c.tipo))
                valori.push_back(std::move(*v));
            else
                errore = QStringLiteral("Importazione fallita del record %1: valore ").arg(record) +
                         virgolette(testo) + QStringLiteral(" non valido per il campo ") +
                         virgolette(c.nome);
        }
        if (!errore.isEmpty()) {
            ++conteggi_.falliti;
            registro_(errore);
            continue;
        }
        size_t j = 0;
        for (const Colonna& c : colonne) {
            if (c.calcolata) continue;
            if (!c.generatore.isEmpty())
                valori[j] = fb::Value(numeratori[c.generatore]->prossimo(totali - record + 1));
            ++j;
        }
        inViaggio[record] = valori;
        // A false return counts as an interruption only when the loader says it was stopped; any
        // other false lets the run go on.
        if (!carico.aggiungi(std::move(valori), record) &&
            carico.stato() == CaricatoreRighe::Stato::Interrotto)
            interrotta = true;
    }
    // termina flushes the rows the loader still holds, and their outcomes arrive through the
    // callbacks before the counts are logged.
    if (!interrotta && !carico.termina() && carico.stato() == CaricatoreRighe::Stato::Interrotto)
        interrotta = true;
    if (interrotta) {
        // The connection's pending cancel is cleared before the rollback, and the rollback removes
        // every row of this run, including those the loader had already sent.
        db_->clearPendingCancel();
        tr.rollback();
        registro_(QStringLiteral("Elaborazione interrotta"));
        return Esito::Interrotta;
    }
    // The summary is logged before the commit; an error from commit reaches esegui's handler after
    // these lines.
    registro_(QString());
    registro_(QStringLiteral("Elaborazione terminata"));
    registro_(QStringLiteral("Record aggiunti: %1").arg(conteggi_.aggiunti));
    registro_(QStringLiteral("Record falliti: %1").arg(conteggi_.falliti));
    if (conteggi_.vuote) registro_(QStringLiteral("Righe vuote: %1").arg(conteggi_.vuote));
    registro_(QStringLiteral("Record totali: %1").arg(conteggi_.totali));
    tr.commit();
    if (conteggi_.falliti)
        prompter_->warning(QStringLiteral("Elaborazione terminata\rRecord falliti: %1")
                               .arg(conteggi_.falliti));
    else
        prompter_->info(QStringLiteral("Elaborazione terminata"));
    return Esito::Terminata;
}

}  // namespace qg
