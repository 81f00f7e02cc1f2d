/*
 * The fourteen instruction types, each with its stored value, its list caption and a short name,
 * plus helpers that read verification and SQL texts. `indice` finds a type by its stored value
 * with a linear search. That position also picks `modelloVerifica`'s case, so reordering `tutti()`
 * changes which template each type gets. `critico` and `procedura` group types by value, and
 * `correggiCommento` rewrites characters listed in its own table.
 */
#include "core/maintenance/TipiIstruzione.h"

#include <QRegularExpression>

namespace qg::TipiIstruzione {

const std::vector<Tipo>& tutti() {
    static const std::vector<Tipo> tipi = {
        {"AggiungiCampi", "01- Aggiungi campo", "Aggiungi campo"},
        {"CreaGeneratore", "02- Crea generatore", "Crea generatore"},
        {"AggiungiIndici", "03- Crea indice", "Crea indice"},
        {"CreaTabella", "04- Crea tabella", "Crea tabella"},
        {"EliminaCampo", "05- Elimina campo", "Elimina campo"},
        {"EliminaGen", "06- Elimina generatore", "Elimina generatore"},
        {"EliminaIndice", "07- Elimina indice", "Elimina indice"},
        {"EliminaTabella", "08- Elimina tabella", "Elimina tabella"},
        {"ModChiave", "09- Aggiungi-togli campi chiave", "Modifica chiave"},
        {"ModNCampo", "10- Modifica nome campo", "Modifica nome campo"},
        {"ModTCampo", "11- Mod. tipo campo non chiave", "Modifica tipo campo"},
        {"ModTCampoCh", "12- Mod. tipo campo chiave", "Mod. tipo campo chiave"},
        {"ModNTabella", "13- Mod. nome tabella", "Mod. nome tabella"},
        {"ModPosCampo", "14- Mod. posizione campo", "Mod. posizione campo"},
    };
    return tipi;
}

// -1 for a value not in the table; the match is exact and case-sensitive.
int indice(const QString& valore) {
    const auto& t = tutti();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].valore == valore) return int(i);
    return -1;
}

bool valido(const QString& valore) { return indice(valore) >= 0; }

bool critico(const QString& v) {
    // The four procedure types plus ModPosCampo; every other type, and any unknown value, is not
    // critical.
    return procedura(v) || v == QLatin1String("ModPosCampo");
}

bool procedura(const QString& v) {
    return v == QLatin1String("ModChiave") || v == QLatin1String("ModTCampo") ||
           v == QLatin1String("ModTCampoCh") || v == QLatin1String("ModNTabella");
}

QString modelloVerifica(const QString& v, const QString& tabella) {
    // Without a table name, the placeholder is written where the table would go.
    const QString t = tabella.isEmpty() ? QStringLiteral("<NOME_TABELLA>") : tabella;
    // The cases follow the order in `tutti()`: 0 is AggiungiCampi, and so on up to 13 for
    // ModPosCampo. Types 10 and 11 share one template, and an unknown value gives an empty text.
    switch (indice(v)) {
        case 0: return QStringLiteral("TestEsisteCampo=") + t + QStringLiteral(",<NOMECAMPO>");
        case 1: return QStringLiteral("TestEsisteGeneratore=<NOME_GENERATORE>");
        case 2: return QStringLiteral("TestEsisteIndice=<NOME_INDICE>");
        case 3: return QStringLiteral("TestEsisteTabella=") + t;
        case 4: return QStringLiteral("TestCampoCancellato=") + t + QStringLiteral(",<NOMECAMPO>");
        case 5: return QStringLiteral("TestGeneratoreCancellato=<NOME_GENERATORE>");
        case 6: return QStringLiteral("TestIndiceCancellato=<NOME_INDICE>");
        case 7: return QStringLiteral("TestTabellaCancellata=") + t;
        case 8: return QStringLiteral("TestChiave=") + t;
        case 9: return QStringLiteral("TestNomeCampo=<VECCHIO_NOME_CAMPO>,<NUOVO_NOME_CAMPO>");
        case 10:
        case 11:
            return QStringLiteral("TestTipoCampo=<NOME_CAMPO>,<VECCHIO_TIPO_CAMPO>,<NUOVO_TIPO_CAMPO>");
        case 12: return QStringLiteral("TestNomeTabella=<VECCHIO_NOME_TABELLA>,<NUOVO_NOME_TABELLA>");
        case 13:
            return QStringLiteral(
                "TestPosizioneCampo=<NOME_TABELLA>,<NOME_CAMPO>,<VECCHIA_POSIZIONE>,<NUOVA_POSIZIONE>");
        default: return {};
    }
}

QStringList argomenti(const QString& verifica) {
    // Only the text after the first "="; with no "=", the result is empty.
    const qsizetype uguale = verifica.indexOf(u'=');
    const QString testo = uguale < 0 ? QString() : verifica.mid(uguale + 1);
    QStringList out;
    QString corrente;
    bool virgolette = false, presente = false;
    // Outside quotes, commas and white space both separate arguments, and runs of separators yield
    // no empty entries. Example: `TestNomeCampo=A, "B C"` gives A and "B C". A pair of quotes
    // around nothing still yields one empty argument, because `presente` is set.
    for (const QChar c : testo) {
        if (c == u'"') {
            virgolette = !virgolette;
            presente = true;
        } else if (!virgolette && (c == u',' || c.isSpace())) {
            if (presente || !corrente.isEmpty()) out << corrente;
            corrente.clear();
            presente = false;
        } else {
            corrente += c;
        }
    }
    if (presente || !corrente.isEmpty()) out << corrente;
    return out;
}

QStringList parametri(const QString& sql) {
    QString s = sql;
    // All white space is removed first, including any inside a name. Example:
    // "PROCEDURAVKS\rMODIFICACHIAVE(T, A,B)" becomes "(T,A,B)" inside, giving T, A and B.
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    const qsizetype a = s.indexOf(u'(');
    const qsizetype c = s.indexOf(u')');
    // No "(", or a ")" before it, gives an empty list; only the first pair of parentheses is read.
    if (a < 0 || c < a) return {};
    return s.mid(a + 1, c - a - 1).split(u',');
}

QString correggiCommento(const QString& testo, QStringList* messaggi) {
    // Each character listed is replaced by its paired string, and an empty string removes the
    // character.
    static const std::pair<QChar, QString> correzioni[] = {
        {u'\'', QString()},      {QChar(0x00E8), "e"}, {QChar(0x00E0), "a"}, {QChar(0x00F9), "u"},
        {QChar(0x00EC), "i"},   {QChar(0x00F2), "o"}, {QChar(0x00B4), QString()}};
    QString out;
    for (const QChar c : testo) {
        bool corretto = false;
        for (const auto& [da, a] : correzioni) {
            if (c != da) continue;
            out += a;
            corretto = true;
            // One message per replaced character, showing a blank when the character was removed.
            if (messaggi)
                *messaggi << QStringLiteral("Correzione automatica del carattere invalido - ") + c +
                                 QStringLiteral(" - con - ") + (a.isEmpty() ? QStringLiteral(" ") : a) +
                                 QStringLiteral(" -");
        }
        if (!corretto) out += c;
    }
    return out;
}

}  // namespace qg::TipiIstruzione
