#pragma once
// The expressions of a list project: column contents, conditions and text objects.
// A small language: names of fields and variables (dotted, e.g. "Totale.IMPORTO"),
// numbers, texts between "¨" (character 168), '"' or "'", "+" (sum of numbers or
// joining of texts), "-", the comparisons = <> < > <= >=, parentheses and the
// functions Fstr$(number, picture, flags), Str$(number, width, decimals), Page().
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace qg {

class EspressioneLista {
public:
    // The value of a name: a double for numbers, a QString for texts; an invalid
    // QVariant for a name that is not defined.
    using Risolutore = std::function<QVariant(const QString& nome)>;

    EspressioneLista();
    ~EspressioneLista();
    EspressioneLista(const EspressioneLista&);
    EspressioneLista& operator=(const EspressioneLista&);

    // Parses; on a syntax error or an unknown function valid() is false and errore()
    // says where.
    static EspressioneLista compila(const QString& testo);

    bool valid() const { return errore_.isEmpty(); }
    QString errore() const { return errore_; }
    QString testo() const { return testo_; }
    // The names of fields and variables the expression reads.
    QSet<QString> nomi() const;

    QVariant valuta(const Risolutore& nomi, int pagina) const;
    QString valutaTesto(const Risolutore& nomi, int pagina) const;
    // For conditions: an empty expression is true; a text "" or a number 0 is false.
    bool valutaCondizione(const Risolutore& nomi, int pagina) const;

    // The picture of Fstr$ applied to a number: '-' and '&' digit places (a '&' always
    // printed), ',' a thousands separator, '.' the decimal point, '#' one decimal.
    // Written with the system's separators and right-aligned in the picture's width.
    static QString formatoFstr(double valore, const QString& figura);

    struct Nodo;

private:
    QString testo_;
    QString errore_;
    std::shared_ptr<const Nodo> radice_;
};

}  // namespace qg
