/*
 * Edits a ProgettoLista in place. Column edits apply the same index to each present line (detail,
 * totals, heading) and skip a line where the index is out of range. Heading texts are quoted with
 * character 168. Fstr$ pictures are split from column expressions and joined back. Switching
 * orientation transposes the page and moves the list area and the text objects. Fonts and text
 * objects can also be set.
 */
#include "report/ModificheProgetto.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace qg::ModificheProgetto {

namespace {

// The text delimiter of EspressioneLista, character 168.
const QChar kQ(0x00A8);

template <class F>
void perRiga(ProgettoLista& p, F f) {
    for (RigaLista* r : {&p.dettaglio, &p.totali, &p.intestazione})
        if (r->presente) f(*r);
}

bool orizzontale_(QSize s) { return s.width() > s.height(); }

bool dentro(const RigaLista& r, int c) { return c >= 0 && c < r.colonne.size(); }

// Takes exclusive right and bottom edges: daAngoli(0, 0, 100, 50) is 100 wide and 50 high.
QRect daAngoli(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

// The places the generated list project uses in portrait and in landscape.
const std::pair<QRect, QRect> kPostiNoti[] = {
    {daAngoli(11600, 27400, 193600, 269400), daAngoli(11600, 27400, 269400, 193600)},
    {daAngoli(161600, 276700, 188500, 284100), daAngoli(242500, 196700, 269400, 204100)},
};

// A rectangle that is not a known place and lies in the right or lower half keeps its distance
// from that edge. Going from width 210000 to 297000, a left of 150000 (past 105000) moves right by
// 87000. A square new page swaps no known place.
QRect conMargini(const QRect& r, QSize vecchia, QSize nuova) {
    for (const auto& [verticale, orizzontale] : kPostiNoti) {
        if (nuova.width() > nuova.height() && r == verticale) return orizzontale;
        if (nuova.width() < nuova.height() && r == orizzontale) return verticale;
    }
    QRect out = r;
    if (r.left() > vecchia.width() / 2) out.moveRight(r.right() + nuova.width() - vecchia.width());
    if (r.top() > vecchia.height() / 2)
        out.moveBottom(r.bottom() + nuova.height() - vecchia.height());
    return out;
}

}  // namespace

// Counts absent lines too.
int numeroColonne(const ProgettoLista& p) {
    return int(std::max(
        {p.dettaglio.colonne.size(), p.totali.colonne.size(), p.intestazione.colonne.size()}));
}

void spostaColonna(ProgettoLista& p, int da, int a) {
    perRiga(p, [&](RigaLista& r) {
        // Both indices must be valid in that line, or the line is left as it is.
        if (dentro(r, da) && dentro(r, a)) r.colonne.move(da, a);
    });
}

void eliminaColonna(ProgettoLista& p, int colonna) {
    perRiga(p, [&](RigaLista& r) {
        if (dentro(r, colonna)) r.colonne.removeAt(colonna);
    });
}

void impostaLarghezza(ProgettoLista& p, int colonna, int larghezza) {
    perRiga(p, [&](RigaLista& r) {
        // A width below 1 becomes 1.
        if (dentro(r, colonna)) r.colonne[colonna].larghezza = std::max(1, larghezza);
    });
}

// The heading line's alignment is not touched. The value is clamped to 0..2.
void impostaAllineamento(ProgettoLista& p, int colonna, int allineamento) {
    for (RigaLista* r : {&p.dettaglio, &p.totali})
        if (dentro(*r, colonna)) r->colonne[colonna].allineamento = std::clamp(allineamento, 0, 2);
}

QString intestazione(const ProgettoLista& p, int colonna) {
    if (!dentro(p.intestazione, colonna)) return {};
    QString e = p.intestazione.colonne[colonna].espressione.trimmed();
    // Strips one matching pair of character 168 or '"': "¨Importo¨" gives Importo. Single quotes
    // stay.
    if (e.size() >= 2 && (e.front() == kQ || e.front() == u'"') && e.back() == e.front())
        return e.mid(1, e.size() - 2);
    return e;
}

void impostaIntestazione(ProgettoLista& p, int colonna, const QString& testo) {
    if (!dentro(p.intestazione, colonna)) return;
    QString t = testo;
    // A character 168 inside the text would end the quoted text early, so it is removed.
    t.remove(kQ);
    p.intestazione.colonne[colonna].espressione = kQ + t + kQ;
}

void separaFigura(const QString& espressione, QString& base, QString& fig) {
    // Matches Fstr$(base, "picture"[, digits]) in any case. The lazy base ends where a quoted
    // picture and ")" can complete the match, so Fstr$(IMPORTO, "--&,##", 1) gives IMPORTO and
    // --&,##. Anything else is all base, with an empty picture.
    static const QRegularExpression re(
        QStringLiteral(R"re(^\s*Fstr\$\(\s*(.*?)\s*,\s*"([^"]*)"\s*(?:,\s*\d+\s*)?\)\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(espressione);
    if (m.hasMatch()) {
        base = m.captured(1);
        fig = m.captured(2);
    } else {
        base = espressione;
        fig.clear();
    }
}

QString conFigura(const QString& base, const QString& fig) {
    if (fig.isEmpty()) return base;
    // The flags argument is written as 1. An empty picture gives back the bare base, which removes
    // Fstr$.
    return QStringLiteral("Fstr$(") + base + QStringLiteral(",\"") + fig + QStringLiteral("\",1)");
}

QString figura(const ProgettoLista& p, int colonna) {
    // The picture is read from the detail line only.
    if (!dentro(p.dettaglio, colonna)) return {};
    QString base, fig;
    separaFigura(p.dettaglio.colonne[colonna].espressione, base, fig);
    return fig;
}

void impostaFigura(ProgettoLista& p, int colonna, const QString& fig) {
    QString f = fig;
    // A '"' would end the quoted picture that conFigura writes, so it is removed.
    f.remove(u'"');
    for (RigaLista* r : {&p.dettaglio, &p.totali}) {
        if (!dentro(*r, colonna)) continue;
        QString& e = r->colonne[colonna].espressione;
        QString base, vecchia;
        separaFigura(e, base, vecchia);
        const QString b = base.trimmed();
        // An empty text in the totals line stays empty.
        if (b.isEmpty() || (b.size() == 2 && b[0] == kQ && b[1] == kQ)) continue;
        e = conFigura(base, f);
    }
}

void impostaOrientamento(ProgettoLista& p, bool orizzontale) {
    const bool ora = p.pagina.width() > p.pagina.height();
    // The code is set even when the shape already matches.
    p.orientamento = orizzontale ? 2 : 1;
    if (ora == orizzontale) return;
    const QSize vecchia = p.pagina;
    const QSize nuova = vecchia.transposed();
    p.pagina = nuova;
    const QRect r = p.rettangoloElenco;
    // Keeps the top-left corner and shifts the bottom-right by the size change. A known place is
    // then swapped for its counterpart.
    p.rettangoloElenco =
        QRect(QPoint(r.left(), r.top()), QPoint(r.right() + nuova.width() - vecchia.width(),
                                                r.bottom() + nuova.height() - vecchia.height()));
    for (const auto& [verticale, orizzontale] : kPostiNoti)
        if (r == (orizzontale_(vecchia) ? orizzontale : verticale))
            p.rettangoloElenco = orizzontale_(nuova) ? orizzontale : verticale;
    for (OggettoTestoLista& t : p.testi) t.rettangolo = conMargini(t.rettangolo, vecchia, nuova);
}

void impostaFont(ProgettoLista& p, const FontLista& font) {
    p.font = font;
    // The totals line takes the new font but keeps its own bold flag. The detail and heading fonts
    // are not changed.
    if (p.totali.haFont) {
        const bool grassetto = p.totali.font.grassetto;
        p.totali.font = font;
        p.totali.font.grassetto = grassetto;
    }
}

void impostaTesto(ProgettoLista& p, const QString& nome, const QString& espressione) {
    // An existing object only gets its expression replaced; its rectangle stays.
    if (OggettoTestoLista* t = p.testoDiNome(nome)) {
        t->espressione = espressione;
        return;
    }
    OggettoTestoLista t;
    t.nome = nome;
    // A new object gets one of two fixed places, chosen by whether its name is Titolo in any case.
    const bool titolo = nome.compare(QStringLiteral("Titolo"), Qt::CaseInsensitive) == 0;
    t.rettangolo = titolo ? QRect(QPoint(12200, 7900), QPoint(194399, 13399))
                          : QRect(QPoint(12200, 17000), QPoint(194399, 25399));
    t.espressione = espressione;
    p.testi << t;
}

}  // namespace qg::ModificheProgetto
