/*
 * Classifies a definition row's condition and turns it into SQL pieces by scanning characters.
 * dopoLetterale, trovaParola, qualificaQualcheNome and qualificaNomeCampo share one rule: a quote
 * opens a literal that runs to its matching quote, with doubled quotes inside, so words and dots
 * within literals are passed over. The classifiers rest on trovaParola, and CALC wins over EXTRACT
 * when both are present. predicatoGrezzo qualifies the field name first and then converts the
 * dates.
 */
#include "core/query/CondizioneQuery.h"

#include "core/common/SqlText.h"

namespace qg::CondizioneQuery {

namespace {

// The characters of one word. A run of them is compared as a whole, so CALCIO is a six-character
// word and never matches CALC.
bool carattereNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The position after the literal or quoted name that starts at i (a ' or ").
qsizetype dopoLetterale(const QString& s, qsizetype i) {
    const QChar q = s[i];
    // An unclosed literal runs to the end: the size of the string is returned, and that ends every
    // caller's scan.
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] != q) continue;
        // Two quotes in a row are an escaped quote, so the scan jumps past both; in 'it''s' only
        // the last quote closes the literal.
        if (j + 1 < s.size() && s[j + 1] == q) {
            ++j;  // a doubled quote inside
            continue;
        }
        return j + 1;
    }
    return s.size();
}

// Position of the whole word (any case) outside literals, -1 when absent.
qsizetype trovaParola(const QString& s, QLatin1StringView parola) {
    const qsizetype n = parola.size();
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            i = dopoLetterale(s, i);
            continue;
        }
        if (carattereNome(c)) {
            qsizetype j = i;
            while (j < s.size() && carattereNome(s[j])) ++j;
            if (j - i == n && QStringView(s).mid(i, n).compare(parola, Qt::CaseInsensitive) == 0)
                return i;
            i = j;
            continue;
        }
        ++i;
    }
    return -1;
}

// A "." outside literals that qualifies a name (followed by a letter, "_" or a quote;
// a decimal point between digits is not one).
bool qualificaQualcheNome(const QString& s) {
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        // Only single-quoted literals are skipped here, so the dot in A."B" counts as qualifying a
        // name.
        if (c == u'\'') {
            i = dopoLetterale(s, i);
            continue;
        }
        if (c == u'.' && i + 1 < s.size() &&
            (s[i + 1].isLetter() || s[i + 1] == u'_' || s[i + 1] == u'"'))
            return true;
        ++i;
    }
    return false;
}

}  // namespace

bool eCalc(const QString& condizione) {
    return trovaParola(condizione, QLatin1StringView("CALC")) >= 0;
}

bool eExtract(const QString& condizione) {
    return !eCalc(condizione) && trovaParola(condizione, QLatin1StringView("EXTRACT")) >= 0;
}

bool eGrezza(const QString& condizione) {
    return condizione.startsWith(u'(') && !eCalc(condizione) && !eExtract(condizione);
}

bool eFiltro(const QString& condizione) {
    return !condizione.isEmpty() && !eCalc(condizione) && !eExtract(condizione);
}

QString parteCalc(const QString& condizione) {
    const qsizetype p = trovaParola(condizione, QLatin1StringView("CALC"));
    if (p < 0) return {};
    // The scan starts right after the four letters of CALC. livello counts the parentheses opened
    // after it, and the first ")" met at level 0 ends the text. For "(CALC (a+b) AS x)" the inner
    // pair goes to 1 and back, and the last ")" gives "(a+b) AS x".
    const qsizetype inizio = p + 4;
    qsizetype fine = condizione.size();
    int livello = 0;
    for (qsizetype i = inizio; i < condizione.size();) {
        const QChar c = condizione[i];
        if (c == u'\'' || c == u'"') {
            i = dopoLetterale(condizione, i);
            continue;
        }
        if (c == u'(') {
            ++livello;
        } else if (c == u')') {
            if (livello == 0) {
                fine = i;
                break;
            }
            --livello;
        }
        ++i;
    }
    return condizione.mid(inizio, fine - inizio).trimmed().left(kLunghezzaMassimaCalc);
}

QString convertiDate(const QString& testo) {
    QString s = testo;
    // i is the position of the first "/" of a literal, counted from 0; the shortest
    // literal ('d/m/yy') closes five places after it.
    for (qsizetype i = 2; i + 5 < s.size(); ++i) {
        if (s[i] != u'/') continue;
        qsizetype apertura = -1;
        // The opening quote must sit two or three places before the slash. Any other slash is
        // passed over. Only the positions of the quotes and slashes are checked, not the digits.
        if (s[i - 2] == u'\'')
            apertura = i - 2;  // one-digit day
        else if (i >= 3 && s[i - 3] == u'\'')
            apertura = i - 3;  // two-digit day
        if (apertura < 0) continue;
        // Closing quote and second "/": yy with m, yy with mm, yyyy with m, yyyy with mm.
        static constexpr int kChiusura[] = {5, 6, 7, 8};
        static constexpr int kBarra[] = {2, 3, 2, 3};
        for (int k = 0; k < 4; ++k) {
            const qsizetype chiusura = i + kChiusura[k];
            const qsizetype barra = i + kBarra[k];
            if (chiusura >= s.size() || s[chiusura] != u'\'' || s[barra] != u'/') continue;
            const QString giorno = s.mid(apertura + 1, i - apertura - 1);
            const QString mese = s.mid(i + 1, barra - i - 1);
            // Swapping day and month keeps the length, so later positions stay valid. For
            // '5/12/2024' the slash is at 2 and the fourth shape matches (quote at 10, second
            // slash at 5), so "5/12" at 1..4 becomes "12/5".
            s.replace(apertura + 1, barra - apertura - 1, mese + u'/' + giorno);
            // Resuming at the closing quote keeps the swapped literal's slashes from being read
            // again.
            i = chiusura;
            break;
        }
    }
    return s;
}

QString qualificaNomeCampo(const QString& testo, const QString& nome) {
    // An empty name, or a text that already qualifies some name, comes back unchanged.
    if (nome.isEmpty() || qualificaQualcheNome(testo)) return testo;
    QString out;
    out.reserve(testo.size() + 8);
    for (qsizetype i = 0; i < testo.size();) {
        const QChar c = testo[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype j = dopoLetterale(testo, i);
            out += QStringView(testo).mid(i, j - i);
            i = j;
            continue;
        }
        if (carattereNome(c)) {
            qsizetype j = i;
            while (j < testo.size() && carattereNome(testo[j])) ++j;
            const QStringView parola = QStringView(testo).mid(i, j - i);
            // The match ignores case and the word keeps its own spelling: with nome PREZZO,
            // "(prezzo>10)" becomes "(XX.prezzo>10)".
            if (parola.compare(nome, Qt::CaseInsensitive) == 0) out += QLatin1StringView("XX.");
            out += parola;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString predicatoGrezzo(const QString& condizione, const QString& nome) {
    return convertiDate(qualificaNomeCampo(condizione, nome));
}

QString predicatoContiene(const QString& campo, const QString& testo, bool memo) {
    if (memo) {
        // The field is upper-cased by the server, so the text is too.
        const QString letterale =
            SqlText::quoteString(u'%' + SqlText::likePatternMatchingAcute(testo.toUpper()) + u'%');
        return QStringLiteral("(UPPER(") + campo + QStringLiteral(") LIKE (") + letterale +
               QStringLiteral("))");
    }
    // Here the server upper-cases both sides after casting, so the text keeps its case. The %
    // signs are added before quoting so that they land inside the literal.
    const QString letterale =
        SqlText::quoteString(u'%' + SqlText::likePatternMatchingAcute(testo) + u'%');
    return QStringLiteral("(UPPER (CAST(") + campo + QStringLiteral(" AS CHARACTER(256)) ") +
           QStringLiteral(") LIKE UPPER(") + letterale + QStringLiteral("))");
}

}  // namespace qg::CondizioneQuery
