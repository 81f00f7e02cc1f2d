/*
 * Builds the pages of a list project one record at a time into a DocumentoStampa. Variables and
 * fields sit in two hashes under upper-case names, as doubles or texts. risolvi looks in the
 * fields first, while the page's text objects look in the variables first. Each expression text is
 * compiled once and kept in compilate_. apriPagina appends a page, places the text objects whose
 * layer holds and draws the heading line. stampaCampi then draws the first line whose condition
 * holds at y_, or sets paginaPiena_ and answers kPaginaPiena until stampa() opens the next page;
 * fine() moves the pages out.
 */
#include "report/ImpaginatoreLista.h"

#include <QDate>
#include <QFontMetricsF>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/common/Formats.h"

namespace qg {

namespace {

constexpr int kMargineCella = 400;  // blank inside a cell, left and right
constexpr int kMargineRiga = 300;   // blank above and below a framed line

// Numeric content: a blank text gives an empty text, a number that parses gives a double, and any
// other text is kept as it is. A date is a day serial whose fraction is dropped: "2.5" floors to
// 2, giving 1 January 1900. A serial that does not parse gives an empty text. Booleano and Testo
// reach the default branch and stay text.
QVariant valoreDato(const QString& contenuto, ImpaginatoreLista::TipoDato tipo) {
    switch (tipo) {
        case ImpaginatoreLista::TipoDato::Numerico: {
            if (contenuto.trimmed().isEmpty()) return QString();
            bool ok = false;
            const double d = contenuto.trimmed().toDouble(&ok);
            return ok ? QVariant(d) : QVariant(contenuto);
        }
        case ImpaginatoreLista::TipoDato::Data: {
            bool ok = false;
            const double serie = contenuto.trimmed().toDouble(&ok);
            if (!ok) return QString();
            return Formats::formatDate(QDate(1899, 12, 30).addDays(qint64(std::floor(serie))));
        }
        default:
            return contenuto;
    }
}

// Alignment 0 drops only trailing blanks, 2 drops only leading ones, and any other value drops
// both: "  7  " gives "  7", "7  " and "7".
QString senzaBlanchiDiAllineamento(const QString& t, int allineamento) {
    qsizetype inizio = 0, fine = t.size();
    if (allineamento != 0)
        while (inizio < fine && t[inizio] == u' ') ++inizio;
    if (allineamento != 2)
        while (fine > inizio && t[fine - 1] == u' ') --fine;
    return t.mid(inizio, fine - inizio);
}

// One framed column is enough for the whole line to get the vertical kMargineRiga, above and
// below.
bool haCornici(const RigaLista& r) {
    return std::any_of(r.colonne.begin(), r.colonne.end(),
                       [](const ColonnaLista& c) { return c.cornice; });
}

}  // namespace

// Orientation code 2 is the landscape code that impostaOrientamento writes.
ImpaginatoreLista::ImpaginatoreLista(const ProgettoLista& progetto) : progetto_(progetto) {
    doc_.dimensione = progetto.pagina;
    doc_.orizzontale = progetto.orientamento == 2;
}

// QHash::insert replaces an earlier value of the same upper-cased name.
void ImpaginatoreLista::definisciVariabile(const QString& nome, const QString& contenuto,
                                           TipoDato tipo) {
    variabili_.insert(nome.toUpper(), valoreDato(contenuto, tipo));
}

void ImpaginatoreLista::definisciCampo(const QString& nome, const QString& contenuto,
                                       TipoDato tipo) {
    // No method here removes a field, so a field that is not redefined for the next record keeps
    // its last value.
    campi_.insert(nome.toUpper(), valoreDato(contenuto, tipo));
}

bool ImpaginatoreLista::definito(const QString& nome) const {
    const QString n = nome.toUpper();
    return campi_.contains(n) || variabili_.contains(n);
}

// Keyed by the exact text, blanks and case included. A text that fails to compile is stored too,
// so it is parsed only once. The cache is mutable so that const methods can fill it.
const EspressioneLista& ImpaginatoreLista::espressione(const QString& testo) const {
    auto it = compilate_.constFind(testo);
    if (it == compilate_.constEnd())
        it = compilate_.insert(testo, EspressioneLista::compila(testo));
    return *it;
}

// A field hides a variable of the same name. A name that is in neither gives an invalid QVariant.
QVariant ImpaginatoreLista::risolvi(const QString& nome) const {
    const QString n = nome.toUpper();
    if (auto it = campi_.constFind(n); it != campi_.constEnd()) return *it;
    if (auto it = variabili_.constFind(n); it != variabili_.constEnd()) return *it;
    return {};
}

// Compiles each text again rather than going through the cache, and reads only the lines that are
// present plus every text object.
QStringList ImpaginatoreLista::nomiMancanti() const {
    QSet<QString> nomi;
    auto aggiungi = [&nomi](const QString& e) { nomi.unite(EspressioneLista::compila(e).nomi()); };
    for (const RigaLista* r : {&progetto_.dettaglio, &progetto_.totali, &progetto_.intestazione}) {
        if (!r->presente) continue;
        aggiungi(r->condizione);
        for (const ColonnaLista& c : r->colonne) aggiungi(c.espressione);
    }
    for (const OggettoTestoLista& t : progetto_.testi) aggiungi(t.espressione);
    QStringList mancanti;
    for (const QString& n : nomi)
        if (!definito(n)) mancanti << n;
    mancanti.sort(Qt::CaseInsensitive);
    return mancanti;
}

// Appending first makes pagina() the new page's 1-based number, so the first call evaluates with
// page 1.
void ImpaginatoreLista::apriPagina() {
    doc_.pagine.append(PaginaStampa());
    paginaAperta_ = true;
    paginaPiena_ = false;
    righeSullaPagina_ = 0;
    const int numero = pagina();
    auto r = [this](const QString& n) { return risolvi(n); };
    auto rv = [this](const QString& n) {
        const QString u = n.toUpper();
        if (auto it = variabili_.constFind(u); it != variabili_.constEnd()) return *it;
        return risolvi(n);
    };

    // The objects of the layers whose condition holds on this page.
    QHash<int, bool> livelli;
    // Layer conditions resolve names fields-first. An empty condition counts as true.
    for (const LivelloLista& l : progetto_.livelli)
        livelli.insert(l.id, espressione(l.condizione).valutaCondizione(r, numero));
    PaginaStampa& p = doc_.pagine.last();
    for (const OggettoTestoLista& t : progetto_.testi) {
        // An object whose layer id is not among the project's layers is shown.
        if (!livelli.value(t.livello, true)) continue;
        ElementoPagina e;
        e.rettangolo = t.rettangolo;
        e.font = t.haFont ? t.font : progetto_.font;
        e.allineamento = t.allineamento;
        // Objects outside the list read the variables: a result field named like
        // one (NOTE, TITOLO) does not hide the page header's notes or title.
        const QString testo = espressione(t.espressione).valutaTesto(rv, numero);
        e.testo =
            QFontMetricsF(e.font.qfont()).elidedText(testo, Qt::ElideRight, t.rettangolo.width());
        p.elementi << e;
    }

    // The heading shares the drawing path of the data lines, so it is drawn at the list's top and
    // moves y_ down.
    y_ = progetto_.rettangoloElenco.top();
    const RigaLista& h = progetto_.intestazione;
    if (h.presente && !h.colonne.isEmpty() && livelli.value(progetto_.livelloElenco, true)) {
        QList<Cella> celle;
        for (const ColonnaLista& c : h.colonne)
            celle << Cella{espressione(c.espressione).valutaTesto(r, numero), c.allineamento,
                           c.adatta};
        // disegnaRiga counts the heading and appends its text to the page's lines, so both are
        // undone on the next two lines.
        disegnaRiga(h, celle, altezzaRiga(h, celle, h.haFont ? h.font : progetto_.font));
        righeSullaPagina_ = 0;  // the heading is not a data line
        doc_.pagine.last().righe.clear();
    }
}

// A page that was just opened and has no data line is not replaced, so repeated calls make no
// blank pages. A refused line (paginaPiena_) or any printed line does open a new one.
void ImpaginatoreLista::stampa() {
    if (!paginaAperta_ || paginaPiena_ || righeSullaPagina_ > 0) apriPagina();
}

// The detail line is tried before the totals line, and the heading is never chosen. With no match,
// stampaCampi prints nothing and returns 0.
const RigaLista* ImpaginatoreLista::rigaAttiva() const {
    auto r = [this](const QString& n) { return risolvi(n); };
    for (const RigaLista* riga : {&progetto_.dettaglio, &progetto_.totali})
        if (riga->presente && !riga->colonne.isEmpty() &&
            espressione(riga->condizione).valutaCondizione(r, pagina()))
            return riga;
    return nullptr;
}

// celle[i] must belong to riga.colonne[i]. The height is one font line, raised to the tallest
// word-wrapped cell, and then gets twice the margin when the line is framed. For example, height
// 350.4 and a wrapped cell of 1050.2 give 1051, plus 600 if framed, for 1651.
int ImpaginatoreLista::altezzaRiga(const RigaLista& riga, const QList<Cella>& celle,
                                   const FontLista& font) const {
    const QFontMetricsF fm(font.qfont());
    const int margine = haCornici(riga) ? kMargineRiga : 0;
    double altezza = fm.height();
    for (int i = 0; i < celle.size(); ++i) {
        if (!celle[i].adatta) continue;
        const int w = std::max(1, riga.colonne[i].larghezza - 2 * kMargineCella);
        const QRectF b = fm.boundingRect(QRectF(0, 0, w, 1e9), Qt::TextWordWrap, celle[i].testo);
        altezza = std::max(altezza, b.height());
    }
    return int(std::ceil(altezza)) + 2 * margine;
}

void ImpaginatoreLista::disegnaRiga(const RigaLista& riga, const QList<Cella>& celle, int altezza) {
    PaginaStampa& p = doc_.pagine.last();
    const FontLista font = riga.haFont ? riga.font : progetto_.font;
    const QFontMetricsF fm(font.qfont());
    // QRect::right() is inclusive, so +1 gives the exclusive edge.
    const int destra = progetto_.rettangoloElenco.right() + 1;
    const int margine = haCornici(riga) ? kMargineRiga : 0;
    int x = progetto_.rettangoloElenco.left();
    QStringList testi;
    if (progetto_.sfondo != Qt::white) {
        ElementoPagina s;
        s.tipo = ElementoPagina::Tipo::Sfondo;
        s.colore = progetto_.sfondo;
        int larghezza = 0;
        for (const ColonnaLista& c : riga.colonne) larghezza += c.larghezza;
        s.rettangolo = QRect(x, y_, std::min(larghezza, destra - x), altezza);
        p.elementi << s;
    }
    // Columns that start at or past the edge are not drawn and add nothing to the page's line
    // text.
    for (int i = 0; i < celle.size() && x < destra; ++i) {
        const ColonnaLista& c = riga.colonne[i];
        // A column past the list's right edge is cut there.
        const int larghezza = std::min(c.larghezza, destra - x);
        const QRect cella(x, y_, larghezza, altezza);
        ElementoPagina e;
        e.rettangolo = cella.adjusted(kMargineCella, margine, -kMargineCella, -margine);
        e.font = font;
        e.allineamento = celle[i].allineamento;
        e.aCapo = celle[i].adatta;
        QString testo = celle[i].testo;
        if (!e.aCapo) {
            testo.replace(u'\r', u' ').replace(u'\n', u' ');
            // Blanks on the side the cell aligns away from only pad a picture.
            testo = senzaBlanchiDiAllineamento(testo, e.allineamento);
            // Too long for its cell: cut with a visible mark, never left out.
            if (fm.horizontalAdvance(testo) > e.rettangolo.width())
                testo = fm.elidedText(testo, Qt::ElideRight, e.rettangolo.width());
        }
        e.testo = testo;
        testi << testo;
        // An empty cell adds no text element but still gets its frame and an empty tab field.
        if (!testo.isEmpty()) p.elementi << e;
        if (c.cornice) {
            ElementoPagina f;
            f.tipo = ElementoPagina::Tipo::Cornice;
            f.rettangolo = cella;
            p.elementi << f;
        }
        x += c.larghezza;
    }
    p.righe << testi.join(u'\t');
    y_ += altezza;
    ++righeSullaPagina_;
}

// While a refusal stands, every call returns kPaginaPiena without drawing, until stampa() opens a
// page.
int ImpaginatoreLista::stampaCampi() {
    if (!paginaAperta_) apriPagina();
    if (paginaPiena_) return kPaginaPiena;
    const RigaLista* riga = rigaAttiva();
    if (!riga) return 0;
    auto r = [this](const QString& n) { return risolvi(n); };
    QList<Cella> celle;
    for (const ColonnaLista& c : riga->colonne)
        celle << Cella{espressione(c.espressione).valutaTesto(r, pagina()), c.allineamento,
                       c.adatta};
    const int altezza = altezzaRiga(*riga, celle, riga->haFont ? riga->font : progetto_.font);
    // A line taller than a whole page is printed anyway on a fresh page, cut at its foot.
    if (y_ + altezza > progetto_.rettangoloElenco.bottom() + 1 && righeSullaPagina_ > 0) {
        paginaPiena_ = true;
        return kPaginaPiena;
    }
    disegnaRiga(*riga, celle, altezza);
    return 0;
}

// The pages are moved out of the builder rather than copied.
DocumentoStampa ImpaginatoreLista::fine() {
    paginaAperta_ = false;
    return std::move(doc_);
}

}  // namespace qg
