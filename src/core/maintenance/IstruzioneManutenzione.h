#pragma once
// One maintenance instruction as its table holds it, and one chain row.
#include <QDate>
#include <QString>

namespace qg {

struct IstruzioneManutenzione {
    int codice = 0;
    QString tabella;
    QDate data;  // DATACREAZIONEISTRUZIONE, invalid for NULL
    QString tipo;
    QString sql;
    QString commento;
    QString verifica;
};

struct Concatenamento {
    int istruzione = 0;
    int concatenata = 0;
    bool operator==(const Concatenamento&) const = default;
};

}  // namespace qg
