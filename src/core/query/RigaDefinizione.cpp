/*
 * Implements the row tests and name splitting declared for definition rows, plus building a first
 * definition and picking the next join alias. The kind comes from Mostra alone, while the split
 * between main and joined fields rests on Nome's shape: a '.' in second position marks an
 * alias-qualified field.
 */
#include "core/query/RigaDefinizione.h"

#include <QStringList>

namespace qg {

bool RigaDefinizione::eCampo() const { return Mostra == TipoRiga::Nascosto || eMostrato(); }

bool RigaDefinizione::eMostrato() const {
    return Mostra == TipoRiga::Mostrato || Mostra == TipoRiga::MostratoBis ||
           Mostra == TipoRiga::MostratoUnione;
}

bool RigaDefinizione::eJoin() const {
    return Mostra == TipoRiga::JoinSinistro || Mostra == TipoRiga::JoinDestro;
}

bool RigaDefinizione::eCampoCollegato() const { return Nome.size() > 1 && Nome[1] == u'.'; }

QString RigaDefinizione::campoQualificato() const {
    return eCampoCollegato() ? Nome : kAliasPrincipale + u'.' + Nome;
}

QString RigaDefinizione::alias() const {
    return eCampoCollegato() ? Nome.left(1) : kAliasPrincipale;
}

QString RigaDefinizione::tabellaJoin() const {
    const qsizetype p = Nome.indexOf(QStringLiteral(" = "));
    // With " = " present the table is what precedes it: "ORDINI = B" gives "ORDINI". Without it
    // the last four characters are dropped, and a Nome shorter than four gives an empty name.
    return (p >= 0 ? Nome.left(p) : Nome.left(qMax<qsizetype>(0, Nome.size() - 4))).trimmed();
}

// "ORDINI = B" ends in " B", which trims to "B".
QString RigaDefinizione::aliasJoin() const { return Nome.right(2).trimmed(); }

bool RigaDefinizione::eQueryCollegata() const {
    return eJoin() && tabellaJoin() == kTabellaQueryCollegata;
}

QString RigaDefinizione::tabellaDaCollegare() const {
    return eQueryCollegata() ? Condizione.left(4) : tabellaJoin();
}

Definizione DefinizioneIniziale(const QStringList& campi) {
    Definizione def;
    def.reserve(size_t(campi.size()));
    int n = 0;
    // Pre-increment numbers the first row 1; every row starts shown with an empty condition.
    for (const QString& c : campi) def.push_back({++n, c, TipoRiga::Mostrato, {}});
    return def;
}

QString ProssimoAlias(const Definizione& def) {
    if (def.empty() || !def.back().eCampoCollegato()) return QStringLiteral("A");
    // The next Unicode character after the last row's first one: a last Nome "B.CODICE" gives "C".
    return QString(QChar(def.back().Nome[0].unicode() + 1));
}

}  // namespace qg
