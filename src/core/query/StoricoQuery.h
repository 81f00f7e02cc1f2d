#pragma once
// The query history of one database: the definition rows of every stored step in
// STOINT and the look of its result in STOASP, both keyed by the step (area, code):
// (0, query code) for the first step, (2000, step code) for successive steps. Every
// operation runs in a transaction of its own, committed at its end and rolled back
// when it fails (the error is thrown).
#include <QString>
#include <optional>
#include <vector>

#include "core/query/RigaDefinizione.h"

namespace fb {
class Database;
}

namespace qg {

inline constexpr int kAreaQuery = 0;
inline constexpr int kAreaPassiSuccessivi = 2000;
inline constexpr int kAreaSenzaAspetto = 1000;

// One field of a result's look, as STOASP keeps it.
struct RigaAspetto {
    int NCampo = 0;  // field number from 0
    QString NomeCampo;
    int Dim = 0;        // display width in characters
    int Vis = 1;        // 1 visible, 0 hidden
    int Pos = 0;        // column position
    int Raggruppa = 0;  // grouping code
    bool operator==(const RigaAspetto&) const = default;
};

// What a stored definition says about its step.
struct FlagDefinizione {
    bool successiva = false;    // the first row is "QUERY PRECEDENTE"
    bool bloccata = false;      // a lock row exists
    bool unione = false;        // a row other than a chain row follows the lock row
    bool catena = false;        // a chain row exists
    bool haSuccessiva = false;  // a "QUERY SUCCESSIVA" row exists
};

class StoricoQuery {
public:
    explicit StoricoQuery(fb::Database& db) : db_(&db) {}

    static FlagDefinizione flag(const Definizione& def);

    // SalvaInterrogazioneSuStorico: the step's rows replaced by the definition.
    void salvaInterrogazione(int area, double codice, const Definizione& def);
    // RecuperaInterrogazionedaStorico: the stored rows in Numero order; nothing when
    // the step has no rows.
    std::optional<Definizione> leggiInterrogazione(int area, double codice);
    // ControllaInterrogazioneSalvata: true when nothing is stored, the number of rows
    // differs or any row differs in Numero, Nome, Mostra or Condizione.
    bool interrogazioneCambiata(int area, double codice, const Definizione& def);

    // SalvaAspettoSuStorico and the reading of a step's look (NCampo order).
    void salvaAspetto(int area, double codice, const std::vector<RigaAspetto>& righe);
    std::vector<RigaAspetto> leggiAspetto(int area, double codice);
    // ControllaAspettoSalvato: true when nothing is stored or any value differs.
    bool aspettoCambiato(int area, double codice, const std::vector<RigaAspetto>& righe);

    // Removes the step's definition and look.
    void elimina(int area, double codice);

    // PrimoCodiceStoricoUtile: the largest step code of area 2000, plus 1.
    double primoCodiceStoricoUtile();

private:
    fb::Database* db_;
};

}  // namespace qg
