/*
 * Parses a conversion script into DefinizioneConversione records. leggi takes the kind from the
 * first line, then sends each later line holding ';' to the fixed-length or the semicolon reader
 * and stops at the first line that fails. carica feeds it the lines of a file, and percorsoScript
 * finds the script beside an origin file.
 */
#include "core/impexp/ScriptConversione.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "core/impexp/LettoreRighe.h"

namespace qg {

namespace {

const QString kNoBlankIni = QStringLiteral("[NOBLANKINI]");

bool soloCifre(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A whole number of digits only; -1 when the text is not one.
int numero(QStringView s) {
    const QStringView t = s.trimmed();
    if (!soloCifre(t) || t.size() > 9) return -1;
    return t.toInt();
}

QString senzaApici(QString s) { return s.remove(u'\''); }

// The type is valid when the trimmed piece is empty or one character long; the letter comes back
// upper-cased, or as a null QChar when empty.
QChar tipo(const QString& pezzo, bool& valido) {
    const QString t = pezzo.trimmed().toUpper();
    valido = t.size() <= 1;
    return t.isEmpty() ? QChar() : t[0];
}

// The pieces are 0 Nr (not read), 1 name, 2 start, 3 length and 4 type. A length of "0" takes
// precedence, and a start containing "costante" turns the length piece into the constant text.
bool leggiLunghezzaFissa(DefinizioneConversione& d, const QStringList& pezzi) {
    using F = DefinizioneConversione::Forma;
    if (pezzi.size() != 5) return false;
    bool tipoValido = false;
    d.nome = pezzi[1];
    d.tipo = tipo(pezzi[4], tipoValido);
    if (!tipoValido) return false;
    const QString& inizio = pezzi[2];
    const QString& lunghezza = pezzi[3];
    if (lunghezza.trimmed() == u"0") {
        d.forma = F::Vuota;
        return true;
    }
    if (inizio.contains(QLatin1String("costante"), Qt::CaseInsensitive)) {
        d.forma = F::Costante;
        d.costante = senzaApici(lunghezza);
        return true;
    }
    d.forma = F::Posizione;
    d.inizio = numero(inizio);
    d.lunghezza = numero(lunghezza);
    // Both must be readable numbers from 1 upward, since numero gives -1 otherwise.
    return d.inizio >= 1 && d.lunghezza >= 1;
}

// The pieces are 0 NrOut (not read), 1 name, 2 source and 3 type. The source is tried as "0", then
// as a quoted constant, a '+' concatenation, a range and finally a plain column.
bool leggiPuntoEVirgola(DefinizioneConversione& d, const QStringList& pezzi) {
    using F = DefinizioneConversione::Forma;
    using P = DefinizioneConversione::Parola;
    if (pezzi.size() != 4) return false;
    bool tipoValido = false;
    d.nome = pezzi[1];
    d.tipo = tipo(pezzi[3], tipoValido);
    if (!tipoValido) return false;
    const QString sorgente = pezzi[2].trimmed();
    if (numero(sorgente) == 0) {
        d.forma = F::Vuota;
        return true;
    }
    const bool piu = sorgente.contains(u'+');
    // A quoted text that holds '+' is not taken as a constant and goes to the concatenation
    // instead.
    if (sorgente.contains(u'\'') && !piu) {
        d.forma = F::Costante;
        d.costante = senzaApici(pezzi[2]);
        return true;
    }
    if (piu) {
        d.forma = F::Concatenazione;
        // For example 1+' - '+3 gives colonne {1, -1, 3} and testi {"", " - ", ""}; an empty item,
        // such as the one after a final '+', ends the list.
        for (const QString& elemento : pezzi[2].split(u'+')) {
            if (elemento.isEmpty()) break;
            const int n = numero(elemento);
            d.colonne.push_back(n >= 0 ? n : -1);
            d.testi << (n >= 0 ? QString() : senzaApici(elemento));
        }
        return true;
    }
    static const QRegularExpression intervallo(
        QStringLiteral("^(\\d{1,9})\\(([^,)]*),([^)]*)\\)\\s*(PPI|UPI)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // For example "3(2,5) PPI" gives column 3, start 2, length 5 and the first whole word. A start
    // below 1 or unreadable becomes 1, and an unreadable length becomes 1, while a length of 0
    // stays 0.
    if (const auto m = intervallo.match(sorgente); m.hasMatch()) {
        d.forma = F::Intervallo;
        d.colonna = m.captured(1).toInt();
        const int s = numero(m.captured(2));
        const int l = numero(m.captured(3));
        d.inizio = s >= 1 ? s : 1;
        d.lunghezza = l >= 0 ? l : 1;
        const QString parola = m.captured(4).toUpper();
        d.parola = parola == u"PPI"   ? P::PrimaIntera
                   : parola == u"UPI" ? P::UltimaIntera
                                      : P::Nessuna;
        return true;
    }
    d.colonna = numero(sorgente);
    d.forma = F::Colonna;
    return d.colonna >= 1;
}

}  // namespace

ScriptConversione ScriptConversione::leggi(const QStringList& righe, QString& errore) {
    errore.clear();
    ScriptConversione s;
    if (righe.isEmpty()) return s;
    s.lunghezzaFissa = righe.first().contains(QLatin1String("LUNGHEZZAFISSA"), Qt::CaseInsensitive);
    for (int i = 1; i < righe.size(); ++i) {
        QString riga = righe[i];
        if (!riga.contains(u';')) continue;
        DefinizioneConversione d;
        d.riga = i + 1;
        // The marker is honoured only in the semicolon kind, and it is removed before the split so
        // it cannot end up inside a piece.
        if (!s.lunghezzaFissa && riga.contains(kNoBlankIni, Qt::CaseInsensitive)) {
            d.noBlankIni = true;
            riga.remove(kNoBlankIni, Qt::CaseInsensitive);
        }
        // For example "1;NOME;5;A;" splits into five strings, the last one empty, which leaves
        // four pieces.
        QStringList pezzi = riga.split(u';');
        pezzi.removeLast();  // what follows the last ';' is not a piece
        const bool valida = s.lunghezzaFissa ? leggiLunghezzaFissa(d, pezzi) : leggiPuntoEVirgola(d, pezzi);
        if (!valida) {
            errore = QStringLiteral("Script di conversione non valido, riga %1: ").arg(i + 1) +
                     righe[i];
            // Any bad line empties the whole result, so no part of a failed script is used.
            return {};
        }
        s.definizioni.push_back(std::move(d));
    }
    return s;
}

ScriptConversione ScriptConversione::carica(const QString& percorso, QString& errore) {
    LettoreRighe file;
    if (!QFileInfo(percorso).isFile() || !file.apri(percorso)) {
        errore = QStringLiteral("Attenzione: script di conversione inesistente: ") + percorso;
        return {};
    }
    QStringList righe;
    QString riga;
    while (file.leggi(riga)) righe << riga;
    return leggi(righe, errore);
}

QString ScriptConversione::percorsoComposizione(const QString& origine) {
    const QFileInfo f(origine);
    const QString nome = f.fileName();
    const qsizetype punto = nome.lastIndexOf(u'.');
    const QString base = punto > 0 ? nome.left(punto) : nome;
    // The folder is kept as written in the origin: "forn.txt" gives "forn.conf", and ".bashrc",
    // whose only dot leads, gives ".bashrc.conf".
    return origine.left(origine.size() - nome.size()) + base + QStringLiteral(".conf");
}

QString ScriptConversione::percorsoScript(const QString& origine) {
    const QString conf = percorsoComposizione(origine);
    if (QFileInfo(conf).isFile()) return conf;
    if (origine.size() > 3) {
        // For a three-letter extension this equals the .conf name; otherwise they differ, so
        // forn.xlsx gives forn.xconf.
        const QString vecchio = origine.left(origine.size() - 3) + QStringLiteral("conf");
        if (QFileInfo(vecchio).isFile()) return vecchio;
    }
    return conf;
}

}  // namespace qg
