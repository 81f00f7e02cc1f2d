#pragma once
// The small expression language of the recalculations of a Paradox table
// ("RicalcolaCampoPX=Campo;(Formula);(Filtro)"): numbers, 'texts', NULL, TRUE,
// FALSE, field names (plain or "quoted"), + - * / and unary minus, parentheses,
// = <> != < <= > >=, AND, OR, NOT, IS [NOT] NULL. Comparisons and logic follow
// SQL: a NULL operand gives NULL, and a filter holds only when it is TRUE. A
// number compared with a text compares with the text read as a number (so that
// Sconto='30' holds for the number 30); texts compare exactly.
//
// A formula is parsed once and evaluated row by row; a text that is none of
// these forms, an unknown field, a type mismatch or a division by zero is an
// ErroreEspressione.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace qg {

class ErroreEspressione : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value: NULL, a number, a text or a truth value.
struct ValoreRicalcolo {
    std::variant<std::monostate, double, QString, bool> v;

    bool nullo() const { return v.index() == 0; }
    static ValoreRicalcolo numero(double x) { return {x}; }
    static ValoreRicalcolo testo(const QString& s) { return {s}; }
    static ValoreRicalcolo logico(bool b) { return {b}; }
};

class EspressioneRicalcolo {
public:
    // A field's value by name (case ignored by the caller); nothing when the
    // row has no such field.
    using Campi = std::function<std::optional<ValoreRicalcolo>(const QString& nome)>;

    // Throws ErroreEspressione when the text is no expression.
    explicit EspressioneRicalcolo(const QString& testo);
    ~EspressioneRicalcolo();
    EspressioneRicalcolo(EspressioneRicalcolo&&) noexcept;
    EspressioneRicalcolo& operator=(EspressioneRicalcolo&&) noexcept;

    ValoreRicalcolo valuta(const Campi& campi) const;
    // A filter: true only when the value is TRUE.
    bool vale(const Campi& campi) const;

    struct Nodo;

private:
    std::unique_ptr<Nodo> radice_;
};

}  // namespace qg
