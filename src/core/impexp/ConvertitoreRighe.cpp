/*
 * Converts each origin line into one semicolon output line by the script's definitions; the
 * script's lunghezzaFissa flag chooses between slicing the line at fixed positions and splitting
 * it into voci_ and reading columns. Each definition yields a QStringView that points into the
 * line, into the definition, into a literal or into scratch_. converti hands each view to SetValue
 * before it handles the next definition, because the next one can overwrite scratch_. Numbers and
 * dates go through controllato, which checks the simple forms by hand and falls back to the
 * Formats parsers only for the others.
 */
#include "core/impexp/ConvertitoreRighe.h"

#include <optional>

#include "core/common/Formats.h"
#include "core/impexp/TFileCSVWrite.h"
#include "core/impexp/VoceElenco.h"

namespace qg {

namespace {

using F = DefinizioneConversione::Forma;
using P = DefinizioneConversione::Parola;

bool letteraOCifra(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The value without blanks: the view itself when it holds none, else `scratch`.
QStringView senzaSpazi(QStringView v, QString& scratch) {
    // Most values hold no blanks, so no copy is made; otherwise the result lives in scratch and
    // stays valid only until scratch changes.
    if (!v.contains(u' ')) return v;
    scratch.resize(0);
    for (QChar c : v)
        if (c != u' ') scratch += c;
    return scratch;
}

bool cifra(QChar c) { return c >= u'0' && c <= u'9'; }

// The common forms, checked without building anything: "-123", "12,50", ",5".
bool numeroSemplice(QStringView v) {
    // An optional sign, then digits, then an optional comma with digits, with at least one digit
    // in all: "-123", "12," and ",5" pass, "-" and "," fail, and "1.5" is left to
    // Formats::parseNumber.
    qsizetype i = 0;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) ++i;
    bool cifre = false;
    while (i < v.size() && cifra(v[i])) ++i, cifre = true;
    if (i < v.size() && v[i] == u',') {
        ++i;
        while (i < v.size() && cifra(v[i])) ++i, cifre = true;
    }
    return cifre && i == v.size();
}

// "dd/MM/yyyy" checked without building anything; nothing for any other form.
std::optional<bool> dataSemplice(QStringView v) {
    // For this layout the result is final: "31/02/2020" gives false and is not retried with
    // Formats::parseDate; only other layouts give nullopt.
    if (v.size() != 10 || v[2] != u'/' || v[5] != u'/') return std::nullopt;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!cifra(v[i])) return std::nullopt;
    auto n = [&](int a, int l) {
        int x = 0;
        for (int i = a; i < a + l; ++i) x = x * 10 + v[i].digitValue();
        return x;
    };
    const int anno = n(6, 4);
    // QDate accepts negative years but no year 0; requiring a year of at least 1 refuses "0000".
    return anno >= 1 && QDate::isValid(anno, n(3, 2), n(0, 2));
}

QStringView senzaSpaziFinali(QStringView v) {
    qsizetype n = v.size();
    while (n > 0 && v[n - 1] == u' ') --n;
    return v.first(n);
}

QStringView senzaSpaziIniziali(QStringView v) {
    qsizetype i = 0;
    while (i < v.size() && v[i] == u' ') ++i;
    return v.sliced(i);
}

// Characters from position `inizio` (from 1), at most `quanti`; empty past the end.
QStringView copia(QStringView v, qsizetype inizio, qsizetype quanti) {
    // Positions start at 1; a start past the end gives an empty view, and a slice that runs past
    // the end is cut short: "abc" from 2 for 5 gives "bc".
    if (inizio < 1 || inizio > v.size() || quanti <= 0) return {};
    return v.sliced(inizio - 1, std::min(quanti, v.size() - inizio + 1));
}

QString virgolette(QStringView s) { return u'"' + s.toString() + u'"'; }

}  // namespace

namespace Conversione {

QString anomalia(qint64 riga, const QString& colonna, const QString& dato, const QString& coda) {
    return QStringLiteral("Riga n. ") + QString::number(riga) + QStringLiteral(", Colonna ") +
           colonna + QStringLiteral(", Il dato: ") + virgolette(dato) + coda;
}

QString intervallo(QStringView valore, int s, int l, P parola) {
    const qsizetype n = valore.size();
    // When n equals s, the slice is just the last character.
    if (n < s) return {};
    // PrimaIntera applies when the character before position s is a letter or digit, so the slice
    // starts inside a word; s then moves back until the character at s is neither, and the length
    // stays the same: "ab cdef" with s 5 and l 3 gives " cd" instead of "def".
    if (parola == P::PrimaIntera && s > 1 && letteraOCifra(valore[s - 2])) {
        while (s > 1 && letteraOCifra(valore[s - 1])) --s;
    } else if (parola == P::UltimaIntera && qsizetype(s) + l - 1 < n &&
               letteraOCifra(valore[s + l - 1])) {
        while (l > 1 && letteraOCifra(valore[s + l - 2])) --l;
    }
    // In the UltimaIntera branch, when the character after the slice continues a word, l shrinks
    // until the slice's last character is not a letter or digit, keeping at least one character:
    // "ab cdef" with s 1 and l 4 gives "ab " instead of "ab c".
    return copia(valore, s, l).toString();
}

}  // namespace Conversione

ConvertitoreRighe::ConvertitoreRighe(const ScriptConversione& script, QString sostituto)
    : script_(&script), sostituto_(std::move(sostituto)) {}

void ConvertitoreRighe::intestazione(TFileCSVWrite& w) const {
    w.ClearValues();
    int i = 0;
    // Names are set in definition order, so the header columns line up with the values that
    // converti sets.
    for (const DefinizioneConversione& d : script_->definizioni) w.SetValue(i++, d.nome);
    w.SetValue(i, {});
}

QStringView ConvertitoreRighe::controllato(const DefinizioneConversione& d, QStringView valore,
                                           qint64 numero, QStringList& anomalie) {
    const QStringView v = senzaSpazi(valore, scratch_);
    if (d.tipo == u'N') {
        // The value written is the text with its blanks removed, not the parsed number: " 1
        // 234,50" is written as "1234,50".
        if (numeroSemplice(v) || Formats::parseNumber(v.toString())) return v;
        anomalie << Conversione::anomalia(numero, d.nome, v.toString(),
                                          QStringLiteral(" non è numerico"));
        return u"0";
    }
    const std::optional<bool> semplice = dataSemplice(v);
    if (semplice ? *semplice : Formats::parseDate(v.toString()).isValid()) return v;
    anomalie << Conversione::anomalia(numero, d.nome, v.toString(), QStringLiteral(" non è una data"));
    return {};
}

QStringView ConvertitoreRighe::lunghezzaFissa(const DefinizioneConversione& d, QStringView riga,
                                              qint64 numero, QStringList& anomalie) {
    switch (d.forma) {
        case F::Vuota:
            // Empty forms need no origin data: they give "0" for numbers and an empty value for
            // any other type.
            return d.tipo == u'N' ? QStringView(u"0") : QStringView();
        case F::Costante:
            return d.costante;
        default:
            break;
    }
    // Numbers and dates lose every blank in controllato, texts lose only their trailing blanks,
    // and any other type is written exactly as sliced.
    const QStringView valore = copia(riga, d.inizio, d.lunghezza);
    if (d.tipo == u'N' || d.tipo == u'D') return controllato(d, valore, numero, anomalie);
    if (d.tipo != u'A') return valore;
    const QStringView testo = senzaSpaziFinali(valore);
    // The ';' is only reported here, with the line number; the value itself is not changed.
    if (testo.contains(u';'))
        anomalie << Conversione::anomalia(numero, d.nome, testo.toString(),
                                          QStringLiteral(" contiente il carattere \";\". Verrà "
                                                         "sostituito con ") +
                                              virgolette(sostituto_));
    return testo;  // the writer puts the replacement in place of ';'
}

QStringView ConvertitoreRighe::puntoEVirgola(const DefinizioneConversione& d, qint64 numero,
                                             QStringList& anomalie) {
    switch (d.forma) {
        case F::Vuota:
            return d.tipo == u'N' ? QStringView(u"0") : QStringView();
        case F::Costante:
            return d.costante;
        default:
            break;
    }
    QStringView valore;
    QString concatenato;
    // Each entry of colonne is an origin column index, or is negative to take the literal at the
    // same index of testi.
    if (d.forma == F::Concatenazione) {
        for (size_t i = 0; i < d.colonne.size(); ++i) {
            if (d.colonne[i] >= 0)
                concatenato += VoceDi(voci_, d.colonne[i]);
            else
                concatenato += d.testi[int(i)];
        }
        valore = concatenato;
    } else {
        valore = VoceDi(voci_, d.colonna);
    }
    if (d.tipo == u'N' || d.tipo == u'D') {
        const QStringView v = controllato(d, valore, numero, anomalie);
        // v points into concatenato, a local, only when controllato removed no blank, so only then
        // is a copy into scratch_ needed; views into scratch_, literals and empty views are
        // returned as they are.
        if (v.data() != concatenato.constData() || v.isEmpty()) return v;
        scratch_ = v.toString();  // the concatenation ends with this call
        return scratch_;
    }
    if (d.tipo != u'A') {
        // A single column of a type other than text, number or date is returned exactly as the
        // origin holds it.
        if (d.forma != F::Concatenazione) return valore;
        scratch_ = concatenato;
        return scratch_;
    }
    // An interval on an empty value skips Conversione::intervallo; the value still goes through
    // the blank trimming below.
    if (d.forma == F::Intervallo && !valore.isEmpty()) {
        scratch_ = Conversione::intervallo(valore, d.inizio, d.lunghezza, d.parola);
        valore = scratch_;
    } else if (d.forma == F::Concatenazione) {
        scratch_ = concatenato;
        valore = scratch_;
    }
    // For text columns, leading blanks go only when noBlankIni is set, while trailing blanks
    // always go.
    if (d.noBlankIni) valore = senzaSpaziIniziali(valore);
    return senzaSpaziFinali(valore);
}

void ConvertitoreRighe::converti(QStringView riga, qint64 numero, TFileCSVWrite& w,
                                 QStringList& anomalie) {
    w.ClearValues();
    int i = 0;
    if (script_->lunghezzaFissa) {
        for (const DefinizioneConversione& d : script_->definizioni)
            w.SetValue(i++, lunghezzaFissa(d, riga, numero, anomalie));
    } else {
        // voci_ is built from riga, so it is rebuilt for every line and is read only during this
        // call.
        voci_ = VociElenco(riga);
        for (const DefinizioneConversione& d : script_->definizioni)
            w.SetValue(i++, puntoEVirgola(d, numero, anomalie));
    }
    w.SetValue(i, {});
}

}  // namespace qg
