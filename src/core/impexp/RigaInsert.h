#pragma once
// One line of an SQL dump read as data, never run as SQL: it must be exactly
//   INSERT INTO <table> VALUES(<literal>, ...);
// where the table is a plain or a double-quoted name and each literal is a quoted
// text, NULL, a number or x'...' (blanks allowed between the parts, keywords in any
// case). Anything else (a second statement, a comment, text after ");") makes the
// line invalid.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "core/impexp/TestoDump.h"

namespace qg {

struct LetteraleDump {
    enum class Tipo { Null, Testo, Numero, Binario };
    Tipo tipo = Tipo::Null;
    // Testo: the text in CP1252, unescaped; Numero: its digits as written; Binario: the
    // bytes.
    QByteArray byte;
};

class RigaInsert {
public:
    static const QString kRigaNonValida;

    // Reads `riga` (without its line end) into this object; false, with the reason in
    // `motivo`, when it is not a well-formed INSERT line.
    bool leggi(QByteArrayView riga, FormatoDump formato, QString* motivo = nullptr);

    // The table as written (a quoted name with its quotes), to tell lines of the same
    // table apart cheaply.
    const QByteArray& tabellaScritta() const noexcept { return tabellaScritta_; }
    // The table's name as the catalogue holds it: a plain name in upper case, a quoted
    // one as it is.
    QString tabella() const;
    const std::vector<LetteraleDump>& valori() const noexcept { return valori_; }

private:
    QByteArray tabellaScritta_;
    std::vector<LetteraleDump> valori_;
};

}  // namespace qg
