#include "core/bulk/CaricatoreRighe.h"

#include <algorithm>

#include "core/common/Paths.h"
#include "core/common/Progress.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

// What one block may hold. The engine gives a request at most 255 contexts; the old
// API sends a statement's text and a message of at most 64 KB (newer servers accept
// more, older ones do not); parameters are kept well below the message's item count.
// Past about 64 rows, or a message of about 32 KB, a block is no faster: the round
// trip is shared by enough rows already, while the message travels in more pieces
// (measured on loopback: blocks of 93 rows ran at three quarters the speed of 40).
constexpr int kContesti = 255;
constexpr int kMassimoTesto = 60000;
constexpr int kMassimoMessaggio = 32768;
constexpr int kMassimoParametri = 8000;
constexpr int kMassimoRighe = 64;

// Catalogue codes of the column types that take more than a fixed slot.
constexpr int kTipoVarchar = 37;
constexpr int kTipoBlob = 261;

}  // namespace

struct CaricatoreRighe::Preparata {
    Preparata(fb::Database& db, fb::Transaction& tr, const QString& sql) : st(db, tr) {
        st.setParamCheck(false);
        st.setSql(sql.toStdString());
        st.prepare();
        parametri.reserve(size_t(st.paramCount()));
        for (int i = 0; i < st.paramCount(); ++i) parametri.push_back(st.paramAt(i));
    }
    fb::Statement st;
    std::vector<fb::Param> parametri;
};

CaricatoreRighe::CaricatoreRighe(fb::Database& db, fb::Transaction& tr, const QString& tabella,
                                 const QStringList& colonne, Operazione operazione,
                                 const QStringList& chiave)
    : db_(&db), tr_(&tr), tabella_(tabella), istruzioni_(tabella, colonne, operazione, chiave) {}

CaricatoreRighe::CaricatoreRighe(fb::Database& db, fb::Transaction& tr, const QString& tabella,
                                 const QStringList& colonne, Operazione operazione,
                                 const QStringList& chiave, const OpzioniCaricamento& opzioni)
    : db_(&db),
      tr_(&tr),
      tabella_(tabella),
      istruzioni_(tabella, colonne, operazione, chiave, opzioni) {}

CaricatoreRighe::~CaricatoreRighe() = default;

void CaricatoreRighe::prepara() {
    // The row's statement first: when it does not prepare, nothing will.
    riga_ = std::make_unique<Preparata>(*db_, *tr_, istruzioni_.riga());
    const bool server = Paths::isServerPath(QString::fromStdString(db_->databaseName()));
    const bool blocchi = invio_ == Invio::ABlocchi || (invio_ == Invio::Automatico && server);
    righePerBlocco_ = blocchi ? calcolaRighePerBlocco() : 1;
}

int CaricatoreRighe::larghezzaMessaggio() {
    // The declared width of each value in the message: the longest text a column takes.
    fb::Statement st(*db_, *tr_);
    st.setSql(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH"
        " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " WHERE RF.RDB$RELATION_NAME = ?");
    st.paramAt(0).setString(tabella_.toStdString());
    std::map<QString, int> larghezze;
    for (st.execute(); !st.eof(); st.next()) {
        const int tipo = int(st.field(1).asInt64());
        int byte =
            tipo == kTipoBlob ? 8 : int(st.field(2).asInt64()) + (tipo == kTipoVarchar ? 2 : 0);
        larghezze[QString::fromStdString(st.field(0).asString())] = (byte + 7) / 8 * 8 + 8;
    }
    int totale = 0;
    for (int i : istruzioni_.ordine()) {
        auto it = larghezze.find(istruzioni_.nomeColonna(i));
        totale += it == larghezze.end() ? 16 : it->second;
    }
    return totale;
}

int CaricatoreRighe::calcolaRighePerBlocco() {
    const int parametri = std::max<int>(1, int(istruzioni_.ordine().size()));
    int righe = std::min(kMassimoRighe, kContesti / istruzioni_.contestiPerRiga());
    righe = std::min(righe, kMassimoParametri / parametri);
    righe = std::min(righe, kMassimoMessaggio / std::max(1, larghezzaMessaggio()));
    const auto testo = [&](int n) {
        return qsizetype(db_->codec().fromUtf8(istruzioni_.blocco(n).toStdString()).size());
    };
    while (righe > 1 && testo(righe) > kMassimoTesto) righe = righe * 3 / 4;
    return std::max(righe, 1);
}

CaricatoreRighe::Preparata& CaricatoreRighe::blocco(int righe) {
    auto& p = blocchi_[righe];
    if (!p) p = std::make_unique<Preparata>(*db_, *tr_, istruzioni_.blocco(righe));
    return *p;
}

bool CaricatoreRighe::fermaRichiesto() {
    if (!progress_ || !progress_->stopRequested()) return false;
    stato_ = Stato::Interrotto;
    return true;
}

bool CaricatoreRighe::aggiungi(const std::vector<fb::Value>& valori, qint64 etichetta) {
    if (stato_ != Stato::InCorso) return false;
    if (int(valori.size()) != istruzioni_.colonne())
        throw fb::Error("La riga ha " + std::to_string(valori.size()) + " valori invece di " +
                        std::to_string(istruzioni_.colonne()));
    if (!righePerBlocco_) prepara();
    if (righePerBlocco_ == 1 && inAttesa_.empty()) {
        // One by one: the row goes at once, without a copy.
        if (fermaRichiesto()) return false;
        eseguiRiga(valori, etichetta);
        dopoRighe(1);
        return stato_ == Stato::InCorso;
    }
    inAttesa_.push_back({valori, etichetta});
    invia(false);
    return stato_ == Stato::InCorso;
}

bool CaricatoreRighe::aggiungi(std::vector<fb::Value>&& valori, qint64 etichetta) {
    if (stato_ != Stato::InCorso || righePerBlocco_ == 1 || !righePerBlocco_ ||
        int(valori.size()) != istruzioni_.colonne())
        return aggiungi(static_cast<const std::vector<fb::Value>&>(valori), etichetta);
    inAttesa_.push_back({std::move(valori), etichetta});
    invia(false);
    return stato_ == Stato::InCorso;
}

bool CaricatoreRighe::termina() {
    if (stato_ == Stato::InCorso && !inAttesa_.empty()) invia(true);
    if (stato_ == Stato::InCorso) stato_ = Stato::Concluso;
    return stato_ == Stato::Concluso;
}

bool CaricatoreRighe::invia(bool tutte) {
    size_t primo = 0;
    while (stato_ == Stato::InCorso && primo < inAttesa_.size()) {
        const size_t restano = inAttesa_.size() - primo;
        int n = righePerBlocco_;
        // A block never runs past a commit.
        if (commitOgni_ > 0) n = int(std::min<qint64>(n, commitOgni_ - dalCommit_));
        if (restano < size_t(n)) {
            if (!tutte) break;
            n = int(restano);
        }
        if (fermaRichiesto()) break;
        if (n == 1)
            eseguiRiga(inAttesa_[primo].valori, inAttesa_[primo].etichetta);
        else
            eseguiBlocco(primo, n);
        primo += size_t(n);
        dopoRighe(n);
    }
    if (stato_ == Stato::InCorso)
        inAttesa_.erase(inAttesa_.begin(), inAttesa_.begin() + std::ptrdiff_t(primo));
    else
        inAttesa_.clear();  // a stopped load writes nothing more
    return stato_ == Stato::InCorso;
}

bool CaricatoreRighe::eseguiBlocco(size_t primo, int righe) {
    Preparata* b = nullptr;
    try {
        b = &blocco(righe);
    } catch (const fb::Error& e) {
        if (e.isConnectionLost()) throw;
        if (e.isCancelled()) {
            stato_ = Stato::Interrotto;
            return false;
        }
        // A limit of this server that the sizes above did not foresee: smaller blocks
        // from now on, down to one row at a time.
        blocchi_.erase(righe);
        righePerBlocco_ = std::max(1, righe / 2);
        const int meta = righe / 2;
        auto parte = [&](size_t da, int n) {
            return n == 1 ? eseguiRiga(inAttesa_[da].valori, inAttesa_[da].etichetta)
                          : eseguiBlocco(da, n);
        };
        return parte(primo, meta) && stato_ == Stato::InCorso &&
               parte(primo + size_t(meta), righe - meta);
    }
    const auto& ordine = istruzioni_.ordine();
    const size_t perRiga = ordine.size();
    for (int r = 0; r < righe; ++r) {
        const auto& valori = inAttesa_[primo + size_t(r)].valori;
        for (size_t j = 0; j < perRiga; ++j)
            b->parametri[size_t(r) * perRiga + j].setValue(valori[size_t(ordine[j])]);
    }
    try {
        b->st.execute();
        conta(b->st, righe, [&](int r) { return inAttesa_[primo + size_t(r)].etichetta; });
        return true;
    } catch (const fb::Error& e) {
        if (e.isConnectionLost()) throw;
        if (e.isCancelled()) {
            stato_ = Stato::Interrotto;
            return false;
        }
    }
    // The server undid the whole block: its rows once more one by one, so that the
    // good ones are written and each refused one is known.
    for (int r = 0; r < righe && stato_ == Stato::InCorso; ++r) {
        const Riga& riga = inAttesa_[primo + size_t(r)];
        eseguiRiga(riga.valori, riga.etichetta);
    }
    return stato_ == Stato::InCorso;
}

bool CaricatoreRighe::eseguiRiga(const std::vector<fb::Value>& valori, qint64 etichetta) {
    const auto& ordine = istruzioni_.ordine();
    for (size_t j = 0; j < ordine.size(); ++j)
        riga_->parametri[j].setValue(valori[size_t(ordine[j])]);
    try {
        // A row that returns its outcome may fail while it is read.
        riga_->st.execute();
        conta(riga_->st, 1, [etichetta](int) { return etichetta; });
    } catch (const fb::Error& e) {
        if (e.isConnectionLost()) throw;
        if (e.isCancelled()) {
            stato_ = Stato::Interrotto;
            return false;
        }
        return rifiuta(valori, etichetta, e);
    }
    return true;
}

template <typename Etichetta>
void CaricatoreRighe::conta(fb::Statement& st, int righe, Etichetta etichetta) {
    if (st.type() == fb::StatementType::Select) {
        // A block that returns one number per row, in one row of output.
        for (int r = 0; r < righe; ++r) esito(etichetta(r), st.field(r).asInt64());
        st.next();  // to the end of the block
        return;
    }
    if (istruzioni_.operazione() == Operazione::Inserisci) {
        // An INSERT ... VALUES that succeeds writes its one row.
        conteggi_.inserite += righe;
        if (suEsito_)
            for (int r = 0; r < righe; ++r) suEsito_(etichetta(r), EsitoRiga{.inserite = 1});
        return;
    }
    const auto c = st.recordCounts();
    if (istruzioni_.conEsiti() && righe == 1) {
        // One row's own statement: its counts are the row's.
        esito(etichetta(0), istruzioni_.operazione() == Operazione::EliminaPerChiave
                                ? c.deleted
                                : c.updated);
        return;
    }
    conteggi_.inserite += c.inserted;
    conteggi_.aggiornate += c.updated;
    conteggi_.eliminate += c.deleted;
}

void CaricatoreRighe::esito(qint64 etichetta, int64_t codice) {
    EsitoRiga e;
    if (codice == IstruzioniCaricamento::kInserita)
        e.inserite = 1;
    else if (codice == IstruzioniCaricamento::kPresente)
        e.presente = true;
    else if (istruzioni_.operazione() == Operazione::EliminaPerChiave)
        e.eliminate = codice;
    else
        e.aggiornate = codice;
    conteggi_.inserite += e.inserite;
    conteggi_.aggiornate += e.aggiornate;
    conteggi_.eliminate += e.eliminate;
    conteggi_.presenti += e.presente ? 1 : 0;
    if (suEsito_) suEsito_(etichetta, e);
}

bool CaricatoreRighe::rifiuta(const std::vector<fb::Value>& valori, qint64 etichetta,
                              const fb::Error& e) {
    RigaRifiutata r;
    r.etichetta = etichetta;
    r.messaggio = QString::fromStdString(e.text());
    r.sqlcode = e.sqlcode();
    for (int k : istruzioni_.indiciChiave()) r.chiave.push_back(valori[size_t(k)]);
    ++conteggi_.rifiutate;
    rifiutate_.push_back(std::move(r));
    if (suRifiuto_) suRifiuto_(rifiutate_.back());
    if (!fermaAlPrimoErrore_) return true;
    stato_ = Stato::FermatoSuErrore;
    return false;
}

void CaricatoreRighe::dopoRighe(int righe) {
    if (commitOgni_ <= 0 || stato_ != Stato::InCorso) return;
    dalCommit_ += righe;
    if (dalCommit_ >= commitOgni_) {
        tr_->commitRetaining();
        dalCommit_ = 0;
    }
}

}  // namespace qg
