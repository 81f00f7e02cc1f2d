/*
 * Parses an update script line by line into directives, filters, assignments and separately held
 * recalculation, locate and generator settings. ParoleScript::di supplies the keyword set of the
 * chosen variant. analizza tests each upper-cased line against these keywords in a fixed order,
 * and the first match decides the line's kind. A line matching none of them is an assignment if it
 * has "=", and is otherwise ignored.
 */
#include "core/transfer/ScriptAggiornamento.h"

namespace qg {

namespace {

QString senzaSpazi(QString s) {
    s.remove(u' ');
    s.remove(u'\t');
    return s;
}

// Between the first two single quotes; `chiusa` false when the second is missing.
QString traApici(const QString& s, bool* trovata = nullptr) {
    // With no closing quote, everything after the opening quote is returned, so "'abc" gives abc.
    const int a = s.indexOf(u'\'');
    const int b = a < 0 ? -1 : s.indexOf(u'\'', a + 1);
    if (trovata) *trovata = a >= 0;
    if (a < 0) return {};
    return b < 0 ? s.mid(a + 1) : s.mid(a + 1, b - a - 1);
}

QString dopoUguale(const QString& s) {
    const int i = s.indexOf(u'=');
    return i < 0 ? QString() : s.mid(i + 1);
}

}  // namespace

// Any variant other than FdbFdb gets the bde set. Its empty generator word is never matched, and
// its locate line may carry an index after ";".
const ParoleScript& ParoleScript::di(VarianteScript v) {
    static const ParoleScript fdb{"FILTROTAB1", "FILTROTAB2", "RICALCOLACAMPOTAB2", "LOCATESECONDARIO",
                                  "POPOLACONGENERATORE", false};
    static const ParoleScript bde{"FILTROFDB", "FILTROPX", "RICALCOLACAMPOPX", "LOCATESECONDARIO", {}, true};
    return v == VarianteScript::FdbFdb ? fdb : bde;
}

bool ScriptAggiornamento::direttiva(const QString& nome) const {
    for (const IstruzioneScript& i : istruzioni)
        if (i.tipo == IstruzioneScript::Tipo::Direttiva && i.nome == nome && i.valore == QLatin1String("SI"))
            return true;
    return false;
}

// The pointers refer into istruzioni and remain valid only while that vector is neither changed
// nor destroyed.
std::vector<const IstruzioneScript*> ScriptAggiornamento::assegnazioniInOrdine() const {
    std::vector<const IstruzioneScript*> a;
    for (const IstruzioneScript& i : istruzioni)
        if (i.tipo == IstruzioneScript::Tipo::Assegnazione) a.push_back(&i);
    return a;
}

ScriptAggiornamento ScriptAggiornamento::analizza(const QString& testo, VarianteScript variante,
                                                  const QStringList& chiave) {
    const ParoleScript& p = ParoleScript::di(variante);
    ScriptAggiornamento s;
    // An empty word must never match, because QString::contains with an empty string is true for
    // every line.
    auto contiene = [](const QString& maiuscola, const QString& parola) {
        return !parola.isEmpty() && maiuscola.contains(parola);
    };
    QString righe = testo;
    righe.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    righe.replace(u'\r', u'\n');
    for (const QString& riga : righe.split(u'\n')) {
        const QString m = riga.toUpper();
        IstruzioneScript i;
        // valore is SI when the upper-cased line contains "SI" anywhere, otherwise NO.
        if (m.startsWith(u'(') && (m.contains(QLatin1String("AGGIORNA")) || m.contains(QLatin1String("AGGIUNGI")))) {
            i.tipo = IstruzioneScript::Tipo::Direttiva;
            i.nome = m.contains(QLatin1String("AGGIORNA")) ? QStringLiteral("AGGIORNA") : QStringLiteral("AGGIUNGI");
            i.valore = m.contains(QLatin1String("SI")) ? QStringLiteral("SI") : QStringLiteral("NO");
            s.istruzioni.push_back(i);
        } else if (contiene(m, p.filtroOrigine) || contiene(m, p.filtroDestinazione)) {
            i.tipo = IstruzioneScript::Tipo::Filtro;
            i.filtroOrigine = contiene(m, p.filtroOrigine);
            QStringList pezzi = riga.split(u';');
            if (!pezzi.isEmpty() && pezzi.last().isEmpty()) pezzi.removeLast();
            // For "FILTROTAB1 = CAMPO;'X';ESCLUDI" this gives nome CAMPO, costante X and includi
            // false.
            i.nome = senzaSpazi(dopoUguale(pezzi.value(0)));
            i.costante = traApici(pezzi.value(1));
            i.haCostante = true;
            i.includi = !pezzi.value(2).toUpper().contains(QLatin1String("ESCLUDI"));
            if (i.filtroOrigine) ++s.filtriOrigine;
            s.istruzioni.push_back(i);
        } else if (contiene(m, p.ricalcolo)) {
            const QString resto = dopoUguale(riga);
            const int a = resto.indexOf(u';');
            const int b = a < 0 ? -1 : resto.indexOf(u';', a + 1);
            RicalcoloScript r;
            r.campo = senzaSpazi(a < 0 ? resto : resto.left(a));
            // Only the field has spaces removed. The formula runs between the first two ";", and
            // the filter takes everything after the second, including any further ";".
            r.formula = a < 0 ? QString() : (b < 0 ? resto.mid(a + 1) : resto.mid(a + 1, b - a - 1));
            r.filtro = b < 0 ? QString() : resto.mid(b + 1);
            s.ricalcoli.push_back(r);
        } else if (contiene(m, p.locate)) {
            s.locateSecondario = true;
            // The text starts one character after the keyword, skipping the separator that follows
            // it.
            const QString resto = riga.mid(m.indexOf(p.locate) + p.locate.size() + 1);
            const int fine = resto.indexOf(u';');
            const QStringList campi = (fine < 0 ? resto : resto.left(fine)).split(u',');
            for (int k = 0; k < campi.size(); ++k) {
                const QString c = senzaSpazi(campi[k]);
                // An empty last entry, left by a trailing comma, is skipped.
                if (c.isEmpty() && k == campi.size() - 1) continue;
                s.locate.push_back({c, false});
            }
            if (p.indiceDopoLocate && fine >= 0) s.indiceSecondario = resto.mid(fine + 1);
        } else if (contiene(m, p.generatore)) {
            const QString resto = dopoUguale(riga);
            const int a = resto.indexOf(u';');
            s.campoGeneratore = senzaSpazi(a < 0 ? resto : resto.left(a));
            s.generatore = a < 0 ? QString() : resto.mid(a + 1).trimmed();
        } else if (m.contains(u'=')) {
            i.tipo = IstruzioneScript::Tipo::Assegnazione;
            i.nome = senzaSpazi(riga.left(riga.indexOf(u'=')));
            if (riga.contains(u'\'')) {
                i.costante = traApici(riga);
                i.haCostante = true;
            } else {
                i.valore = dopoUguale(riga).trimmed();
            }
            // Only fields listed by a locate line seen earlier can be marked found, because the
            // lines are read in order.
            if (s.locateSecondario)
                for (LocateScript& l : s.locate)
                    if (l.campo.compare(i.nome, Qt::CaseInsensitive) == 0) l.trovato = true;
            // Each key column matching the assigned name is recorded with the assigned text, which
            // is empty when the value was a quoted constant.
            for (const QString& k : chiave)
                if (k.compare(i.nome, Qt::CaseInsensitive) == 0) s.chiavi.push_back({i.valore, k});
            ++s.assegnazioni;
            s.istruzioni.push_back(i);
        }
    }
    return s;
}

}  // namespace qg
