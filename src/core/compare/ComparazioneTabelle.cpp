/*
 * For every row, builds a byte-string key from its comparison fields, converted to the principal
 * table's column types. It counts those keys over the other side in an unordered_map, then streams
 * the reported side and passes each row to the caller as many times as the counts give. chiave
 * converts and encodes one field at a time, and campiSenzaMaiuscole says which text keys are
 * upper-cased. confronta reads nothing until both sides have equal column names, and it fills
 * colonne_ and tipi_ and calls primaDelleRighe_ before the first row.
 */
#include "core/compare/ComparazioneTabelle.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/common/Progress.h"
#include "core/common/SqlText.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/TransactionOptions.h"

namespace qg {

namespace {

// Statement text is sent to the client as UTF-8 bytes.
std::string sql(const QString& s) { return s.toUtf8().toStdString(); }
QString q(const QString& nome) { return SqlText::quoteIdentifier(nome); }

// The number of rows read between two checks of progress_->stopRequested(), so a stop takes effect
// within this many rows.
constexpr qint64 kPasso = 4096;

// The principal column a comparison value is brought to.
struct Destinazione {
    fb::ColumnType tipo;
    bool senzaMaiuscole = false;  // its collation ignores case
};

// Computes 10^n into out, returning false rather than overflowing int64_t: n = 18 gives 10^18, n =
// 19 fails, and n <= 0 gives 1.
bool potenza10(int n, int64_t& out) {
    out = 1;
    for (int i = 0; i < n; ++i) {
        if (out > INT64_MAX / 10) return false;
        out *= 10;
    }
    return true;
}

void aggiungiGrezzo(std::string& k, const void* p, size_t n) {
    k.append(static_cast<const char*>(p), n);
}

// Trailing blanks are dropped, then a 32-bit length is written before the bytes. The length keeps
// adjacent fields apart: "AB","C" and "A","BC" give different keys.
void aggiungiTesto(std::string& k, std::string_view s, bool maiuscole) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (maiuscole) {
        // Upper-casing goes through QString, so letters outside ASCII change too. The length
        // written is that of the upper-cased UTF-8, which can differ from the input's.
        const QByteArray u = QString::fromUtf8(s.data(), qsizetype(s.size())).toUpper().toUtf8();
        const uint32_t n = uint32_t(u.size());
        aggiungiGrezzo(k, &n, sizeof n);
        k.append(u.constData(), size_t(u.size()));
    } else {
        const uint32_t n = uint32_t(s.size());
        aggiungiGrezzo(k, &n, sizeof n);
        k.append(s);
    }
}

// The exact integer at `scala` digits of a decimal text, when it has one.
bool testoInScala(std::string t, int scala, int64_t& out) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    t = t.substr(i);
    // Exponent notation is refused, and so is text with more decimals than scala once trailing
    // zeros are ignored. With scala 2, "1.50" and "1.5" are accepted and "1.505" fails.
    if (t.empty() || t.find_first_of("eE") != std::string::npos) return false;
    const size_t punto = t.find('.');
    if (punto != std::string::npos) {
        size_t fine = t.size();
        while (fine > punto + 1 && t[fine - 1] == '0') --fine;
        if (int(fine - punto - 1) > scala) return false;
    }
    try {
        // A parse error arrives as fb::Error and becomes false, so malformed text matches nothing.
        out = fb::Decimal::parse(t, scala).value;
        return true;
    } catch (const fb::Error&) {
        return false;
    }
}

// Appends to `k` the value of `f` brought to the principal column's type; false when it
// is NULL or has no exact equivalent there (such a value matches nothing).
bool chiave(const fb::Field& f, const Destinazione& d, std::string& k) {
    if (f.isNull()) return false;
    const fb::ColumnType& s = f.type();
    const fb::ColumnType& t = d.tipo;
    using K = fb::Kind;
    const bool intero = s.kind == K::SmallInt || s.kind == K::Integer || s.kind == K::BigInt;
    const bool tIntero = t.kind == K::SmallInt || t.kind == K::Integer || t.kind == K::BigInt;
    const bool reale = s.kind == K::Float || s.kind == K::Double;
    const bool tReale = t.kind == K::Float || t.kind == K::Double;
    const bool tTesto = t.isText() || t.kind == K::TextBlob;
    // An integer target receives the source value rescaled to t.scale decimals. At source scale 0,
    // the value 5 into scale 2 gives 500. At source scale 3, 1230 into scale 2 gives 123, while
    // 1234 has no exact equivalent and is refused.
    if (tIntero) {
        int64_t v = 0;
        if (intero) {
            v = f.integer();
            int64_t p = 1;
            if (s.scale < t.scale) {
                if (!potenza10(t.scale - s.scale, p)) return false;
                // The multiplication is checked against both int64_t bounds before it is done.
                if (v > INT64_MAX / p || v < INT64_MIN / p) return false;
                v *= p;
            } else if (s.scale > t.scale) {
                if (!potenza10(s.scale - t.scale, p) || v % p != 0) return false;
                v /= p;
            }
        } else if (reale) {
            const double x = f.real();
            // A float becomes an integer only when the target has no decimals and the value is
            // finite, whole and within the bounds tested before the cast: 3.0 gives 3, and 3.5
            // matches nothing.
            if (t.scale != 0 || !std::isfinite(x) || x != std::trunc(x) || x >= 9.2233720368547758e18 ||
                x < -9.2233720368547758e18)
                return false;
            v = int64_t(x);
        } else if (s.isText()) {
            std::string testo;
            f.appendText(testo);
            if (!testoInScala(testo, t.scale, v)) return false;
        } else {
            return false;
        }
        // Each kind writes a one-letter tag and then its raw bytes in host byte order. Keys are
        // only compared with each other within one run of this code.
        k += 'I';
        aggiungiGrezzo(k, &v, sizeof v);
        return true;
    }
    if (tReale) {
        double x = 0;
        if (reale) {
            x = f.real();
        } else if (intero && s.scale == 0) {
            const int64_t v = f.integer();
            x = double(v);
            if (x >= 9.2233720368547758e18 || int64_t(x) != v) return false;
        } else {
            return false;
        }
        // NaN yields no key.
        if (std::isnan(x)) return false;
        if (x == 0) x = 0;  // -0 and 0 are equal
        k += 'F';
        aggiungiGrezzo(k, &x, sizeof x);
        return true;
    }
    // A text target accepts text, text blobs, and integers. An integer is first written through
    // fb::Decimal::toString at its own scale, then gets the same trimming and case folding as
    // text.
    if (tTesto) {
        k += 'S';
        if (s.isText()) {
            std::string v;
            f.appendText(v);
            aggiungiTesto(k, v, d.senzaMaiuscole);
        } else if (s.kind == K::TextBlob) {
            aggiungiTesto(k, f.blob(), d.senzaMaiuscole);
        } else if (intero) {
            aggiungiTesto(k, fb::Decimal{f.integer(), s.scale}.toString(), d.senzaMaiuscole);
        } else {
            return false;
        }
        return true;
    }
    switch (t.kind) {
    case K::Date: {
        int32_t g = 0;
        if (s.kind == K::Date) {
            g = f.date().toFirebirdDays();
        } else if (s.kind == K::Timestamp) {
            const fb::Timestamp ts = f.timestamp();
            // A timestamp matches a date only when its time is the default fb::Time; any other
            // time makes it match nothing.
            if (ts.time != fb::Time{}) return false;
            g = ts.date.toFirebirdDays();
        } else {
            return false;
        }
        k += 'D';
        aggiungiGrezzo(k, &g, sizeof g);
        return true;
    }
    case K::Timestamp: {
        fb::Timestamp ts;
        if (s.kind == K::Timestamp)
            ts = f.timestamp();
        else if (s.kind == K::Date)
            ts.date = f.date();
        else
            return false;
        const int32_t g = ts.date.toFirebirdDays();
        const uint32_t o = ts.time.toFirebirdTime();
        k += 'P';
        aggiungiGrezzo(k, &g, sizeof g);
        aggiungiGrezzo(k, &o, sizeof o);
        return true;
    }
    case K::Time: {
        if (s.kind != K::Time) return false;
        const uint32_t o = f.time().toFirebirdTime();
        k += 'T';
        aggiungiGrezzo(k, &o, sizeof o);
        return true;
    }
    // A boolean adds only its tag letter, V or N, with no bytes after it.
    case K::Boolean:
        if (s.kind != K::Boolean) return false;
        k += f.boolean() ? 'V' : 'N';
        return true;
    case K::BinaryBlob:
        if (s.kind != K::BinaryBlob) return false;
        k += 'X';
        // Binary blobs keep their case but get the same blank trimming and length prefix as text.
        aggiungiTesto(k, f.blob(), false);
        return true;
    // Any other target kind gives no key, so a row can never match on such a column.
    default:
        return false;
    }
}

// The fields of `tabella` whose collation ignores case.
QStringList campiSenzaMaiuscole(fb::Database& db, fb::Transaction& tr, const QString& tabella) {
    // The field's own collation id wins over its domain's, and 0 is used when neither is set. A
    // field is kept when bit 2 of its collation attributes is set, and its name comes back trimmed
    // by the query.
    fb::Statement st(db, tr);
    st.setParamCheck(false);
    st.setSql(
        "SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "AND CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
        "WHERE RF.RDB$RELATION_NAME = ? AND BIN_AND(COALESCE(CO.RDB$COLLATION_ATTRIBUTES, 0), 2) = 2");
    st.prepare();
    st.paramAt(0).setString(sql(tabella));
    QStringList out;
    for (st.execute(); !st.eof(); st.next()) out << QString::fromStdString(st.field(0).asString());
    return out;
}

std::vector<std::string> nomiColonne(fb::Statement& st) {
    std::vector<std::string> out;
    // A column's alias takes the place of its name when it has one.
    for (const fb::FieldInfo& f : st.fieldInfos()) out.push_back(f.alias.empty() ? f.name : f.alias);
    return out;
}

int indice(fb::Statement& st, const QString& campo) {
    const int i = st.fieldIndex(sql(campo));
    // An unknown field name stops the comparison with an fb::Error that names it.
    if (i < 0) throw fb::Error("Campo sconosciuto: " + sql(campo));
    return i;
}

// Kept per key of the other side: how many rows carry the key, and how many of those have every
// confirmation field NULL.
struct Conteggio {
    qint64 righe = 0;
    qint64 confermate = 0;  // with every confirmation field NULL
};

}  // namespace

ComparazioneTabelle::ComparazioneTabelle(fb::Database& principale, fb::Database& comparazione,
                                         Progress& progress)
    : p_(&principale), c_(&comparazione), progress_(&progress) {}

bool ComparazioneTabelle::tracciatiUguali(fb::Database& principale, const QString& tabella,
                                          fb::Database& comparazione, const QString& tabellaComp) {
    // Only prepares the two SELECTs, without running them, because the column lists come from the
    // prepared statements' descriptions.
    fb::Transaction ta(principale, fb::TransactionOptions::reading());
    fb::Transaction tb(comparazione, fb::TransactionOptions::reading());
    fb::Statement a(principale, ta), b(comparazione, tb);
    a.setSql("SELECT * FROM " + sql(q(tabella)));
    b.setSql("SELECT * FROM " + sql(q(tabellaComp)));
    a.prepare();
    b.prepare();
    return nomiColonne(a) == nomiColonne(b);
}

ComparazioneTabelle::Esito ComparazioneTabelle::confronta(const RichiestaComparazione& r,
                                                          const Uscita& uscita) {
    righe_ = 0;
    colonne_.clear();
    // One snapshot per side; both read only.
    fb::Transaction ta(*p_, fb::TransactionOptions::concurrency().readOnly());
    fb::Transaction tb(*c_, fb::TransactionOptions::concurrency().readOnly());
    fb::Statement a(*p_, ta), b(*c_, tb);
    a.setParamCheck(false);
    b.setParamCheck(false);
    a.setSql("SELECT * FROM " + sql(q(r.tabella)));
    b.setSql("SELECT * FROM " + sql(q(r.tabellaComp)));
    a.prepare();
    b.prepare();
    // Returned before any row is read: colonne_ stays empty and primaDelleRighe_ is not called.
    if (nomiColonne(a) != nomiColonne(b)) return Esito::TracciatiDiversi;

    // The principal's column types, which both sides' values are brought to.
    const QStringList ci = campiSenzaMaiuscole(*p_, ta, r.tabella);
    std::vector<Destinazione> dest;
    std::vector<int> posCampi, posConferma;
    // Field positions come from the principal's statement and are used on both sides, which holds
    // because the names were just found equal position by position. The target type and the case
    // rule are always the principal's, whichever side is reported.
    for (const QString& c : r.campi) {
        const int i = indice(a, c);
        posCampi.push_back(i);
        dest.push_back({a.fieldInfo(i).type,
                        ci.contains(QString::fromStdString(a.fieldInfo(i).field), Qt::CaseSensitive)});
    }
    // Confirmation fields are located on the principal's statement too, but they are read on
    // altra, the side that is not reported.
    for (const QString& c : r.conferma) posConferma.push_back(indice(a, c));

    fb::Statement& riportata = r.dellaComparazione ? b : a;
    fb::Statement& altra = r.dellaComparazione ? a : b;
    tipi_.clear();
    for (const fb::FieldInfo& f : riportata.fieldInfos()) {
        colonne_ << QString::fromStdString(f.alias.empty() ? f.name : f.alias);
        tipi_.push_back(f.type);
    }
    // Runs only once the structures match, and before any row of either side is read.
    if (primaDelleRighe_) primaDelleRighe_();

    // The other side, hashed by its comparison values.
    std::unordered_map<std::string, Conteggio> mappa;
    std::string k;
    qint64 n = 0;
    progress_->setStatus(QStringLiteral("Lettura della tabella di confronto"));
    for (altra.execute(); !altra.eof(); altra.next()) {
        if (++n % kPasso == 0 && progress_->stopRequested()) return Esito::Interrotta;
        k.clear();
        bool valida = true;
        for (size_t i = 0; i < posCampi.size() && valida; ++i)
            valida = chiave(altra.field(posCampi[i]), dest[i], k);
        if (!valida) continue;  // a NULL or foreign value joins nothing
        bool vuote = true;
        // A row counts as confirmed only when all its confirmation fields are NULL; with no
        // confirmation fields, every row counts.
        for (int g : posConferma) vuote = vuote && altra.field(g).isNull();
        // operator[] creates the entry with zero counts the first time a key is seen.
        Conteggio& c = mappa[k];
        ++c.righe;
        if (vuote) ++c.confermate;
    }
    altra.close();

    // The reported side, streamed.
    progress_->setStatus(QStringLiteral("Comparazione in corso"));
    // One vector of values is reused for every reported row.
    std::vector<fb::Value> valori(size_t(riportata.fieldCount()));
    n = 0;
    for (riportata.execute(); !riportata.eof(); riportata.next()) {
        if (++n % kPasso == 0 && progress_->stopRequested()) return Esito::Interrotta;
        k.clear();
        bool valida = true;
        for (size_t i = 0; i < posCampi.size() && valida; ++i)
            valida = chiave(riportata.field(posCampi[i]), dest[i], k);
        // Example with confirmation fields: a key found on 3 rows, 2 of them with NULL
        // confirmation fields, gives volte 2. If none of the 3 qualifies, volte is 0 and the row
        // is skipped. A key that is not found, or a NULL among the row's own comparison fields,
        // leaves volte at 1.
        qint64 volte = 1;
        if (valida) {
            const auto it = mappa.find(k);
            if (it != mappa.end())
                volte = posConferma.empty() ? it->second.righe : it->second.confermate;
        }
        if (volte == 0) continue;
        for (size_t i = 0; i < valori.size(); ++i) valori[i] = riportata.field(int(i)).value();
        // righe_ counts repetitions. It is added before uscita, so a row the caller refuses is
        // still counted.
        righe_ += volte;
        if (!uscita(valori, volte)) return Esito::Interrotta;
    }
    return Esito::Completata;
}

}  // namespace qg
