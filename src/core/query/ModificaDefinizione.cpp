/*
 * Edits a query definition in place and builds the condition texts that its dialogs store on rows.
 * Adding a table appends a join row "table = alias", its link rows and its shown fields through
 * accoda, which renumbers the rows and keeps a trailing next-query row last. Removal finds the
 * alias through aliasDaEliminare and drops the rows prefixed with it. Range and value conditions
 * turn typed input into literals by field kind, with numbers kept as digit strings. The formula,
 * cast and year/month helpers write the CALC and EXTRACT forms that CondizioneQuery reads back.
 */
#include "core/query/ModificaDefinizione.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/common/Formats.h"
#include "core/common/SqlText.h"
#include "core/session/CampoSQL.h"

namespace qg::ModificaDefinizione {

namespace {

// The row that opens the next chained query; accoda keeps it at the end.
bool eRigaSuccessiva(const RigaDefinizione& r) {
    return r.Mostra == TipoRiga::Catena && r.Nome == kQuerySuccessiva;
}

// A number typed with a decimal comma and thousands points ("1.234,5") or with a
// decimal point ("12.5"), kept as its digits so that no digit is lost on the way to
// the SQL literal (a BIGINT or NUMERIC(18,4) value does not fit a double).
struct NumeroDigitato {
    bool negativo = false;
    QString intero;    // without leading zeros ("0" for zero)
    QString frazione;  // without trailing zeros

    // For example, "1.234,50" was read as intero "1234" and frazione "5", so this writes 1234.5.
    QString sql() const {
        QString s = negativo ? QStringLiteral("-") : QString();
        s += intero;
        if (!frazione.isEmpty()) s += u'.' + frazione;
        return s;
    }
    // <0, 0, >0 as numbers.
    int confronta(const NumeroDigitato& o) const {
        if (negativo != o.negativo) return negativo ? -1 : 1;
        int c = 0;
        // Without leading zeros, a longer integer part is the larger number. Equal lengths compare
        // digit by digit. Fractions are padded with zeros to the same length, so 12.5 against
        // 12.45 compares "50" with "45" and gives 1.
        if (intero.size() != o.intero.size())
            c = intero.size() < o.intero.size() ? -1 : 1;
        else if (int i = intero.compare(o.intero); i != 0)
            c = i < 0 ? -1 : 1;
        else {
            const qsizetype n = std::max(frazione.size(), o.frazione.size());
            const int f = frazione.leftJustified(n, u'0').compare(o.frazione.leftJustified(n, u'0'));
            c = f < 0 ? -1 : (f > 0 ? 1 : 0);
        }
        return negativo ? -c : c;
    }
};

std::optional<NumeroDigitato> leggiNumero(const QString& testo) {
    // The Italian form is tried first, so "1.234" is read as 1234 with a thousands point. "12.5"
    // fails it, because a dot group needs three digits, and so it is read by the decimal-point
    // form. "12," gives an empty fraction.
    static const QRegularExpression italiano(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d*))?$"));
    static const QRegularExpression punto(QStringLiteral("^([+-]?)(\\d+)\\.(\\d+)$"));
    const QString t = testo.trimmed();
    QRegularExpressionMatch m = italiano.match(t);
    if (!m.hasMatch()) m = punto.match(t);
    if (!m.hasMatch()) return std::nullopt;
    NumeroDigitato n;
    n.intero = m.captured(2).remove(u'.');
    while (n.intero.size() > 1 && n.intero.startsWith(u'0')) n.intero.remove(0, 1);
    n.frazione = m.captured(3);
    while (n.frazione.endsWith(u'0')) n.frazione.chop(1);
    // A minus on zero is dropped, so -0 and 0 compare equal and write "0".
    n.negativo = m.captured(1) == QLatin1StringView("-") && (n.intero != u"0" || !n.frazione.isEmpty());
    return n;
}

QString testoCondizione(const QString& nome, const QString& operatore, const QString& valore) {
    return u'(' + nome + operatore + valore + u')';
}

}  // namespace

QStringList vociModalitaJoin() {
    return {QStringLiteral("Left"), QStringLiteral("Right (con buchi)"),
            QStringLiteral("Left (con condizioni prima)")};
}

QStringList tipiCast() {
    return {QStringLiteral("INTEGER"),       QStringLiteral("FLOAT"),
            QStringLiteral("DECIMAL(18,1)"), QStringLiteral("DECIMAL(18,2)"),
            QStringLiteral("DECIMAL(18,3)"), QStringLiteral("DECIMAL(18,4)"),
            QStringLiteral("DECIMAL(18,5)"), QStringLiteral("DECIMAL(18,6)"),
            QStringLiteral("DATE"),          QStringLiteral("TIME"),
            QStringLiteral("DATETIME")};
}

// No type, or any type not listed, is treated as text.
GenereCampo genere(std::optional<uint8_t> tipoCampo) {
    if (!tipoCampo) return GenereCampo::Testo;
    switch (*tipoCampo) {
    case TipoCampo::Date:
    case TipoCampo::Timestamp:
        return GenereCampo::Data;
    case TipoCampo::SmallInt:
    case TipoCampo::Integer:
    case TipoCampo::BigInt:
    case TipoCampo::Float:
    case TipoCampo::DoublePrecision:
    case TipoCampo::Decimal:
        return GenereCampo::Numero;
    default:
        return GenereCampo::Testo;
    }
}

// Takes the highest one-letter alias, upper-cased, from the "table = X" join rows and from the
// first letter of linked field rows, and returns the next letter. With A and C in use it returns
// "D"; with none it returns "A".
QString aliasNuovo(const Definizione& def) {
    char16_t massima = 0;
    for (const RigaDefinizione& r : def) {
        QString a;
        if (r.eJoin() && r.Nome.contains(QLatin1StringView(" = ")))
            a = r.aliasJoin();
        else if (r.eCampoCollegato())
            a = r.Nome.left(1);
        if (a.size() == 1 && a[0].isLetter()) massima = std::max(massima, a[0].toUpper().unicode());
    }
    return massima == 0 ? QStringLiteral("A") : QString(QChar(char16_t(massima + 1)));
}

void accoda(Definizione& def, const Definizione& righe) {
    const bool successivaInFondo = !def.empty() && eRigaSuccessiva(def.back());
    auto pos = successivaInFondo ? def.end() - 1 : def.end();
    const size_t da = size_t(pos - def.begin());
    def.insert(pos, righe.begin(), righe.end());
    // Numbering continues from the row before the insertion point, and the moved next-query row is
    // renumbered too. With rows 1..5, where 5 is the next-query row, adding three rows numbers
    // them 5, 6 and 7, and the next-query row becomes 8.
    int n = da > 0 ? def[da - 1].Numero : 0;
    for (size_t i = da; i < def.size(); ++i) def[i].Numero = ++n;
}

bool tabellaPresente(const Definizione& def, const QString& tabella) {
    return std::any_of(def.begin(), def.end(), [&](const RigaDefinizione& r) {
        // Only left-join rows are compared. The last four characters, " = X" for a one-letter
        // alias, are cut before the case-blind comparison.
        return r.Mostra == TipoRiga::JoinSinistro &&
               r.Nome.left(std::max<qsizetype>(0, r.Nome.size() - 4))
                       .compare(tabella.trimmed(), Qt::CaseInsensitive) == 0;
    });
}

QStringList campiQuery(const Definizione& def) {
    QStringList out;
    for (const RigaDefinizione& r : def)
        if (r.Mostra == TipoRiga::Nascosto || r.Mostra == TipoRiga::Mostrato) out << r.Nome;
    return out;
}

void commutaCollegamento(QList<Collegamento>& collegamenti, const Collegamento& c) {
    if (c.NomeCampo1.isEmpty() || c.NomeCampo2.isEmpty()) return;
    // Adding a link that is already present removes every copy of it instead. A link with a
    // missing field name is ignored.
    if (collegamenti.contains(c))
        collegamenti.removeAll(c);
    else
        collegamenti << c;
}

QString aggiungiTabella(Definizione& def, const QString& tabella,
                        const QList<Collegamento>& collegamenti, const QStringList& campiMarcati,
                        ModalitaJoin modalita) {
    // The checks run in order, and the first message is returned.
    if (tabella.trimmed().isEmpty()) return kScegliereTabella;
    if (collegamenti.isEmpty()) return kCreareCollegamento;
    if (campiMarcati.isEmpty()) return kScegliereCampo;
    if (tabellaPresente(def, tabella)) return kTabellaGiaPresente;
    const QString alias = aliasNuovo(def);
    Definizione righe;
    // Numero 0 is a placeholder that accoda overwrites. Condition "P" marks the conditions-first
    // left join.
    righe.push_back({0, tabella.trimmed() + QStringLiteral(" = ") + alias,
                     modalita == ModalitaJoin::Right ? TipoRiga::JoinDestro : TipoRiga::JoinSinistro,
                     modalita == ModalitaJoin::LeftCondizioniPrima ? QStringLiteral("P") : QString()});
    for (const Collegamento& c : collegamenti)
        righe.push_back({0, alias + u'.' + c.NomeCampo2, TipoRiga::Collegamento, c.NomeCampo1});
    for (const QString& campo : campiMarcati)
        righe.push_back({0, alias + u'.' + campo, TipoRiga::Mostrato, {}});
    accoda(def, righe);
    return {};
}

QStringList tabelleEliminabili(const Definizione& def) {
    QStringList out;
    for (const RigaDefinizione& r : def)
        if (r.eJoin() && r.Nome.contains(QLatin1StringView(" = ")))
            out << r.Nome;
    return out;
}

namespace {

// The alias of the joined table: the first letter of its first link row.
QString aliasDaEliminare(const Definizione& def, const QString& nomeJoin) {
    for (size_t i = 0; i < def.size(); ++i) {
        if (!def[i].eJoin() || def[i].Nome != nomeJoin) continue;
        // The search stops at the next join row, so only this table's own link rows are read.
        for (size_t k = i + 1; k < def.size() && !def[k].eJoin(); ++k)
            if (def[k].Mostra == TipoRiga::Collegamento) return def[k].Nome.left(1);
        return def[i].aliasJoin();
    }
    return {};
}

}  // namespace

QString verificaEliminazione(const Definizione& def, const QString& nomeJoin) {
    const QString alias = aliasDaEliminare(def, nomeJoin);
    if (alias.isEmpty()) return {};
    const QString prefisso = alias + u'.';
    for (const RigaDefinizione& r : def)
        if (r.Condizione.startsWith(prefisso)) return kCancellazioneImpossibile;
    return {};
}

void eliminaTabella(Definizione& def, const QString& nomeJoin) {
    const QString alias = aliasDaEliminare(def, nomeJoin);
    if (alias.isEmpty()) return;
    const QString prefisso = alias + u'.';
    // Join rows go only on an exact name match. Other rows go when their name starts with the
    // alias and a dot.
    std::erase_if(def, [&](const RigaDefinizione& r) {
        if (r.eJoin()) return r.Nome == nomeJoin;
        return r.Nome.startsWith(prefisso);
    });
}

std::optional<QString> condizioneRange(const QString& nome, GenereCampo genere,
                                       const QString& iniziale, const QString& finale) {
    const QString a = iniziale.trimmed(), b = finale.trimmed();
    // An empty result means there is nothing to filter, a value that cannot be read, or a start
    // past the end.
    if (a.isEmpty() && b.isEmpty()) return std::nullopt;
    QString la, lb;  // the literals
    switch (genere) {
    case GenereCampo::Data: {
        const QDate da = Formats::parseDate(a), db = Formats::parseDate(b);
        if ((!a.isEmpty() && !da.isValid()) || (!b.isEmpty() && !db.isValid())) return std::nullopt;
        if (!a.isEmpty() && !b.isEmpty() && da > db) return std::nullopt;
        la = u'\'' + Formats::formatDate(da) + u'\'';
        lb = u'\'' + Formats::formatDate(db) + u'\'';
        break;
    }
    case GenereCampo::Numero: {
        const auto na = leggiNumero(a), nb = leggiNumero(b);
        if ((!a.isEmpty() && !na) || (!b.isEmpty() && !nb)) return std::nullopt;
        if (na && nb && na->confronta(*nb) > 0) return std::nullopt;
        if (na) la = na->sql();
        if (nb) lb = nb->sql();
        break;
    }
    case GenereCampo::Testo:
        // Text bounds are compared case-sensitively by code unit.
        if (!a.isEmpty() && !b.isEmpty() && a.compare(b) > 0) return std::nullopt;
        la = SqlText::quoteString(a);
        lb = SqlText::quoteString(b);
        break;
    }
    const QString primo = testoCondizione(nome, QStringLiteral(">="), la);
    const QString secondo = testoCondizione(nome, QStringLiteral("<="), lb);
    if (b.isEmpty()) return primo;
    if (a.isEmpty()) return secondo;
    // With nome X.P and the bounds "10" and "1.000", this gives "(X.P>=10)AND(X.P<=1000)". With
    // one side blank, only the other side's clause is returned.
    return primo + QStringLiteral("AND") + secondo;
}

QString condizioneFormula(const QString& formula, const QString& nomeRisposta) {
    // With "a*b" and "tot" this writes "(CALC (a*b) AS tot)", and parteCalc reads back "(a*b) AS
    // tot".
    QString c = QStringLiteral("(CALC (") + formula + u')';
    if (!nomeRisposta.trimmed().isEmpty()) c += QStringLiteral(" AS ") + nomeRisposta.trimmed();
    return c + u')';
}

QString formulaCast(const QString& campo, const QString& tipo) {
    // DATETIME, as offered by tipiCast, is written as TIMESTAMP.
    const QString t = tipo.compare(QLatin1StringView("DATETIME"), Qt::CaseInsensitive) == 0
                          ? QStringLiteral("TIMESTAMP")
                          : tipo;
    return QStringLiteral("CAST(") + campo + QStringLiteral(" AS ") + t + u')';
}

bool eSoloCast(const QString& formula) {
    return formula.trimmed().compare(QLatin1StringView("CAST"), Qt::CaseInsensitive) == 0;
}

QString condizioneAnniMesi(const QString& campo, bool anno, const QString& nome) {
    // The word EXTRACT makes CondizioneQuery treat the row as a date-part column.
    return (anno ? QStringLiteral("(EXTRACT (YEAR from ") : QStringLiteral("(EXTRACT (MONTH from ")) +
           campo + QStringLiteral(")) AS ") + nome.trimmed();
}

QString condizioneDaEditor(const QString& testo) {
    QString t = testo;
    // CRLF is replaced first, so it becomes one space and not two. This keeps the condition on one
    // line before it is cut to 1024 characters.
    t.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t.left(1024);
}

std::optional<QString> condizioneValore(const QString& nome, GenereCampo genere,
                                        const QString& valore) {
    switch (genere) {
    case GenereCampo::Numero: {
        // A number goes in as an SQL number; anything else as typed (an expression or
        // another field), as the value dialog always did.
        const auto n = leggiNumero(valore);
        // Only a blank value is refused. Text that is not a number goes in as typed.
        if (!n && valore.trimmed().isEmpty()) return std::nullopt;
        return testoCondizione(nome, QStringLiteral("="), n ? n->sql() : valore.trimmed());
    }
    case GenereCampo::Data:
        // The date goes in quoted as typed, without a check.
        return testoCondizione(nome, QStringLiteral("="), u'\'' + valore.trimmed() + u'\'');
    case GenereCampo::Testo:
        break;
    }
    QStringList alternative;
    // One equality for each spelling that acuteSpellings returns, joined with OR inside one pair
    // of parentheses.
    for (const QString& s : SqlText::acuteSpellings(valore))
        alternative << nome + u'=' + SqlText::quoteString(s);
    return u'(' + alternative.join(QLatin1StringView(" OR ")) + u')';
}

}  // namespace qg::ModificaDefinizione
