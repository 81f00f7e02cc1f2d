/*
 * Chooses which catalogue fields of a query's tables have rows in its definition. The constructor
 * lists the main table plus each left join that has an alias, with the fields campiDi gives for
 * each. The caller marks tables, calls mostraCampi to list their fields with a state, toggles
 * states, then calls ricostruisci for a new definition. States: 0 means no row, 1 a hidden row, 2
 * a row that is shown or has a condition, which cannot be toggled. ricostruisci keeps the original
 * row order by table and join, and renumbers the rows.
 */
#include "core/query/CampiVisibili.h"

#include <algorithm>

namespace qg {

namespace {

bool stessoNome(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The alias whose field rows a row belongs to: "" for the main table.
QString aliasDi(const RigaDefinizione& r) { return r.eCampoCollegato() ? r.Nome.left(1) : QString(); }

}  // namespace

QString CampiVisibili::Voce::testo() const { return campo; }

CampiVisibili::CampiVisibili(const Definizione& def, const QString& tabellaPrincipale,
                             std::function<QStringList(const QString&)> campiDi)
    : def_(def), campiDi_(std::move(campiDi)) {
    tabelle_ << Tabella{tabellaPrincipale, {}, false};
    // The alias is the last character of the join row's name. tabelle_[i] and campi_[i] describe
    // the same table.
    for (const RigaDefinizione& r : def_)
        if (r.Mostra == TipoRiga::JoinSinistro && r.Nome.contains(QLatin1StringView(" = ")))
            tabelle_ << Tabella{r.tabellaJoin(), r.Nome.right(1), false};
    for (const Tabella& t : tabelle_) campi_ << campiDi_(t.nome);
}

void CampiVisibili::commutaTabella(int i) {
    // An index out of range is ignored.
    if (i >= 0 && i < tabelle_.size()) tabelle_[i].marcata = !tabelle_[i].marcata;
}

QString CampiVisibili::nomeRiga(int tabella, const QString& campo) const {
    return tabelle_[tabella].alias.isEmpty() ? campo : tabelle_[tabella].alias + u'.' + campo;
}

// Example: a hidden row "B.CODICE" gives 1; if another row of the same name is shown, the result
// is 2.
int CampiVisibili::stato(int tabella, const QString& campo) const {
    const QString nome = nomeRiga(tabella, campo);
    int s = 0;
    for (const RigaDefinizione& r : def_) {
        if (!r.eCampo() || !stessoNome(r.Nome, nome)) continue;
        if (r.eMostrato() || !r.Condizione.isEmpty())
            return 2;
        s = 1;
    }
    return s;
}

QString CampiVisibili::mostraCampi() {
    // voci_ is left unchanged when nothing is marked.
    if (std::none_of(tabelle_.begin(), tabelle_.end(), [](const Tabella& t) { return t.marcata; }))
        return kSelezionareTabella;
    voci_.clear();
    for (int t = 0; t < tabelle_.size(); ++t) {
        if (!tabelle_[t].marcata) continue;
        // A header entry with an empty field comes before each table's fields.
        voci_ << Voce{t, {}, 0};
        for (const QString& c : campi_[t]) voci_ << Voce{t, c, stato(t, c)};
    }
    return {};
}

QString CampiVisibili::testoVoce(int i) const {
    const Voce& v = voci_[i];
    const Tabella& t = tabelle_[v.tabella];
    if (v.campo.isEmpty()) return t.alias.isEmpty() ? t.nome : t.nome + QStringLiteral(" = ") + t.alias;
    return QStringLiteral("   ") + v.campo;
}

void CampiVisibili::commuta(int voce) {
    // Headers and state 2 cannot be toggled; only 0 and 1 swap.
    if (voce < 0 || voce >= voci_.size() || voci_[voce].campo.isEmpty()) return;
    int& s = voci_[voce].stato;
    if (s == 1)
        s = 0;
    else if (s == 0)
        s = 1;
}

void CampiVisibili::tuttoVisibile() {
    for (Voce& v : voci_)
        if (!v.campo.isEmpty() && v.stato == 0) v.stato = 1;
}

void CampiVisibili::tuttoInvisibile() {
    for (Voce& v : voci_)
        if (v.stato == 1) v.stato = 0;
}

Definizione CampiVisibili::ricostruisci() const {
    // usata marks the rows already copied, so no row is output twice.
    std::vector<bool> usata(def_.size(), false);
    Definizione out;
    // The field rows of table t: the old rows of unmarked tables, or one row per field
    // by its state; rows naming no field of the table stay after them.
    // Only a table whose fields were listed ("&Mostra campi" after it was marked) is
    // rebuilt: a table marked afterwards has no states to rebuild from.
    auto elencata = [&](int t) {
        return std::any_of(voci_.begin(), voci_.end(), [t](const Voce& v) { return v.tabella == t; });
    };
    auto campiTabella = [&](int t, const QString& alias) {
        if (t >= 0 && tabelle_[t].marcata && elencata(t)) {
            for (const Voce& v : voci_) {
                if (v.tabella != t || v.campo.isEmpty() || v.stato == 0) continue;
                const QString nome = nomeRiga(t, v.campo);
                bool trovata = false;
                for (size_t i = 0; i < def_.size(); ++i) {
                    const RigaDefinizione& r = def_[i];
                    if (usata[i] || !r.eCampo() || !stessoNome(r.Nome, nome)) continue;
                    // With state 1 only the first matching row is kept. Later duplicates stay
                    // unused and are dropped by the loop below.
                    if (v.stato == 1 && trovata) break;
                    usata[i] = true;
                    out.push_back(r);
                    trovata = true;
                }
                // A field turned visible with no row gets a new hidden row. Its number 0 is
                // replaced at the end.
                if (!trovata) out.push_back({0, nome, TipoRiga::Nascosto, {}});
            }
            // The rows of fields left out (state 0) are dropped.
            for (size_t i = 0; i < def_.size(); ++i) {
                const RigaDefinizione& r = def_[i];
                if (usata[i] || !r.eCampo() || aliasDi(r) != alias) continue;
                // mid(2) removes the "X." prefix of a joined field.
                const QString campo = alias.isEmpty() ? r.Nome : r.Nome.mid(2);
                const bool delCatalogo = std::any_of(
                    campi_[t].begin(), campi_[t].end(), [&](const QString& c) { return stessoNome(c, campo); });
                usata[i] = true;
                if (!delCatalogo) out.push_back(r);
            }
        } else {
            // An unmarked or unlisted table keeps its old field rows unchanged.
            for (size_t i = 0; i < def_.size(); ++i)
                if (!usata[i] && def_[i].eCampo() && aliasDi(def_[i]) == alias) {
                    usata[i] = true;
                    out.push_back(def_[i]);
                }
        }
    };
    campiTabella(0, QString());
    for (size_t j = 0; j < def_.size(); ++j) {
        // Each join row is followed by its link rows, taken up to the next join, then by its
        // table's field rows.
        if (!def_[j].eJoin() || usata[j]) continue;
        usata[j] = true;
        out.push_back(def_[j]);
        for (size_t k = j + 1; k < def_.size() && !def_[k].eJoin(); ++k)
            if (def_[k].Mostra == TipoRiga::Collegamento) {
                usata[k] = true;
                out.push_back(def_[k]);
            }
        int t = -1;
        for (int i = 1; i < tabelle_.size(); ++i)
            if (tabelle_[i].alias == def_[j].Nome.right(1) && def_[j].Nome.contains(QLatin1StringView(" = ")))
                t = i;
        // A join that has no listed table gets t = -1, so its rows are copied by aliasJoin().
        campiTabella(t, t >= 0 ? tabelle_[t].alias : def_[j].aliasJoin());
    }
    // Rows not yet copied are appended in their original order.
    for (size_t i = 0; i < def_.size(); ++i)
        if (!usata[i]) out.push_back(def_[i]);
    int n = 0;
    // Renumbers the rows from 1.
    for (RigaDefinizione& r : out) r.Numero = ++n;
    return out;
}

}  // namespace qg
