/*
 * Keeps the list of field actions, saves it to and loads it from a text file, and runs it against
 * the table open in an EditorTabella. aggiungi and carica fill righe_. esegui walks the rows in
 * order and checks each with verifica, then sends actions 1 to 3 to eseguiSql as one statement and
 * the others to eseguiRighe, which edits the dataset row by row. All the work goes through the
 * editor's transaction: esegui commits it once at the end, and an Interruzione or any exception
 * rolls the whole run back before the editor's rows are reopened and recounted.
 */
#include "core/editor/AzioniTabella.h"

#include <QFile>

#include "core/common/Cp1252.h"
#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/editor/EditorTabella.h"
#include "core/editor/ValoreDigitato.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"

namespace qg {

namespace {

// These are the server codes for which action 7 deletes the row whose new value could not be
// posted; any other server code is only logged.
constexpr intptr_t kUniqueKeyViolation = 335544665;
constexpr intptr_t kNoDuplicates = 335544349;

// Short helpers: s feeds the fb layer, which takes std::string; q quotes an identifier for SQL;
// tra wraps a text in double quotes for the log.
std::string s(const QString& t) { return t.toStdString(); }
QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }
QString tra(const QString& t) { return u'"' + t + u'"'; }

// Stops the run: rolled back by the caller with the given message shown.
struct Interruzione {};

}  // namespace

// Only a pointer to the editor is kept, so the editor must outlive this object.
AzioniTabella::AzioniTabella(EditorTabella& editor) : editor_(&editor) {}

// The position of each text is the action number the rest of the code switches on, so the order
// must not change; the eight entries give actions 0 to 7.
QStringList AzioniTabella::descrizioni() {
    return {
        QStringLiteral("Elimina spazi su Campo 1"),
        QStringLiteral("Elimina record con Campo 1 nullo"),
        QStringLiteral("Elimina record con Campo 1 pari a Valore 1"),
        QStringLiteral("Sostituisci Valore 1 su Campo 1 con Valore 2"),
        QStringLiteral("Togli Valore 1 da Campo 1"),
        QStringLiteral("Sostituisci sotto-stringa Valore 1 su Campo 1 con sotto-stringa Valore 2"),
        QStringLiteral("Sostituisci carriage return e line feed nel Campo1 con Valore1"),
        QStringLiteral("Togli Valore 1 da Campo 1 con eliminazione del record se crea duplicato"),
    };
}

// Actions 2 to 7 need Valore 1, and only 3 and 5 need Valore 2; actions 0 and 1 work on Campo 1
// alone.
bool AzioniTabella::usaValore1(int azione) { return azione >= 2 && azione <= 7; }
bool AzioniTabella::usaValore2(int azione) { return azione == 3 || azione == 5; }

bool AzioniTabella::aggiungi(int azione, const QString& campo1, const QString& campo2,
                             const QString& valore1, const QString& valore2, bool maiuscole) {
    Prompter& p = editor_->prompter();
    // An out-of-range number is refused without a message; the missing-value checks below warn
    // first, so the caller only needs the result.
    if (azione < 0 || azione >= descrizioni().size()) return false;
    if (campo1.isEmpty()) {
        p.warning(QStringLiteral("Specificare un valore per Campo 1"));
        return false;
    }
    if (usaValore1(azione) && valore1.isEmpty()) {
        p.warning(QStringLiteral("Specificare un valore per Valore 1"));
        return false;
    }
    if (usaValore2(azione) && valore2.isEmpty()) {
        p.warning(QStringLiteral("Specificare un valore per Valore 2"));
        return false;
    }
    Azione a;
    // nRiga counts from 1 in insertion order: with three rows already listed, the new one gets 4.
    a.nRiga = int(righe_.size()) + 1;
    a.azione = azione;
    a.descrizione = descrizioni()[azione];
    a.campo1 = campo1;
    a.campo2 = campo2;
    // Values are cut to 256 characters before they are stored.
    a.valore1 = valore1.left(256);
    a.valore2 = valore2.left(256);
    a.maiuscole = maiuscole;
    righe_.push_back(a);
    return true;
}

bool AzioniTabella::eliminaUltima() {
    if (righe_.empty()) return false;
    if (editor_->prompter().question(QStringLiteral("Sicuro di voler eliminara l'ultima azione aggiunta?"),
                                     Prompter::YesNo) != Prompter::Answer::Yes)
        return false;
    righe_.pop_back();
    return true;
}

// This order is the file's field order, which carica reads back by index: 0 number, 1 action, 2
// text, 3 and 4 fields, 5 and 6 values, 7 the case flag as 1 or 0.
QStringList AzioniTabella::campiRiga(const Azione& a) {
    return {QString::number(a.nRiga), QString::number(a.azione), a.descrizione, a.campo1, a.campo2,
            a.valore1, a.valore2, a.maiuscole ? QStringLiteral("1") : QStringLiteral("0")};
}

bool AzioniTabella::salva(QString& percorso) {
    // The test looks for .TXT anywhere in the upper-cased name, so "azioni.txt" is kept as it is
    // and "azioni" becomes "azioni.TXT".
    if (!percorso.toUpper().contains(QStringLiteral(".TXT"))) percorso += QStringLiteral(".TXT");
    QByteArray testo;
    for (const Azione& a : righe_) {
        // Every field, the last one included, is followed by ';' and each row ends with CR LF,
        // which is the eight-field layout carica expects.
        for (const QString& c : campiRiga(a)) {
            Cp1252::appendEncoded(testo, c);
            testo += ';';
        }
        testo += "\r\n";
    }
    QFile f(percorso);
    // A short write or a failed flush counts as a failure, just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(testo) != testo.size() ||
        !f.flush()) {
        editor_->prompter().error(QStringLiteral("Salvataggio fallito"));
        return false;
    }
    f.close();
    editor_->prompter().info(QStringLiteral("Riepilogo Azioni salvato"));
    return true;
}

bool AzioniTabella::carica(const QString& percorso) {
    Prompter& p = editor_->prompter();
    if (!percorso.toUpper().contains(QStringLiteral(".TXT"))) {
        p.warning(QStringLiteral("Attenzione: formato file non valido"));
        return false;
    }
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        p.error(QStringLiteral("Caricamento fallito"));
        return false;
    }
    // The current list is dropped as soon as the file opens, before any line is read, so a file
    // with no usable line leaves the list empty while still reporting success.
    righe_.clear();
    const QString testo = Cp1252::decode(f.readAll());
    // Splitting on LF and then chopping a trailing CR reads both CR LF and LF files.
    for (QString riga : testo.split(u'\n')) {
        if (riga.endsWith(u'\r')) riga.chop(1);
        if (riga.isEmpty()) continue;
        QStringList campi = riga.split(u';');
        // The ';' after the last field yields an empty ninth part, which is removed here:
        // "1;0;t;A;;;;0;" gives eight fields. A line with any other count is skipped.
        if (riga.endsWith(u';')) campi.removeLast();
        if (campi.size() != 8) continue;
        Azione a;
        bool okRiga = false, okAzione = false;
        a.nRiga = campi[0].toInt(&okRiga);
        a.azione = campi[1].toInt(&okAzione);
        // A non-numeric row number falls back to the row's position. The action number is not
        // range-checked here; verifica rejects it at run time.
        if (!okRiga) a.nRiga = int(righe_.size()) + 1;
        if (!okAzione) a.azione = -1;  // run as an invalid row
        a.descrizione = campi[2];
        a.campo1 = campi[3];
        a.campo2 = campi[4];
        a.valore1 = campi[5];
        a.valore2 = campi[6];
        a.maiuscole = campi[7] == u"1";
        righe_.push_back(a);
    }
    p.info(QStringLiteral("Caricamento effettuato"));
    return true;
}

// Returns Invalida for an unknown action number, for a field missing from the open dataset, or for
// the DB_KEY column the editor adds. Returns Incompleta when a value the action needs is empty.
// These checks happen at run time because loaded rows never passed aggiungi's checks.
AzioniTabella::Verifica AzioniTabella::verifica(const Azione& a) const {
    if (a.azione < 0 || a.azione >= descrizioni().size()) return Verifica::Invalida;
    if (a.campo1.isEmpty() || (usaValore1(a.azione) && a.valore1.isEmpty()) ||
        (usaValore2(a.azione) && a.valore2.isEmpty()))
        return Verifica::Incompleta;
    if (editor_->dataset().fieldIndex(s(a.campo1)) < 0 ||
        a.campo1 == QLatin1String(EditorTabella::kColonnaDbKey))
        return Verifica::Invalida;
    return Verifica::Valida;
}

// Runs action 1, 2 or 3 as one statement on the editor's transaction; other numbers return without
// executing anything. Each statement ends with the editor's filter joined by AND, so only the
// filtered rows are touched.
void AzioniTabella::eseguiSql(const Azione& a) {
    fb::Dataset& ds = editor_->dataset();
    const fb::FieldDef& f = ds.fieldDefs()[size_t(ds.fieldIndex(s(a.campo1)))];
    const QString tabella = editor_->da();
    const QString campo = QLatin1String(EditorTabella::kAlias) + u'.' + q(a.campo1);
    const QString bersaglio = q(a.campo1);
    // Without Maiusc./Minusc., a text column is compared upper-cased on both sides: Valore 1 "abc"
    // becomes "ABC" and is matched against UPPER(field), so rows holding "Abc" are hit too.
    const bool insensibile = !a.maiuscole && f.type.isText();
    // Converts the typed text by the column's type. A text that does not convert throws, and
    // esegui turns that into a rollback of the whole run.
    auto valore = [&](const QString& testo) {
        const auto v = ValoreDigitato::converti(insensibile ? testo.toUpper() : testo, f.type);
        if (!v) throw fb::Error(s(QStringLiteral("Valore non valido per il campo ") + a.campo1 +
                                  QStringLiteral(": ") + testo));
        return *v;
    };
    const QString confronto = insensibile ? QStringLiteral("UPPER(") + campo + QStringLiteral(") = :VALORE1")
                                          : campo + QStringLiteral(" = :VALORE1");
    fb::Statement st(editor_->database(), editor_->transazione());
    switch (a.azione) {
    case 1:
        st.setSql(s(QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE ") + campo +
                    QStringLiteral(" IS NULL") + editor_->clausolaFiltro(true)));
        break;
    case 2:
        st.setSql(s(QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE ") + confronto +
                    editor_->clausolaFiltro(true)));
        st.prepare();
        // Parameters are bound after prepare, by the names used in the SQL text.
        st.param("VALORE1").setValue(valore(a.valore1));
        break;
    case 3: {
        // Valore 2 is converted exactly as typed and never upper-cased, because it is the value
        // written, not the value compared.
        const auto nuovo = ValoreDigitato::converti(a.valore2, f.type);
        if (!nuovo) throw fb::Error(s(QStringLiteral("Valore non valido per il campo ") + a.campo1 +
                                      QStringLiteral(": ") + a.valore2));
        st.setSql(s(QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET ") + bersaglio +
                    QStringLiteral(" = :VALORE2 WHERE ") + confronto + editor_->clausolaFiltro(true)));
        st.prepare();
        st.param("VALORE1").setValue(valore(a.valore1));
        st.param("VALORE2").setValue(*nuovo);
        break;
    }
    default:
        return;
    }
    st.execute();
}

// Applies a text edit to Campo 1 on each row the dataset holds, posting changed rows one at a
// time. With a filter active, only the filtered rows are loaded, since the dataset's SELECT
// carries the filter.
void AzioniTabella::eseguiRighe(const Azione& a, Progress& progress) {
    fb::Dataset& ds = editor_->dataset();
    const int col = ds.fieldIndex(s(a.campo1));
    const fb::FieldDef f = ds.fieldDefs()[size_t(col)];
    // fetchAll makes recordCount cover every row, not only the rows fetched so far.
    ds.fetchAll();
    int r = 0;
    while (r < ds.recordCount()) {
        // The stop is checked before each row; Interruzione makes esegui roll back everything done
        // so far.
        if (progress.stopRequested()) throw Interruzione{};
        const fb::Value vecchio = ds.rowValue(r, col);
        // Text and text blob values are taken as strings; other types go through
        // ValoreDigitato::testo and are converted back before posting.
        const QString prima = f.type.isText() || f.type.kind == fb::Kind::TextBlob
                                  ? QString::fromStdString(vecchio.asString())
                                  : ValoreDigitato::testo(vecchio);
        QString dopo = prima;
        switch (a.azione) {
        // Only U+0020 spaces are removed: " 12 3 " becomes "123".
        case 0: dopo.remove(u' '); break;
        case 4:
        // Every occurrence is removed, matched case-sensitively whatever the flag says.
        case 7: dopo.remove(a.valore1, Qt::CaseSensitive); break;
        case 5: {
            // Only the first occurrence is replaced, matched with or without case as the flag
            // says: "ABAB" with Valore 1 "b", Valore 2 "x" and the flag off gives "AxAB".
            const int i = prima.indexOf(a.valore1, 0, a.maiuscole ? Qt::CaseSensitive : Qt::CaseInsensitive);
            if (i >= 0) dopo = prima.left(i) + a.valore2 + prima.mid(i + a.valore1.size());
            break;
        }
        case 6:
            // CR and LF are replaced separately, so "a\r\nb" with Valore 1 "-" becomes "a--b".
            if (!prima.isEmpty()) {
                dopo.replace(u'\r', a.valore1);
                dopo.replace(u'\n', a.valore1);
            }
            break;
        default: break;
        }
        // Null fields, and rows the action leaves unchanged, are not edited.
        if (vecchio.isNull() || dopo == prima) {
            ++r;
            continue;
        }
        fb::Value nuovo;
        if (f.type.isText() || f.type.kind == fb::Kind::TextBlob) {
            nuovo = fb::Value(dopo.toStdString());
        } else {
            const auto v = ValoreDigitato::converti(dopo, f.type);
            if (!v) throw fb::Error(s(QStringLiteral("Valore non valido per il campo ") + a.campo1 +
                                      QStringLiteral(": ") + dopo));
            nuovo = *v;
        }
        ds.moveTo(r);
        ds.edit();
        ds.setValue(col, nuovo);
        // Actions other than 7 post directly, so a failed post propagates and ends the run.
        if (a.azione != 7) {
            ds.post();
            ++r;
            continue;
        }
        try {
            ds.post();
            ++r;
        } catch (const fb::Error& e) {
            ds.cancel();
            // A check of this editor (not the server's): the statement's work would
            // stay in the run, so the run ends.
            if (e.gdsCodes().empty()) throw;
            if (e.hasGds(kUniqueKeyViolation) || e.hasGds(kNoDuplicates)) {
                progress.log(QStringLiteral("La sostituzione del valore ") + tra(prima) +
                             QStringLiteral(" con ") + tra(dopo) + QStringLiteral(" per il campo ") +
                             a.campo1 + QStringLiteral(" genera un ") +
                             QStringLiteral("potenziale duplicato: il record verrà eliminato"));
                // The row is deleted instead. If the delete fails with a server error, that error
                // is logged and the row is passed over.
                try {
                    ds.remove();
                    continue;  // the next row took this one's place
                } catch (const fb::Error& e2) {
                    if (e2.gdsCodes().empty()) throw;
                    progress.log(QString::fromStdString(e2.text()));
                }
            } else {
                progress.log(QString::fromStdString(e.text()));
            }
            ++r;
        }
    }
}

// Returns true only when the whole sequence ran and was committed; a refused confirmation, a stop
// or an error all return false.
bool AzioniTabella::esegui(Progress& progress) {
    Prompter& p = editor_->prompter();
    if (!editor_->haTabella()) {
        p.info(QStringLiteral("Selezionare una tabella per eseguire delle azioni"));
        return false;
    }
    if (righe_.empty()) {
        p.info(QStringLiteral("Non ci sono righe nel Riepilogo Azioni"));
        return false;
    }
    if (p.question(QStringLiteral("Sicuro di voler eseguire la sequenza di azioni?"), Prompter::YesNo) !=
        Prompter::Answer::Yes)
        return false;
    fb::Transaction& tr = editor_->transazione();
    fb::Dataset& ds = editor_->dataset();
    bool fatto = false;
    try {
        // Pending grid edits are posted and committed first, so they are not undone along with the
        // run.
        if (ds.state() != fb::Dataset::State::Browse) ds.post();
        if (tr.active()) tr.commitRetaining();  // the run starts from a clean transaction
        int n = 0;
        for (const Azione& a : righe_) {
            ++n;
            progress.log(QStringLiteral("ESECUZIONE RIGA: ") + QString::number(n));
            // The percentage counts the rows done before this one: with 4 rows, the third shows
            // (2*100)/4 = 50.
            progress.setPercent(int((n - 1) * 100 / int(righe_.size())));
            const Verifica v = verifica(a);
            if (v != Verifica::Valida) {
                const QString domanda =
                    v == Verifica::Incompleta
                        ? QStringLiteral("L'azione riportata nella riga ") + QString::number(n) +
                              QStringLiteral(" non può ") + QStringLiteral("essere eseguita per incompletezza di dati. Annullare ") +
                              QStringLiteral("tutta l'elaborazione?")
                        : QStringLiteral("L'azione riportata nella riga ") + QString::number(n) +
                              QStringLiteral(" è invalida e non verrà") +
                              QStringLiteral(" eseguita. Annullare tutta l'elaborazione?");
                // Answering Yes stops the run and rolls back what earlier rows did; answering No
                // skips only this row.
                if (p.question(domanda, Prompter::YesNo) == Prompter::Answer::Yes) throw Interruzione{};
                continue;
            }
            // Actions 1 to 3 run as SQL; 0 and 4 to 7 go row by row.
            if (a.azione >= 1 && a.azione <= 3) {
                if (progress.stopRequested()) throw Interruzione{};
                eseguiSql(a);
                // The rows the dataset holds may have changed.
                ds.close();
                ds.open();
            } else {
                eseguiRighe(a, progress);
            }
        }
        progress.setPercent(100);
        // There is one commit for the whole sequence; the retaining commit keeps the transaction
        // open for the dataset that riapri reopens.
        tr.commitRetaining();
        fatto = true;
        p.info(QStringLiteral("Elaborazione completata"));
    } catch (const Interruzione&) {
        // Both failure paths cancel any open edit and roll back to the commit made before the
        // first row.
        ds.cancel();
        editor_->annullaLavoro();
        progress.log(QStringLiteral("Elaborazione interrotta"));
        p.warning(QStringLiteral("Elaborazione interrotta"));
    } catch (const std::exception& e) {
        ds.cancel();
        editor_->annullaLavoro();
        p.error(EditorTabella::conErrore(QStringLiteral("Elaborazione fallita"), e));
    }
    // This runs on every outcome, so the grid and the count show the table as it now stands.
    editor_->riapri();
    editor_->aggiornaConteggio();
    return fatto;
}

}  // namespace qg
