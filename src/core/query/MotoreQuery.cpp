/*
 * Runs a query definition and shapes its result. EseguiInterrogazione and Interroga load the
 * catalog of the queried table, have ComposizioneQuery compose the statement, and open it through
 * apri, the one place that sets sql_ and either runs the statement or, in copy mode, only keeps
 * its text. When the composition lists running sums or integer parts, calcolaProcedurali copies
 * the rows into tabellaLocale_ and sets locale_, and from then on ordering and field names read
 * that table instead of the dataset. A stored look goes through raggruppa_: its codes are loaded,
 * ApplicaOrdinamento reorders, and labels, widths and positions go onto the dataset's field
 * definitions.
 */
#include "core/query/MotoreQuery.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <cmath>

#include "core/common/MessaggioErrore.h"
#include "core/common/Prompter.h"
#include "core/common/ValoreQt.h"
#include "core/query/ComposizioneQuery.h"
#include "core/session/CampoSQL.h"
#include "core/session/DbUtils.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// Turns the lines into the form the dataset's SQL takes, one string per line, in the same order.
std::vector<std::string> righeStd(const QStringList& l) {
    std::vector<std::string> out;
    out.reserve(size_t(l.size()));
    for (const QString& s : l) out.push_back(s.toStdString());
    return out;
}

// The type a column of the local table gets: every integer width becomes qlonglong and decimal and
// floating types become double, so copied values keep a numeric type; any type not listed is kept
// as text.
QMetaType tipoLocale(const fb::FieldDef& f) {
    switch (TipoCampoDaColonna(f.type)) {
        case TipoCampo::SmallInt:
        case TipoCampo::Integer:
        case TipoCampo::BigInt:
            return QMetaType::fromType<qlonglong>();
        case TipoCampo::Decimal:
        case TipoCampo::Float:
        case TipoCampo::DoublePrecision:
            return QMetaType::fromType<double>();
        case TipoCampo::Date:
            return QMetaType::fromType<QDate>();
        case TipoCampo::Time:
            return QMetaType::fromType<QTime>();
        case TipoCampo::Timestamp:
            return QMetaType::fromType<QDateTime>();
        case TipoCampo::Boolean:
            return QMetaType::fromType<bool>();
        default:  // text, blobs and anything else
            return QMetaType::fromType<QString>();
    }
}

}  // namespace

// Reads the first parenthesised group by counting depth, so a nested call inside it does not end
// it early; with no closing parenthesis the rest of the text is taken as the arguments. For
// "SOMMAPROG(A.IMP, DATA, NUM) AS TOT" the blanks go, the text before the first comma is the field
// (A.IMP), everything after it is the order (DATA,NUM), and the name is TOT.
VoceProcedurale VoceProcedurale::leggi(const QString& testo) {
    VoceProcedurale v;
    const qsizetype aperta = testo.indexOf(u'(');
    qsizetype chiusa = -1;
    int livello = 0;
    for (qsizetype i = aperta; aperta >= 0 && i < testo.size(); ++i) {
        if (testo[i] == u'(') ++livello;
        if (testo[i] == u')' && --livello == 0) {
            chiusa = i;
            break;
        }
    }
    if (aperta >= 0) {
        QString argomenti =
            testo.mid(aperta + 1, (chiusa < 0 ? testo.size() : chiusa) - aperta - 1);
        argomenti.remove(u' ');
        const qsizetype virgola = argomenti.indexOf(u',');
        v.campo = virgola < 0 ? argomenti : argomenti.left(virgola);
        v.ordine = virgola < 0 ? QString() : argomenti.mid(virgola + 1);
    }
    // AS is searched only from the closing parenthesis on, so an AS inside the arguments is not
    // taken as the name; the name ends at a blank or a parenthesis.
    static const QRegularExpression as(QStringLiteral("\\bAS\\s+([^\\s)]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = as.match(testo, chiusa < 0 ? 0 : chiusa);
    v.nome = m.hasMatch() ? m.captured(1) : QStringLiteral("XXXXXX");
    return v;
}

namespace {

// The order of the first running sum that names one: the run reads the rows in it.
QStringList ordineSommaProgressiva(const QStringList& somme) {
    for (const QString& s : somme) {
        const VoceProcedurale v = VoceProcedurale::leggi(s);
        // Only the first non-empty order counts; the orders of later sums are ignored. The result
        // is two lines, "ORDER BY" and the fields.
        if (!v.ordine.isEmpty()) return {QStringLiteral("ORDER BY"), v.ordine};
    }
    return {};
}

}  // namespace

MotoreQuery::MotoreQuery(fb::Database& db, Prompter& prompter)
    : db_(&db), prompter_(&prompter), risultato_(std::make_unique<fb::Dataset>(db)) {}

MotoreQuery::~MotoreQuery() = default;

// Both numbers are padded to four digits: user 7 at level 2 gives TMP_RSUCC0007_0002.
QString MotoreQuery::nomeTabellaCatena(int utente, int livello) {
    return QStringLiteral("TMP_RSUCC%1_%2")
        .arg(utente, 4, 10, QChar(u'0'))
        .arg(livello, 4, 10, QChar(u'0'));
}

QString MotoreQuery::tabellaInterrogata(const ParametriEsecuzione& p) {
    // A step above level 0 reads the table written by the level below: level 3 of user 7 reads
    // TMP_RSUCC0007_0002.
    return p.livello == 0 ? p.tabellaPrincipale : nomeTabellaCatena(p.utente, p.livello - 1);
}

// Every open starts by closing the previous result and dropping the local table; sql_ takes the
// new lines even when the open then fails.
bool MotoreQuery::apri(const QStringList& linee) {
    risultato_->close();
    locale_ = false;
    tabellaLocale_.clear();
    sql_ = linee;
    // In copy mode nothing runs and success is reported; the lines are joined by CR LF and every
    // single quote is doubled.
    if (modoCopia_) {
        testoCopia_ = linee.join(QLatin1StringView("\r\n"));
        testoCopia_.replace(u'\'', QLatin1StringView("''"));
        return true;
    }
    // The direction flag is written only when it differs from the dataset's current one.
    if (risultato_->unidirectional() != unaDirezione_) risultato_->setUnidirectional(unaDirezione_);
    risultato_->setParamCheck(false);
    risultato_->sql() = righeStd(linee);
    try {
        risultato_->open();
        return true;
    } catch (const fb::Error& e) {
        risultato_->close();
        erroreServer_ = messaggioErrore(kVerificaSintassi, e);
        return false;
    }
}

// Shows no warning of its own and, unlike EseguiInterrogazione, leaves the grouping codes and the
// stored look alone.
bool MotoreQuery::Interroga(int primo, int ultimo, const Definizione& def, const QString& tabella) {
    CatalogoQuery catalogo;
    catalogo.caricaDefinizione(*db_, tabella, def);
    const auto c = ComposizioneQuery::componiSelect(def, primo, ultimo, tabella, catalogo);
    if (!c.ok || !apri(c.linee)) return false;
    ordineAggiunto_ = false;
    if (modoCopia_) return true;
    return calcolaProcedurali(c.sommeProgressive, c.interi);
}

bool MotoreQuery::EseguiInterrogazione(const Definizione& def, const ParametriEsecuzione& p) {
    const QString tabella = tabellaInterrogata(p);
    // A new result: the grouping codes of the previous one name other fields.
    raggruppa_.azzera();
    bool ok = false;
    erroreServer_.clear();
    try {
        CatalogoQuery catalogo;
        catalogo.caricaDefinizione(*db_, tabella, def);
        const auto c = ComposizioneQuery::componi(def, tabella, catalogo, p.unione);
        // The copy is the statement a run opens, the order of a running sum included.
        ok = c.ok && apri(modoCopia_ ? c.linee + ordineSommaProgressiva(c.sommeProgressive)
                                     : c.linee);
        ordineAggiunto_ = false;
        if (ok && !modoCopia_) ok = calcolaProcedurali(c.sommeProgressive, c.interi);
    } catch (const fb::Error& e) {
        ok = false;
        erroreServer_ = messaggioErrore(kVerificaSintassi, e);
    }
    if (!ok) {
        risultato_->close();
        // The server's reason, when it gave one, follows on its own line.
        prompter_->warning(erroreServer_.isEmpty() ? kVerificaSintassi : erroreServer_);
        // Cleared after it is shown, so a later failure does not repeat an old reason.
        erroreServer_.clear();
        return false;
    }
    if (p.storico && !modoCopia_) {
        // Above level 0 the look is looked up in the successive-steps area under the step code; at
        // level 0 it uses the query's own area and code. It is applied only when it names exactly
        // the result's fields.
        const int area = p.livello > 0 ? kAreaPassiSuccessivi : p.area;
        const double codice = p.livello > 0 ? p.codicePasso : p.codice;
        if (area != kAreaSenzaAspetto && EsisteAspettoCompatibile(area, codice))
            RecuperaAspettodaStorico(area, codice);
    }
    return true;
}

void MotoreQuery::rilascia() {
    risultato_->close();
    risultato_->clearSql();
}

QStringList MotoreQuery::nomiCampiRisultato() const {
    QStringList nomi;
    if (locale_) return tabellaLocale_.fieldNames();
    for (const auto& f : risultato_->fieldDefs()) nomi << QString::fromStdString(f.name);
    return nomi;
}

bool MotoreQuery::calcolaProcedurali(const QStringList& somme, const QStringList& interi) {
    // With no procedural items the dataset stays the result and locale_ stays false.
    if (somme.isEmpty() && interi.isEmpty()) return true;
    std::vector<VoceProcedurale> vociSomma, vociIntero;
    for (const QString& s : somme) vociSomma.push_back(VoceProcedurale::leggi(s));
    for (const QString& s : interi) vociIntero.push_back(VoceProcedurale::leggi(s));

    // A running sum follows the order it names.
    if (const QStringList ordine = ordineSommaProgressiva(somme); !ordine.isEmpty()) {
        const QStringList senzaOrdine = sql_;
        // The order is appended to the statement as it stands. If that reopen fails the user is
        // warned and the statement is opened again without it, so the sums follow the rows as
        // returned; only a failure of this second open gives false.
        if (!apri(senzaOrdine + ordine)) {
            prompter_->warning(kErroreOrdinamentoSomma);
            if (!apri(senzaOrdine)) return false;
        }
    }

    // The rows, with one floating-point column per procedural item.
    MemTable t;
    fb::Dataset& ds = *risultato_;
    const int n = ds.fieldCount();
    for (int i = 0; i < n; ++i) {
        const fb::FieldDef& f = ds.fieldDefs()[size_t(i)];
        t.addField(QString::fromStdString(f.name), tipoLocale(f), f.isText() ? f.size : 0);
    }
    // The procedural columns come after the result's columns, running sums first, then integer
    // parts, each in listed order; every row is appended with only the result's own values.
    for (const auto* voci : {&vociSomma, &vociIntero})
        for (const VoceProcedurale& v : *voci) t.addField(v.nome, QMetaType::fromType<double>());
    // Read forward once: the result may be one that holds no rows.
    for (bool presente = !ds.isEmpty(); presente; presente = ds.next()) {
        QVariantList riga;
        for (int c = 0; c < n; ++c) riga << valoreQt(ds.value(c));
        t.appendRow(riga);
    }
    // Only the part after the first dot is looked up: "A.IMPORTO" is found as IMPORTO. A name
    // whose only dot is its first character is kept as is.
    auto colonna = [&](const QString& campo) {
        QString nome = campo;
        if (nome.size() > 1 && nome.indexOf(u'.') > 0) nome = nome.mid(nome.indexOf(u'.') + 1);
        return t.fieldIndex(nome);
    };
    // Each row gets the total up to and including itself: values 10, null, 5 give 10, 10, 15, a
    // null counting as 0. A field not found in the result gives 0 on every row.
    for (const VoceProcedurale& v : vociSomma) {
        const int sorgente = colonna(v.campo);
        double totale = 0;
        for (int r = 0; r < t.rowCount(); ++r) {
            if (sorgente >= 0) totale += t.value(r, sorgente).toDouble();
            t.setValue(r, v.nome, totale);
        }
    }
    // The fraction is dropped toward zero, so -2.7 gives -2; a null value, or a field not found,
    // leaves the column null.
    for (const VoceProcedurale& v : vociIntero) {
        const int sorgente = colonna(v.campo);
        for (int r = 0; r < t.rowCount(); ++r) {
            const QVariant x = sorgente >= 0 ? t.value(r, sorgente) : QVariant();
            t.setValue(r, v.nome, x.isNull() ? QVariant() : QVariant(std::trunc(x.toDouble())));
        }
    }
    // The local table becomes the result only once every item is computed; the dataset is not
    // closed here.
    tabellaLocale_ = std::move(t);
    locale_ = true;
    return true;
}

// Names are compared upper-cased as sets, so order and case do not matter; a step with no stored
// look never fits.
bool MotoreQuery::EsisteAspettoCompatibile(int area, double codice) {
    if (area == kAreaSenzaAspetto) return false;
    const auto righe = StoricoQuery(*db_).leggiAspetto(area, codice);
    if (righe.empty()) return false;
    QSet<QString> salvati, risultato;
    for (const RigaAspetto& r : righe) salvati.insert(r.NomeCampo.toUpper());
    for (const QString& n : nomiCampiRisultato()) risultato.insert(n.toUpper());
    return salvati == risultato;
}

bool MotoreQuery::ApplicaOrdinamento() {
    const QStringList ordine = raggruppa_.lineeOrdinamento();
    if (locale_) {
        // The local table is sorted in place by the same keys.
        QList<MemTable::SortKey> chiavi;
        const bool disc = raggruppa_.ordineDiscendente();
        for (qsizetype i = 1; i < ordine.size(); ++i) {
            // Each ORDER BY line after the first is read as a 1-based column number: "3," gives
            // index 2. A first word that is no number, or a number outside the table, adds no key,
            // and every key takes the same direction.
            const int col = ordine[i].section(u' ', 0, 0).remove(u',').toInt() - 1;
            if (col >= 0 && col < tabellaLocale_.fieldCount())
                chiavi.append({tabellaLocale_.field(col).name, disc});
        }
        if (!chiavi.isEmpty()) tabellaLocale_.sort(chiavi);
        // The local path always reports success; with no keys the rows keep their order.
        return true;
    }
    // Nothing is done when there is no order and none was appended before; otherwise any earlier
    // order is stripped from a copy of sql_, so ORDER BY clauses do not pile up.
    if (ordine.isEmpty() && !ordineAggiunto_) return true;
    QStringList linee = sql_;
    if (ordineAggiunto_) CodiciRaggruppamento::rimuoviOrdinamento(linee);
    linee << ordine;
    // Records whether sql_ now ends with an appended order, for the next call to strip.
    ordineAggiunto_ = !ordine.isEmpty();
    return apri(linee);
}

void MotoreQuery::RecuperaAspettodaStorico(int area, double codice) {
    if (area == kAreaSenzaAspetto) return;
    const auto righe = StoricoQuery(*db_).leggiAspetto(area, codice);
    // The grouping codes are reset before the look's codes are set, so codes of a previous look do
    // not carry over; the outcome of the reorder is not checked.
    raggruppa_.azzera();
    for (const RigaAspetto& r : righe) raggruppa_.imposta(r.NCampo, r.Raggruppa);
    if (raggruppa_.haOrdinamento()) ApplicaOrdinamento();
    // Labels, widths, visibility and positions go only onto an open dataset; a local result keeps
    // just the order.
    if (locale_ || !risultato_->active()) return;
    for (const RigaAspetto& r : righe) {
        // Fields are matched by name, not number, and a look field missing from the result is
        // skipped. A label is cut to the stored width: IMPORTO_TOTALE with width 7 shows IMPORTO.
        const int i = risultato_->fieldIndex(r.NomeCampo.toStdString());
        if (i < 0) continue;
        fb::FieldDef& f = risultato_->fieldDef(i);
        f.displayLabel = r.Dim < r.NomeCampo.size() ? r.NomeCampo.left(r.Dim).toStdString()
                                                    : r.NomeCampo.toStdString();
        f.displayWidth = r.Dim;
        f.visible = r.Vis == 1;
        risultato_->setFieldPosition(i, r.Pos);
    }
}

// Rows are numbered by field-definition index; a width never set falls back to the field's size,
// and the grouping code is the one held for that index. An inactive dataset gives no rows.
std::vector<RigaAspetto> MotoreQuery::SalvaAspetto() const {
    std::vector<RigaAspetto> out;
    if (!risultato_->active()) return out;
    const auto& defs = risultato_->fieldDefs();
    for (size_t i = 0; i < defs.size(); ++i) {
        const fb::FieldDef& f = defs[i];
        out.push_back({int(i), QString::fromStdString(f.name),
                       f.displayWidth > 0 ? f.displayWidth : f.size, f.visible ? 1 : 0,
                       risultato_->fieldPosition(int(i)), raggruppa_.codice(int(i))});
    }
    return out;
}

}  // namespace qg
