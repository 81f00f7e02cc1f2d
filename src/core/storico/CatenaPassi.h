#pragma once
// The chain of steps of one stored query in the database that holds its STOINT and
// STOASP rows: the first step (0, query code) and the successive steps (2000, step
// code), each pointing to the next through its "QUERY SUCCESSIVA" row. All work runs
// in the caller's transaction, so that a chain is copied, removed or renumbered
// whole or not at all.
#include <QString>
#include <optional>

namespace fb {
class Transaction;
}

namespace qg {

class CatenaPassi {
public:
    explicit CatenaPassi(fb::Transaction& tr) : tr_(&tr) {}

    // A step code as the statements and the chain rows write it: plain decimal form.
    static QString testoCodice(double codice);

    // The step code in the "QUERY SUCCESSIVA" row of the step, if any.
    std::optional<double> successivo(int area, double codice);
    // EliminaDaStorico: removes the step's STOINT and STOASP rows and answers the
    // code of its successive step, 0 when it has none.
    double EliminaDaStorico(int area, double codice);
    // The whole chain from (0, code).
    void eliminaCatena(double codice);
    // DuplicaQuerySuStorico: copies the chain of (0, old) to (0, new); successive
    // steps get new step codes and their chain rows point to the copies.
    void DuplicaQuerySuStorico(double vecchio, double nuovo);
    // PrimoCodiceStoricoUtile inside this transaction: the largest step code of area
    // 2000 plus 1, and never one handed out before by this object.
    double nuovoCodicePasso();
    // True when STOINT (or STOASP) holds rows of the first step of that code.
    bool occupato(const char* tabella, double codice);
    // The first step of the chain renumbered from (0, old) to (0, new); the
    // "QUERY PRECEDENTE" row of its successive step follows.
    void rinumera(double vecchio, double nuovo);

private:
    fb::Transaction* tr_;
    double ultimoPasso_ = 0;
};

}  // namespace qg
