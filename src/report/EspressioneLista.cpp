/*
 * Compiles a list expression into a tree of shared, immutable nodes and evaluates it. Parser is a
 * recursive descent over the text: confronto takes at most one comparison of two sums, somma
 * chains + and - from left to right, unario takes a leading minus, and primario reads brackets,
 * quoted text, numbers, names and calls. Parsing goes on after an error, but only the first
 * message is kept. Evaluation gives a double or a text: names come from the caller's resolver,
 * page() from the page number, and comparisons give 1 or 0.
 */
#include "report/EspressioneLista.h"

#include <cmath>
#include <vector>

#include "core/common/Formats.h"

namespace qg {

// Numero holds numero; Testo, Nome and Funzione hold testo; Binario holds its operator in testo
// and two children; Meno holds one child; Funzione holds its arguments.
struct EspressioneLista::Nodo {
    enum class Tipo { Numero, Testo, Nome, Funzione, Binario, Meno };
    Tipo tipo = Tipo::Numero;
    double numero = 0;
    QString testo;  // text, name, function name or operator
    std::vector<std::shared_ptr<const Nodo>> figli;
};

namespace {

using Nodo = EspressioneLista::Nodo;
using NodoPtr = std::shared_ptr<const Nodo>;

const QChar kVirgoletta(0x00A8);  // "¨", the text quote of the projects

// Function names match with case ignored.
bool funzioneNota(const QString& nome) {
    const QString n = nome.toLower();
    return n == u"fstr$" || n == u"str$" || n == u"page";
}

class Parser {
public:
    explicit Parser(const QString& t) : t_(t) {}

    // After the top-level comparison, any non-blank text left over is an error, such as the second
    // = in a=b=c.
    NodoPtr analizza(QString& errore) {
        NodoPtr n = confronto();
        spazi();
        if (errore_.isEmpty() && i_ < t_.size())
            errore_ =
                QStringLiteral("carattere inatteso '%1' in posizione %2").arg(t_[i_]).arg(i_ + 1);
        errore = errore_;
        return n;
    }

private:
    void spazi() {
        while (i_ < t_.size() && t_[i_].isSpace()) ++i_;
    }
    // Skips blanks, then consumes s only when the text continues with it.
    bool prendi(QStringView s) {
        spazi();
        if (QStringView(t_).mid(i_).startsWith(s)) {
            i_ += s.size();
            return true;
        }
        return false;
    }
    NodoPtr binario(const QString& op, NodoPtr a, NodoPtr b) {
        auto n = std::make_shared<Nodo>();
        n->tipo = Nodo::Tipo::Binario;
        n->testo = op;
        n->figli = {std::move(a), std::move(b)};
        return n;
    }
    NodoPtr confronto() {
        NodoPtr a = somma();
        // Two-character operators are tried before their one-character prefixes, so <= is not read
        // as < followed by a stray =.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"})
            if (const QString o = QString::fromLatin1(op); prendi(o)) return binario(o, a, somma());
        return a;
    }
    // Left-associative: 10-3-2 becomes (10-3)-2, which is 5. The loop stops at the first error.
    NodoPtr somma() {
        NodoPtr a = unario();
        while (errore_.isEmpty()) {
            if (prendi(u"+"))
                a = binario(QStringLiteral("+"), a, unario());
            else if (prendi(u"-"))
                a = binario(QStringLiteral("-"), a, unario());
            else
                break;
        }
        return a;
    }
    // The minus binds tighter than + and -, so -2+3 is (-2)+3, which is 1. Its operand is a
    // primario, so a doubled minus reaches primario's unexpected-character error.
    NodoPtr unario() {
        if (prendi(u"-")) {
            auto n = std::make_shared<Nodo>();
            n->tipo = Nodo::Tipo::Meno;
            n->figli = {primario()};
            return n;
        }
        return primario();
    }
    NodoPtr primario() {
        // On error an empty node (the number 0) is returned, and i_ is moved to the end so that
        // callers find nothing more to take.
        auto n = std::make_shared<Nodo>();
        spazi();
        if (i_ >= t_.size()) {
            if (errore_.isEmpty()) errore_ = QStringLiteral("espressione incompleta");
            return n;
        }
        const QChar c = t_[i_];
        if (c == u'(') {
            ++i_;
            NodoPtr dentro = confronto();
            if (!prendi(u")") && errore_.isEmpty()) errore_ = QStringLiteral("manca ')'");
            return dentro;
        }
        // Text runs to the next occurrence of the same quote character, with no escape; any of the
        // three quotes may open it, but only its own kind closes it.
        if (c == kVirgoletta || c == u'"' || c == u'\'') {
            const qsizetype fine = t_.indexOf(c, i_ + 1);
            if (fine < 0) {
                if (errore_.isEmpty()) errore_ = QStringLiteral("testo non chiuso");
                i_ = t_.size();
                return n;
            }
            n->tipo = Nodo::Tipo::Testo;
            n->testo = t_.mid(i_ + 1, fine - i_ - 1);
            i_ = fine + 1;
            return n;
        }
        // Digits and dots are taken together; a run that is no number, such as 1.2.3, converts to
        // 0 with no error.
        if (c.isDigit()) {
            const qsizetype inizio = i_;
            while (i_ < t_.size() && (t_[i_].isDigit() || t_[i_] == u'.')) ++i_;
            n->tipo = Nodo::Tipo::Numero;
            n->numero = t_.mid(inizio, i_ - inizio).toDouble();
            return n;
        }
        // A name may contain dots, $ and @, so fstr$ and a dotted name like T.CAMPO are single
        // tokens; a following ( makes it a call.
        if (c.isLetter() || c == u'_' || c == u'@') {
            const qsizetype inizio = i_;
            while (i_ < t_.size() && (t_[i_].isLetterOrNumber() || t_[i_] == u'_' ||
                                      t_[i_] == u'.' || t_[i_] == u'$' || t_[i_] == u'@'))
                ++i_;
            n->testo = t_.mid(inizio, i_ - inizio);
            if (prendi(u"(")) {
                n->tipo = Nodo::Tipo::Funzione;
                // An unknown function sets the error, but its arguments are still parsed.
                if (!funzioneNota(n->testo) && errore_.isEmpty())
                    errore_ = QStringLiteral("funzione sconosciuta %1").arg(n->testo);
                // A ) right after the ( gives a call with no arguments.
                if (!prendi(u")")) {
                    do {
                        n->figli.push_back(confronto());
                    } while (errore_.isEmpty() && prendi(u","));
                    if (!prendi(u")") && errore_.isEmpty()) errore_ = QStringLiteral("manca ')'");
                }
            } else {
                n->tipo = Nodo::Tipo::Nome;
            }
            return n;
        }
        if (errore_.isEmpty())
            errore_ = QStringLiteral("carattere inatteso '%1' in posizione %2").arg(c).arg(i_ + 1);
        i_ = t_.size();
        return n;
    }

    // This is a reference, so the parser must not outlive the text it was given.
    const QString& t_;
    qsizetype i_ = 0;
    QString errore_;
};

// Doubles pass through. Anything else is converted from its trimmed text, and a text that is no
// number counts as 0: " 12 " gives 12, "abc" gives 0.
double comeNumero(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// Every value that is not a double counts as text, including an integer that a resolver returns.
bool eTesto(const QVariant& v) { return v.typeId() != QMetaType::Double; }

QString comeTesto(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) return Formats::formatNumber(v.toDouble(), -1);
    return v.toString();
}

QVariant valutaNodo(const Nodo& n, const EspressioneLista::Risolutore& r, int pagina) {
    switch (n.tipo) {
        case Nodo::Tipo::Numero:
            return n.numero;
        case Nodo::Tipo::Testo:
            return n.testo;
        case Nodo::Tipo::Nome: {
            // A name the resolver does not know, or any name when there is no resolver, evaluates
            // to empty text.
            QVariant v = r ? r(n.testo) : QVariant();
            return v.isValid() ? v : QVariant(QString());
        }
        case Nodo::Tipo::Meno:
            return -comeNumero(valutaNodo(*n.figli[0], r, pagina));
        case Nodo::Tipo::Binario: {
            const QVariant a = valutaNodo(*n.figli[0], r, pagina);
            const QVariant b = valutaNodo(*n.figli[1], r, pagina);
            const QString& op = n.testo;
            if (op == u"+") {
                // + joins the two as text when either side is text; only two doubles are added.
                if (eTesto(a) || eTesto(b)) return comeTesto(a) + comeTesto(b);
                return a.toDouble() + b.toDouble();
            }
            // - always subtracts and converts text first: "5" - 2 gives 3.
            if (op == u"-") return comeNumero(a) - comeNumero(b);
            int cmp;
            // A text operand makes the comparison textual and case-sensitive, so 10 against "9"
            // compares their texts.
            if (eTesto(a) || eTesto(b)) {
                cmp = QString::compare(comeTesto(a), comeTesto(b));
            } else {
                const double x = a.toDouble(), y = b.toDouble();
                cmp = x < y ? -1 : (x > y ? 1 : 0);
            }
            bool esito = false;
            if (op == u"=")
                esito = cmp == 0;
            else if (op == u"<>")
                esito = cmp != 0;
            else if (op == u"<")
                esito = cmp < 0;
            else if (op == u">")
                esito = cmp > 0;
            else if (op == u"<=")
                esito = cmp <= 0;
            else if (op == u">=")
                esito = cmp >= 0;
            // Comparisons yield 1 or 0 as numbers, which valutaCondizione reads as true or false.
            return esito ? 1.0 : 0.0;
        }
        case Nodo::Tipo::Funzione: {
            const QString f = n.testo.toLower();
            std::vector<QVariant> a;
            // Arguments are evaluated before the function is chosen.
            for (const auto& c : n.figli) a.push_back(valutaNodo(*c, r, pagina));
            if (f == u"page") return double(pagina);
            if (f == u"fstr$") {
                if (a.empty()) return QString();
                // A blank text argument gives empty text instead of a formatted 0.
                if (eTesto(a[0]) && a[0].toString().trimmed().isEmpty()) return QString();
                return EspressioneLista::formatoFstr(comeNumero(a[0]),
                                                     a.size() > 1 ? comeTesto(a[1]) : QString());
            }
            if (f == u"str$") {
                if (a.empty()) return QString();
                // A missing width or decimals count defaults to 0. rightJustified pads on the left
                // up to the width and keeps a longer text whole.
                const int larghezza = a.size() > 1 ? int(comeNumero(a[1])) : 0;
                const int decimali = a.size() > 2 ? int(comeNumero(a[2])) : 0;
                return Formats::formatNumber(comeNumero(a[0]), decimali)
                    .rightJustified(larghezza, u' ');
            }
            // Any other function name gives empty text.
            return QString();
        }
    }
    return QString();
}

// Collects every name in the tree, including those inside operands and call arguments, each only
// once.
void raccogliNomi(const Nodo& n, QSet<QString>& out) {
    if (n.tipo == Nodo::Tipo::Nome) out.insert(n.testo);
    for (const auto& c : n.figli) raccogliNomi(*c, out);
}

}  // namespace

EspressioneLista::EspressioneLista() = default;
EspressioneLista::~EspressioneLista() = default;
EspressioneLista::EspressioneLista(const EspressioneLista&) = default;
EspressioneLista& EspressioneLista::operator=(const EspressioneLista&) = default;

EspressioneLista EspressioneLista::compila(const QString& testo) {
    EspressioneLista e;
    e.testo_ = testo;
    // Blank text leaves no tree and no error: its value is empty text, and as a condition it is
    // true.
    if (testo.trimmed().isEmpty()) return e;
    Parser p(testo);
    e.radice_ = p.analizza(e.errore_);
    return e;
}

QSet<QString> EspressioneLista::nomi() const {
    QSet<QString> out;
    if (radice_) raccogliNomi(*radice_, out);
    return out;
}

QVariant EspressioneLista::valuta(const Risolutore& nomi, int pagina) const {
    // When there is no tree, or valid() rejects the expression, the value is empty text.
    if (!radice_ || !valid()) return QString();
    return valutaNodo(*radice_, nomi, pagina);
}

QString EspressioneLista::valutaTesto(const Risolutore& nomi, int pagina) const {
    return comeTesto(valuta(nomi, pagina));
}

bool EspressioneLista::valutaCondizione(const Risolutore& nomi, int pagina) const {
    // A condition with no tree passes. A text is true when non-empty, a number when not 0, so an
    // expression that valid() rejects gives empty text and is false.
    if (!radice_) return true;
    const QVariant v = valuta(nomi, pagina);
    if (eTesto(v)) return !v.toString().isEmpty();
    return v.toDouble() != 0;
}

// Decimals are the # signs after the first dot, grouping is on when the figure has a comma, and
// the result is padded to the figure's length: "#,###.##" gives 2 decimals, grouping and a width
// of 8.
QString EspressioneLista::formatoFstr(double valore, const QString& figura) {
    const qsizetype punto = figura.indexOf(u'.');
    const int decimali = punto < 0 ? 0 : int(figura.mid(punto + 1).count(u'#'));
    const bool migliaia = figura.contains(u',');
    return Formats::formatNumber(valore, decimali, migliaia).rightJustified(figura.size(), u' ');
}

}  // namespace qg
