/*
 * Reads and writes list project files: text of [Section] headers and Key=value lines, in Cp1252
 * with CRLF line ends. Writing goes through ProgettoLista::comeTesto, which emits the sections in
 * a fixed order and uses scriviRiga for the detail, totals and heading lines. Reading goes through
 * Lettore, which tracks the current section and the line or object being filled, routes each key
 * to it and records each problem as a numbered warning in avvisi instead of stopping. FontLista
 * converts between its nine-field text form and a QFont.
 */
#include "report/ProgettoLista.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/common/Cp1252.h"
#include "report/EspressioneLista.h"

namespace qg {

namespace {

// A point is 1/72 inch and an inch is 25400 thousandths of a millimetre, so each point is about
// 352.8; a 10-point font gets a pixel size of 3528.
constexpr double kMillesimiPerPunto = 25400.0 / 72.0;

// Writes the corners as (left,top)-(right,bottom), the reverse of leggiRettangolo. Example:
// QRect(12000,6000,184700,270700) is written "(12000,6000)-(196700,276700)".
QString rettangoloTesto(const QRect& r) {
    return QStringLiteral("(%1,%2)-(%3,%4)")
        .arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height());
}

// Accepts blanks around the numbers and negative coordinates, but rejects a rectangle with zero or
// negative width or height.
bool leggiRettangolo(const QString& t, QRect& out) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\(\s*(-?\d+)\s*,\s*(-?\d+)\s*\)\s*-\s*\(\s*(-?\d+)\s*,\s*(-?\d+)\s*\)$)"));
    const auto m = re.match(t.trimmed());
    if (!m.hasMatch()) return false;
    const int l = m.captured(1).toInt(), tp = m.captured(2).toInt();
    out = QRect(l, tp, m.captured(3).toInt() - l, m.captured(4).toInt() - tp);
    return out.width() > 0 && out.height() > 0;
}

// Example: "210000,296900" gives a 210000 x 296900 size; one part, three parts, a zero or a
// non-number fail.
bool leggiCoppia(const QString& t, QSize& out) {
    const QStringList p = t.split(u',');
    if (p.size() != 2) return false;
    bool a = false, b = false;
    out = QSize(p[0].trimmed().toInt(&a), p[1].trimmed().toInt(&b));
    return a && b && out.width() > 0 && out.height() > 0;
}

// Needs exactly three components, each 0 to 255; on failure out is left as it was.
bool leggiColore(const QString& t, QColor& out) {
    const QStringList p = t.split(u',');
    if (p.size() != 3) return false;
    int c[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        c[i] = p[i].trimmed().toInt(&ok);
        if (!ok || c[i] < 0 || c[i] > 255) return false;
    }
    out = QColor(c[0], c[1], c[2]);
    return true;
}

QString coloreTesto(const QColor& c) {
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Writes one line section. Column keys are numbered from 1 and carry the width, Align only when it
// is not 0, Fit only when set, and Expr last, so the expression may contain commas; the reader
// splits on ",Expr=" for the same reason.
void scriviRiga(QStringList& out, const QString& sezione, const RigaLista& r) {
    out << QStringLiteral("[%1]").arg(sezione);
    if (r.haFont) out << QStringLiteral(" Font=") + r.font.comeTesto();
    for (int i = 0; i < r.colonne.size(); ++i) {
        const ColonnaLista& c = r.colonne[i];
        QString riga = QStringLiteral(" Col%1=%2").arg(i + 1).arg(c.larghezza);
        if (c.allineamento) riga += QStringLiteral(",Align=%1").arg(c.allineamento);
        if (c.adatta) riga += QStringLiteral(",Fit=1");
        riga += QStringLiteral(",Expr=") + c.espressione;
        out << riga;
    }
    for (int i = 0; i < r.colonne.size(); ++i)
        if (r.colonne[i].cornice) out << QStringLiteral(" Frame%1=1").arg(i + 1);
    // The reader only records that these keys are present, so the value written does not matter to
    // it.
    if (r.cornici)
        for (const char* k : {"FrameLeft", "FrameTop", "FrameRight", "FrameBottom"})
            out << QStringLiteral(" %1=0").arg(QLatin1StringView(k));
    // Always Default, the only value the reader accepts for this key.
    out << QStringLiteral(" LineFont=Default");
    out << QStringLiteral(" Condition=") + r.condizione;
    if (r.ignoraVuote) out << QStringLiteral(" IgnoreEmpty=1");
}

// Fills p_ from project text one line at a time. Its state is the current section, the line being
// filled (riga_) and, inside [Object], the text object's index and kind. Each section header
// resets this state.
class Lettore {
public:
    explicit Lettore(ProgettoLista& p) : p_(p) {}

    void leggi(const QString& testo) {
        // Any of the three line-end forms splits, so files with mixed endings read the same.
        const QStringList righe = testo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        for (int n = 0; n < righe.size(); ++n) {
            const QString riga = righe[n].trimmed();
            if (riga.isEmpty() || riga.startsWith(u';')) continue;
            if (riga.startsWith(u'[') && riga.endsWith(u']')) {
                // n + 1 makes warning line numbers start at 1.
                apriSezione(riga.mid(1, riga.size() - 2), n + 1);
                continue;
            }
            const qsizetype uguale = riga.indexOf(u'=');
            // A line with no "=", or one starting with "=", has no key.
            if (uguale <= 0) {
                avviso(n + 1, QStringLiteral("riga non riconosciuta \"%1\"").arg(riga));
                continue;
            }
            chiave(riga.left(uguale).trimmed(), riga.mid(uguale + 1), n + 1);
        }
    }

private:
    enum class Sezione {
        Nessuna,
        Ignorata,
        Elenco,
        Descrizione,
        Layout,
        Utente,
        Somme,
        Livello,
        Oggetto,
        Riga,
        Gruppi,
        VariabiliUtente
    };

    void avviso(int n, const QString& testo) {
        p_.avvisi << QStringLiteral("riga %1: %2").arg(n).arg(testo);
    }

    void apriSezione(const QString& nome, int n) {
        const QString s = nome.trimmed().toLower();
        nomeSezione_ = nome.trimmed();
        // A new header detaches the previous line and object, so later keys cannot reach them.
        riga_ = nullptr;
        oggetto_ = -1;
        if (s == u"list description")
            sezione_ = Sezione::Elenco;
        else if (s == u"description")
            sezione_ = Sezione::Descrizione;
        else if (s == u"layout")
            sezione_ = Sezione::Layout;
        else if (s == u"usersection")
            sezione_ = Sezione::Utente;
        else if (s == u"sumvariables")
            sezione_ = Sezione::Somme;
        else if (s == u"uservariables")
            sezione_ = Sezione::VariabiliUtente;
        else if (s == u"groupcolumnsx")
            sezione_ = Sezione::Gruppi;
        else if (s == u"layer") {
            sezione_ = Sezione::Livello;
            // Each [Layer] appends a layer; its keys then fill the last one.
            p_.livelli.append(LivelloLista());
        } else if (s == u"object") {
            sezione_ = Sezione::Oggetto;
            // The object's kind is unknown until its Kind key, and keys before it are refused.
            tipoOggetto_ = -1;
            oggettoIgnorato_ = false;
        } else if (s == u"columns" || s == u"columns1" || s == u"headercolumns") {
            // Column sections are accepted only once haElenco is set, which reading does when an
            // object's Kind is the list kind.
            if (!p_.haElenco) {
                avviso(
                    n,
                    QStringLiteral("sezione [%1] fuori da un oggetto elenco: ignorata").arg(nome));
                sezione_ = Sezione::Ignorata;
                return;
            }
            sezione_ = Sezione::Riga;
            riga_ = s == u"columns" ? &p_.dettaglio
                                    : (s == u"columns1" ? &p_.totali : &p_.intestazione);
            *riga_ = RigaLista();
            riga_->presente = true;
        } else {
            avviso(n, QStringLiteral("sezione [%1] non riconosciuta: ignorata").arg(nome));
            sezione_ = Sezione::Ignorata;
        }
    }

    void sconosciuta(const QString& k, int n) {
        avviso(n, QStringLiteral("chiave %1 della sezione [%2] non riconosciuta: ignorata")
                      .arg(k, nomeSezione_));
    }
    void malformata(const QString& k, const QString& v, int n) {
        avviso(n, QStringLiteral("valore \"%1\" della chiave %2 non valido: ignorato").arg(v, k));
    }
    void controllaEspressione(const QString& dove, const QString& e, int n) {
        const EspressioneLista x = EspressioneLista::compila(e);
        if (!x.valid())
            avviso(n, QStringLiteral("espressione di %1 non riconosciuta (%2): \"%3\"")
                          .arg(dove, x.errore(), e));
    }
    bool intero(const QString& v, int& out) {
        bool ok = false;
        out = v.trimmed().toInt(&ok);
        return ok;
    }

    void chiave(const QString& k, const QString& valore, int n) {
        const QString kl = k.toLower();
        // Most keys use the trimmed value; the description keys and the line sections get the
        // value as written after "=".
        const QString v = valore.trimmed();
        int x = 0;
        switch (sezione_) {
            case Sezione::Ignorata:
                return;
            case Sezione::Nessuna:
            case Sezione::Elenco:
            case Sezione::Gruppi:
                if (sezione_ == Sezione::Gruppi && kl == u"datalinemustfollow") {
                    p_.righeDatiSeguono = v.compare(u"TRUE", Qt::CaseInsensitive) == 0;
                    return;
                }
                sconosciuta(k, n);
                return;
            case Sezione::Descrizione:
                if (kl == u"text")
                    p_.descrizione = valore;
                else if (kl == u"created")
                    p_.creato = valore;
                else if (kl == u"lastmodified")
                    p_.modificato = valore;
                else if (kl == u"fileversion" || kl == u"units" || kl == u"textquotestart" ||
                         kl == u"textquoteend") {
                    // These keys must have fixed values; another value only adds a warning.
                    const bool atteso = kl == u"fileversion" ? v == u"3"
                                        : kl == u"units"     ? v == u"SCM-Units"
                                                             : v == u"168";
                    if (!atteso) malformata(k, v, n);
                } else
                    sconosciuta(k, n);
                return;
            case Sezione::Layout:
                if (kl == u"pagesize") {
                    if (!leggiCoppia(v, p_.pagina)) malformata(k, v, n);
                } else if (kl == u"orientation") {
                    if (!intero(v, x) || (x != 1 && x != 2))
                        malformata(k, v, n);
                    else
                        p_.orientamento = x;
                } else if (kl == u"defaultfont") {
                    p_.fontPredefinito = v;
                } else if (kl == u"pagesizep1" || kl == u"pagesizep2" || kl == u"offset" ||
                           kl == u"offsetp1" || kl == u"offsetp2" || kl == u"grid" ||
                           kl == u"gridvisible" || kl == u"gridsnap" || kl == u"physicalpage" ||
                           kl == u"enhancedexpressions" || kl == u"decimals") {
                    // Kept by the generator as written; the page is the one above.
                } else
                    sconosciuta(k, n);
                return;
            case Sezione::Utente:
                sconosciuta(k, n);
                return;
            case Sezione::Somme:
                // Sum and user variables are kept as raw key=value text and written back with a
                // leading blank.
                p_.variabiliSomma << k + u'=' + valore;
                return;
            case Sezione::VariabiliUtente:
                p_.variabiliUtente << k + u'=' + valore;
                return;
            case Sezione::Livello: {
                LivelloLista& l = p_.livelli.last();
                if (kl == u"name")
                    l.nome = v;
                else if (kl == u"id") {
                    if (!intero(v, l.id)) malformata(k, v, n);
                } else if (kl == u"condition") {
                    l.condizione = v;
                    controllaEspressione(QStringLiteral("livello ") + l.nome, v, n);
                } else
                    sconosciuta(k, n);
                return;
            }
            case Sezione::Oggetto:
                chiaveOggetto(k, kl, v, n);
                return;
            case Sezione::Riga:
                // Column expressions need the value as written, so trimming is left to chiaveRiga.
                chiaveRiga(k, kl, valore, n);
                return;
        }
    }

    void chiaveOggetto(const QString& k, const QString& kl, const QString& v, int n) {
        int x = 0;
        if (kl == u"kind") {
            if (!intero(v, x)) {
                malformata(k, v, n);
                oggettoIgnorato_ = true;
            } else if (x == ProgettoLista::kOggettoLista) {
                if (p_.haElenco) {
                    avviso(n, QStringLiteral("secondo oggetto elenco: ignorato"));
                    oggettoIgnorato_ = true;
                } else {
                    p_.haElenco = true;
                    tipoOggetto_ = x;
                }
            } else if (x == ProgettoLista::kOggettoTesto) {
                // The text object is appended as soon as its kind is known, and its later keys
                // fill it through oggetto_.
                p_.testi.append(OggettoTestoLista());
                oggetto_ = int(p_.testi.size()) - 1;
                tipoOggetto_ = x;
            } else {
                avviso(n, QStringLiteral("oggetto di tipo %1 non gestito: ignorato").arg(v));
                oggettoIgnorato_ = true;
            }
            return;
        }
        // Keys of an object skipped at its Kind are dropped with no further warning.
        if (oggettoIgnorato_) return;
        if (tipoOggetto_ < 0) {
            avviso(n,
                   QStringLiteral("chiave %1 prima del tipo dell'oggetto (Kind): ignorata").arg(k));
            return;
        }
        const bool elenco = tipoOggetto_ == ProgettoLista::kOggettoLista;
        // t is null for the list object, so each key that reaches t is guarded by `elenco`.
        OggettoTestoLista* t = elenco ? nullptr : &p_.testi[oggetto_];
        if (kl == u"name") {
            (elenco ? p_.nomeElenco : t->nome) = v;
        } else if (kl == u"rect") {
            if (!leggiRettangolo(v, elenco ? p_.rettangoloElenco : t->rettangolo))
                malformata(k, v, n);
        } else if (kl == u"layer") {
            if (!intero(v, elenco ? p_.livelloElenco : t->livello)) malformata(k, v, n);
        } else if (kl == u"font") {
            if (!FontLista::daTesto(v, elenco ? p_.font : t->font))
                malformata(k, v, n);
            else if (t)
                t->haFont = true;
        } else if (elenco && kl == u"bkcolor") {
            if (!leggiColore(v, p_.sfondo)) malformata(k, v, n);
        } else if (elenco && kl == u"stripes") {
            p_.strisce = v == u"1";
        } else if (!elenco && kl == u"text") {
            t->espressione = v;
            controllaEspressione(QStringLiteral("oggetto ") + t->nome, v, n);
        } else if (!elenco && kl == u"align") {
            if (!intero(v, t->allineamento) || t->allineamento < 0 || t->allineamento > 2)
                malformata(k, v, n);
        } else {
            sconosciuta(k, n);
        }
    }

    void chiaveRiga(const QString& k, const QString& kl, const QString& valore, int n) {
        const QString v = valore.trimmed();
        static const QRegularExpression col(QStringLiteral("^col(\\d+)$"));
        static const QRegularExpression cornice(QStringLiteral("^frame(\\d+)$"));
        if (const auto m = col.match(kl); m.hasMatch()) {
            // Everything after the first ",Expr=" is the expression, commas included; e + 6 skips
            // those six characters. Example: "24000,Align=2,Expr=Fstr$(a,"--&.##",1)" gives width
            // 24000, alignment 2 and the Fstr$ text.
            const qsizetype e = valore.indexOf(QStringLiteral(",Expr="));
            const QString parametri = e < 0 ? valore : valore.left(e);
            ColonnaLista c;
            c.espressione = e < 0 ? QString() : valore.mid(e + 6);
            const QStringList p = parametri.split(u',');
            bool ok = false;
            c.larghezza = p[0].trimmed().toInt(&ok);
            // A column without Expr or with a width that is not positive is dropped.
            if (!ok || c.larghezza <= 0 || e < 0) {
                malformata(k, valore, n);
                return;
            }
            for (int i = 1; i < p.size(); ++i) {
                const QString a = p[i].trimmed();
                if (a.compare(u"Align=0", Qt::CaseInsensitive) == 0)
                    c.allineamento = 0;
                else if (a.compare(u"Align=1", Qt::CaseInsensitive) == 0)
                    c.allineamento = 1;
                else if (a.compare(u"Align=2", Qt::CaseInsensitive) == 0)
                    c.allineamento = 2;
                else if (a.compare(u"Fit=1", Qt::CaseInsensitive) == 0)
                    c.adatta = true;
                else if (a.compare(u"Fit=0", Qt::CaseInsensitive) == 0)
                    c.adatta = false;
                else
                    avviso(n, QStringLiteral("attributo \"%1\" di %2 non riconosciuto: ignorato")
                                  .arg(a, k));
            }
            controllaEspressione(QStringLiteral("[%1] %2").arg(nomeSezione_, k), c.espressione, n);
            // The column number is only checked against the order: the column always goes at the
            // end, so its position is its order in the file.
            const int indice = m.captured(1).toInt() - 1;
            if (indice != riga_->colonne.size()) {
                avviso(n, QStringLiteral("colonna %1 fuori ordine: messa in coda").arg(k));
            }
            riga_->colonne.append(c);
        } else if (const auto f = cornice.match(kl); f.hasMatch()) {
            // Frame numbers refer to columns already read, so a Frame key must follow its Col key.
            const int i = f.captured(1).toInt() - 1;
            if (i < 0 || i >= riga_->colonne.size())
                malformata(k, v, n);
            else
                riga_->colonne[i].cornice = v == u"1";
        } else if (kl == u"frameleft" || kl == u"frametop" || kl == u"frameright" ||
                   kl == u"framebottom") {
            // Any of the four edge keys sets cornici, whatever its value.
            riga_->cornici = true;
        } else if (kl == u"font") {
            if (FontLista::daTesto(v, riga_->font))
                riga_->haFont = true;
            else
                malformata(k, v, n);
        } else if (kl == u"linefont") {
            if (v.compare(u"Default", Qt::CaseInsensitive) != 0) malformata(k, v, n);
        } else if (kl == u"condition") {
            riga_->condizione = v;
            controllaEspressione(QStringLiteral("[%1] Condition").arg(nomeSezione_), v, n);
        } else if (kl == u"ignoreempty") {
            riga_->ignoraVuote = v == u"1";
        } else {
            sconosciuta(k, n);
        }
    }

    ProgettoLista& p_;
    Sezione sezione_ = Sezione::Nessuna;
    QString nomeSezione_;
    RigaLista* riga_ = nullptr;
    int oggetto_ = -1;
    int tipoOggetto_ = -1;
    bool oggettoIgnorato_ = false;
};

}  // namespace

// Nine comma-separated fields: red, green, blue, size, weight 700 or 400, italic 255 or 0,
// underline, strikeout, then the name. The name comes last so daTesto can rejoin a name that
// contains commas.
QString FontLista::comeTesto() const {
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
        .arg(colore.red())
        .arg(colore.green())
        .arg(colore.blue())
        .arg(dimensione)
        .arg(grassetto ? 700 : 400)
        .arg(corsivo ? 255 : 0)
        .arg(sottolineato ? 1 : 0)
        .arg(barrato ? 1 : 0)
        .arg(nome);
}

// Example: "0,0,0,10,700,0,0,0,Courier New" gives black, 10 points, bold Courier New. A weight of
// 600 or more reads as bold and any non-zero flag as set; non-numeric fields 4 to 7 count as 0.
bool FontLista::daTesto(const QString& testo, FontLista& out) {
    const QStringList p = testo.split(u',');
    if (p.size() < 9) return false;
    FontLista f;
    if (!leggiColore(p.mid(0, 3).join(u','), f.colore)) return false;
    bool ok = false;
    f.dimensione = p[3].trimmed().toDouble(&ok);
    if (!ok || f.dimensione <= 0) return false;
    f.grassetto = p[4].trimmed().toInt() >= 600;
    f.corsivo = p[5].trimmed().toInt() != 0;
    f.sottolineato = p[6].trimmed().toInt() != 0;
    f.barrato = p[7].trimmed().toInt() != 0;
    f.nome = p.mid(8).join(u',').trimmed();
    if (f.nome.isEmpty()) return false;
    out = f;
    return true;
}

QFont FontLista::qfont() const {
    QFont f(nome);
    // Courier names get a list of fixed-pitch fallback families and a typewriter hint, so text
    // keeps its monospaced columns when that family is missing.
    if (nome.contains(QStringLiteral("Courier"), Qt::CaseInsensitive)) {
        f.setStyleHint(QFont::TypeWriter);
        f.setFamilies({nome, QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                       QStringLiteral("monospace")});
    }
    // At least 1 pixel, so a tiny point size still gives a usable font.
    f.setPixelSize(std::max(1, qRound(dimensione * kMillesimiPerPunto)));
    f.setBold(grassetto);
    f.setItalic(corsivo);
    f.setUnderline(sottolineato);
    f.setStrikeOut(barrato);
    f.setKerning(false);
    // No ligatures: a PDF keeps its words searchable ("fi" stays two letters).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Parsing never stops on a bad line: warnings stay in out.avvisi, and the call fails only when the
// file does not open or the result has no list object with detail columns.
bool ProgettoLista::leggi(const QString& percorso, ProgettoLista& out, QString& errore) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        errore = f.errorString();
        return false;
    }
    out = daTesto(Cp1252::decode(f.readAll()));
    if (!out.haElenco || !out.dettaglio.presente || out.dettaglio.colonne.isEmpty()) {
        errore = QStringLiteral("nessun oggetto elenco con le colonne di dettaglio");
        return false;
    }
    return true;
}

ProgettoLista ProgettoLista::daTesto(const QString& testo) {
    ProgettoLista p;
    // Cleared first, so a file without a Text key gives an empty description.
    p.descrizione.clear();
    Lettore(p).leggi(testo);
    return p;
}

QString ProgettoLista::comeTesto() const {
    QStringList o;
    o << QStringLiteral("[List description]") << QStringLiteral("[Description]")
      << QStringLiteral(" Text=") + descrizione << QStringLiteral(" FileVersion=3")
      << QStringLiteral(" Units=SCM-Units") << QStringLiteral(" TextQuoteStart=168")
      << QStringLiteral(" TextQuoteEnd=168") << QStringLiteral(" Created=") + creato
      << QStringLiteral(" LastModified=") + modificato;
    const QString dim = QStringLiteral("%1,%2").arg(pagina.width()).arg(pagina.height());
    // The page size is repeated for P1 and P2; the reader accepts those keys without using them.
    o << QStringLiteral("[Layout]") << QStringLiteral(" PageSize=") + dim
      << QStringLiteral(" PageSizeP1=") + dim << QStringLiteral(" PageSizeP2=") + dim
      << QStringLiteral(" Offset=0,0") << QStringLiteral(" OffsetP1=0,0")
      << QStringLiteral(" OffsetP2=0,0") << QStringLiteral(" Orientation=%1").arg(orientamento)
      << QStringLiteral(" Grid=1000,1000") << QStringLiteral(" GridVisible=0")
      << QStringLiteral(" GridSnap=0") << QStringLiteral(" PhysicalPage=1")
      << QStringLiteral(" EnhancedExpressions=1") << QStringLiteral(" Decimals=2")
      << QStringLiteral(" DefaultFont=") + fontPredefinito;
    o << QStringLiteral("[UserSection]") << QStringLiteral("[SumVariables]");
    for (const QString& s : variabiliSomma) o << u' ' + s;
    for (const LivelloLista& l : livelli)
        o << QStringLiteral("[Layer]") << QStringLiteral(" Name=") + l.nome
          << QStringLiteral(" Id=%1").arg(l.id) << QStringLiteral(" Condition=") + l.condizione;
    // The list sections follow the list object and are written in the order Columns, Columns1,
    // HeaderColumns, the names the reader maps to detail, totals and heading.
    if (haElenco) {
        o << QStringLiteral("[Object]") << QStringLiteral(" Kind=%1").arg(kOggettoLista)
          << QStringLiteral(" Name=") + nomeElenco
          << QStringLiteral(" Rect=") + rettangoloTesto(rettangoloElenco)
          << QStringLiteral(" Layer=%1").arg(livelloElenco)
          << QStringLiteral(" BkColor=") + coloreTesto(sfondo)
          << QStringLiteral(" Font=") + font.comeTesto()
          << QStringLiteral(" Stripes=%1").arg(strisce ? 1 : 0);
        if (dettaglio.presente) scriviRiga(o, QStringLiteral("Columns"), dettaglio);
        if (totali.presente) scriviRiga(o, QStringLiteral("Columns1"), totali);
        if (intestazione.presente) scriviRiga(o, QStringLiteral("HeaderColumns"), intestazione);
        o << QStringLiteral("[GroupColumnsX]")
          << QStringLiteral(" DataLineMustFollow=") +
                 (righeDatiSeguono ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }
    for (const OggettoTestoLista& t : testi) {
        o << QStringLiteral("[Object]") << QStringLiteral(" Kind=%1").arg(kOggettoTesto)
          << QStringLiteral(" Name=") + t.nome
          << QStringLiteral(" Rect=") + rettangoloTesto(t.rettangolo)
          << QStringLiteral(" Layer=%1").arg(t.livello);
        // Align is written only when not 0 and the font only when set, matching what the reader
        // accepts as defaults.
        if (t.allineamento) o << QStringLiteral(" Align=%1").arg(t.allineamento);
        if (t.haFont) o << QStringLiteral(" Font=") + t.font.comeTesto();
        o << QStringLiteral(" Text=") + t.espressione;
    }
    o << QStringLiteral("[UserVariables]");
    for (const QString& s : variabiliUtente) o << u' ' + s;
    // CRLF between lines and after the last one.
    return o.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool ProgettoLista::scrivi(const QString& percorso, QString& errore) const {
    // The result of mkpath is not checked; a folder that cannot be made surfaces as the open error
    // below.
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        errore = f.errorString();
        return false;
    }
    const QByteArray dati = Cp1252::encode(comeTesto());
    // A short write fails with the file's error string.
    if (f.write(dati) != dati.size()) {
        errore = f.errorString();
        return false;
    }
    f.close();
    return true;
}

// The first text object whose name matches, ignoring case; the pointer points into testi.
OggettoTestoLista* ProgettoLista::testoDiNome(const QString& nome) {
    for (OggettoTestoLista& t : testi)
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const OggettoTestoLista* ProgettoLista::testoDiNome(const QString& nome) const {
    // The const version reuses the non-const search and returns its result as const.
    return const_cast<ProgettoLista*>(this)->testoDiNome(nome);
}

}  // namespace qg
