#include "core/impexp/ConvertitoreRighe.h"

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

QString senzaSpazi(QStringView v) {
    QString s;
    s.reserve(v.size());
    for (QChar c : v)
        if (c != u' ') s += c;
    return s;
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
    if (n < s) return {};
    if (parola == P::PrimaIntera && s > 1 && letteraOCifra(valore[s - 2])) {
        while (s > 1 && letteraOCifra(valore[s - 1])) --s;
    } else if (parola == P::UltimaIntera && qsizetype(s) + l - 1 < n &&
               letteraOCifra(valore[s + l - 1])) {
        while (l > 1 && letteraOCifra(valore[s + l - 2])) --l;
    }
    return copia(valore, s, l).toString();
}

}  // namespace Conversione

ConvertitoreRighe::ConvertitoreRighe(const ScriptConversione& script, QString sostituto)
    : script_(&script), sostituto_(std::move(sostituto)) {}

void ConvertitoreRighe::intestazione(TFileCSVWrite& w) const {
    w.ClearValues();
    int i = 0;
    for (const DefinizioneConversione& d : script_->definizioni) w.SetValue(i++, d.nome);
    w.SetValue(i, {});
}

QString ConvertitoreRighe::controllato(const DefinizioneConversione& d, QStringView valore,
                                       qint64 numero, QStringList& anomalie) const {
    const QString v = senzaSpazi(valore);
    if (d.tipo == u'N') {
        if (Formats::parseNumber(v)) return v;
        anomalie << Conversione::anomalia(numero, d.nome, v, QStringLiteral(" non è numerico"));
        return QStringLiteral("0");
    }
    if (Formats::parseDate(v).isValid()) return v;
    anomalie << Conversione::anomalia(numero, d.nome, v, QStringLiteral(" non è una data"));
    return {};
}

QString ConvertitoreRighe::lunghezzaFissa(const DefinizioneConversione& d, QStringView riga,
                                          qint64 numero, QStringList& anomalie) const {
    switch (d.forma) {
        case F::Vuota:
            return d.tipo == u'N' ? QStringLiteral("0") : QString();
        case F::Costante:
            return d.costante;
        default:
            break;
    }
    const QStringView valore = copia(riga, d.inizio, d.lunghezza);
    if (d.tipo == u'N' || d.tipo == u'D') return controllato(d, valore, numero, anomalie);
    if (d.tipo != u'A') return valore.toString();
    const QStringView testo = senzaSpaziFinali(valore);
    if (testo.contains(u';'))
        anomalie << Conversione::anomalia(numero, d.nome, testo.toString(),
                                          QStringLiteral(" contiente il carattere \";\". Verrà "
                                                         "sostituito con ") +
                                              virgolette(sostituto_));
    return testo.toString();  // the writer puts the replacement in place of ';'
}

QString ConvertitoreRighe::puntoEVirgola(const DefinizioneConversione& d, qint64 numero,
                                         QStringList& anomalie) const {
    switch (d.forma) {
        case F::Vuota:
            return d.tipo == u'N' ? QStringLiteral("0") : QString();
        case F::Costante:
            return d.costante;
        default:
            break;
    }
    QString valore;
    if (d.forma == F::Concatenazione) {
        for (size_t i = 0; i < d.colonne.size(); ++i)
            valore += d.colonne[i] >= 0 ? VoceDi(voci_, d.colonne[i]).toString() : d.testi[int(i)];
    } else {
        valore = VoceDi(voci_, d.colonna).toString();
    }
    if (d.tipo == u'N' || d.tipo == u'D') return controllato(d, valore, numero, anomalie);
    if (d.tipo != u'A') return valore;
    if (d.forma == F::Intervallo && !valore.isEmpty())
        valore = Conversione::intervallo(valore, d.inizio, d.lunghezza, d.parola);
    QStringView v = valore;
    if (d.noBlankIni) v = senzaSpaziIniziali(v);
    return senzaSpaziFinali(v).toString();
}

void ConvertitoreRighe::converti(QStringView riga, qint64 numero, TFileCSVWrite& w,
                                 QStringList& anomalie) {
    w.ClearValues();
    int i = 0;
    if (script_->lunghezzaFissa) {
        for (const DefinizioneConversione& d : script_->definizioni)
            w.SetValue(i++, lunghezzaFissa(d, riga, numero, anomalie));
    } else {
        voci_ = VociElenco(riga);
        for (const DefinizioneConversione& d : script_->definizioni)
            w.SetValue(i++, puntoEVirgola(d, numero, anomalie));
    }
    w.SetValue(i, {});
}

}  // namespace qg
