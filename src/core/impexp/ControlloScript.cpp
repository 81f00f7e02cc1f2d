/*
 * Checks loaded import rules against the database catalogue and builds the import plan from them.
 * controlla runs its checks in a fixed order and returns at the first failure with that
 * irregularity's lines; the three checks before the table lookup are marked nellAnalisi. When
 * every check passes, the plan holds one TCampo per destination column, in catalogue order, with
 * its type, origin, percentage or converted constant. CampiChiave then holds copies of the match
 * fields. PianoImportazione's helpers give each match name once and find a field by name.
 */
#include "core/impexp/ControlloScript.h"

#include <algorithm>

#include "core/schema/Catalogo.h"

namespace qg {

// CampiChiave can repeat a name, as when two unique indices share a column. Each name is kept
// once, at its first place: A, A, B gives A, B.
QStringList PianoImportazione::nomiChiave() const {
    QStringList nomi;
    for (const TCampo& c : CampiChiave)
        if (!nomi.contains(c.Nome)) nomi << c.Nome;
    return nomi;
}

// A linear search by exact name returns the first field that has it, or nullptr when none does.
const TCampo* PianoImportazione::campo(const QString& nome) const {
    for (const TCampo& c : Campi)
        if (c.Nome == nome) return &c;
    return nullptr;
}

namespace ControlloScript {

namespace {

using ScriptImportazione::virgolette;

// The section names are quoted once with virgolette and reused by the messages below.
const QString kAumenti = virgolette(QStringLiteral("AUMENTI PERCENTUALI"));
const QString kCostanti = virgolette(QStringLiteral("ASSEGNAZIONI COSTANTI"));
const QString kPers = virgolette(QStringLiteral("CAMPI PERS. PER IL CONTROLLO AGGIORNAMENTO"));
const QString kEsclusi = virgolette(QStringLiteral("CAMPI ESCLUSI DALL'AGGIORNAMENTO"));
const QString kAutoinc = virgolette(QStringLiteral("Campo autoincrementato"));
const QString kAperturaCostanti = QStringLiteral("I campi presenti nella sezione ") + kCostanti +
                                  QStringLiteral(" non dovrebbero far parte dei campi chiave");

QString vediCampo(const QString& campo) {
    return QStringLiteral("(Vedi campo ") + campo + u')';
}

// The columns of the table (or view) as the catalogue holds them, in their order.
const std::vector<CampoCatalogo>* colonne(const Catalogo& catalogo, const QString& nome) {
    if (const TabellaCatalogo* t = catalogo.tabella(nome)) return &t->campi;
    if (const VistaCatalogo* v = catalogo.vista(nome)) return &v->campi;
    return nullptr;
}

}  // namespace

EsitoControllo controlla(const TParametriScript& p, fb::Database& db) {
    // A fresh catalogue is read from the database on every call.
    return controlla(p, Catalogo::leggi(db));
}

EsitoControllo controlla(const TParametriScript& p, const Catalogo& catalogo) {
    EsitoControllo e;
    e.piano.parametri = p;
    // The lambda stores the lines and the flag, then returns a copy of e. That copy's plan is
    // filled only as far as the checks had reached.
    auto irregolare = [&e](QStringList righe, bool analisi = false) {
        e.irregolarita = std::move(righe);
        e.nellAnalisi = analisi;
        return e;
    };
    const QString apertura = QStringLiteral("L'opzione ") +
                             virgolette(QStringLiteral("Elimina dati campo di riferimento")) +
                             QStringLiteral(" richiede un valore per ");
    if (p.EliminaRecord && p.CampoRiferimento.isEmpty())
        return irregolare({apertura + virgolette(QStringLiteral("Campo di riferimento"))}, true);
    if (p.EliminaRecord && p.ValoreRiferimento.isEmpty())
        return irregolare({apertura + virgolette(QStringLiteral("Valore di riferimento"))}, true);
    if (p.TabellaDestinazione.isEmpty())
        return irregolare({QStringLiteral("Il parametro ") +
                           virgolette(QStringLiteral("Tabella di destinazione")) +
                           QStringLiteral(" deve essere valorizzato")},
                          true);
    // A name written in lower case is the table SQL would have found.
    QString tabella = p.TabellaDestinazione;
    // Example: "clienti" is not found but "CLIENTI" is, so the plan uses CLIENTI. A name found as
    // written is kept as written.
    if (!colonne(catalogo, tabella) && colonne(catalogo, tabella.toUpper()))
        tabella = tabella.toUpper();
    const std::vector<CampoCatalogo>* campi = colonne(catalogo, tabella);
    // From here on no irregularity is marked nellAnalisi.
    if (!campi) return irregolare({QStringLiteral("Tabella di destinazione inesistente")});
    e.piano.tabella = tabella;
    if (!p.Aggiungi && !p.Aggiorna)
        return irregolare({QStringLiteral(
            "L'acquisizione del file non può avvenire se sono escluse sia le operazioni di "
            "aggiunta che di aggiornamento")});

    // The match fields: those of the rules, or the columns of every unique index.
    QStringList chiave = p.CampiAggiornaPers;
    // Only the key taken from the indices is sorted; a custom list keeps its order.
    // catalogo.tabella is the only lookup here, so a name it does not find gets no key from
    // indices.
    if (chiave.isEmpty()) {
        if (const TabellaCatalogo* t = catalogo.tabella(tabella))
            for (const IndiceCatalogo& i : t->indici)
                if (i.univoco) chiave += i.campi;
        std::sort(chiave.begin(), chiave.end());
    }
    // With both switches off, an empty key is allowed.
    if ((p.Aggiorna || p.ControlloDuplicati) && chiave.isEmpty())
        return irregolare({QStringLiteral(
            "La Tabella di destinazione non ha campi chiave: se non si compila l'elenco dei campi "
            "da controllare per l'aggiornamento non sarà possibile effettuare operazione di "
            "aggiornamento e nemmeno il controllo dei duplicati")});

    const QString& autoinc = p.CampoAutoIncrementato;
    // These four loops run before any existence check, so a listed name that is not a column is
    // first compared with the key and the autoincremented field.
    for (const auto& a : p.AumentiPercentuali)
        if (chiave.contains(a.Campo))
            return irregolare({kAperturaCostanti +
                                   QStringLiteral(" e nemmeno comparire nella sezione ") + kAumenti,
                               vediCampo(a.Campo)});
    for (const auto& a : p.AumentiPercentuali)
        if (!autoinc.isEmpty() && a.Campo == autoinc)
            return irregolare({QStringLiteral(
                                   "Il campo auto incrementato non dovrebbe comparire nella sezione ") +
                                   kAumenti,
                               vediCampo(a.Campo)});
    for (const auto& c : p.AssegnaValori)
        if (chiave.contains(c.Campo))
            return irregolare({kAperturaCostanti +
                                   QStringLiteral(" e nemmeno comparire nella sezione ") + kPers,
                               vediCampo(c.Campo)});
    for (const auto& c : p.AssegnaValori)
        if (!autoinc.isEmpty() && c.Campo == autoinc)
            return irregolare({QStringLiteral(
                                   "Il campo auto incrementato non dovrebbe comparire nella sezione ") +
                                   kCostanti,
                               vediCampo(c.Campo)});

    // The generator must be named and present in the catalogue before the autoincremented field
    // itself is looked up among the columns.
    if (!autoinc.isEmpty()) {
        if (p.NomeGeneratore.isEmpty())
            return irregolare({QStringLiteral("Il parametro ") + kAutoinc +
                               QStringLiteral(" non è compilato in modo completo: manca il nome "
                                              "generatore")});
        if (!catalogo.generatore(p.NomeGeneratore))
            return irregolare({QStringLiteral("Il parametro ") + kAutoinc +
                               QStringLiteral(" riporta un generatore inesistente")});
        if ((p.Aggiorna || p.ControlloDuplicati) && chiave.contains(autoinc))
            return irregolare({QStringLiteral(
                                   "Non è possibile effettuare l'aggiornamento e/o il controllo dei "
                                   "duplicati se il campo autoincrementato fa parte dei campi chiave "
                                   "o della sezione ") +
                               kPers});
    }

    // The lambda captures the column-list pointer, which points into the catalogue that the caller
    // keeps alive through the call.
    auto esiste = [campi](const QString& nome) {
        return std::any_of(campi->begin(), campi->end(),
                           [&](const CampoCatalogo& c) { return c.nome == nome; });
    };
    if (!autoinc.isEmpty() && !esiste(autoinc))
        return irregolare({QStringLiteral("Il parametro ") + kAutoinc +
                           QStringLiteral(" riporta un campo inesistente")});
    const QString incompleta = QStringLiteral(" non compilata in modo completo: il campo ");
    for (const auto& a : p.AumentiPercentuali) {
        if (!esiste(a.Campo))
            return irregolare({QStringLiteral("Sezione ") + kAumenti + incompleta +
                               virgolette(a.Campo) + QStringLiteral(" non esiste")});
        // Only exactly 0 is refused; any other value, however small or negative, passes here.
        if (a.Percentuale == 0)
            return irregolare({QStringLiteral("Sezione ") + kAumenti + incompleta +
                               virgolette(a.Campo) +
                               QStringLiteral(" non viene aumentato di una percentuale valida")});
    }
    for (const auto& c : p.AssegnaValori) {
        if (!esiste(c.Campo))
            return irregolare({QStringLiteral("Sezione ") + kCostanti + incompleta +
                               virgolette(c.Campo) + QStringLiteral(" non esiste")});
        // Only an empty constant is refused here. Whether it suits the column's type is checked
        // when the plan converts it.
        if (c.Valore.isEmpty())
            return irregolare({QStringLiteral("Sezione ") + kCostanti + incompleta +
                               virgolette(c.Campo) +
                               QStringLiteral(" non viene valorizzato con nessuna costante")});
    }
    const QString scorretta = QStringLiteral(" non compilata in modo corretto: il campo ");
    for (const QString& c : p.CampiAggiornaPers)
        if (!esiste(c))
            return irregolare({QStringLiteral("Sezione ") + kPers + scorretta + virgolette(c) +
                               QStringLiteral(" non esiste")});
    for (const QString& c : p.EsclusioniAggiorna)
        if (!esiste(c))
            return irregolare({QStringLiteral("Sezione ") + kEsclusi + scorretta + virgolette(c) +
                               QStringLiteral(" non esiste")});

    // The field plan.
    for (size_t i = 0; i < campi->size(); ++i) {
        // Each column becomes a field in catalogue order. Posizione is the column's index, and the
        // duplicate check uses it to pick the line's item.
        const CampoCatalogo& cc = (*campi)[i];
        TCampo c;
        c.Posizione = int16_t(i);
        c.Nome = cc.nome;
        c.tipo = cc.tipo.colonna;
        c.TipoValore = tipoValore(c.tipo);
        // A column counts as computed when its catalogue expression text is not empty.
        c.calcolato = !cc.calcolato.isEmpty();
        // This is the starting origin. The autoincremented, percentage and constant cases below
        // replace it.
        c.Origine = p.EsclusioniAggiorna.contains(c.Nome) ? OrigineCampo::EsclusoAggiornamento
                                                          : OrigineCampo::DaFile;
        if (c.Nome == autoinc) {
            // The autoincremented field must be of the integer kind, or the check stops here.
            if (c.TipoValore != TipoValoreCampo::Intero)
                return irregolare({QStringLiteral("Il campo autoincrementato ") +
                                   virgolette(c.Nome) +
                                   QStringLiteral(" non è di tipo numerico intero")});
            c.Origine = OrigineCampo::AutoIncremento;
            c.Generatore = p.NomeGeneratore;
        } else {
            // A field named in both the percentage and the constant lists ends with the constant
            // origin, since the constant loop runs second.
            for (const auto& a : p.AumentiPercentuali) {
                if (a.Campo != c.Nome) continue;
                if (c.TipoValore != TipoValoreCampo::Decimale)
                    return irregolare({QStringLiteral("Il campo ") + virgolette(c.Nome) +
                                       QStringLiteral(" presente nella sezione ") + kAumenti +
                                       QStringLiteral(" non è di tipo numerico decimale")});
                c.Origine = OrigineCampo::AumentoPercentuale;
                c.Percentuale = a.Percentuale;
            }
            for (const auto& k : p.AssegnaValori) {
                if (k.Campo != c.Nome) continue;
                // The constant is converted once here and kept both as text and as value, so a
                // constant unfit for the column's type stops the check.
                const auto v = c.converti(k.Valore);
                if (!v)
                    return irregolare(
                        {QStringLiteral("Al campo ") + virgolette(c.Nome) +
                         QStringLiteral(" che compare nella sezione ") + kCostanti +
                         QStringLiteral(" viene assegnata una costante non appropriata al tipo "
                                        "campo (") +
                         nomeTipoValore(c.TipoValore) + u')'});
                c.Origine = OrigineCampo::Costante;
                c.Costante = k.Valore;
                c.valoreCostante = *v;
            }
        }
        e.piano.Campi.push_back(c);
    }
    // Key names that are not columns are skipped. Repeats are kept as copies, and nomiChiave drops
    // them later.
    for (const QString& k : chiave)
        if (const TCampo* c = e.piano.campo(k)) e.piano.CampiChiave.push_back(*c);
    return e;
}

}  // namespace ControlloScript

}  // namespace qg
