/*
 * Edits the sort key and the totals of a query result and writes them back as grouping codes.
 * campiRisultato reads the fields with their current codes; the constructor splits them into the
 * key, ordered by the position in their code, the orderable fields still available, the totalled
 * fields and the numeric fields that could be totalled. The add and remove calls move field
 * numbers between these lists, and applica turns them back into codes through codiciAggiornati,
 * reorders the engine and restores the look it had.
 */
#include "core/query/OrdinamentoTotali.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/common/Prompter.h"
#include "core/query/CodiciRaggruppamento.h"
#include "core/query/MotoreQuery.h"
#include "fb/Dataset.h"

namespace qg {

OrdinamentoTotali::OrdinamentoTotali(std::vector<CampoOrdinamento> campi, Prompter& prompter)
    : campi_(std::move(campi)), prompter_(&prompter) {
    std::sort(campi_.begin(), campi_.end(),
              [](const CampoOrdinamento& a, const CampoOrdinamento& b) { return a.numero < b.numero; });
    // A code of 100 or more with position 1 or higher puts a field in the key; a second field
    // claiming a taken position falls to the available list when its class is orderable. The map
    // keeps positions ascending, so the key is built in position order.
    std::map<int, int> perPosizione;  // sort position -> field number
    for (const CampoOrdinamento& c : campi_) {
        const int pp = CodiciRaggruppamento::posizione(c.codice);
        if (c.codice >= 100 && pp >= 1 && !perPosizione.count(pp))
            perPosizione[pp] = c.numero;
        else if (ordinabile(c.classe))
            disponibili_ << c.numero;
        if (CodiciRaggruppamento::totale(c.codice))
            totali_ << c.numero;
        else if (numericoPerTotali(c.classe))
            numerici_ << c.numero;
        // One descending code makes the whole key descending.
        if (CodiciRaggruppamento::discendente(c.codice)) discendente_ = true;
    }
    for (const auto& [pp, numero] : perPosizione) chiave_ << numero;
}

std::vector<CampoOrdinamento> OrdinamentoTotali::campiRisultato(MotoreQuery& motore) {
    std::vector<CampoOrdinamento> out;
    // Field numbers are column indexes, of the local table when it is the result, else of the
    // dataset; an inactive dataset gives no fields.
    if (motore.risultatoLocale()) {
        const MemTable& t = motore.tabellaLocale();
        for (int i = 0; i < t.fieldCount(); ++i)
            out.push_back({i, t.field(i).name, classeCampo(t.field(i).type),
                           motore.raggruppa().codice(i)});
        return out;
    }
    fb::Dataset& ds = motore.risultato();
    if (!ds.active()) return out;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const fb::FieldDef& f = ds.fieldDef(i);
        out.push_back({i, QString::fromStdString(f.name), classeCampo(f),
                       motore.raggruppa().codice(i)});
    }
    return out;
}

const CampoOrdinamento& OrdinamentoTotali::campo(int numero) const {
    for (const CampoOrdinamento& c : campi_)
        if (c.numero == numero) return c;
    throw std::out_of_range("campo di ordinamento sconosciuto");
}

// Each number found in da goes to the end of a, in the order given; numbers not in da are skipped,
// so moving one twice changes nothing.
void OrdinamentoTotali::sposta(QList<int>& da, QList<int>& a, const QList<int>& numeri) {
    for (int n : numeri) {
        if (!da.removeOne(n)) continue;
        a << n;
    }
}

bool OrdinamentoTotali::aggiungiAllaChiave(const QList<int>& numeri) {
    for (int n : numeri) {
        if (!disponibili_.contains(n)) continue;
        // At kMassimoChiave the user is warned and false is returned; fields this call added
        // before that stay in the key.
        if (chiave_.size() >= kMassimoChiave) {
            prompter_->warning(kTroppiCampiChiave);
            return false;
        }
        disponibili_.removeOne(n);
        chiave_ << n;
    }
    return true;
}

void OrdinamentoTotali::togliDallaChiave(const QList<int>& numeri) {
    sposta(chiave_, disponibili_, numeri);
}

void OrdinamentoTotali::aggiungiAiTotali(const QList<int>& numeri) {
    sposta(numerici_, totali_, numeri);
}

void OrdinamentoTotali::togliDaiTotali(const QList<int>& numeri) {
    sposta(totali_, numerici_, numeri);
}

std::vector<int> OrdinamentoTotali::codiciAggiornati() const {
    int massimo = -1;
    for (const CampoOrdinamento& c : campi_) massimo = std::max(massimo, c.numero);
    // One code per number up to the highest, 0 for numbers with no field. Key position, direction
    // and total are rebuilt and only tipoCifre of the old code is kept: field 2, second in a
    // descending key, totalled, tipoCifre 3, gives 10000 + 200 + 10 + 3 = 10213.
    std::vector<int> codici(size_t(massimo + 1), 0);
    for (const CampoOrdinamento& c : campi_) {
        const qsizetype n = chiave_.indexOf(c.numero);
        int codice = 0;
        if (n >= 0) codice += (discendente_ ? 10000 : 0) + int(n + 1) * 100;
        if (totali_.contains(c.numero)) codice += 10;
        codice += CodiciRaggruppamento::tipoCifre(c.codice);
        codici[size_t(c.numero)] = codice;
    }
    return codici;
}

bool OrdinamentoTotali::applica(MotoreQuery& motore) const {
    // The look is read before ApplicaOrdinamento, which may reopen the statement, and written back
    // by field number afterwards; a local result or closed dataset gets none. False comes only
    // from a failed reorder.
    const std::vector<RigaAspetto> aspetto = motore.SalvaAspetto();
    const std::vector<int> codici = codiciAggiornati();
    for (size_t i = 0; i < codici.size(); ++i) motore.raggruppa().imposta(int(i), codici[i]);
    if (!motore.ApplicaOrdinamento()) return false;
    if (motore.risultatoLocale()) return true;
    fb::Dataset& ds = motore.risultato();
    if (!ds.active()) return true;
    for (const RigaAspetto& r : aspetto) {
        if (r.NCampo < 0 || r.NCampo >= ds.fieldCount()) continue;
        fb::FieldDef& f = ds.fieldDef(r.NCampo);
        f.displayLabel = r.Dim < r.NomeCampo.size() ? r.NomeCampo.left(r.Dim).toStdString()
                                                    : r.NomeCampo.toStdString();
        f.displayWidth = r.Dim;
        f.visible = r.Vis == 1;
        ds.setFieldPosition(r.NCampo, r.Pos);
    }
    return true;
}

}  // namespace qg
