/*
 * Drives a grid over one data source: it builds the source adapter, opens the source with the
 * stored look, and handles sorting, searching and look copy or reset. For kind 0 every opening
 * rebuilds the SQL from SQLIniziale plus the current search condition and an ORDER BY taken from
 * the sort state. Kind 1 sorts through the table's index fields and searches with a record filter
 * in the model, and kind 2 sorts the memory table and filters the same way. Apri reads the stored
 * look once, primaApertura turns it into sort state, and dopoApertura rebuilds the columns and
 * applies the look.
 */
#include "core/grid/TVKSGridLogica.h"

#include <algorithm>

#include "core/common/Formats.h"
#include "core/common/MemTable.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/grid/GridSorgenteDataset.h"
#include "core/grid/GridSorgenteMemTable.h"
#include "core/session/TabX.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Table.h"
#include "fb/Transaction.h"

namespace qg {

namespace {
// Warning shown by controlloGrandeTabella when a sort or search is refused on an unindexed field.
const QString kRifiuto = QStringLiteral(
    "Attenzione: Non è possibile eseguire la ricerca su un campo non indicizzato di una tabella di "
    "grandi "
    "dimensioni");

// Converts SQL text and parameter values for the fb API.
std::string s(const QString& v) { return v.toStdString(); }

// A quote and the acute accent count as the same character.
QString normale(const QString& t, bool upper) {
    QString r = upper ? t.toUpper() : t;
    // Applied both to the searched text and to each row's text, so the filter compares the two
    // after the same mapping.
    r.replace(SqlText::kAcute, u'\'');
    return r;
}

// Sets AzzeramentoInCorso for a scope, whatever happens in it.
struct Azzeramento {
    bool& flag;
    explicit Azzeramento(bool& f) : flag(f) { flag = true; }
    ~Azzeramento() { flag = false; }
};
}  // namespace

TVKSGridLogica::TVKSGridLogica(Prompter& prompter, QObject* parent)
    : QObject(parent), prompter_(&prompter) {
    // The model reads columns and title colours through pointers to these two members rather than
    // through copies.
    model_.setColonne(&colonne_, &coloriTitoli_);
}

TVKSGridLogica::~TVKSGridLogica() = default;

void TVKSGridLogica::CreaTabelleAspetto() { GridAspettoStore::creaTabelle(dbImpostazioni()); }

fb::Database& TVKSGridLogica::dbImpostazioni() const {
    // An explicit settings database wins, and the source dataset's database comes next; a memory
    // table with no settings database makes every look operation throw.
    if (DatabaseImpostazioni) return *DatabaseImpostazioni;
    if (dataset_) return dataset_->database();
    throw fb::Error("Database delle impostazioni della griglia non assegnato");
}

GridAspettoStore& TVKSGridLogica::store() {
    // The store is bound to one situation; when situazione_ changes (dopoApertura negates it), a
    // new store is built for the new value.
    if (!store_ || store_->situazione() != situazione_)
        store_ = std::make_unique<GridAspettoStore>(dbImpostazioni(), TabellaAspettoGriglia,
                                                    TabellaPosizioneFinestre, TabellaAspettoGriglie,
                                                    CodiceProgetto, situazione_, Utente);
    return *store_;
}

void TVKSGridLogica::SorgenteDati(fb::Dataset* ds) {
    dataset_ = ds;
    memTable_ = nullptr;
    // A null dataset detaches the grid: the source is dropped and the model is left with none.
    agganciaSorgente(ds ? std::make_unique<GridSorgenteDataset>(*ds) : nullptr);
}

void TVKSGridLogica::SorgenteDati(MemTable* t) {
    dataset_ = nullptr;
    memTable_ = t;
    agganciaSorgente(t ? std::make_unique<GridSorgenteMemTable>(*t) : nullptr);
}

void TVKSGridLogica::agganciaSorgente(std::unique_ptr<GridSorgente> s) {
    // The model is detached first, so it does not hold the old adapter while the move destroys it.
    model_.setSorgente(nullptr);
    sorgente_ = std::move(s);
    colonne_.clear();
    coloriTitoli_.clear();
    // Empty table names fall back to the default look tables.
    if (TabellaAspettoGriglia.isEmpty()) TabellaAspettoGriglia = QStringLiteral("STOASP1");
    if (TabellaPosizioneFinestre.isEmpty()) TabellaPosizioneFinestre = QStringLiteral("STOPOS1");
    if (TabellaAspettoGriglie.isEmpty()) TabellaAspettoGriglie = QStringLiteral("SETGRID");
    // Dropped so that store() builds a new store with the current names and database.
    store_.reset();
    if (!sorgente_) return;
    impostazioni_ = store().leggiImpostazioni();
    try {
        fb::Database& db = dbImpostazioni();
        fb::Transaction tr(db, fb::TransactionOptions::reading());
        // A failure to read the per-user setting counts as memory enabled, rather than stopping
        // the attach.
        memoriaDisabilitata_ = TabX::DisabilitaMemPosGriglie(db, tr, Utente);
        tr.commit();
    } catch (const fb::Error&) {
        memoriaDisabilitata_ = false;
    }
    model_.setSorgente(sorgente_.get());
    // An open memory table gets its columns and look at once; dataset sources get them when Apri
    // opens them.
    if (sorgente_->aperta() && TipoTabella() == 2) dopoApertura();
}

// ---------------------------------------------------------------- opening

void TVKSGridLogica::Apri() {
    if (!sorgente_) return;
    if (PrimaDiAprire) PrimaDiAprire();
    // The look is read once for the whole opening.
    const std::vector<RigaAspettoGriglia> righe = store().leggiRighe();
    // righeApertura_ points at a local, and the Fine guard resets it on every exit, exceptions
    // included, so that outside Apri ApplicaAspetto reads the store again.
    righeApertura_ = &righe;
    struct Fine {
        const std::vector<RigaAspettoGriglia>*& p;
        ~Fine() { p = nullptr; }
    } fine{righeApertura_};
    primaApertura();
    if (TipoTabella() == 0) {
        // The stored sort is added only when OrderBy is on and no search dialog is open; otherwise
        // the query opens with no ORDER BY.
        apriKind0(condizione_, parametri_,
                  OrderBy && !dialogoRicerca_ ? orderByMemorizzato() : QString());
    } else {
        // Closing first makes the reopen take effect even when the source is already open.
        sorgente_->chiudi();
        sorgente_->apri();
    }
    dopoApertura();
}

void TVKSGridLogica::Chiudi() {
    if (!sorgente_) return;
    sorgente_->chiudi();
    // The model is reloaded so the view drops the rows; the closed source now reports zero fields
    // and rows.
    model_.ricarica();
}

void TVKSGridLogica::primaApertura() {
    std::vector<RigaAspettoGriglia> righe;
    // Only stored rows that carry a sort value count toward the sort state.
    for (const RigaAspettoGriglia& r : *righeApertura_)
        if (r.ordinamento) righe.push_back(r);
    // An undecided mode is guessed from the stored values, since a magnitude above 2 only comes
    // from mode 2's 10 times priority: stored 10 and -20 give mode 2, while a lone 2 gives mode 1.
    if (ordinamento_.modo == 0)
        ordinamento_.modo =
            std::any_of(righe.begin(), righe.end(),
                        [](const RigaAspettoGriglia& r) { return std::abs(*r.ordinamento) > 2; })
                ? 2
                : 1;
    auto campoDi = [&](const QString& nome) {
        // Before the source is open no field index is known; ApplicaAspetto looks the -1 up again
        // later.
        if (!sorgente_->aperta()) return -1;
        for (int i = 0; i < sorgente_->campi(); ++i)
            if (sorgente_->nomeCampo(i).compare(nome, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    auto espr = [&](const RigaAspettoGriglia& r) {
        // A custom field sorts by its decoded expression, taken from the parallel list
        // CampiPersonalizzatiDecodifica; other fields sort by their stored origin, or by their
        // name when there is none.
        const int k = CampiPersonalizzati.indexOf(r.nomeCampo.toUpper());
        if (k >= 0 && k < CampiPersonalizzatiDecodifica.size())
            return CampiPersonalizzatiDecodifica[k];
        return r.origine.isEmpty() ? r.nomeCampo : r.origine;
    };
    if (ordinamento_.modo == 1) {
        ordinamento_.singolo = {};
        // Mode 1 takes the first stored row with a sort value, and a zero there means unsorted.
        if (!righe.empty() && righe.front().ordinamento && *righe.front().ordinamento != 0) {
            const RigaAspettoGriglia& r = righe.front();
            ordinamento_.caricaSingolo(r.nomeCampo, espr(r), campoDi(r.nomeCampo), *r.ordinamento);
        }
    } else {
        std::vector<RigaAspettoGriglia> ord = righe;
        // Sorting stably by magnitude rebuilds the priority: stored 20, -10, 30 give the order
        // -10, 20, 30, so the first entry is descending and the next two are ascending.
        std::stable_sort(ord.begin(), ord.end(),
                         [](const RigaAspettoGriglia& a, const RigaAspettoGriglia& b) {
                             return std::abs(*a.ordinamento) < std::abs(*b.ordinamento);
                         });
        ordinamento_.lista.clear();
        for (const RigaAspettoGriglia& r : ord) {
            if (*r.ordinamento == 0) continue;
            ordinamento_.lista.push_back(
                {r.nomeCampo.toUpper(), espr(r), campoDi(r.nomeCampo), *r.ordinamento < 1 ? 2 : 1});
        }
    }
}

bool TVKSGridLogica::origineInSqlIniziale(const QString& espressione) {
    // The origins are recomputed only when SQLIniziale's text changes, with sqlOrigini_ holding
    // the text they were built from.
    const QString testo = SQLIniziale.join(u'\n');
    if (testo != sqlOrigini_ && dataset_) {
        sqlOrigini_ = testo;
        origini_.clear();
        // The statement is only prepared, not executed, to read each output column's TABLE.FIELD
        // origin.
        fb::Statement st(dataset_->database(), dataset_->transaction());
        st.setSql(s(testo));
        st.prepare();
        for (const fb::FieldInfo& f : st.fieldInfos())
            if (!f.relation.empty() && !f.field.empty())
                origini_ << QString::fromStdString(f.relation + "." + f.field).toUpper();
    }
    return origini_.contains(espressione.toUpper());
}

QString TVKSGridLogica::orderByMemorizzato() {
    QString ob = ordinamento_.orderBy([&](const VoceOrdinamento& v) {
        // Only entries that the base query can order by reach the SQL: a custom field, or an
        // origin that appears among SQLIniziale's own columns.
        return CampiPersonalizzati.contains(v.campo) || origineInSqlIniziale(v.espressione);
    });
    // Primary-key order is a fallback only when no sort is set at all; a sort whose entries were
    // all refused gives no ORDER BY.
    if (ob.isEmpty() && ordinamento_.voci().empty() && OrdinePerChiave) ob = orderByChiave();
    return ob;
}

QString TVKSGridLogica::orderByChiave() {
    if (NomeTabella.isEmpty() || !dataset_) return {};
    fb::Statement st(dataset_->database(), dataset_->transaction());
    st.setSql(
        "SELECT B.RDB$FIELD_NAME\nFROM RDB$RELATION_CONSTRAINTS A LEFT JOIN\nRDB$INDEX_SEGMENTS B "
        "ON\n"
        "(A.RDB$INDEX_NAME=B.RDB$INDEX_NAME)\nWHERE (A.RDB$RELATION_NAME=:T)\n"
        "AND(A.RDB$CONSTRAINT_TYPE='PRIMARY KEY')\nORDER BY B.RDB$FIELD_POSITION");
    st.param("T").setString(s(NomeTabella));
    QStringList campi;
    // Each key field in key order, as TABLE.FIELD with the catalogue's padding spaces removed: key
    // (ID, LINE) on ORDERS gives ORDER BY ORDERS.ID,ORDERS.LINE.
    for (st.execute(); !st.eof(); st.next())
        campi << NomeTabella + u'.' + QString::fromStdString(st.field(0).asString()).remove(u' ');
    return campi.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + campi.join(u',');
}

void TVKSGridLogica::apriKind0(const QString& condizione,
                               const std::vector<std::pair<QString, fb::Value>>& parametri,
                               const QString& orderBy) {
    // The dataset is closed first, so the new SQL and parameters take effect when it opens.
    dataset_->close();
    QStringList linee = SQLIniziale;
    // The condition line follows SQLIniziale as it is, so it must carry its own WHERE or AND;
    // ORDER BY comes last.
    if (!condizione.isEmpty()) linee << condizione;
    if (!orderBy.isEmpty()) linee << orderBy;
    dataset_->setSql(s(linee.join(u'\n')));
    // Parameters are bound by name after setSql, because the names come from the new text.
    for (const auto& [nome, valore] : parametri) dataset_->param(s(nome)).setValue(valore);
    dataset_->open();
}

void TVKSGridLogica::colonnePredefinite() {
    // One column per source field in field order, titled by its name, with every title colour
    // reset to kNessuno.
    colonne_.clear();
    for (int i = 0; i < sorgente_->campi(); ++i) {
        GridColonna c;
        c.campo = sorgente_->nomeCampo(i);
        c.origine = sorgente_->origineCampo(i);
        c.titolo = c.campo;
        c.larghezza = sorgente_->larghezzaPredefinita(i);
        c.posizione = i;
        colonne_.push_back(c);
    }
    coloriTitoli_.assign(colonne_.size(), GridColori::kNessuno);
}

void TVKSGridLogica::dopoApertura() {
    // Columns survive a reopen only when the field names match one by one; any change in count or
    // order falls back to default columns, on which ApplicaAspetto then reloads the stored look.
    bool stessi = int(colonne_.size()) == sorgente_->campi();
    for (int i = 0; stessi && i < sorgente_->campi(); ++i)
        stessi = colonne_[size_t(i)].campo == sorgente_->nomeCampo(i);
    if (!stessi) colonnePredefinite();
    model_.ricarica();
    if (DopoApertura) DopoApertura();
    if (TipoTabella() == 1) {
        // The indexes of the table, each as its fields joined by ";".
        QStringList indici;
        fb::Statement st(dataset_->database(), dataset_->transaction());
        st.setSql(
            "SELECT S.RDB$FIELD_NAME FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON "
            "S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = :T "
            "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION");
        st.param("T").setString(static_cast<fb::Table*>(dataset_)->tableName());
        for (st.execute(); !st.eof(); st.next())
            indici << QString::fromStdString(st.field(0).asString()).trimmed();
        // Fields of every index go into one list: indexes on (A,B) and (C) give A;B;C, so a field
        // counts as indexed when any index includes it, even as a later segment.
        CampiIndicizzati = indici.join(u';');
    }
    ApplicaAspetto();
    // A search field chosen before the reopen is selected again in the view.
    if (campoRicerca_ >= 0) emit selezionaCampo(campoRicerca_);
    // With position memory disabled for the user, the situation is negated once and the look saved
    // under it; store() then builds a store for the negative value, and the check on situazione_ >
    // 0 stops it repeating.
    if (memoriaDisabilitata_ && situazione_ > 0) {
        situazione_ = -situazione_;
        SalvaAspetto();
    }
    emit datiRiaperti();
}

// ---------------------------------------------------------------- look

std::vector<int> TVKSGridLogica::ordineVisualizzazione() const {
    // Field indexes sorted by posizione, with ties kept in field order.
    std::vector<int> ordine(colonne_.size());
    for (size_t i = 0; i < colonne_.size(); ++i) ordine[i] = int(i);
    std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) {
        return colonne_[size_t(a)].posizione < colonne_[size_t(b)].posizione;
    });
    return ordine;
}

void TVKSGridLogica::setOrdineVisualizzazione(const std::vector<int>& campi) {
    // The field at position p of the list gets posizione p; out-of-range indexes are skipped, and
    // fields missing from the list keep their old value.
    for (size_t p = 0; p < campi.size(); ++p)
        if (campi[p] >= 0 && size_t(campi[p]) < colonne_.size())
            colonne_[size_t(campi[p])].posizione = int(p);
}

// at() throws on a bad field index instead of writing out of range.
void TVKSGridLogica::setLarghezza(int campo, int l) { colonne_.at(size_t(campo)).larghezza = l; }
void TVKSGridLogica::setTitolo(int campo, const QString& t) {
    colonne_.at(size_t(campo)).titolo = t;
    // Titles are served by the model's header, so it is told about the change.
    model_.titoliCambiati();
}
void TVKSGridLogica::setColore(int campo, int c) { colonne_.at(size_t(campo)).colore = c; }
void TVKSGridLogica::setVisibile(int campo, bool v) { colonne_.at(size_t(campo)).visibile = v; }

void TVKSGridLogica::DimezzaLarghezza(int campo) {
    if (campo < 0 || size_t(campo) >= colonne_.size()) return;
    // Integer halving: a width of 125 becomes 62.
    colonne_[size_t(campo)].larghezza /= 2;
    emit aspettoCambiato();
}

void TVKSGridLogica::SalvaAspetto() {
    if (!aperta() || colonne_.empty()) return;
    GridAspettoStore& st = store();
    const auto righe = st.leggiRighe();
    const std::vector<int> ordine = ordineVisualizzazione();
    // Nothing is written unless some stored row differs from the current column at the same
    // display position.
    bool cambiato = righe.size() != ordine.size();
    for (size_t i = 0; !cambiato && i < righe.size(); ++i) {
        const GridColonna& c = colonne_[size_t(ordine[i])];
        const RigaAspettoGriglia& r = righe[i];
        // Stored names can be cut to 31 characters, so a name counts as changed only when it
        // matches neither the field's first 31 characters nor a prefix of the field.
        cambiato = r.nomeCampo.compare(c.campo.left(31), Qt::CaseInsensitive) != 0 &&
                   !c.campo.startsWith(r.nomeCampo, Qt::CaseInsensitive);
        cambiato = cambiato || r.posizione != int(i) || int(r.larghezza) != c.larghezza;
        // The sort value is compared too, so changing only the sort still leads to a write.
        cambiato = cambiato || r.ordinamento != ordinamento_.valoreSalvato(c.campo);
    }
    if (!cambiato) return;
    std::vector<RigaAspettoGriglia> nuove;
    for (size_t i = 0; i < ordine.size(); ++i) {
        const GridColonna& c = colonne_[size_t(ordine[i])];
        RigaAspettoGriglia r;
        r.nomeCampo = c.campo;
        r.larghezza = c.larghezza;
        r.posizione = int(i);
        r.nomeColonna = c.titolo;
        r.ordinamento = ordinamento_.valoreSalvato(c.campo);
        r.visibile = c.visibile ? 1 : 0;
        r.colore = c.colore;
        r.origine = c.origine;
        nuove.push_back(r);
    }
    st.scriviRighe(nuove);
}

void TVKSGridLogica::ApplicaAspetto() {
    if (!aperta()) return;
    std::vector<RigaAspettoGriglia> righe;
    try {
        // During Apri the rows already read there are reused; otherwise the store is read, and a
        // database error means no stored look.
        righe = righeApertura_ ? *righeApertura_ : store().leggiRighe();
    } catch (const fb::Error&) {
        righe.clear();
    }
    auto campoDi = [&](const QString& nome) {
        // A stored name of 31 characters or more may be cut, so it also matches any field that
        // starts with it.
        for (size_t i = 0; i < colonne_.size(); ++i)
            if (colonne_[i].campo.compare(nome, Qt::CaseInsensitive) == 0 ||
                (nome.size() >= 31 && colonne_[i].campo.startsWith(nome, Qt::CaseInsensitive)))
                return int(i);
        return -1;
    };
    // Positions as a field list in which each stored field is moved to its place.
    std::vector<int> ordine = ordineVisualizzazione();
    // Each stored field is removed and put back at its stored position, clamped to the list's end:
    // A,B,C with B stored at 0 and then A at 2 gives B,A,C and then B,C,A.
    for (const RigaAspettoGriglia& r : righe) {
        const int campo = campoDi(r.nomeCampo);
        // Unknown fields and negative positions leave the order alone; a known field is in the
        // list, so erase finds it.
        if (campo < 0 || r.posizione < 0) continue;
        ordine.erase(std::find(ordine.begin(), ordine.end(), campo));
        ordine.insert(ordine.begin() + std::min<size_t>(size_t(r.posizione), ordine.size()), campo);
    }
    setOrdineVisualizzazione(ordine);
    for (const RigaAspettoGriglia& r : righe) {
        const int campo = campoDi(r.nomeCampo);
        if (campo < 0) continue;
        GridColonna& c = colonne_[size_t(campo)];
        // A zero width and an empty title keep the defaults, while colour and visibility are taken
        // as stored.
        if (r.larghezza > 0) c.larghezza = int(r.larghezza);
        if (!r.nomeColonna.isEmpty()) c.titolo = r.nomeColonna;
        c.colore = r.colore;
        c.visibile = r.visibile != 0;
    }
    // Sort entries may have been loaded before the columns existed, so their column indexes are
    // looked up again by name.
    for (VoceOrdinamento& v : ordinamento_.lista) v.colonna = campoDi(v.campo);
    if (!ordinamento_.singolo.campo.isEmpty())
        ordinamento_.singolo.colonna = campoDi(ordinamento_.singolo.campo);
    // A memory table is sorted here only without a filter, since the filter maps shown rows onto
    // source row numbers that a sort would move.
    if (TipoTabella() == 2 && !ordinamento_.voci().empty() && !model_.filtrato()) ordinaMemoria();
    coloraTitoli();
    emit aspettoCambiato();
}

void TVKSGridLogica::coloraTitoli() {
    // Rebuilt from scratch: indexed fields take the indexed-field colour, then sort entries
    // override it by priority, with the configured sort colour for the first, one fixed colour for
    // the second and another for every later one.
    coloriTitoli_.assign(colonne_.size(), GridColori::kNessuno);
    if (TipoTabella() != 2) {
        // Memory tables have no indexes to colour.
        const QStringList indicizzati = CampiIndicizzati.toUpper().split(u';', Qt::SkipEmptyParts);
        for (size_t i = 0; i < colonne_.size(); ++i)
            if (indicizzati.contains(colonne_[i].campo.toUpper()))
                coloriTitoli_[i] = impostazioni_.coloreCampiIndic;
    }
    const auto voci = ordinamento_.voci();
    for (size_t k = 0; k < voci.size(); ++k) {
        const int c = voci[k].colonna;
        if (c < 0 || size_t(c) >= colonne_.size()) continue;
        coloriTitoli_[size_t(c)] = k == 0   ? impostazioni_.coloreCampoOrd
                                   : k == 1 ? GridColori::kSecondoOrdinamento
                                            : GridColori::kTerzoOrdinamento;
    }
    model_.titoliCambiati();
}

void TVKSGridLogica::ordinaMemoria() {
    QList<MemTable::SortKey> chiavi;
    // Each entry becomes a key on its field name, descending when direzione is 2.
    for (const VoceOrdinamento& v : ordinamento_.voci()) chiavi.append({v.campo, v.direzione == 2});
    memTable_->sort(chiavi, true);
    model_.ricarica();
}

// ---------------------------------------------------------------- sorting

QString TVKSGridLogica::espressione(int campo) const {
    const GridColonna& c = colonne_.at(size_t(campo));
    // Same choice as in primaApertura: the custom decoding, then the origin, then the field name.
    const int k = CampiPersonalizzati.indexOf(c.campo.toUpper());
    if (k >= 0 && k < CampiPersonalizzatiDecodifica.size()) return CampiPersonalizzatiDecodifica[k];
    return c.origine.isEmpty() ? c.campo : c.origine;
}

bool TVKSGridLogica::controlloGrandeTabella(int campo) {
    // Memory tables, tables flagged small, and the search-always setting all skip the index check.
    if (TipoTabella() == 2 || TabellaPiccola || impostazioni_.ricercaSempre) return true;
    const QStringList indicizzati = CampiIndicizzati.toUpper().split(u';', Qt::SkipEmptyParts);
    if (indicizzati.contains(colonne_.at(size_t(campo)).campo.toUpper())) return true;
    prompter_->warning(kRifiuto);
    return false;
}

bool TVKSGridLogica::DoppioClickTitolo(int campo, bool ctrl) {
    if (!AbilitaOrdinamento || !aperta() || campo < 0 || size_t(campo) >= colonne_.size())
        return false;
    if (!controlloGrandeTabella(campo)) return false;
    if (OnInizioRicerca) OnInizioRicerca();
    // The state before the click tells whether this click stayed within mode 2.
    GridOrdinamento prima = ordinamento_;
    ordinamento_.clickTitolo(ctrl, colonne_[size_t(campo)].campo, espressione(campo), campo);
    if (ordinamento_.modo == 2 && prima.modo == 2) {
        // A column new to the list sorts on its origin, as the stored look keeps it.
        VoceOrdinamento& v = ordinamento_.lista.back();
        if (v.colonna == campo && !colonne_[size_t(campo)].origine.isEmpty() &&
            !CampiPersonalizzati.contains(v.campo))
            v.espressione = colonne_[size_t(campo)].origine.toUpper();
    }
    // Saved before reopening because Apri rebuilds the sort from the stored look in primaApertura,
    // so an unsaved sort would be lost.
    SalvaAspetto();
    switch (TipoTabella()) {
        case 0:
            Apri();
            emit selezionaCampo(campo);
            break;
        case 1: {
            QStringList campi;
            for (const auto& v : ordinamento_.voci()) campi << v.campo;
            // Kind 1 sorts through the table's index fields, named in priority order and joined by
            // ';'.
            static_cast<fb::Table*>(dataset_)->setIndexFieldNames(s(campi.join(u';')));
            Apri();
            break;
        }
        case 2:
            ordinaMemoria();
            break;
    }
    // Title colours follow the new sort after the reopen.
    coloraTitoli();
    if (OnFineRicerca) OnFineRicerca();
    return true;
}

// ---------------------------------------------------------------- searching

bool TVKSGridLogica::IniziaRicerca(int campo) {
    if (!aperta() || campo < 0 || size_t(campo) >= colonne_.size()) return false;
    if (OnInizioRicerca) OnInizioRicerca();
    // Only kind 0 checks the index and saves the look here; kinds 1 and 2 search with a filter in
    // memory.
    if (TipoTabella() == 0) {
        if (!controlloGrandeTabella(campo)) {
            if (OnFineRicerca) OnFineRicerca();
            return false;
        }
        SalvaAspetto();
    }
    // The field and the dialog flag stay set until FineRicerca; EseguiRicerca searches on
    // campoRicerca_.
    campoRicerca_ = campo;
    dialogoRicerca_ = true;
    return true;
}

bool TVKSGridLogica::sqlInizialeHaWhere() const {
    for (const QString& l : SQLIniziale)
        if (l.toUpper().contains(QStringLiteral("WHERE"))) return true;
    return false;
}

QString TVKSGridLogica::congiunzione() {
    // Every search starts again from SQLIniziale, so its own WHERE decides.
    return sqlInizialeHaWhere() ? QStringLiteral("AND") : QStringLiteral("WHERE");
}

bool TVKSGridLogica::EseguiRicerca(const ParametriRicerca& p) {
    if (!aperta() || campoRicerca_ < 0) return false;
    const int campo = campoRicerca_;
    const GridSorgente::Genere g = sorgente_->genere(campo);
    const QString titolo = colonne_[size_t(campo)].titolo;
    // Kept as the last search even when the search then fails.
    ultima_ = p;
    if (TipoTabella() == 0) {
        const QString expr = espressione(campo);
        const bool data = g == GridSorgente::Genere::Data || g == GridSorgente::Genere::DataOra;
        const bool testo = g == GridSorgente::Genere::Testo || g == GridSorgente::Genere::Blob;
        // Upper-casing applies only to text and blobs.
        const bool upper = p.upper && testo;
        QString cond;
        std::vector<std::pair<QString, fb::Value>> par;
        if (data) {
            // A date search needs a start date, and an end date adds an upper bound; both bounds
            // are inclusive.
            if (!p.data1.isValid()) return false;
            const QString conj = congiunzione();
            auto fbData = [](const QDate& d) {
                return fb::Value(fb::Date{d.year(), d.month(), d.day()});
            };
            cond = conj + QStringLiteral("(") + expr + QStringLiteral(" >= :QGRICERCA1)");
            par.emplace_back(QStringLiteral("QGRICERCA1"), fbData(p.data1));
            if (p.data2.isValid()) {
                // AND( directly follows the closing parenthesis, giving for instance WHERE(D >=
                // :QGRICERCA1)AND(D <= :QGRICERCA2).
                cond += QStringLiteral("AND(") + expr + QStringLiteral(" <= :QGRICERCA2)");
                par.emplace_back(QStringLiteral("QGRICERCA2"), fbData(p.data2));
            }
        } else if (!p.stringa.isEmpty()) {
            const QString e = upper ? QStringLiteral("UPPER(") + expr + u')' : expr;
            const QString v = upper ? p.stringa.toUpper() : p.stringa;
            fb::Value valore;
            if (p.tipo == ParametriRicerca::MaggioreUguale) {
                if (g == GridSorgente::Genere::Numero) {
                    // A number for >= is parsed in the system's format and bound as a number, so
                    // the comparison is numeric; text that does not parse is refused with a
                    // warning.
                    const auto n = Formats::parseNumber(v);
                    if (!n) {
                        prompter_->warning(
                            QStringLiteral("Il valore \"%1\" non è valido per il campo %2")
                                .arg(p.stringa, titolo));
                        return false;
                    }
                    valore = *n;
                } else {
                    valore = s(v);
                }
                cond =
                    congiunzione() + QStringLiteral("(") + e + QStringLiteral(" >= :QGRICERCA1)");
            } else {
                const QString modello = SqlText::likePatternMatchingAcute(v);
                // Contiene wraps the pattern in %, and the other kinds only append one for a
                // prefix match: AB gives %AB% or AB%.
                valore = s(p.tipo == ParametriRicerca::Contiene ? u'%' + modello + u'%'
                                                                : modello + u'%');
                // A number is compared as text, as the search on it always did.
                const QString lato =
                    testo ? e : QStringLiteral("CAST(") + e + QStringLiteral(" AS VARCHAR(64))");
                cond = congiunzione() + QStringLiteral("(") + lato +
                       QStringLiteral(" LIKE :QGRICERCA1)");
            }
            par.emplace_back(QStringLiteral("QGRICERCA1"), valore);
        }
        QString orderBy;
        // An order chosen in the dialog replaces the stored sort for this query.
        if (p.ordinamento != ParametriRicerca::Nessuno) {
            orderBy = QStringLiteral("ORDER BY ") +
                      (upper ? QStringLiteral("UPPER(") + expr + u')' : expr);
            if (p.ordinamento == ParametriRicerca::Decrescente) orderBy += QStringLiteral(" DESC");
        } else if (OrderBy) {
            orderBy = orderByMemorizzato();
        }
        try {
            apriKind0(cond, par, orderBy);
        } catch (const fb::Error& e) {
            prompter_->warning(QStringLiteral("Il valore \"%1\" non è valido per il campo %2\n")
                                   .arg(p.stringa, titolo) +
                               QString::fromStdString(e.text()));
            apriKind0({}, {}, OrderBy ? orderByMemorizzato() : QString());
            condizione_.clear();
            parametri_.clear();
            model_.ricarica();
            return false;
        }
        // Kept so that a later Apri, such as the one after a sort click, repeats the search.
        condizione_ = cond;
        parametri_ = par;
        model_.ricarica();
        emit selezionaCampo(campo);
        return true;
    }
    // Kinds 1 and 2: a record filter on the field's text.
    if (TipoTabella() == 1) {
        // Kind 1 switches the table's index to the searched field and reopens before filtering.
        static_cast<fb::Table*>(dataset_)->setIndexFieldNames(s(colonne_[size_t(campo)].campo));
        dataset_->open();
        model_.ricarica();
    } else if (p.stringa.isEmpty()) {
        model_.togliFiltro();
        return true;
    } else if (p.ordinamento != ParametriRicerca::Nessuno) {
        memTable_->sort(
            {{colonne_[size_t(campo)].campo, p.ordinamento == ParametriRicerca::Decrescente}},
            true);
    }
    // The filter compares display text, folding case only when p.upper is set; >= compares text,
    // so the number 10 does not pass a search for 9.
    const QString cercato = normale(p.stringa, p.upper);
    const int tipo = p.tipo;
    // impostaFiltro reads the whole source and calls this lambda on each row, which reads the
    // row's text through sorgente_.
    model_.impostaFiltro([this, campo, cercato, tipo, upper = p.upper](int riga) {
        const QString t = normale(sorgente_->testo(riga, campo), upper);
        switch (tipo) {
            case ParametriRicerca::MaggioreUguale:
                return t >= cercato;
            case ParametriRicerca::Contiene:
                return t.contains(cercato);
            default:
                return t.startsWith(cercato);
        }
    });
    // Kind 1 applies the look again after its reopen.
    if (TipoTabella() == 1) ApplicaAspetto();
    return true;
}

bool TVKSGridLogica::RicercaGenerica(const QString& testo) {
    if (TipoTabella() != 0 || !aperta()) return false;
    if (OnInizioRicerca) OnInizioRicerca();
    SalvaAspetto();
    // Each spelling of the text becomes its own parameter, and every column that has an origin is
    // tested against each spelling with CONTAINING, all joined by OR.
    const QStringList grafie = SqlText::acuteSpellings(testo.toUpper());
    QStringList linee;
    std::vector<std::pair<QString, fb::Value>> par;
    for (int k = 0; k < grafie.size(); ++k)
        par.emplace_back(QStringLiteral("QGGENERICA%1").arg(k), s(grafie[k]));
    for (size_t i = 0; i < colonne_.size(); ++i) {
        const GridColonna& c = colonne_[i];
        // A column without an origin cannot be named in the SQL and is skipped; when none is left
        // the search is refused.
        if (c.origine.isEmpty()) continue;
        // Numbers and dates are compared as text, in a type that takes any character.
        const auto g = sorgente_->genere(int(i));
        const QString lato =
            g == GridSorgente::Genere::Testo || g == GridSorgente::Genere::Blob
                ? c.origine
                : QStringLiteral("CAST(") + c.origine + QStringLiteral(" AS VARCHAR(64))");
        for (int k = 0; k < grafie.size(); ++k)
            linee << (linee.isEmpty() ? QString() : QStringLiteral("OR")) + QStringLiteral("(") +
                         lato + QStringLiteral(" CONTAINING :QGGENERICA%1)").arg(k);
    }
    if (linee.isEmpty()) return false;
    // The whole OR group sits in one parenthesis, so it joins an existing WHERE as a single term.
    const QString cond =
        (SQLIniziale.join(u'\n').contains(QStringLiteral("WHERE")) ? QStringLiteral("AND(")
                                                                   : QStringLiteral("WHERE(")) +
        linee.join(u'\n') + u')';
    apriKind0(cond, par, OrderBy ? orderByMemorizzato() : QString());
    // The generic search is not kept in condizione_, so the next Apri drops it.
    condizione_.clear();
    parametri_.clear();
    model_.ricarica();
    return true;
}

void TVKSGridLogica::FineRicerca(bool annullata) {
    dialogoRicerca_ = false;
    // A cancelled dialog brings back the full result: kind 0 reopens without a condition, and the
    // other kinds drop the filter.
    if (annullata && aperta()) {
        if (TipoTabella() == 0) {
            condizione_.clear();
            parametri_.clear();
            Apri();
        } else {
            model_.togliFiltro();
        }
    }
    if (OnFineRicerca) OnFineRicerca();
    // For kind 0 the search field is forgotten and the look applied again; the other kinds keep
    // campoRicerca_.
    if (TipoTabella() == 0) {
        campoRicerca_ = -1;
        ApplicaAspetto();
    }
}

void TVKSGridLogica::AnnullaRicerca() {
    if (OnInizioRicerca) OnInizioRicerca();
    // Saved before the reset, because kind 0 reopens and reads the look back.
    SalvaAspetto();
    switch (TipoTabella()) {
        case 0:
            condizione_.clear();
            parametri_.clear();
            if (aperta()) Apri();
            break;
        case 1:
            model_.togliFiltro();
            ApplicaAspetto();
            break;
        default:
            model_.togliFiltro();
            break;
    }
    if (OnFineRicerca) OnFineRicerca();
}

// ---------------------------------------------------------------- look copy and reset

QList<int> TVKSGridLogica::UtentiConAspetto() { return store().altriUtenti(); }

void TVKSGridLogica::riapriDopoCopia() {
    // The sort state is cleared so that primaApertura guesses the mode again and rebuilds the sort
    // from the copied look.
    ordinamento_ = {};
    switch (TipoTabella()) {
        case 0:
            condizione_.clear();
            parametri_.clear();
            Apri();
            break;
        case 1:
            Apri();
            break;
        default:
            // Left closed with its filter on; refilling it is the owner's business.
            sorgente_->chiudi();
            model_.impostaFiltro([](int) { return true; });
            model_.ricarica();
            break;
    }
}

bool TVKSGridLogica::AcquisisciAspettoDa(int utente) {
    // azzeramento_ stays set through the copy and the reopening it triggers, and is cleared even
    // when an exception is thrown.
    Azzeramento guardia(azzeramento_);
    const QString errore = store().copiaDa(utente);
    if (!errore.isEmpty()) {
        prompter_->error(errore);
        return false;
    }
    // A closed memory table is left alone, while every other case reopens to pick up the copied
    // look.
    if (aperta() || TipoTabella() != 2) riapriDopoCopia();
    return true;
}

void TVKSGridLogica::AspettoBase() {
    Azzeramento guardia(azzeramento_);
    store().azzera();
    if (sorgente_ && sorgente_->aperta()) {
        // Clearing the columns makes dopoApertura rebuild the defaults, so the reset look does not
        // keep the old one.
        colonne_.clear();
        riapriDopoCopia();
    }
    // The store was emptied, so this writes the default look back as the stored one.
    SalvaAspetto();
}

QString TVKSGridLogica::tabellaQuery() const {
    // Without NomeTabella the name is the first double-quoted identifier after FROM: SELECT * FROM
    // "ORDERS" gives ORDERS, and text with no quote after FROM gives an empty name.
    if (!NomeTabella.isEmpty()) return NomeTabella;
    const QString testo = SQLIniziale.join(u'\n');
    const int from = testo.indexOf(QStringLiteral("FROM"), 0, Qt::CaseInsensitive);
    if (from < 0) return {};
    const int a = testo.indexOf(u'"', from);
    const int b = a < 0 ? -1 : testo.indexOf(u'"', a + 1);
    return b < 0 ? QString() : testo.mid(a + 1, b - a - 1);
}

}  // namespace qg
