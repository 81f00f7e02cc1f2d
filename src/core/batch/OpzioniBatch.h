#pragma once
// The options of one querygen-batch command, as parsed from its command line.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qg {

struct OpzioniBatch {
    QMap<QString, QString> valori;  // "--db" -> value (the first, for a repeatable option)
    QMap<QString, QStringList> ripetute;  // a repeatable option -> every value, in order
    QSet<QString> flag;             // "--show-sql", "--si", "--no"
    QStringList posizionali;
    QString valore(const QString& nome) const { return valori.value(nome); }
    bool ha(const QString& nome) const { return valori.contains(nome) || flag.contains(nome); }
};

}  // namespace qg
