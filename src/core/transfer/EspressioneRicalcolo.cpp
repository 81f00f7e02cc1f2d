/*
 * Turns an expression text into a tree once and evaluates that tree against a row's fields as
 * often as needed. The text first becomes a vector of symbols closed by a Fine sentinel.
 * Analizzatore then descends through one method per precedence level (OR, AND, NOT, comparison, +
 * -, * /, unary, primary), each advancing a shared index. valuta walks the Nodo tree recursively
 * with SQL-style NULL handling, and vale reduces its result to a filter's yes or no.
 */
#include "core/transfer/EspressioneRicalcolo.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace qg {

// Which fields matter depends on tipo. `a` is the only operand of Meno, Non and ENullo, while `a`
// and `b` are the two sides of Binario. A Costante whose valore was never set is the NULL value.
struct EspressioneRicalcolo::Nodo {
    enum class Tipo { Costante, Campo, Meno, Non, Binario, ENullo };
    Tipo tipo = Tipo::Costante;
    ValoreRicalcolo valore;  // Costante
    QString nome;            // Campo; the operator of Binario
    bool negato = false;     // ENullo: IS NOT NULL
    std::unique_ptr<Nodo> a, b;
};

namespace {

using Nodo = EspressioneRicalcolo::Nodo;
using NodoP = std::unique_ptr<Nodo>;

// For a Numero symbol, testo keeps the digits exactly as written.
struct Simbolo {
    enum class Tipo { Fine, Numero, Testo, Nome, Operatore };
    Tipo tipo = Tipo::Fine;
    QString testo;   // the name upper-cased for words; the operator; the text
    QString nome;    // a name as written
    bool citato = false;  // "quoted name": never a keyword
    double numero = 0;
};

// The Fine symbol pushed at the end lets the parser read the current symbol without a bounds
// check, because no parsing method moves past Fine.
std::vector<Simbolo> simboli(const QString& s) {
    std::vector<Simbolo> out;
    int i = 0;
    const int n = int(s.size());
    auto errore = [&](const QString& cosa) { throw ErroreEspressione((cosa + u' ' + s).toStdString()); };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.')) ++j;
            bool ok = false;
            Simbolo t{Simbolo::Tipo::Numero, s.mid(i, j - i)};
            t.numero = t.testo.toDouble(&ok);
            if (!ok) errore(QStringLiteral("Numero non valido:"));
            out.push_back(t);
            i = j;
        } else if (c == u'\'') {
            QString t;
            int j = i + 1;
            for (;; ++j) {
                if (j >= n) errore(QStringLiteral("Apice non chiuso:"));
                if (s[j] == u'\'') {
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        t += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                t += s[j];
            }
            out.push_back({Simbolo::Tipo::Testo, t});
            i = j + 1;
        } else if (c == u'"') {
            // A quoted name runs to the next double quote with no escape. Marking it citato makes
            // "AND" a field name instead of a keyword.
            const int j = s.indexOf(u'"', i + 1);
            if (j < 0) errore(QStringLiteral("Virgolette non chiuse:"));
            Simbolo t{Simbolo::Tipo::Nome, s.mid(i + 1, j - i - 1).toUpper(), s.mid(i + 1, j - i - 1), true};
            out.push_back(t);
            i = j + 1;
        } else if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_')) ++j;
            out.push_back({Simbolo::Tipo::Nome, s.mid(i, j - i).toUpper(), s.mid(i, j - i)});
            i = j;
        } else {
            // Two-character operators are tried first, so "<=" is not read as "<" followed by "=".
            // "!=" is stored as "<>" so the parser only ever sees one spelling.
            static const QStringList doppi{QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                           QStringLiteral(">=")};
            const QString due = s.mid(i, 2);
            if (doppi.contains(due)) {
                out.push_back({Simbolo::Tipo::Operatore, due == QLatin1String("!=") ? QStringLiteral("<>") : due});
                i += 2;
            } else if (QStringLiteral("+-*/()=<>").contains(c)) {
                out.push_back({Simbolo::Tipo::Operatore, QString(c)});
                ++i;
            } else {
                errore(QStringLiteral("Carattere inatteso:"));
            }
        }
    }
    out.push_back({});
    return out;
}

// Each level calls the next, tighter-binding level. So NOT a = b parses as NOT (a = b), and a + b
// * c parses as a + (b * c).
class Analizzatore {
public:
    explicit Analizzatore(const QString& testo) : testo_(testo), s_(simboli(testo)) {}

    // Any symbol left over is an error. For example, the second "=" in a = b = c fails here
    // because confronto takes at most one comparison.
    NodoP tutto() {
        NodoP n = o();
        if (corrente().tipo != Simbolo::Tipo::Fine) errore();
        return n;
    }

private:
    const Simbolo& corrente() const { return s_[k_]; }
    // Keywords match only unquoted names, and the comparison uses the upper-cased text, so "and"
    // and "And" both work.
    bool parola(const char* w) const {
        return corrente().tipo == Simbolo::Tipo::Nome && !corrente().citato && corrente().testo == QLatin1String(w);
    }
    bool operatore(const char* op) const {
        return corrente().tipo == Simbolo::Tipo::Operatore && corrente().testo == QLatin1String(op);
    }
    [[noreturn]] void errore() const {
        throw ErroreEspressione(("Espressione non valida: " + testo_).toStdString());
    }
    static NodoP binario(const QString& op, NodoP a, NodoP b) {
        auto n = std::make_unique<Nodo>();
        n->tipo = Nodo::Tipo::Binario;
        n->nome = op;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    // The loop builds left-leaning chains, so a OR b OR c becomes (a OR b) OR c.
    NodoP o() {
        NodoP n = e();
        while (parola("OR")) {
            ++k_;
            n = binario(QStringLiteral("OR"), std::move(n), e());
        }
        return n;
    }
    NodoP e() {
        NodoP n = non();
        while (parola("AND")) {
            ++k_;
            n = binario(QStringLiteral("AND"), std::move(n), non());
        }
        return n;
    }
    NodoP non() {
        if (parola("NOT")) {
            ++k_;
            auto n = std::make_unique<Nodo>();
            n->tipo = Nodo::Tipo::Non;
            n->a = non();
            return n;
        }
        return confronto();
    }
    NodoP confronto() {
        NodoP n = somma();
        // "<" can never swallow part of "<=", because the tokenizer already made "<=" a single
        // symbol.
        for (const char* op : {"=", "<>", "<", "<=", ">", ">="})
            if (operatore(op)) {
                ++k_;
                return binario(QString::fromLatin1(op), std::move(n), somma());
            }
        // IS [NOT] NULL applies to the sum that has just been parsed.
        if (parola("IS")) {
            ++k_;
            auto r = std::make_unique<Nodo>();
            r->tipo = Nodo::Tipo::ENullo;
            if (parola("NOT")) {
                r->negato = true;
                ++k_;
            }
            if (!parola("NULL")) errore();
            ++k_;
            r->a = std::move(n);
            return r;
        }
        return n;
    }
    NodoP somma() {
        NodoP n = prodotto();
        while (operatore("+") || operatore("-")) {
            const QString op = corrente().testo;
            ++k_;
            n = binario(op, std::move(n), prodotto());
        }
        return n;
    }
    NodoP prodotto() {
        NodoP n = unario();
        while (operatore("*") || operatore("/")) {
            const QString op = corrente().testo;
            ++k_;
            n = binario(op, std::move(n), unario());
        }
        return n;
    }
    // A unary plus is simply dropped. Minus signs nest, so "--3" becomes Meno(Meno(3)).
    NodoP unario() {
        if (operatore("+")) {
            ++k_;
            return unario();
        }
        if (operatore("-")) {
            ++k_;
            auto n = std::make_unique<Nodo>();
            n->tipo = Nodo::Tipo::Meno;
            n->a = unario();
            return n;
        }
        return primario();
    }
    // Every branch leaves k_ on the last symbol it used, and the single ++k_ at the end steps past
    // it. For a parenthesis, that last symbol is the ")" just checked.
    NodoP primario() {
        const Simbolo t = corrente();
        auto n = std::make_unique<Nodo>();
        switch (t.tipo) {
            case Simbolo::Tipo::Numero: n->valore = ValoreRicalcolo::numero(t.numero); break;
            case Simbolo::Tipo::Testo: n->valore = ValoreRicalcolo::testo(t.testo); break;
            case Simbolo::Tipo::Nome:
                // An unquoted NULL leaves the node a Costante with an empty valore, which is the
                // NULL value.
                if (!t.citato && t.testo == QLatin1String("NULL")) {
                } else if (!t.citato && (t.testo == QLatin1String("TRUE") || t.testo == QLatin1String("FALSE"))) {
                    n->valore = ValoreRicalcolo::logico(t.testo == QLatin1String("TRUE"));
                } else if (!t.citato && (t.testo == QLatin1String("AND") || t.testo == QLatin1String("OR") ||
                                         t.testo == QLatin1String("NOT") || t.testo == QLatin1String("IS"))) {
                    // A bare keyword where an operand should stand is an error, as in "a AND OR
                    // b".
                    errore();
                } else {
                    n->tipo = Nodo::Tipo::Campo;
                    n->nome = t.nome;
                }
                break;
            case Simbolo::Tipo::Operatore:
                if (t.testo != QLatin1String("(")) errore();
                ++k_;
                n = o();
                if (!operatore(")")) errore();
                break;
            // errore never returns, so the Fine sentinel is never stepped past.
            case Simbolo::Tipo::Fine: errore();
        }
        ++k_;
        return n;
    }

    QString testo_;
    std::vector<Simbolo> s_;
    size_t k_ = 0;
};

// The number a value stands for: numbers, and texts that read as one.
std::optional<double> comeNumero(const ValoreRicalcolo& x) {
    // A text such as " 12 " reads as 12 after trimming. A text that does not read as a number, a
    // truth value or NULL gives nothing.
    if (const double* d = std::get_if<double>(&x.v)) return *d;
    if (const QString* s = std::get_if<QString>(&x.v)) {
        bool ok = false;
        const double d = s->trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

// NULL, or a truth value; anything else cannot take part in AND, OR, NOT.
std::optional<bool> comeLogico(const ValoreRicalcolo& x) {
    // Numbers and texts are not truth values and throw here.
    if (x.nullo()) return std::nullopt;
    if (const bool* b = std::get_if<bool>(&x.v)) return *b;
    throw ErroreEspressione("Valore non logico in una condizione");
}

// Only trailing spaces are removed, so 'AB ' equals 'AB' but ' AB' does not.
QString senzaCoda(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

ValoreRicalcolo valuta(const Nodo& n, const EspressioneRicalcolo::Campi& campi) {
    using T = Nodo::Tipo;
    switch (n.tipo) {
        case T::Costante: return n.valore;
        case T::Campo: {
            // An unknown field is an error, while a known field whose value is NULL flows on as
            // NULL.
            auto v = campi(n.nome);
            if (!v) throw ErroreEspressione(("Campo inesistente: " + n.nome).toStdString());
            return *v;
        }
        case T::Meno: {
            const ValoreRicalcolo a = valuta(*n.a, campi);
            // NULL stays NULL, and a numeric text such as '5' becomes -5.
            if (a.nullo()) return a;
            const auto x = comeNumero(a);
            if (!x) throw ErroreEspressione("Valore non numerico");
            return ValoreRicalcolo::numero(-*x);
        }
        case T::Non: {
            const auto a = comeLogico(valuta(*n.a, campi));
            return a ? ValoreRicalcolo::logico(!*a) : ValoreRicalcolo{};
        }
        // The result is true when the operand's nullness differs from negato. A NULL operand with
        // IS NULL gives TRUE; with IS NOT NULL it gives FALSE.
        case T::ENullo: return ValoreRicalcolo::logico(valuta(*n.a, campi).nullo() != n.negato);
        case T::Binario: break;
    }
    const QString& op = n.nome;
    // `e` is what both sides must be for the result to equal it: TRUE for AND, FALSE for OR. A
    // side holding the opposite value decides the result at once, so in FALSE AND x the right side
    // is never evaluated. Traced for AND: NULL AND FALSE gives FALSE, NULL AND TRUE gives NULL,
    // TRUE AND TRUE gives TRUE.
    if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
        const bool e = op == QLatin1String("AND");
        const auto a = comeLogico(valuta(*n.a, campi));
        if (a && *a != e) return ValoreRicalcolo::logico(!e);  // FALSE AND x, TRUE OR x
        const auto b = comeLogico(valuta(*n.b, campi));
        if (b && *b != e) return ValoreRicalcolo::logico(!e);
        if (!a || !b) return {};
        return ValoreRicalcolo::logico(e);
    }
    // Both sides are evaluated before any type check, and any NULL returns NULL, so NULL + 'x' is
    // NULL rather than an error.
    const ValoreRicalcolo a = valuta(*n.a, campi);
    const ValoreRicalcolo b = valuta(*n.b, campi);
    if (a.nullo() || b.nullo()) return {};
    // Numeric texts take part in arithmetic, so '3' + 2 gives 5.
    if (op.size() == 1 && QStringLiteral("+-*/").contains(op)) {
        const auto x = comeNumero(a), y = comeNumero(b);
        if (!x || !y) throw ErroreEspressione("Valore non numerico in un calcolo");
        if (op == u'+') return ValoreRicalcolo::numero(*x + *y);
        if (op == u'-') return ValoreRicalcolo::numero(*x - *y);
        if (op == u'*') return ValoreRicalcolo::numero(*x * *y);
        if (*y == 0) throw ErroreEspressione("Divisione per zero");
        return ValoreRicalcolo::numero(*x / *y);
    }
    // A comparison: by number when either side is a number, else by text or truth value.
    int c = 0;
    // c is -1, 0 or 1 for numbers. For two texts it is the sign of a case-sensitive compare after
    // trailing spaces are removed. For truth values, FALSE ranks below TRUE.
    if (std::holds_alternative<double>(a.v) || std::holds_alternative<double>(b.v)) {
        const auto x = comeNumero(a), y = comeNumero(b);
        if (!x || !y) throw ErroreEspressione("Confronto tra un numero e un testo non numerico");
        c = *x < *y ? -1 : (*x > *y ? 1 : 0);
    } else if (std::holds_alternative<QString>(a.v) && std::holds_alternative<QString>(b.v)) {
        c = senzaCoda(std::get<QString>(a.v)).compare(senzaCoda(std::get<QString>(b.v)));
    } else if (std::holds_alternative<bool>(a.v) && std::holds_alternative<bool>(b.v)) {
        c = int(std::get<bool>(a.v)) - int(std::get<bool>(b.v));
    } else {
        throw ErroreEspressione("Confronto tra valori di tipo diverso");
    }
    // The final else stands for ">=", the only operator the parser can still have produced at this
    // point.
    bool r = false;
    if (op == u'=') r = c == 0;
    else if (op == QLatin1String("<>")) r = c != 0;
    else if (op == u'<') r = c < 0;
    else if (op == QLatin1String("<=")) r = c <= 0;
    else if (op == u'>') r = c > 0;
    else r = c >= 0;
    return ValoreRicalcolo::logico(r);
}

}  // namespace

// Parsing happens at construction, so a malformed text fails before any row is evaluated.
EspressioneRicalcolo::EspressioneRicalcolo(const QString& testo) : radice_(Analizzatore(testo).tutto()) {}
// The destructor and moves are defined here, where Nodo is complete, because unique_ptr needs the
// complete type to delete it.
EspressioneRicalcolo::~EspressioneRicalcolo() = default;
EspressioneRicalcolo::EspressioneRicalcolo(EspressioneRicalcolo&&) noexcept = default;
EspressioneRicalcolo& EspressioneRicalcolo::operator=(EspressioneRicalcolo&&) noexcept = default;

ValoreRicalcolo EspressioneRicalcolo::valuta(const Campi& campi) const { return qg::valuta(*radice_, campi); }

// A NULL result means the filter does not hold. A number or text result throws instead of being
// read as true or false.
bool EspressioneRicalcolo::vale(const Campi& campi) const {
    const ValoreRicalcolo r = valuta(campi);
    if (r.nullo()) return false;
    if (const bool* b = std::get_if<bool>(&r.v)) return *b;
    throw ErroreEspressione("Il filtro non è una condizione");
}

}  // namespace qg
