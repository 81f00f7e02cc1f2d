/*
 * Holds one table open for editing: a dataset whose SELECT is built from the table, an optional
 * filter and an order, running on a single read-committed transaction with a lock wait.
 * impostaTabella reads the primary key and builds the dataset's update, insert and delete
 * statements, which find a row by that key or, when there is none, by RDB$DB_KEY. Grid edits and
 * bulk operations share the transaction: each commits with commitRetaining on success, rolls back
 * through annullaLavoro on failure, and then reopens the dataset. stato_ keeps the status text,
 * which aggiornaConteggio refreshes from a COUNT using the same filter.
 */
#include "core/editor/EditorTabella.h"

#include <cmath>

#include "core/common/Progress.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/editor/ValoreDigitato.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"

namespace qg {

namespace {

const char* const kSelezionare = "Selezionare una tabella ...";

QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }
std::string s(const QString& t) { return t.toStdString(); }

// An fb::Error supplies its own text; any other exception gives what().
QString testoErrore(const std::exception& e) {
    if (auto* f = dynamic_cast<const fb::Error*>(&e)) return QString::fromStdString(f->text());
    return QString::fromStdString(e.what());
}

}  // namespace

// The transaction starts with a lock wait of 5, the same setting setAttesaBlocco later changes in
// seconds.
EditorTabella::EditorTabella(fb::Database& db, Prompter& prompter)
    : db_(&db),
      prompter_(&prompter),
      tr_(db, fb::TransactionOptions::readCommitted().lockTimeout(5)) {
    stato_ = QString::fromLatin1(kSelezionare);
}

// Closes the dataset and commits pending work; errors are swallowed because a destructor must not
// throw.
EditorTabella::~EditorTabella() {
    try {
        if (ds_) ds_->close();
        if (tr_.active()) tr_.commit();
    } catch (...) {
    }
}

void EditorTabella::setAttesaBlocco(int secondi) {
    // Pending work is committed before the options change.
    if (tr_.active()) tr_.commit();
    tr_.setOptions(fb::TransactionOptions::readCommitted().lockTimeout(secondi));
}

// Called from error handlers. The retaining rollback keeps the transaction open for the reopened
// dataset, and any error is swallowed so the handler can still report the first one.
void EditorTabella::annullaLavoro() noexcept {
    try {
        if (tr_.active()) tr_.rollbackRetaining();
    } catch (...) {
    }
}

QString EditorTabella::conErrore(const QString& testo, const std::exception& e) {
    return testo + u'\n' + testoErrore(e);
}

// Reads the primary key fields of tabella_ into chiave_, in key order, using a reading transaction
// of its own; a table without a primary key leaves chiave_ empty. TRIM drops the padding of the
// names stored in the system tables.
void EditorTabella::leggiChiave() {
    chiave_.clear();
    fb::Transaction tr(*db_, fb::TransactionOptions::reading());
    fb::Statement st(*db_, tr);
    st.setSql(
        "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$RELATION_NAME = :TABELLA AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "ORDER BY S.RDB$FIELD_POSITION");
    // The name is bound as it is stored in the catalogue, which impostaTabella ensures through
    // catalogueName.
    st.param("TABELLA").setString(s(tabella_));
    for (st.execute(); !st.eof(); st.next())
        chiave_ << QString::fromStdString(st.field(0).asString());
    st.close();
    tr.commit();
}

// e chooses the joining word: with filtro_ "A > 1", true gives " AND (A > 1)" and false gives "
// WHERE (A > 1)", while no filter gives an empty string. The parentheses keep an OR inside the
// filter from mixing with the caller's condition.
QString EditorTabella::clausolaFiltro(bool e) const {
    if (filtro_.isEmpty()) return {};
    return (e ? QStringLiteral(" AND (") : QStringLiteral(" WHERE (")) + filtro_ + u')';
}

// Extracts the condition from a SQL text given as lines. Capture starts at the first line
// beginning with WHERE, minus that word, and stops at a line beginning with GROUP or ORDER.
// {"SELECT *", "FROM T", "WHERE A = 1", "AND B = 2", "ORDER BY A"} gives "A = 1 AND B = 2"; with
// no WHERE line the result is an empty string.
QString EditorTabella::filtroDaSql(const QStringList& righe) {
    QStringList parti;
    bool dentro = false;
    for (const QString& r : righe) {
        const QString t = r.trimmed();
        if (!dentro) {
            if (!t.startsWith(QStringLiteral("WHERE"), Qt::CaseInsensitive)) continue;
            dentro = true;
            parti << t.mid(5).trimmed();
            continue;
        }
        if (t.startsWith(QStringLiteral("GROUP"), Qt::CaseInsensitive) ||
            t.startsWith(QStringLiteral("ORDER"), Qt::CaseInsensitive))
            break;
        parti << t;
    }
    return parti.join(u' ').trimmed();
}

// The table always carries kAlias, so a filter and the SQL actions can name fields through it.
QString EditorTabella::da() const {
    return q(tabella_) + QStringLiteral(" ") + QLatin1String(kAlias);
}

// With perDbKey_ set, the row's RDB$DB_KEY is also read under kColonnaDbKey, and the update
// statements then use it to find the row.
QString EditorTabella::select() const {
    const QString a = QLatin1String(kAlias);
    QString sql = QStringLiteral("SELECT ") + a + QStringLiteral(".*");
    if (perDbKey_)
        sql += QStringLiteral(", ") + a + QStringLiteral(".RDB$DB_KEY AS ") + QLatin1String(kColonnaDbKey);
    sql += QStringLiteral(" FROM ") + da() + clausolaFiltro();
    if (!ordine_.isEmpty()) {
        QStringList campi;
        for (const QString& c : ordine_) campi << a + u'.' + q(c);
        sql += QStringLiteral(" ORDER BY ") + campi.join(QStringLiteral(", "));
    }
    return sql;
}

// Rebuilds the dataset's statements from the open field definitions. Computed fields and the
// DB_KEY column are never written, and each field's parameter carries the field's name.
void EditorTabella::costruisciAggiornamenti() {
    fb::UpdateSql& u = ds_->updateSql();
    u = {};
    QStringList set, colonne, valori;
    for (const fb::FieldDef& f : ds_->fieldDefs()) {
        if (f.computed || f.name == kColonnaDbKey) continue;
        const QString n = QString::fromStdString(f.name);
        set << q(n) + QStringLiteral(" = :") + n;
        colonne << q(n);
        valori << u':' + n;
    }
    QString dove;
    // The row is found either by its DB_KEY or by every key field against its OLD_ parameter: key
    // (A, B) gives "(A = :OLD_A) AND (B = :OLD_B)".
    if (perDbKey_) {
        dove = QStringLiteral("RDB$DB_KEY = :OLD_") + QLatin1String(kColonnaDbKey);
    } else {
        QStringList parti;
        for (const QString& c : chiave_) parti << u'(' + q(c) + QStringLiteral(" = :OLD_") + c + u')';
        dove = parti.join(QStringLiteral(" AND "));
    }
    u.modify = {s(QStringLiteral("UPDATE ") + q(tabella_) + QStringLiteral(" SET")),
                s(set.join(QStringLiteral(",\n"))), "WHERE", s(dove)};
    u.insert = {s(QStringLiteral("INSERT INTO ") + q(tabella_) + u'(' + colonne.join(u',') + u')'),
                s(QStringLiteral("VALUES(") + valori.join(u',') + u')')};
    u.remove = {s(QStringLiteral("DELETE FROM ") + q(tabella_)), "WHERE", s(dove)};
    ds_->setSingleRowChanges(true);
}

// The statements are built after open because they need the field definitions that open reads.
void EditorTabella::apri() {
    ds_->close();
    ds_->setSql(s(select()));
    ds_->open();
    costruisciAggiornamenti();
}

// Commits pending work, resets filter and order, and opens the named table. Returns true only when
// the table opened with editing; it returns false after the read-only warning, or after an error,
// which also clears tabella_.
bool EditorTabella::impostaTabella(const QString& nome) {
    if (ds_) ds_->close();
    if (tr_.active()) tr_.commit();
    tabella_ = SqlText::catalogueName(nome);
    filtro_.clear();
    righeFiltro_.clear();
    ordine_.clear();
    perDbKey_ = false;
    ds_ = std::make_unique<fb::Dataset>(*db_, tr_);
    try {
        leggiChiave();
        if (chiave_.isEmpty()) {
            // Without a primary key every row still has its own RDB$DB_KEY; the NOT NULL
            // fields give the order.
            perDbKey_ = true;
            // WHERE 1 = 0 opens the table just for its field definitions, without reading any row.
            ds_->setSql(s(QStringLiteral("SELECT * FROM ") + q(tabella_) + QStringLiteral(" WHERE 1 = 0")));
            ds_->open();
            for (const fb::FieldDef& f : ds_->fieldDefs())
                if (f.required && !f.computed) ordine_ << QString::fromStdString(f.name);
            ds_->close();
        } else {
            ordine_ = chiave_;
        }
        try {
            apri();
        } catch (const fb::Error&) {
            if (!perDbKey_) throw;
            // A relation without RDB$DB_KEY (none among user tables, but a view may
            // answer so): rows cannot be told apart.
            perDbKey_ = false;
            // The dataset is reopened without the DB_KEY column and with empty update statements,
            // matching the warning shown below.
            ds_->close();
            ds_->setSql(s(select()));
            ds_->open();
            ds_->updateSql() = {};
            aggiornaConteggio();
            prompter_->warning(QStringLiteral(
                "Attenzione: data l'assenza della chiave primaria, non sarà possibile "
                "modificare i dati sulla griglia"));
            return false;
        }
        aggiornaConteggio();
        return true;
    } catch (const std::exception& e) {
        // Any failure rolls back, restores the initial status text and clears tabella_, leaving no
        // table selected.
        if (ds_) ds_->close();
        if (tr_.active()) tr_.rollback();
        stato_ = QString::fromLatin1(kSelezionare);
        prompter_->error(conErrore(QStringLiteral("Impossibile aprire la tabella ") + tabella_, e));
        tabella_.clear();
        return false;
    }
}

// Returns the field indexes for the grid, leaving out the DB_KEY column.
std::vector<int> EditorTabella::colonneVisibili() const {
    std::vector<int> c;
    if (!ds_) return c;
    for (int i = 0; i < ds_->fieldCount(); ++i)
        if (ds_->fieldDefs()[size_t(i)].name != kColonnaDbKey) c.push_back(i);
    return c;
}

QStringList EditorTabella::campiMemo() const {
    QStringList m;
    if (!ds_) return m;
    for (const fb::FieldDef& f : ds_->fieldDefs())
        if (f.type.isBlob()) m << QString::fromStdString(f.name);
    return m;
}

// Builds a row label for the log: the key values joined by '/', so key (A, B) holding 10 and "X"
// gives "10/X". Without a key the label is "riga " plus the 1-based index.
QString EditorTabella::testoChiave(int riga) const {
    if (perDbKey_ || chiave_.isEmpty()) return QStringLiteral("riga ") + QString::number(riga + 1);
    QStringList parti;
    for (const QString& c : chiave_)
        parti << ValoreDigitato::testo(ds_->rowValue(riga, ds_->fieldIndex(s(c))));
    return parti.join(u'/');
}

// Uses tr_ and the same filter as select, so the count matches the rows the dataset can load.
qint64 EditorTabella::conteggio() {
    fb::Statement st(*db_, tr_);
    st.setSql(s(QStringLiteral("SELECT COUNT(*) FROM ") + da() + clausolaFiltro()));
    st.execute();
    const qint64 n = st.field(0).asInt64();
    st.close();
    return n;
}

// The label depends on whether a filter is active; an error in the count puts back the initial
// text.
void EditorTabella::aggiornaConteggio() {
    try {
        const qint64 n = conteggio();
        if (filtroAttivo())
            stato_ = QStringLiteral("Record filtrati: ") + QString::number(n);
        else
            stato_ = QStringLiteral("Record presenti tabella ") + tabella_ + QStringLiteral(" : ") +
                     QString::number(n) + QStringLiteral("    ");
    } catch (const std::exception&) {
        stato_ = QString::fromLatin1(kSelezionare);
    }
}

// Reloads after bulk work. canModify is read before the reopen, and a dataset that could not
// modify keeps empty update statements afterwards.
void EditorTabella::riapri() {
    if (tabella_.isEmpty() || !ds_) return;
    const bool modificabile = ds_->canModify();
    ds_->close();
    ds_->open();
    if (!modificabile) ds_->updateSql() = {};
}

// Applies a new filter by rebuilding and reopening the dataset; righe keeps the filter's source
// lines only while the filter is not empty. If the open fails, the previous filter is restored and
// reopened, and a failure of that second open is ignored.
void EditorTabella::impostaFiltro(const QString& condizione, const QStringList& righe) {
    if (tabella_.isEmpty()) return;
    const QString prima = filtro_;
    filtro_ = condizione.trimmed();
    righeFiltro_ = filtro_.isEmpty() ? QStringList() : righe;
    try {
        apri();
    } catch (const std::exception& e) {
        filtro_ = prima;
        prompter_->error(conErrore(QStringLiteral("Filtro non applicabile"), e));
        try {
            apri();
        } catch (...) {
        }
    }
    aggiornaConteggio();
}

// An empty condition drops the filter through impostaFiltro.
void EditorTabella::annullaFiltro() {
    if (tabella_.isEmpty()) {
        stato_ = QString::fromLatin1(kSelezionare);
        return;
    }
    impostaFiltro({});
}

// ---- grid editing

bool EditorTabella::modificaRiga(int riga, int colonna, const fb::Value& valore) {
    // A grid edit is posted and committed at once, so each one stands on its own; a failure
    // cancels the edit and rolls back.
    try {
        ds_->moveTo(riga);
        ds_->edit();
        ds_->setValue(colonna, valore);
        ds_->post();
        tr_.commitRetaining();
        return true;
    } catch (const std::exception& e) {
        ds_->cancel();
        annullaLavoro();
        prompter_->error(conErrore(QStringLiteral("Modifica della riga non riuscita:"), e));
        return false;
    }
}

bool EditorTabella::modificaValore(int riga, int colonna, const fb::Value& valore) {
    if (!haTabella() || !ds_->canModify()) return false;
    return modificaRiga(riga, colonna, valore);
}

// Converts the typed text by the column's type; a text that does not convert only warns and
// touches nothing.
bool EditorTabella::modificaCampo(int riga, int colonna, const QString& testo) {
    if (!haTabella() || !ds_->canModify()) return false;
    const fb::FieldDef& f = ds_->fieldDefs().at(size_t(colonna));
    const auto v = ValoreDigitato::converti(testo, f.type);
    if (!v) {
        prompter_->warning(QStringLiteral("Valore non valido per il campo ") +
                           QString::fromStdString(f.name));
        return false;
    }
    return modificaRiga(riga, colonna, *v);
}

bool EditorTabella::eliminaRiga(int riga) {
    if (!haTabella() || !ds_->canModify()) return false;
    try {
        ds_->moveTo(riga);
        ds_->remove();
        tr_.commitRetaining();
        return true;
    } catch (const std::exception& e) {
        annullaLavoro();
        prompter_->error(conErrore(QStringLiteral("Cancellazione della riga non riuscita:"), e));
        return false;
    }
}

// Appends a row from (column, text) pairs. A value that does not convert throws inside the try, so
// the new row is cancelled and nothing is committed.
bool EditorTabella::inserisciRiga(const std::vector<std::pair<int, QString>>& valori) {
    if (!haTabella() || !ds_->canModify()) return false;
    try {
        ds_->append();
        for (const auto& [colonna, testo] : valori) {
            const fb::FieldDef& f = ds_->fieldDefs().at(size_t(colonna));
            const auto v = ValoreDigitato::converti(testo, f.type);
            if (!v) throw fb::Error("Valore non valido per il campo " + f.name);
            ds_->setValue(colonna, *v);
        }
        ds_->post();
        tr_.commitRetaining();
        return true;
    } catch (const std::exception& e) {
        ds_->cancel();
        annullaLavoro();
        prompter_->error(conErrore(QStringLiteral("Inserimento della riga non riuscito:"), e));
        return false;
    }
}

// ---- F3, F5, Azzera

void EditorTabella::ripetiValore(int colonna) {
    // F3: a single UPDATE writes the typed value to the column in every row the filter admits, or
    // in every row when no filter is set.
    if (!haTabella() || colonna < 0 || colonna >= ds_->fieldCount()) return;
    const fb::FieldDef& f = ds_->fieldDefs()[size_t(colonna)];
    const QString campo = QString::fromStdString(f.name);
    QString valore;
    if (!prompter_->inputText(QStringLiteral("F3 Assegna al campo ") + campo,
                              QStringLiteral("Valore da ripetere sul campo: "), valore))
        return;
    const auto v = ValoreDigitato::converti(valore, f.type);
    if (!v) {
        prompter_->warning(QStringLiteral("Operazione fallita\nValore non valido per il campo ") + campo);
        return;
    }
    try {
        // The dataset is closed before the statement runs and is reopened by riapri on either
        // outcome.
        ds_->close();
        fb::Statement st(*db_, tr_);
        st.setSql(s(QStringLiteral("UPDATE ") + da() + QStringLiteral(" SET ") + q(campo) +
                    QStringLiteral(" = :VALORE") + clausolaFiltro()));
        st.param("VALORE").setValue(*v);
        st.execute();
        tr_.commitRetaining();
    } catch (const std::exception& e) {
        annullaLavoro();
        prompter_->warning(conErrore(QStringLiteral("Operazione fallita"), e));
    }
    riapri();
}

// F5: left-pads the column with '0' to n characters through LPAD, on every filtered row.
void EditorTabella::formattaZeri(int colonna) {
    if (!haTabella() || colonna < 0 || colonna >= ds_->fieldCount()) return;
    const fb::FieldDef& f = ds_->fieldDefs()[size_t(colonna)];
    const QString campo = QString::fromStdString(f.name);
    QString testo;
    if (!prompter_->inputText(QStringLiteral("F5 Formatta con zeri ") + campo,
                              QStringLiteral("Numero di zeri: "), testo))
        return;
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    if (!ok) {
        prompter_->warning(QStringLiteral("Numero di zeri non valido: ") + testo);
        return;
    }
    // The width stays within the column: a longer text would not fit.
    const int massimo = f.type.isText() ? f.type.charLength : 0;
    // Non-text columns have 0 as their maximum, so any n is refused for them. With charLength 10,
    // n = 6 turns "42" into "000042".
    if (n < 1 || n > massimo) {
        prompter_->warning(QStringLiteral("Operazione fallita"));
        return;
    }
    try {
        ds_->close();
        fb::Statement st(*db_, tr_);
        st.setSql(s(QStringLiteral("UPDATE ") + da() + QStringLiteral(" SET ") + q(campo) +
                    QStringLiteral(" = LPAD(") + QLatin1String(kAlias) + u'.' + q(campo) + QStringLiteral(", ") + QString::number(n) +
                    QStringLiteral(", '0')") + clausolaFiltro()));
        st.execute();
        tr_.commitRetaining();
    } catch (const std::exception& e) {
        annullaLavoro();
        prompter_->warning(conErrore(QStringLiteral("Operazione fallita"), e));
    }
    riapri();
}

// Deletes every row of the table: no filter clause is added, whatever filter is active.
void EditorTabella::azzeraTabella() {
    if (!haTabella()) return;
    if (prompter_->question(QStringLiteral("Conferma eliminazione di tutti i dati della tabella?"),
                            Prompter::OkCancel) != Prompter::Answer::Ok)
        return;
    try {
        ds_->close();
        fb::Statement st(*db_, tr_);
        st.setSql(s(QStringLiteral("DELETE FROM ") + q(tabella_)));
        st.execute();
        tr_.commitRetaining();
    } catch (const std::exception& e) {
        annullaLavoro();
        prompter_->error(conErrore(QStringLiteral("E' avvenuto un errore durante l'azzeramento"), e));
    }
    riapri();
    aggiornaConteggio();
}

// ---- Genera progressivo

QStringList EditorTabella::campiProgressivo() const {
    QStringList campi;
    if (!ds_) return campi;
    for (const fb::FieldDef& f : ds_->fieldDefs()) {
        const QString n = QString::fromStdString(f.name);
        if (f.computed || f.name == kColonnaDbKey || !f.type.isNumeric()) continue;
        if (chiave_.contains(n)) continue;
        campi << n;
    }
    return campi;
}

// Returns the first problem found as a message, or an empty string when campo and partenza can be
// used. The order of the checks decides which message shows.
QString EditorTabella::controllaProgressivo(const QString& campo, const QString& partenza) const {
    if (partenza.trimmed().isEmpty()) return QStringLiteral("Specificare un progressivo di partenza");
    if (campo.isEmpty()) return QStringLiteral("Specificare un campo");
    if (!campiProgressivo().contains(campo)) return QStringLiteral("Scegliere un campo tra quelli proposti");
    bool ok = false;
    partenza.trimmed().toLongLong(&ok);
    if (!ok) return QStringLiteral("Per il progressivo di partenza è richiesto un numero valido");
    return {};
}

// Writes consecutive numbers into campo across every loaded row, in dataset order: partenza 100
// over three rows gives 100, 101, 102. All rows are posted and then committed once, and any
// failure rolls back all of them.
bool EditorTabella::generaProgressivo(const QString& campo, const QString& partenza,
                                      Progress& progress) {
    if (!haTabella() || ds_->isEmpty()) return false;
    const QString errore = controllaProgressivo(campo, partenza);
    if (!errore.isEmpty()) {
        prompter_->warning(errore);
        return false;
    }
    if (!ds_->canModify()) return false;
    const int col = ds_->fieldIndex(s(campo));
    const fb::FieldDef f = ds_->fieldDefs()[size_t(col)];
    qint64 numero = partenza.trimmed().toLongLong();
    try {
        if (ds_->state() != fb::Dataset::State::Browse) ds_->post();
        ds_->fetchAll();
        const int righe = ds_->recordCount();
        for (int r = 0; r < righe; ++r) {
            ds_->moveTo(r);
            ds_->edit();
            fb::Value v;
            // A scaled type gets numero multiplied by 10 to the power of the type's scale, paired
            // with that scale; floating types get a double and the others an integer.
            if (f.type.isScaled())
                v = fb::Decimal{numero * int64_t(std::pow(10, f.type.scale)), f.type.scale};
            else if (f.type.kind == fb::Kind::Float || f.type.kind == fb::Kind::Double)
                v = double(numero);
            else
                v = int64_t(numero);
            ds_->setValue(col, v);
            ds_->post();
            ++numero;
            progress.setPercent(int((r + 1) * 100 / righe));
        }
        tr_.commitRetaining();
        riapri();
        // The status shows the number of rows written.
        stato_ = QStringLiteral("Record filtrati: ") + QString::number(righe);
        return true;
    } catch (const std::exception& e) {
        ds_->cancel();
        annullaLavoro();
        riapri();
        prompter_->error(conErrore(QStringLiteral("Generazione progressivo fallita:"), e));
        return false;
    }
}

// ---- Sostituzione Accenti

bool EditorTabella::sostituisciAccenti(Progress& progress) {
    if (!haTabella() || !ds_->canModify()) return false;
    if (prompter_->question(QStringLiteral("Confermare la sostituzione apici?"), Prompter::OkCancel) !=
        Prompter::Answer::Ok)
        return false;
    std::vector<int> testi;
    for (int i = 0; i < ds_->fieldCount(); ++i) {
        const fb::FieldDef& f = ds_->fieldDefs()[size_t(i)];
        if (!f.computed && (f.type.isText() || f.type.kind == fb::Kind::TextBlob) &&
            f.name != kColonnaDbKey)
            testi.push_back(i);
    }
    try {
        ds_->fetchAll();
        const int righe = ds_->recordCount();
        for (int r = 0; r < righe; ++r) {
            // A stop is raised as an error so that the catch below rolls back every row changed so
            // far.
            if (progress.stopRequested()) throw fb::Error("Elaborazione interrotta");
            bool cambiata = false;
            for (int c : testi) {
                const fb::Value v = ds_->rowValue(r, c);
                if (v.isNull()) continue;
                QString t = QString::fromStdString(v.asString());
                if (!t.contains(u'\'')) continue;
                t.replace(u'\'', SqlText::kAcute);
                ds_->moveTo(r);
                // Edit mode is entered once per row, however many of its fields change, and the
                // row is posted once after its last field.
                if (ds_->state() == fb::Dataset::State::Browse) ds_->edit();
                ds_->setValue(c, fb::Value(t.toStdString()));
                cambiata = true;
            }
            if (cambiata) {
                ds_->post();
                progress.log(QStringLiteral("Art.") + testoChiave(r) + QStringLiteral(" aggiornato"));
            }
            progress.setPercent(int((r + 1) * 100 / righe));
        }
        tr_.commitRetaining();
        prompter_->info(QStringLiteral("Elaborazione completata."));
        return true;
    } catch (const std::exception& e) {
        ds_->cancel();
        annullaLavoro();
        riapri();
        prompter_->error(conErrore(QStringLiteral("Elaborazione fallita"), e));
        return false;
    }
}

}  // namespace qg
