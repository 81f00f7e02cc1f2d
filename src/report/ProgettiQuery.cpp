/*
 * Builds the two list projects the query print writes. progettoLSTStandard has a single detail
 * column that prints one text line per row. progettoLSTAvanzato turns each visible field into
 * matching detail, totals and heading columns until the usable width is used up. Both start from
 * the skeleton in baseProgetto, and the crea functions serialize the result through
 * ProgettoLista::scrivi.
 */
#include "report/ProgettiQuery.h"

#include <QDateTime>

#include "core/common/Formats.h"

namespace qg {

namespace {

const QString kQ = QString(QChar(0x00A8));  // the text quote, character 168

// Common skeleton: creation and modification times set to now, three layers whose conditions
// select the first page and the following pages, and a list object named "Elenco".
ProgettoLista baseProgetto(const QString& descrizione, QSize pagina, int orientamento) {
    ProgettoLista p;
    p.descrizione = descrizione;
    p.creato = p.modificato = Formats::formatTimestamp(QDateTime::currentDateTime());
    p.pagina = pagina;
    p.orientamento = orientamento;
    p.livelli = {{QStringLiteral("Base"), 0, QString()},
                 {QStringLiteral("First Page"), 1, QStringLiteral("Page() = 1")},
                 {QStringLiteral("Following Pages"), 2, QStringLiteral("Page() <> 1")}};
    p.haElenco = true;
    p.nomeElenco = QStringLiteral("Elenco");
    return p;
}

OggettoTestoLista oggettoTesto(const QString& nome, QRect r, const QString& espressione) {
    OggettoTestoLista t;
    t.nome = nome;
    t.rettangolo = r;
    t.espressione = espressione;
    return t;
}

// Builds a QRect from its left, top, right and bottom edges, the form in which the project text
// stores rectangles.
QRect rettangolo(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

}  // namespace

int larghezzaUtileLista(bool orizzontale) { return orizzontale ? 257800 : 182000; }

int larghezzaColonnaLista(const CampoStampa& c) {
    // Example: width 2 gives 20000, width 12 gives 24000; width 10 gives 20000 too.
    return c.larghezza < 3 ? 20000 : c.larghezza * 2000;
}

bool stampaConTotali(const QList<CampoStampa>& campi, bool vistaRecord) {
    if (vistaRecord) return false;
    for (const CampoStampa& c : campi)
        if (c.visibile && c.totale) return true;
    return false;
}

// The grouping digit is checked before the kind. Example: a Bcd field with scala 4 gives
// Fstr$(name,"---,---,---,--&.####",1), while scala 0, 2 or 7 falls back to two decimals. Numeric
// kinds other than Float and Bcd without a grouping digit keep the bare name.
QString formattazioneCampoReportLSTAvanzato(const CampoStampa& c, RigaColonna riga) {
    const QString base = riga == RigaColonna::Totali ? QStringLiteral("Totale.") + c.nome : c.nome;
    if (!c.numerico()) return base;
    QString figura;
    if (c.cifre == 1) {
        figura = QStringLiteral("---,---,---,--&.##");
    } else if (c.cifre == 2) {
        figura = QStringLiteral("---,---,---,---");
    } else if (c.tipo == TipoCampoStampa::Float) {
        figura = QStringLiteral("---,---,---,--&.######");
    } else if (c.tipo == TipoCampoStampa::Bcd) {
        const int s = c.scala;
        const int decimali = (s == 1 || (s >= 3 && s <= 6)) ? s : 2;
        figura = QStringLiteral("---,---,---,--&.") + QString(decimali, u'#');
    } else {
        return base;
    }
    return QStringLiteral("Fstr$(") + base + QStringLiteral(",\"") + figura +
           QStringLiteral("\",1)");
}

ProgettoLista progettoLSTStandard(const FontLista& font) {
    ProgettoLista p = baseProgetto(QStringLiteral("Stampa Query"), QSize(210000, 296900), 1);
    p.rettangoloElenco = rettangolo(12000, 6000, 196700, 276700);
    p.sfondo = Qt::white;
    p.font = font;
    p.strisce = false;
    p.dettaglio.presente = true;
    ColonnaLista c;
    c.larghezza = 269000;
    c.espressione = QStringLiteral("Descrizione");
    p.dettaglio.colonne = {c};
    p.dettaglio.cornici = true;
    p.dettaglio.ignoraVuote = true;
    return p;
}

ProgettoLista progettoLSTAvanzato(const QList<CampoStampa>& campi, const OpzioniProgettoQuery& o) {
    const bool orizz = o.orizzontale;
    ProgettoLista p =
        baseProgetto(QStringLiteral("Report"),
                     orizz ? QSize(296300, 210000) : QSize(210000, 296300), orizz ? 2 : 1);
    // Fifty sum variables, each bound to its two-digit source, e.g. Sum7=@Sum07;F;.
    for (int i = 1; i <= 50; ++i)
        p.variabiliSomma << QStringLiteral("Sum%1=@Sum%2;F;").arg(i).arg(i, 2, 10, QChar(u'0'));
    p.rettangoloElenco =
        orizz ? rettangolo(11600, 27400, 269400, 193600) : rettangolo(11600, 27400, 193600, 269400);
    p.sfondo = QColor(255, 255, 128);
    p.font = o.font;

    const bool totali = stampaConTotali(campi, o.vistaRecord);
    const int utile = larghezzaUtileLista(orizz);
    RigaLista& d = p.dettaglio;
    RigaLista& t = p.totali;
    RigaLista& h = p.intestazione;
    d.presente = h.presente = true;
    t.presente = !o.vistaRecord;
    t.haFont = true;
    t.font = o.font;
    t.font.grassetto = true;
    // somma includes the current column, so the loop stops at the first column that would reach
    // the usable width, and the three lines always get the same columns. Example: portrait
    // (182000) with 20000-wide columns keeps nine (180000); the tenth would make 200000 and ends
    // the loop.
    int somma = 0;
    for (const CampoStampa& c : campi) {
        if (!c.visibile) continue;
        const int w = larghezzaColonnaLista(c);
        somma += w;
        if (somma >= utile) break;
        ColonnaLista col;
        col.larghezza = w;
        // Numeric columns are right-aligned (2), all others left-aligned (0).
        col.allineamento = c.numerico() ? 2 : 0;
        col.cornice = true;
        col.espressione = formattazioneCampoReportLSTAvanzato(c, RigaColonna::Dettagli);
        col.adatta = c.memo() && o.memoEstesi;
        d.colonne << col;
        // The totals column copies the detail column's width, alignment and frame but never fits
        // to its content; columns without a total get an empty quoted text.
        ColonnaLista tot = col;
        tot.adatta = false;
        tot.espressione = totali && c.totale && c.numerico()
                              ? formattazioneCampoReportLSTAvanzato(c, RigaColonna::Totali)
                              : kQ + kQ;
        t.colonne << tot;
        ColonnaLista testa;
        testa.larghezza = w;
        testa.cornice = true;
        testa.espressione = kQ + c.nome + kQ;
        h.colonne << testa;
    }
    // One list object serves both kinds of row; the TipoRiga condition picks which line prints a
    // given row.
    d.condizione = QStringLiteral("TipoRiga='DETTAGLI'");
    d.ignoraVuote = true;
    t.condizione = QStringLiteral("TipoRiga='TOTALI'");

    if (o.numeraPagine) {
        OggettoTestoLista n = oggettoTesto(
            QStringLiteral("NumeroPagina"),
            orizz ? rettangolo(242500, 196700, 269400, 204100)
                  : rettangolo(161600, 276700, 188500, 284100),
            kQ + QStringLiteral("Pagina n° ") + kQ + QStringLiteral("+Str$(Page(),2,0)"));
        p.testi << n;
    }
    p.testi << oggettoTesto(QStringLiteral("Titolo"), rettangolo(12200, 7900, 194400, 13400),
                            QStringLiteral("Titolo"));
    p.testi << oggettoTesto(QStringLiteral("Note"), rettangolo(12200, 17000, 194400, 25400),
                            QStringLiteral("Note"));
    // User variables 1 to 50 map to @UserNN and 51 to 100 to @UtenteNN, both numbered 01 to 50.
    for (int i = 1; i <= 50; ++i)
        p.variabiliUtente << QStringLiteral("User%1=@User%2").arg(i).arg(i, 2, 10, QChar(u'0'));
    for (int i = 1; i <= 50; ++i)
        p.variabiliUtente
            << QStringLiteral("User%1=@Utente%2").arg(i + 50).arg(i, 2, 10, QChar(u'0'));
    return p;
}

bool creaFileLSTStandard(const QString& percorso, const FontLista& font, QString& errore) {
    return progettoLSTStandard(font).scrivi(percorso, errore);
}

bool creaFileLSTAvanzato(const QString& percorso, const QList<CampoStampa>& campi,
                         const OpzioniProgettoQuery& opzioni, QString& errore) {
    return progettoLSTAvanzato(campi, opzioni).scrivi(percorso, errore);
}

}  // namespace qg
