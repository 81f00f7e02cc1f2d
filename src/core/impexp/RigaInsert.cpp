/*
 * Parses one dump line by hand, left to right, with a Cursore over its bytes: the keywords, the
 * table name, then each literal into a LetteraleDump, with quoted text converted through TestoDump
 * for the dump's format. Each call to leggi replaces what the previous one read, and the accessors
 * mean something only after it returns true.
 */
#include "core/impexp/RigaInsert.h"

#include "core/common/Cp1252.h"

namespace qg {

// One message serves every kind of rejection, so the reason never says which part failed.
const QString RigaInsert::kRigaNonValida = QStringLiteral(
    "Riga non valida: è ammessa solo un'istruzione INSERT INTO <tabella> VALUES(...);");

namespace {

bool cifra(char c) { return c >= '0' && c <= '9'; }
bool lettera(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool carattereNome(char c) { return lettera(c) || cifra(c) || c == '_' || c == '$'; }

int valoreEsadecimale(char c) {
    if (cifra(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A position in the line, moving forward.
struct Cursore {
    // A view of the caller's line, so the Cursore and any view cut from it stay valid only while
    // that line lives.
    QByteArrayView r;
    qsizetype i = 0;

    bool fine() const { return i >= r.size(); }
    // Past the end it gives '\0', which matches no sign, letter or digit, so every test fails
    // there without its own bounds check.
    char c() const { return i < r.size() ? r[i] : '\0'; }
    // Skips blanks; true when there was at least one.
    bool blanchi() {
        const qsizetype da = i;
        while (i < r.size() && (r[i] == ' ' || r[i] == '\t')) ++i;
        return i > da;
    }
    bool segno(char s) {
        if (c() != s) return false;
        ++i;
        return true;
    }
    // A keyword in any case, not followed by a character of a name.
    bool parola(QByteArrayView p) {
        if (r.size() - i < p.size()) return false;
        if (r.sliced(i, p.size()).compare(p, Qt::CaseInsensitive) != 0) return false;
        // This is the word boundary: "INSERTX" or "NULLABLE" does not match, while "VALUES(" does.
        if (i + p.size() < r.size() && carattereNome(r[i + p.size()])) return false;
        i += p.size();
        return true;
    }
};

// Reads a plain name (a letter, then letters, digits, '_' or '$') or a quoted one where "" stands
// for a quote; `out` keeps the name as written, quotes included.
bool nome(Cursore& k, QByteArray& out) {
    const qsizetype da = k.i;
    if (k.segno('"')) {
        for (;;) {
            if (k.fine()) return false;
            if (k.segno('"')) {
                // A doubled quote belongs to the name, and a lone one closes it.
                if (!k.segno('"')) break;
            } else {
                ++k.i;
            }
        }
        // Just the two quotes with nothing between them is an empty name and is refused.
        if (k.i - da <= 2) return false;
    } else {
        if (!lettera(k.c())) return false;
        while (carattereNome(k.c())) ++k.i;
    }
    out = k.r.sliced(da, k.i - da).toByteArray();
    return true;
}

// The text between quotes, the opening quote already read; "''" stays in the text.
bool traApici(Cursore& k, QByteArrayView& tra) {
    const qsizetype da = k.i;
    for (;;) {
        const qsizetype q = k.r.indexOf('\'', k.i);
        if (q < 0) return false;
        k.i = q + 1;
        // A quote right after the one found is an escaped quote, so the search goes on past both:
        // 'it''s' yields the view it''s.
        if (k.c() == '\'') {
            ++k.i;
            continue;
        }
        tra = k.r.sliced(da, q - da);
        return true;
    }
}

// Takes an optional sign and digits with an optional fraction, needing at least one digit in all,
// so ".5" and "5." pass; an exponent needs digits, and "12abc" is refused by the final check.
bool numero(Cursore& k, QByteArray& out) {
    const qsizetype da = k.i;
    if (k.c() == '+' || k.c() == '-') ++k.i;
    qsizetype cifre = 0;
    while (cifra(k.c())) ++k.i, ++cifre;
    if (k.segno('.'))
        while (cifra(k.c())) ++k.i, ++cifre;
    if (cifre == 0) return false;
    if (k.c() == 'e' || k.c() == 'E') {
        ++k.i;
        if (k.c() == '+' || k.c() == '-') ++k.i;
        if (!cifra(k.c())) return false;
        while (cifra(k.c())) ++k.i;
    }
    if (carattereNome(k.c())) return false;
    out = k.r.sliced(da, k.i - da).toByteArray();
    return true;
}

bool letterale(Cursore& k, FormatoDump formato, LetteraleDump& v) {
    QByteArrayView tra;
    if (k.segno('\'')) {
        if (!traApici(k, tra)) return false;
        v.tipo = LetteraleDump::Tipo::Testo;
        v.byte = TestoDump::testoLetterale(tra, formato);
        return true;
    }
    // x' or X' opens a binary literal whose text must hold an even count of hex digits, one byte
    // per pair, so x'0aFF' gives the two bytes 0x0A and 0xFF.
    if ((k.c() == 'x' || k.c() == 'X') && k.i + 1 < k.r.size() && k.r[k.i + 1] == '\'') {
        k.i += 2;
        if (!traApici(k, tra) || tra.size() % 2) return false;
        v.tipo = LetteraleDump::Tipo::Binario;
        v.byte.resize(tra.size() / 2);
        for (qsizetype j = 0; j < tra.size(); j += 2) {
            const int alto = valoreEsadecimale(tra[j]), basso = valoreEsadecimale(tra[j + 1]);
            if (alto < 0 || basso < 0) return false;
            v.byte[j / 2] = char(alto * 16 + basso);
        }
        return true;
    }
    if (k.parola("NULL")) {
        v.tipo = LetteraleDump::Tipo::Null;
        v.byte.clear();
        return true;
    }
    // Whatever is left must be a number, and its text is kept as written.
    v.tipo = LetteraleDump::Tipo::Numero;
    return numero(k, v.byte);
}

}  // namespace

bool RigaInsert::leggi(QByteArrayView riga, FormatoDump formato, QString* motivo) {
    valori_.clear();
    tabellaScritta_.clear();
    Cursore k{riga};
    // Every rejection empties valori_ and, when a pointer was given, sets the reason.
    const auto rifiuta = [&] {
        if (motivo) *motivo = kRigaNonValida;
        valori_.clear();
        return false;
    };
    k.blanchi();
    if (!k.parola("INSERT") || !k.blanchi() || !k.parola("INTO") || !k.blanchi()) return rifiuta();
    if (!nome(k, tabellaScritta_)) return rifiuta();
    k.blanchi();
    if (!k.parola("VALUES")) return rifiuta();
    k.blanchi();
    if (!k.segno('(')) return rifiuta();
    for (;;) {
        k.blanchi();
        // The entry is added before it is filled, so when the literal fails rifiuta clears it with
        // the rest.
        valori_.emplace_back();
        if (!letterale(k, formato, valori_.back())) return rifiuta();
        k.blanchi();
        if (k.segno(',')) continue;
        if (k.segno(')')) break;
        return rifiuta();
    }
    k.blanchi();
    if (!k.segno(';')) return rifiuta();
    k.blanchi();
    // Anything other than blanks after the ';' makes the line invalid.
    if (!k.fine()) return rifiuta();
    return true;
}

QString RigaInsert::tabella() const {
    // For example "A""b" gives A"b in its own case, while a plain Tab_1 gives TAB_1; plain names
    // hold only ASCII, so decoding them as Latin-1 is exact.
    if (tabellaScritta_.startsWith('"')) {
        QString n = Cp1252::decode(
            QByteArrayView(tabellaScritta_).sliced(1, tabellaScritta_.size() - 2));
        return n.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return QString::fromLatin1(tabellaScritta_).toUpper();
}

}  // namespace qg
