/*
 * Holds the state of the rules wizard and turns it into the import rules file. The catalogue
 * supplies the lists of tables, views, generators and columns. setTabella or riempiDa sets the
 * table and the four lists, and each aggiungi method checks one entry as it is added and answers
 * the warning text. controlla repeats the checks of OK over the whole state, righe renders that
 * state as KEY=value lines, and scrivi runs controlla, encodes the lines and hands them to
 * SostituzioneFile. The catalogue is held by pointer, so it must outlive the object.
 */
#include "core/impexp/ComposizioneScript.h"

#include <algorithm>
#include <cmath>

#include "core/common/Cp1252.h"
#include "core/common/Formats.h"
#include "core/common/SostituzioneFile.h"
#include "core/schema/Catalogo.h"

namespace qg {

namespace {

using ScriptImportazione::virgolette;

// Every "+" checks the field first, so an empty field box always gives this warning before any
// other check.
const QString kIndicareCampo = QStringLiteral("Indicare un campo");
const QString kValoreNonAmmesso = QStringLiteral("Valore non ammesso nello script");

// An index out of range, negative or past the end, leaves the list as it was, so a remove with no
// row selected does nothing.
template <typename Lista>
void rimuovi(Lista& l, int i) {
    if (i >= 0 && i < int(l.size())) l.erase(l.begin() + i);
}

// The switches are written as SI or NO.
QString siNo(bool v) { return v ? QStringLiteral("SI") : QStringLiteral("NO"); }

}  // namespace

ComposizioneScript::ComposizioneScript(const Catalogo& catalogo) : catalogo_(&catalogo) {}

// Tables and views go into one list and are sorted together; generators go into a second list. Any
// name containing '$' is left out.
ComposizioneScript::Elenchi ComposizioneScript::elenchi() const {
    Elenchi e;
    for (const auto& t : catalogo_->tabelle)
        if (!t.nome.contains(u'$')) e.tabelle << t.nome;
    for (const auto& v : catalogo_->viste)
        if (!v.nome.contains(u'$')) e.tabelle << v.nome;
    std::sort(e.tabelle.begin(), e.tabelle.end());
    for (const auto& g : catalogo_->generatori)
        if (!g.nome.contains(u'$')) e.generatori << g.nome;
    std::sort(e.generatori.begin(), e.generatori.end());
    return e;
}

QStringList ComposizioneScript::colonne(const QString& tabella) const {
    QStringList nomi;
    const std::vector<CampoCatalogo>* campi = nullptr;
    if (const auto* t = catalogo_->tabella(tabella)) campi = &t->campi;
    // The view lookup runs after the table lookup, so when both carry the name the view's columns
    // are returned. When neither does, the list stays empty; columns whose name contains '$' are
    // skipped.
    if (const auto* v = catalogo_->vista(tabella)) campi = &v->campi;
    if (campi)
        for (const auto& c : *campi)
            if (!c.nome.contains(u'$')) nomi << c.nome;
    return nomi;
}

// The four lists name columns of the previous table, so they are emptied. The switches and the
// single fields keep their values.
void ComposizioneScript::setTabella(const QString& tabella) {
    tabella_ = tabella;
    percentuali_.clear();
    valori_.clear();
    pers_.clear();
    esclusi_.clear();
}

QString ComposizioneScript::testoPercentuale(double p) { return Formats::formatNumber(p, -1); }

// The checks run in order: a CR, an LF or a trailing ';' refuses the value, then any character
// CP1252 cannot encode, then any keyword of ScriptImportazione found anywhere in the text, even
// inside a longer word.
bool ComposizioneScript::valoreAmmesso(const QString& valore) {
    if (valore.contains(u'\r') || valore.contains(u'\n') || valore.endsWith(u';')) return false;
    if (!Cp1252::canEncode(valore)) return false;
    return std::none_of(ScriptImportazione::paroleChiave().begin(),
                        ScriptImportazione::paroleChiave().end(),
                        [&](const QString& k) { return valore.contains(k); });
}

// The checks run in order: a field is chosen, the field is not already listed, the text is not
// blank, and the text is a number of magnitude at least 0.01. Example: "2.456" parses to 2.456 and
// is stored as round(245.6)/100 = 2.46, while "0.004" is refused.
QString ComposizioneScript::aggiungiPercentuale(const QString& campo, const QString& percentuale) {
    if (campo.isEmpty()) return kIndicareCampo;
    for (const auto& p : percentuali_)
        if (p.first == campo)
            return QStringLiteral("Il campo indicato è già nell'elenco degli aumenti percentuali");
    QString testo = percentuale;
    // A dot typed as the decimal point becomes Formats::kDecimalSeparator, the form that
    // parseNumber reads.
    testo.replace(u'.', Formats::kDecimalSeparator);
    if (testo.trimmed().isEmpty()) return QStringLiteral("Indicare una percentuale");
    const auto v = Formats::parseNumber(testo);
    // fabs makes the limit apply to negative numbers too: -0.005 is refused and -1 is accepted.
    if (!v || std::fabs(*v) < 0.01)
        return QStringLiteral("Indicare una percentuale numerica valida e non nulla");
    percentuali_.emplace_back(campo, std::round(*v * 100) / 100);
    return {};
}

// Unlike the percentage, the value goes through valoreAmmesso and is kept to at most 256
// characters; a longer value is cut, not refused.
QString ComposizioneScript::aggiungiValore(const QString& campo, const QString& valore) {
    if (campo.isEmpty()) return kIndicareCampo;
    for (const auto& v : valori_)
        if (v.first == campo)
            return QStringLiteral("Il campo indicato è già nell'elenco delle assegnazioni valori");
    if (valore.isEmpty()) return QStringLiteral("Indicare un valore");
    if (!valoreAmmesso(valore)) return kValoreNonAmmesso;
    valori_.emplace_back(campo, valore.left(256));
    return {};
}

// The list holds each name once: adding a name already there answers the warning and changes
// nothing.
QString ComposizioneScript::aggiungiCampoPers(const QString& campo) {
    if (campo.isEmpty()) return kIndicareCampo;
    if (pers_.contains(campo))
        return QStringLiteral(
            "Il campo indicato è già nell'elenco dell'aggiornamento personalizzato");
    pers_ << campo;
    return {};
}

// As with the custom fields, a name already excluded is refused and the list is left unchanged.
QString ComposizioneScript::aggiungiEsclusione(const QString& campo) {
    if (campo.isEmpty()) return kIndicareCampo;
    if (esclusi_.contains(campo))
        return QStringLiteral(
            "Il campo indicato è già nell'elenco delle esclusioni aggiornamenti");
    esclusi_ << campo;
    return {};
}

void ComposizioneScript::rimuoviPercentuale(int i) { rimuovi(percentuali_, i); }
void ComposizioneScript::rimuoviValore(int i) { rimuovi(valori_, i); }
void ComposizioneScript::rimuoviCampoPers(int i) { rimuovi(pers_, i); }
void ComposizioneScript::rimuoviEsclusione(int i) { rimuovi(esclusi_, i); }
// The list is replaced by every column of the current table in catalogue order, so no name appears
// twice. With no table, or an unknown one, the list becomes empty.
void ComposizioneScript::escludiTutti() { esclusi_ = colonne(tabella_); }
void ComposizioneScript::escludiNessuno() { esclusi_.clear(); }

// setTabella runs first, so the loaded lists replace what the wizard held instead of adding to it.
// The percentages are rounded to two decimals, as in aggiungiPercentuale; the values are taken as
// loaded and are checked only by controlla.
void ComposizioneScript::riempiDa(const TParametriScript& p) {
    setTabella(p.TabellaDestinazione);
    eliminaRecord = p.EliminaRecord;
    campoRiferimento = p.CampoRiferimento;
    valoreRiferimento = p.ValoreRiferimento;
    aggiorna = p.Aggiorna;
    aggiungi = p.Aggiungi;
    controlloDuplicati = p.ControlloDuplicati;
    for (const auto& a : p.AumentiPercentuali)
        percentuali_.emplace_back(a.Campo, std::round(a.Percentuale * 100) / 100);
    for (const auto& v : p.AssegnaValori) valori_.emplace_back(v.Campo, v.Valore);
    pers_ = p.CampiAggiornaPers;
    esclusi_ = p.EsclusioniAggiorna;
    campoAutoIncrementato = p.CampoAutoIncrementato;
    generatore = p.NomeGeneratore;
    tag = p.TagCR;
    // The tag switch is on exactly when the loaded rules carry a tag.
    tagAttivo = !p.TagCR.isEmpty();
}

// The custom list wins when it has names. Otherwise the key is the columns of every unique index
// of the table, repeats included. A name that catalogo_->tabella does not find, such as a view,
// gives no key.
QStringList ComposizioneScript::chiavi() const {
    if (!pers_.isEmpty()) return pers_;
    QStringList k;
    if (const auto* t = catalogo_->tabella(tabella_))
        for (const auto& i : t->indici)
            if (i.univoco) k += i.campi;
    return k;
}

// Only the first failing check's warning is returned, so the order below decides which warning the
// person sees when several apply.
QString ComposizioneScript::controlla() const {
    if (tabella_.isEmpty()) return QStringLiteral("E' necessario indicare la tabella");
    if (eliminaRecord && campoRiferimento.isEmpty())
        return QStringLiteral(
            "E' necessario indicare il campo di riferimento per le eliminazioni");
    if (eliminaRecord && valoreRiferimento.isEmpty())
        return QStringLiteral("E' necessario indicare il valore da ricercare nel campo di "
                              "riferimento per le eliminazioni");
    if (!aggiorna && !aggiungi)
        return QStringLiteral("L'acquisizione del file non può avvenire se sono escluse sia le "
                              "operazioni di aggiunta che di aggiornamento");
    const QStringList k = chiavi();
    // Both updating rows and detecting duplicates match rows by the key. Either switch therefore
    // makes an empty key, or an autoincremented field inside the key, an error.
    const bool perChiave = aggiorna || controlloDuplicati;
    if (perChiave && k.isEmpty())
        return QStringLiteral(
            "La Tabella di destinazione non ha campi chiave e l'elenco dei campi da controllare "
            "per l'aggiornamento non è compilato: non sarà pertanto possibile effettuare "
            "operazione di aggiornamento e nemmeno il controllo dei duplicati");
    if (perChiave && !campoAutoIncrementato.isEmpty() && k.contains(campoAutoIncrementato))
        return QStringLiteral(
            "Non è possibile effettuare l'aggiornamento e/o il controllo dei duplicati se il "
            "campo autoincrementato fa parte dei campi chiave o dell'elenco dei campi da "
            "controllare per l'aggiornamento");
    auto inPercentuali = [&](const QString& c) {
        return std::any_of(percentuali_.begin(), percentuali_.end(),
                           [&](const auto& p) { return p.first == c; });
    };
    auto inValori = [&](const QString& c) {
        return std::any_of(valori_.begin(), valori_.end(),
                           [&](const auto& v) { return v.first == c; });
    };
    // Each key field is tested against both lists, and the percentage list comes first for each
    // field.
    for (const QString& c : k) {
        if (inPercentuali(c))
            return QStringLiteral("Il campo univoco ") + virgolette(c) +
                   QStringLiteral(" non può comparire nella sezione degli aumenti percentuali");
        if (inValori(c))
            return QStringLiteral("Il campo univoco ") + virgolette(c) +
                   QStringLiteral(" non può comparire nella sezione delle assegnazioni costanti");
    }
    const QString& a = campoAutoIncrementato;
    if (!a.isEmpty() && inPercentuali(a))
        return QStringLiteral("Il campo autoincrementato ") + virgolette(a) +
               QStringLiteral(" non può comparire nella sezione degli aumenti percentuali");
    if (!a.isEmpty() && inValori(a))
        return QStringLiteral("Il campo autoincrementato ") + virgolette(a) +
               QStringLiteral(" non può comparire nella sezione delle assegnazioni costanti");
    if (tagAttivo && tag.isEmpty())
        return QStringLiteral(
            "L'import memo estesi con tag CR necessita l'indicazione del tag da riconoscere");
    // What the person typed must read back as it was written.
    for (const QString& v : {eliminaRecord ? valoreRiferimento : QString(),
                             tagAttivo ? tag : QString()})
        if (!valoreAmmesso(v)) return kValoreNonAmmesso;
    for (const auto& v : valori_)
        if (!valoreAmmesso(v.second)) return kValoreNonAmmesso;
    return {};
}

QStringList ComposizioneScript::righe() const {
    // The first line is ScriptImportazione::kPrimaRiga. The rest follow in a fixed order, and each
    // optional section is written only when it is set.
    QStringList r{ScriptImportazione::kPrimaRiga, QStringLiteral("TABELLADESTINAZIONE=") + tabella_};
    if (eliminaRecord) {
        r << QStringLiteral("ELIMINARECORDCAMPORIFERIMENTO=SI");
        r << QStringLiteral("CAMPORIFERIMENTO=") + campoRiferimento;
        r << QStringLiteral("VALORECAMPORIFERIMENTO=") + valoreRiferimento;
    }
    if (controlloDuplicati) r << QStringLiteral("CONTROLLODUPLICATI=SI");
    r << QStringLiteral("AGGIUNGI=") + siNo(aggiungi);
    r << QStringLiteral("AGGIORNA=") + siNo(aggiorna);
    // The autoincremented field is written only when a generator is set: field ID with generator
    // GEN_ID gives "CAMPOAUTOINCREMENTATO=ID;GEN_ID".
    if (!generatore.isEmpty())
        r << QStringLiteral("CAMPOAUTOINCREMENTATO=") + campoAutoIncrementato + u';' + generatore;
    // Example: PREZZO with 2.5 gives "AUMENTOPERCENTUALE=PREZZO;" followed by
    // testoPercentuale(2.5).
    for (const auto& [campo, p] : percentuali_)
        r << QStringLiteral("AUMENTOPERCENTUALE=") + campo + u';' + testoPercentuale(p);
    for (const auto& [campo, valore] : valori_) {
        // The reader takes off one quote at each end: a quote of the value's own stays.
        const bool tra = valore.startsWith(u'\'') || valore.endsWith(u'\'');
        r << QStringLiteral("ASSEGNAVALORE=") + campo + u';' +
                 (tra ? u'\'' + valore + u'\'' : valore);
    }
    if (!pers_.isEmpty()) r << QStringLiteral("AGGIORNAPERS=") + pers_.join(u';');
    if (!esclusi_.isEmpty()) r << QStringLiteral("ESCLUSIONIAGGIORNA=") + esclusi_.join(u';');
    if (tagAttivo) r << QStringLiteral("IMPORTMEMOESTESICONTAGCR=") + tag;
    return r;
}

// The checks run first, so a refused state never reaches the file. Every line, the last one
// included, ends with CR LF.
bool ComposizioneScript::scrivi(const QString& percorso, QString& errore) const {
    errore = controlla();
    if (!errore.isEmpty()) return false;
    QByteArray testo;
    for (const QString& riga : righe()) {
        Cp1252::appendEncoded(testo, riga);
        testo += "\r\n";
    }
    SostituzioneFile f(percorso);
    // The three steps stop at the first one that fails. The message then carries
    // SostituzioneFile's own error text after a CR.
    if (!f.crea() || !f.scrivi(testo) || !f.conferma()) {
        errore = QStringLiteral("Impossibile scrivere il file di script ") + virgolette(percorso) +
                 QStringLiteral(":\r") + f.errore();
        return false;
    }
    return true;
}

}  // namespace qg
