/*
 * Lays a print source's rows out as fixed-width text pages. componiPagineTesto sizes each visible
 * column and builds the heading, rule and blank lines, then walks the source from its first row to
 * its last. Each record becomes one line or, with extended memos, as many lines as its longest
 * wrapped memo. Every line goes through CostruttorePagine, which opens each page with the header
 * lines kept in out.testata and, when pages are numbered, closes a full page with the rule and the
 * page number. Totals are summed row by row and printed after a closing rule, and the source's
 * position is saved before the walk and restored after it.
 */
#include "report/PagineTesto.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/common/Formats.h"

namespace qg {

namespace {

// Appends a cell and its closing "|" while the line stays within the longest line;
// a cell that would get no character is left out with its "|".
void aggiungiCella(QString& riga, QString cella) {
    // Room left for the cell: the maximum length minus the line so far and the closing bar.
    // Example: a 130-character line leaves 136 - 130 - 1 = 5, so a 12-character cell is cut to 5;
    // at 135 characters the room is 0 and neither the cell nor its bar is added.
    const int spazio = PagineTesto::kLunghezzaMassima - int(riga.size()) - 1;
    if (spazio <= 0) return;
    if (cella.size() > spazio) cella.truncate(spazio);
    riga += cella;
    riga += u'|';
}

// Right-aligns in exactly `larghezza` characters; a longer text keeps only its first characters.
QString adestra(const QString& testo, int larghezza) {
    if (testo.size() >= larghezza) return testo.left(larghezza);
    return QString(larghezza - testo.size(), u' ') + testo;
}

// Cuts first, so leftJustified only pads and the result is always exactly `larghezza` wide.
QString asinistra(QString testo, int larghezza) {
    if (testo.size() > larghezza) testo.truncate(larghezza);
    return testo.leftJustified(larghezza, u' ');
}

// A null value counts as 0; a string is parsed with a dot decimal, and text that does not parse
// also gives 0.
double numero(const QVariant& v) {
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) return v.toString().toDouble();  // "12.50"
    return v.toDouble();
}

// A number with the grouping digit 1 (two decimals) or 2 (none), thousands separated;
// zero prints empty, as the result view draws it.
QString numeroRaggruppato(double valore, int cifre) {
    if (valore == 0) return {};
    return Formats::formatNumber(valore, cifre == 1 ? 2 : 0, true);
}

// Splits lines into pages of righe_ lines. piede_ keeps the last two lines of a page for the rule
// and the page number when numbering is on. The constructor opens the first page at once, so
// pagina() always has a page to return.
class CostruttorePagine {
public:
    CostruttorePagine(PagineTesto& out, const OpzioniPagineTesto& o, QString righello)
        : out_(out), righello_(std::move(righello)) {
        righe_ = o.righePerPagina > 0 ? o.righePerPagina : 50;
        piede_ = o.numeraPagine ? 2 : 0;
        nuovaPagina();
    }

    void aggiungi(const QString& riga) {
        if (pagina().size() >= righe_ - piede_) {
            if (piede_ == 2 && pagina().size() == righe_ - 2) chiudiConNumero();
            nuovaPagina();
        }
        pagina().append(riga);
    }

    // Pads the last page with bar-only lines up to the body limit, so every page has the same
    // length and the footer lands in the same place.
    void terminaUltimaPagina(const QString& rigaVuota) {
        while (pagina().size() < righe_ - piede_) pagina().append(rigaVuota);
        if (piede_ == 2 && righe_ - int(pagina().size()) >= 2) chiudiConNumero();
    }

private:
    QStringList& pagina() { return out_.pagine.last(); }
    void chiudiConNumero() {
        pagina().append(righello_);
        // The page count at this point includes the page being closed, so the number shown is that
        // page's own.
        pagina().append(QStringLiteral("Pagina N° ") + QString::number(out_.pagine.size()));
    }
    void nuovaPagina() {
        out_.pagine.append(QStringList());
        // The header lines count toward righe_, so each page has room for righe_ - 5 - piede_ body
        // lines.
        for (const QString& r : out_.testata) pagina().append(r);
    }

    PagineTesto& out_;
    QString righello_;
    int righe_ = 50;
    int piede_ = 0;
};

}  // namespace

QStringList PagineTesto::tutteLeRighe() const {
    QStringList tutte;
    for (const QStringList& p : pagine) tutte += p;
    return tutte;
}

int larghezzaColonnaTesto(const CampoStampa& campo, int indice, const OpzioniPagineTesto& o) {
    // Index 1 is the value column in the record view. Otherwise the label is never cut: a field 10
    // wide labelled "Descrizione" (11 characters) gets 11.
    if (o.vistaRecord && indice == 1) return std::clamp(o.larghezzaVistaRecord, 45, 100);
    return std::max(campo.larghezza, int(campo.etichettaOppureNome().size()));
}

QStringList avvolgiTesto(const QString& testo, int larghezza) {
    QStringList righe;
    if (larghezza <= 0) return righe;
    qsizetype i = 0;
    const qsizetype n = testo.size();
    while (i < n) {
        QString riga;
        while (i < n) {
            const QChar c = testo[i];
            // A CR, an LF or a CR LF pair ends the line and is consumed, so consecutive breaks
            // produce empty lines.
            if (c == u'\r' || c == u'\n') {
                ++i;
                if (c == u'\r' && i < n && testo[i] == u'\n') ++i;
                break;
            }
            if (c == u' ') {
                // The next word: does it still fit after this blank?
                qsizetype fine = i + 1;
                while (fine < n && testo[fine] != u' ' && testo[fine] != u'\r' &&
                       testo[fine] != u'\n')
                    ++fine;
                // fine - i counts the blank plus the next word. Example: width 10, line "abcd" (4)
                // and " efghij" (7): 4 + 7 = 11 > 10, so the blank is dropped and "efghij" starts
                // the next line.
                if (riga.size() + (fine - i) > larghezza) {
                    ++i;  // the blank is consumed
                    break;
                }
            }
            // A line already at full width ends here, so a word longer than the width is split at
            // the width.
            if (riga.size() == larghezza) break;  // a word longer than the width
            riga += c;
            ++i;
        }
        righe.append(riga);
    }
    return righe;
}

PagineTesto componiPagineTesto(SorgenteStampa& sorgente, const OpzioniPagineTesto& o) {
    const QList<CampoStampa> campi = sorgente.campi();
    // larghezze is indexed by field position over all fields, hidden ones included, so it lines up
    // with campi and sorgente's columns.
    std::vector<int> visibili, larghezze(size_t(campi.size()), 0);
    for (int i = 0; i < campi.size(); ++i) {
        larghezze[size_t(i)] = larghezzaColonnaTesto(campi[i], i, o);
        if (campi[i].visibile) visibili.push_back(i);
    }
    bool conTotali = false;
    if (!o.vistaRecord)
        for (int i : visibili) conTotali = conTotali || campi[i].totale;

    QString intestazione = QStringLiteral("|");
    for (int i : visibili)
        aggiungiCella(intestazione,
                      asinistra(campi[i].etichettaOppureNome(), larghezze[size_t(i)]));
    // The rule and the bar-only line are as long as the heading, with the bars in the same places.
    const QString righello(intestazione.size(), u'-');
    QString rigaVuota = intestazione;
    for (QChar& c : rigaVuota)
        if (c != u'|') c = u' ';

    PagineTesto out;
    out.testata = {o.titolo, o.note, QString(), intestazione, righello};
    CostruttorePagine pagine(out, o, righello);
    std::vector<double> totali(size_t(campi.size()), 0.0);

    // The walk moves the source; ripristinaPosizione after the loop puts it back where it was.
    sorgente.ricordaPosizione();
    for (bool c = sorgente.primo(); c; c = sorgente.prossimo()) {
        // Memo lines of the record, per visible field.
        std::vector<QStringList> memo(size_t(campi.size()));
        int righeRecord = 1;
        if (o.memoEstesi)
            for (int i : visibili)
                if (campi[i].memo()) {
                    QStringList r = avvolgiTesto(sorgente.testo(i), larghezze[size_t(i)]);
                    // Blank lines in a memo are dropped, so a record takes as many lines as its
                    // longest memo has non-empty lines, and never fewer than one.
                    r.removeAll(QString());
                    memo[size_t(i)] = r;
                    righeRecord = std::max(righeRecord, int(r.size()));
                }
        for (int riga = 0; riga < righeRecord; ++riga) {
            QString linea = QStringLiteral("|");
            for (int i : visibili) {
                const CampoStampa& f = campi[i];
                const int w = larghezze[size_t(i)];
                QString cella;
                if (o.memoEstesi && f.memo()) {
                    cella = memo[size_t(i)].value(riga);
                } else if (riga > 0) {
                    cella.clear();
                } else if (f.tipo == TipoCampoStampa::Float && (f.cifre == 1 || f.cifre == 2)) {
                    cella = adestra(numeroRaggruppato(numero(sorgente.valore(i)), f.cifre), w);
                } else {
                    // Cut to the width before the line breaks become blanks, so the cell never
                    // spills into the next column.
                    cella = sorgente.testo(i).left(w);
                    cella.replace(u'\r', u' ').replace(u'\n', u' ');
                }
                aggiungiCella(linea, asinistra(cella, w));
            }
            pagine.aggiungi(linea);
        }
        // Summed once per record, not once per printed line, and only for numeric fields flagged
        // for totals.
        if (conTotali)
            for (int i : visibili)
                if (campi[i].totale && campi[i].numerico())
                    totali[size_t(i)] += numero(sorgente.valore(i));
    }

    if (conTotali) {
        pagine.aggiungi(righello);
        QString linea = QStringLiteral("|");
        for (int i : visibili) {
            const CampoStampa& f = campi[i];
            const int w = larghezze[size_t(i)];
            const double t = totali[size_t(i)];
            QString cella;
            // Grouped floats print as in the detail lines; other kinds print only when their total
            // is non-zero.
            if (f.tipo == TipoCampoStampa::Float && (f.cifre == 1 || f.cifre == 2)) {
                cella = adestra(numeroRaggruppato(t, f.cifre), w);
            } else if (t != 0) {
                // A NUMERIC field keeps its decimals; the others print whole.
                const int decimali = f.tipo == TipoCampoStampa::Bcd ? f.scala : 0;
                cella = Formats::formatNumber(t, decimali, true);
            }
            aggiungiCella(linea, asinistra(cella, w));
        }
        pagine.aggiungi(linea);
    }
    pagine.terminaUltimaPagina(rigaVuota);
    sorgente.ripristinaPosizione();
    return out;
}

}  // namespace qg
