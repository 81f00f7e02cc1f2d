#pragma once
// The type change of a field outside the key. The pairs the server converts by itself
// take one ALTER ... TYPE with the exact new type. Any other pair goes through a
// support field: it is added with the new type, filled row by row (values bound, rows
// found by RDB$DB_KEY, every row counted against the count taken first), and then one
// transaction drops the field and gives the support field its name. A failure drops
// the support field again as long as the original field is there, so the table is
// left as it was. The converted field ends up as the table's last field.
#include <QString>
#include <QStringList>
#include <optional>

#include "core/ricostruzioni/TipiCampo.h"

namespace qg {

class Catalogo;
class ContestoRicostruzione;

class ConversioneCampo {
public:
    // `vecchioTipo` and `nuovoTipo` are type names of TipiCampo; `dimensione` the new
    // length of a text field or the new decimals of a DECIMAL one. Each text that
    // became 0 (VARCHAR to INTEGER) is a line of the progress log and of `azzerati`,
    // and, with messages, of one warning at the end.
    static bool esegui(ContestoRicostruzione& contesto, const QString& tabella,
                       const QString& campo, const QString& vecchioTipo,
                       const QString& nuovoTipo, int dimensione,
                       QStringList* azzerati = nullptr);

    // What both type changes check first and work from: the table, the field (of the
    // old type) and the type it gets. Nothing after the system's message otherwise.
    struct Richiesta {
        const TabellaCatalogo* tabella;
        const CampoCatalogo* campo;
        TipiCampo::Misure misure;
        TipoCatalogato nuovo;
    };
    static std::optional<Richiesta> richiesta(ContestoRicostruzione& contesto,
                                              const Catalogo& catalogo, const QString& tabella,
                                              const QString& campo, const QString& vecchioTipo,
                                              const QString& nuovoTipo, int dimensione);
};

}  // namespace qg
