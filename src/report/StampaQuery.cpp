/*
 * Prints a query's rows through list projects. An advanced print fills a list project record by
 * record, using the named one under the Report folder or else a temporary one generated from the
 * fields; any other type first composes text pages and prints them line by line through a
 * generated or named project. Each way opens the project, defines the fields and variables it
 * refers to, checks that no name is missing, shows the options step, then feeds the paginator and
 * starts a new page whenever it answers that the page is full. layoutAggiornato_, ultimoTipo_ and
 * firmaLayout_ remember what the temporary project holds, so it is rewritten only when the type or
 * the fields and options change.
 */
#include "report/StampaQuery.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "core/common/Paths.h"
#include "report/ImpaginatoreLista.h"

namespace qg {

const QString StampaQuery::kTitoloBox = QStringLiteral("Stampa in corso...");
const QString StampaQuery::kTitoloOpzioni = QStringLiteral("Configurazione parametri di stampa");
const QString StampaQuery::kTitoloDesigner = QStringLiteral("Design Lists");

namespace {

using TipoDato = ImpaginatoreLista::TipoDato;

// An empty value or the Windows folder itself (compared trimmed and in upper case, with or without
// a trailing backslash) falls back to the current working directory; any other path is mapped to a
// local one ending with a backslash.
QString cartellaBin(const OpzioniStampaQuery& o) {
    QString bin = o.cartellaBin;
    const QString w = bin.trimmed().toUpper();
    if (w.isEmpty() || w == u"C:\\WINDOWS" || w == u"C:\\WINDOWS\\")
        return QDir::currentPath() + u'/';
    return Paths::withTrailingBackslash(Paths::toLocalPath(bin, o.mappatura));
}

QString testoNumero(const QVariant& v) {
    // Null or invalid gives empty text, a string (a decimal's exact text) is only trimmed, whole
    // numbers print all their digits and any other value prints with 17 significant digits, so 0.1
    // becomes 0.10000000000000001.
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ||
        v.typeId() == QMetaType::Short)
        return QString::number(v.toLongLong());
    return QString::number(v.toDouble(), 'g', 17);
}

double numero(const QVariant& v) {
    // NULL counts as 0 in a total, and so does a string that does not convert to a number.
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed().toDouble();
    return v.toDouble();
}

QString serieData(const QVariant& v) {
    QDate d;
    if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    if (!d.isValid()) return {};
    // A date becomes its count of days from the base date in the code, so the day after that base
    // gives 1; a value that is not a date gives empty text.
    return QString::number(QDate(1899, 12, 30).daysTo(d));
}

QString firma(const QList<CampoStampa>& campi, const OpzioniStampaQuery& o) {
    // Fingerprint of everything the generated advanced project depends on: the layout options and,
    // per field, name, width, kind, scale, grouping digit, total flag and visibility; any
    // difference makes the temporary project stale.
    QString f = QStringLiteral("%1|%2|%3|%4|%5|")
                    .arg(o.orizzontale)
                    .arg(o.numeraPagine)
                    .arg(o.memoEstesi)
                    .arg(o.vistaRecord)
                    .arg(o.font.comeTesto());
    for (const CampoStampa& c : campi)
        f += QStringLiteral("%1,%2,%3,%4,%5,%6,%7;")
                 .arg(c.nome)
                 .arg(c.larghezza)
                 .arg(int(c.tipo))
                 .arg(c.scala)
                 .arg(c.cifre)
                 .arg(c.totale)
                 .arg(c.visibile);
    return f;
}

OpzioniProgettoQuery opzioniProgetto(const OpzioniStampaQuery& o) {
    OpzioniProgettoQuery p;
    p.orizzontale = o.orizzontale;
    p.font = o.font;
    p.numeraPagine = o.numeraPagine;
    p.memoEstesi = o.memoEstesi;
    p.vistaRecord = o.vistaRecord;
    return p;
}

}  // namespace

QString StampaQuery::cartellaReport(const OpzioniStampaQuery& o) {
    // The Report folder under the program folder, resolved to whatever case it has on disk.
    return Paths::resolveCaseInsensitive(cartellaBin(o) + QStringLiteral("Report"));
}

QString StampaQuery::progettoNominato(const OpzioniStampaQuery& o) {
    const QString cartella = cartellaReport(o);
    const QString nome = o.nomeReport.trimmed() + QStringLiteral(".lst");
    const QString trovato = Paths::findFileCaseInsensitive(cartella, nome);
    // When no file of that name exists in any case, the composed path is returned anyway, and
    // callers test whether it exists.
    return trovato.isEmpty() ? cartella + u'/' + nome : trovato;
}

QString StampaQuery::progettoTemporaneo(const OpzioniStampaQuery& o) {
    const QString cartella =
        o.cartellaLavoro.trimmed().isEmpty()
            ? Paths::settingsFolder()
            : Paths::withTrailingBackslash(Paths::toLocalPath(o.cartellaLavoro, o.mappatura));
    // Every temporary project uses the same file name, in the work folder or, when none is set,
    // the settings folder.
    return cartella + QStringLiteral("VKSTemp.lst");
}

PagineTesto StampaQuery::pagineTesto(SorgenteStampa& sorgente, const OpzioniStampaQuery& o) {
    OpzioniPagineTesto t;
    // A lines-per-page option of zero or less means 50 lines.
    t.righePerPagina = o.righePerPagina > 0 ? o.righePerPagina : 50;
    t.numeraPagine = o.numeraPagine;
    t.memoEstesi = o.memoEstesi;
    t.vistaRecord = o.vistaRecord;
    t.larghezzaVistaRecord = o.larghezzaVistaRecord;
    t.titolo = o.titolo;
    t.note = o.note;
    return componiPagineTesto(sorgente, t);
}

bool StampaQuery::generaLista(const QList<CampoStampa>& campi, const OpzioniStampaQuery& o) {
    QString errore;
    const QString percorso = progettoTemporaneo(o);
    if (!creaFileLSTAvanzato(percorso, campi, opzioniProgetto(o), errore)) {
        prompter_.error(QStringLiteral("Attenzione: impossibile scrivere il file %1\r\n%2")
                            .arg(percorso, errore));
        return false;
    }
    // Records what the temporary project now holds, so stampa() and editaReport() reuse it while
    // the type and signature stay the same.
    layoutAggiornato_ = true;
    ultimoTipo_ = OpzioniStampaQuery::Avanzato;
    firmaLayout_ = firma(campi, o);
    return true;
}

bool StampaQuery::generaSemplice(const OpzioniStampaQuery& o) {
    QString errore;
    const QString percorso = progettoTemporaneo(o);
    if (!creaFileLSTStandard(percorso, o.font, errore)) {
        prompter_.error(QStringLiteral("Attenzione: impossibile scrivere il file %1\r\n%2")
                            .arg(percorso, errore));
        return false;
    }
    layoutAggiornato_ = true;
    ultimoTipo_ = OpzioniStampaQuery::Semplice;
    // The simple project is written from the font only, so no signature is kept.
    firmaLayout_.clear();
    return true;
}

bool StampaQuery::apriProgetto(const QString& progetto, ProgettoLista& out) {
    // A missing file stops the print with an error; a file that does not read as a list project
    // gets an error with the hint about total fields.
    if (!QFileInfo::exists(progetto)) {
        prompter_.error(QStringLiteral("Attenzione: file %1 non trovato, impossibile continuare")
                            .arg(progetto));
        return false;
    }
    QString errore;
    if (!ProgettoLista::leggi(progetto, out, errore)) {
        prompter_.error(QStringLiteral("Attenzione: il file %1 non è un report valido per questa "
                                       "query\r\nSugg.: controllare i campi con totali alla fine.")
                            .arg(progetto));
        return false;
    }
    // Parts the reader did not understand are only reported; the print goes on without them.
    if (!out.avvisi.isEmpty())
        prompter_.warning(QStringLiteral("Attenzione: nel report %1 alcune parti non sono state "
                                         "riconosciute e non verranno stampate:\r\n%2")
                              .arg(progetto, out.avvisi.join(QStringLiteral("\r\n"))));
    return true;
}

bool StampaQuery::controllaNomi(ImpaginatoreLista& pagine, const QString& progetto) {
    // Any name the paginator reports as missing makes the project unfit for this query, with the
    // same hint as a failed read.
    if (pagine.nomiMancanti().isEmpty()) return true;
    prompter_.error(QStringLiteral("Attenzione: il file %1 non è un report valido per questa "
                                   "query\r\nSugg.: controllare i campi con totali alla fine.")
                        .arg(progetto));
    return false;
}

void StampaQuery::definisciCampi(ImpaginatoreLista& pagine, SorgenteStampa& sorgente,
                                 const QList<CampoStampa>& campi, bool totali, int record) {
    // A negative record defines the totals line: every field empty and TipoRiga set to TOTALI;
    // otherwise each field takes the current row's value in the form its kind needs.
    const bool suRecord = record >= 0;
    for (int i = 0; i < campi.size(); ++i) {
        const CampoStampa& c = campi[i];
        const QVariant v = suRecord ? sorgente.valore(i) : QVariant();
        // Numbers go as their digits, dates as day counts, booleans and text as the source's
        // display text.
        switch (c.tipo) {
            case TipoCampoStampa::SmallInt:
            case TipoCampoStampa::Integer:
            case TipoCampoStampa::Float:
            case TipoCampoStampa::Bcd:
                pagine.definisciCampo(c.nome, testoNumero(v), TipoDato::Numerico);
                break;
            case TipoCampoStampa::Boolean:
                pagine.definisciCampo(c.nome, suRecord ? sorgente.testo(i) : QString(),
                                      TipoDato::Booleano);
                break;
            case TipoCampoStampa::Data:
                pagine.definisciCampo(c.nome, serieData(v), TipoDato::Data);
                break;
            default:
                pagine.definisciCampo(c.nome, suRecord ? sorgente.testo(i) : QString(),
                                      TipoDato::Testo);
        }
    }
    pagine.definisciCampo(QStringLiteral("TipoRiga"),
                          suRecord ? QStringLiteral("DETTAGLI") : QStringLiteral("TOTALI"),
                          TipoDato::Testo);
    if (!totali) return;
    // The engine may ask for a record's fields more than once (before the options
    // step, after a full page): its values enter the totals only the first time.
    const bool somma = suRecord && record > ultimoRecordSommato_;
    for (int i = 0; i < campi.size(); ++i) {
        const CampoStampa& c = campi[i];
        if (!c.totale || !c.numerico()) continue;
        // Example: the priming call sums record 0 and sets ultimoRecordSommato_ to 0; the loop's
        // call for r = 0 then skips the sum, and so does a page-full retry of the same record.
        if (somma) totali_[size_t(i)] += numero(sorgente.valore(i));
        // Each total is redefined on every call with its running sum, also on the totals pass
        // where nothing is added.
        pagine.definisciCampo(QStringLiteral("Totale.") + c.nome,
                              QString::number(totali_[size_t(i)], 'g', 17), TipoDato::Numerico);
    }
    if (somma) ultimoRecordSommato_ = record;
}

bool StampaQuery::stampa(SorgenteStampa& sorgente, const OpzioniStampaQuery& o) {
    // A change of print type marks the temporary project stale, whatever it holds.
    if (o.tipoReport != ultimoTipo_) {
        ultimoTipo_ = o.tipoReport;
        layoutAggiornato_ = false;
    }
    if (o.tipoReport != OpzioniStampaQuery::Avanzato) return stampaTesto(sorgente, o);

    const QList<CampoStampa> campi = sorgente.campi();
    if (!o.nomeReport.trimmed().isEmpty()) {
        const QString progetto = progettoNominato(o);
        // An existing named project is used as it stands; a missing one, once the person agrees,
        // is replaced by a generated temporary project.
        if (QFileInfo::exists(progetto)) return stampaLista(sorgente, o, progetto);
        if (prompter_.question(
                QStringLiteral("Report di tipo LST non trovato. Stampo con tracciati standard?"),
                Prompter::YesNo) != Prompter::Answer::Yes)
            return false;
        if (!generaLista(campi, o)) return false;
    } else if (!layoutAggiornato_ || firmaLayout_ != firma(campi, o)) {
        if (!generaLista(campi, o)) return false;
    }
    return stampaLista(sorgente, o, progettoTemporaneo(o));
}

bool StampaQuery::stampaLista(SorgenteStampa& sorgente, const OpzioniStampaQuery& o,
                              const QString& progetto) {
    const QList<CampoStampa> campi = sorgente.campi();
    const bool totali = stampaConTotali(campi, o.vistaRecord);
    ProgettoLista p;
    if (!apriProgetto(progetto, p)) return false;
    ImpaginatoreLista pagine(p);
    // Running sums start at zero for each print, one per field, and no record counts as summed
    // yet.
    totali_.assign(size_t(campi.size()), 0.0);
    ultimoRecordSommato_ = -1;

    auto variabili = [&] {
        pagine.definisciVariabile(QStringLiteral("NumeraPagine"),
                                  o.numeraPagine ? QStringLiteral("Si") : QStringLiteral("No"),
                                  TipoDato::Testo);
        pagine.definisciVariabile(QStringLiteral("Titolo"), o.titolo, TipoDato::Testo);
        pagine.definisciVariabile(QStringLiteral("Note"), o.note, TipoDato::Testo);
    };
    sorgente.ricordaPosizione();
    // The first record, or the totals form when there are no rows, defines every field before the
    // options step, so controllaNomi() can check the project's names.
    bool c = sorgente.primo();
    variabili();
    definisciCampi(pagine, sorgente, campi, totali, c ? 0 : -1);
    if (totali)  // the totals line's names are defined from the start
        for (const CampoStampa& f : campi)
            if (f.totale && f.numerico() && !pagine.definito(QStringLiteral("Totale.") + f.nome))
                pagine.definisciCampo(QStringLiteral("Totale.") + f.nome, QStringLiteral("0"),
                                      TipoDato::Numerico);
    bool fatto = false;
    if (controllaNomi(pagine, progetto)) {
        // The progress box stays open across the options step; every way out of this block closes
        // it.
        Progress& box = uscita_.apriBox(kTitoloBox);
        if (uscita_.opzioniStampa(kTitoloOpzioni)) {
            pagine.stampa();
            const int n = sorgente.numeroRecord();
            bool interrotto = false;
            // r counts records from 0, matching the index the priming call used for the first
            // record.
            for (int r = 0; c; c = sorgente.prossimo(), ++r) {
                if (box.stopRequested()) {
                    interrotto = true;
                    break;
                }
                box.setStatus(QStringLiteral("Preparazione alla stampa in corso..."));
                // The product is taken in 64 bits; with 200 records, record 50 shows 25 per cent,
                // and an unknown count shows 0.
                box.setPercent(n > 0 ? int(qint64(r) * 100 / n) : 0);
                definisciCampi(pagine, sorgente, campi, totali, r);
                // On a full page the same record is printed again after a new page starts, with
                // the variables defined anew for that page.
                while (pagine.stampaCampi() == ImpaginatoreLista::kPaginaPiena) {
                    variabili();
                    pagine.stampa();
                }
            }
            // Stopping early prints no totals and hands nothing over.
            if (!interrotto) {
                if (totali) {
                    // The totals line is fed like a record, with record -1 so nothing more is
                    // summed.
                    definisciCampi(pagine, sorgente, campi, totali, -1);
                    while (pagine.stampaCampi() == ImpaginatoreLista::kPaginaPiena) {
                        variabili();
                        pagine.stampa();
                    }
                }
                while (pagine.fineCampi() == ImpaginatoreLista::kPaginaPiena) pagine.stampa();
                box.setPercent(100);
                const DocumentoStampa doc = pagine.fine();
                uscita_.chiudiBox();
                uscita_.consegna(doc, o.titolo);
                fatto = true;
            }
        }
        if (!fatto) uscita_.chiudiBox();
    }
    // The source returns to the row it had before the print, whether or not the print finished.
    sorgente.ripristinaPosizione();
    // Marks the temporary project stale, so the next print or edit that relies on it writes it
    // again.
    layoutAggiornato_ = false;
    return fatto;
}

bool StampaQuery::stampaTesto(SorgenteStampa& sorgente, const OpzioniStampaQuery& o) {
    // The whole text is composed before the project is opened, so the progress can count all its
    // lines.
    const PagineTesto testo = pagineTesto(sorgente, o);
    QString progetto;
    OpzioniStampaQuery os = o;
    if (o.tipoReport == OpzioniStampaQuery::Veloce) {
        // The fast way prints the text pages in a fixed-pitch font.
        os.font = FontLista();
        os.font.nome = QStringLiteral("Courier New");
        os.font.dimensione = 8;
    }
    // Only the simple way uses a named project; the fast way and an unnamed simple print write the
    // temporary project afresh every time.
    if (o.tipoReport == OpzioniStampaQuery::Semplice && !o.nomeReport.trimmed().isEmpty()) {
        progetto = progettoNominato(o);
    } else {
        if (!generaSemplice(os)) return false;
        progetto = progettoTemporaneo(os);
    }
    ProgettoLista p;
    if (!apriProgetto(progetto, p)) return false;
    ImpaginatoreLista pagine(p);

    // Defines the four fields a text project refers to for one line; TipoRiga is always empty.
    auto campi = [&pagine](int pagina, int riga, const QString& descrizione) {
        pagine.definisciCampo(QStringLiteral("NumeroPagina"), QString::number(pagina),
                              TipoDato::Numerico);
        pagine.definisciCampo(QStringLiteral("NumeroRiga"), QString::number(riga),
                              TipoDato::Numerico);
        pagine.definisciCampo(QStringLiteral("TipoRiga"), QString(), TipoDato::Numerico);
        pagine.definisciCampo(QStringLiteral("Descrizione"), descrizione, TipoDato::Testo);
    };
    pagine.definisciVariabile(QStringLiteral("NumeroPagina"), QStringLiteral("1"),
                              TipoDato::Numerico);
    // The first line of the first page, or empty text when there are no pages, defines the fields
    // for the name check.
    campi(1, 1, testo.pagine.value(0).value(0));
    if (!controllaNomi(pagine, progetto)) return false;

    Progress& box = uscita_.apriBox(kTitoloBox);
    if (!uscita_.opzioniStampa(kTitoloOpzioni)) {
        uscita_.chiudiBox();
        return false;
    }
    qint64 totaleRighe = 0, fatte = 0;
    for (const QStringList& pg : testo.pagine) totaleRighe += pg.size();
    // Each composed page starts a new paginator page with its number; a line that overflows it
    // starts further pages.
    for (int k = 0; k < testo.pagine.size(); ++k) {
        pagine.definisciVariabile(QStringLiteral("NumeroPagina"), QString::number(k + 1),
                                  TipoDato::Numerico);
        pagine.stampa();
        const QStringList& righe = testo.pagine[k];
        for (int j = 0; j < righe.size(); ++j) {
            if (box.stopRequested()) {
                // Stopping closes the box and hands nothing over.
                uscita_.chiudiBox();
                return false;
            }
            box.setStatus(kTitoloBox);
            // Lines done are counted before the percentage, so the last line shows 100; with no
            // lines at all it is 100.
            box.setPercent(totaleRighe ? int(++fatte * 100 / totaleRighe) : 100);
            campi(k + 1, j + 1, righe[j]);
            while (pagine.stampaCampi() == ImpaginatoreLista::kPaginaPiena) pagine.stampa();
        }
    }
    while (pagine.fineCampi() == ImpaginatoreLista::kPaginaPiena) pagine.stampa();
    const DocumentoStampa doc = pagine.fine();
    uscita_.chiudiBox();
    uscita_.consegna(doc, o.titolo);
    return true;
}

bool StampaQuery::editaReport(SorgenteStampa& sorgente, const OpzioniStampaQuery& o) {
    const QList<CampoStampa> campi = sorgente.campi();
    // Any type other than the advanced one edits a simple project.
    const bool semplice = o.tipoReport != OpzioniStampaQuery::Avanzato;
    QString progetto;
    if (!o.nomeReport.trimmed().isEmpty()) {
        progetto = progettoNominato(o);
        if (!QFileInfo::exists(progetto)) {
            // A new named project starts from the generated one.
            QString errore;
            const bool ok = semplice
                                ? creaFileLSTStandard(progetto, o.font, errore)
                                : creaFileLSTAvanzato(progetto, campi, opzioniProgetto(o), errore);
            if (!ok) {
                prompter_.error(QStringLiteral("Attenzione: impossibile scrivere il file %1\r\n%2")
                                    .arg(progetto, errore));
                return false;
            }
        }
    } else if (semplice) {
        // The temporary simple project is rewritten unless it is the last one written and still
        // current.
        if (ultimoTipo_ != OpzioniStampaQuery::Semplice || !layoutAggiornato_)
            if (!generaSemplice(o)) return false;
        progetto = progettoTemporaneo(o);
    } else {
        // The advanced one is also rewritten when its signature no longer matches.
        if (ultimoTipo_ != OpzioniStampaQuery::Avanzato || !layoutAggiornato_ ||
            firmaLayout_ != firma(campi, o))
            if (!generaLista(campi, o)) return false;
        progetto = progettoTemporaneo(o);
    }
    return uscita_.disegna(progetto, kTitoloDesigner);
}

}  // namespace qg
