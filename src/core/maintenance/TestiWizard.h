#pragma once
// What the structure wizards write: the table, SQL and verification of each of the
// fourteen instruction types, in the forms the verification and the applying
// understand, and the checks made before anything is written (names, sizes,
// positions). Nothing here touches a database but the lists, which read the
// catalogue's user objects (system flag 0) in name order.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fb {
class Database;
}

namespace qg {

class TestiWizard {
public:
    // What a wizard hands back to the maintenance window (date and comment apart).
    struct Risultato {
        QString tabella;
        QString tipo;
        QString sql;
        QString verifica;
    };

    // The type choice: caption and the type written.
    struct TipoCampo {
        QString didascalia;  // "VARCHAR (Alfanumerico)"
        QString tipo;        // "VARCHAR"
        bool estensione;     // the size box is enabled
    };
    static const std::vector<TipoCampo>& tipiCampo();

    struct CampoNuovo {
        QString nome;
        QString tipo;        // as written: "VARCHAR", "DECIMAL", "INTEGER", ...
        QString estensione;  // length of a VARCHAR, decimals of a DECIMAL
        bool chiave = false;
    };

    // ---- the up-front checks: empty when fine, else the warning that names the limit
    // A name typed by the user: upper case, at most 31 characters, a plain identifier.
    static QString controllaNome(const QString& nome);
    // The size of a VARCHAR (1 to 32,765 bytes in the character set's bytes per
    // character) or the decimals of a DECIMAL (0 to 15); other types take none.
    static QString controllaEstensione(const QString& tipo, const QString& estensione,
                                       int byteCarattere = 1);
    // A position from 1 to `massimo` (the field count, + 1 for a new field).
    static QString controllaPosizione(int posizione, int massimo);
    // The fields of a new table: names, sizes, no field twice, key fields first.
    static QString controllaCampi(const std::vector<CampoNuovo>& campi, int byteCarattere = 1);

    // ---- what each type writes
    static Risultato creaTabella(const QString& tabella, const std::vector<CampoNuovo>& campi);
    // `posizione` from 1; `numeroCampi` the table's field count.
    static Risultato aggiungiCampo(const QString& tabella, const CampoNuovo& campo, int posizione,
                                   int numeroCampi);
    static Risultato creaGeneratore(const QString& generatore);
    static Risultato aggiungiIndice(const QString& tabella, const QString& indice,
                                    const QStringList& campi, bool discendente);
    static Risultato eliminaCampo(const QString& tabella, const QString& campo);
    static Risultato eliminaGeneratore(const QString& generatore);
    static Risultato eliminaIndice(const QString& tabella, const QString& indice);
    static Risultato eliminaTabella(const QString& tabella);
    static Risultato modificaChiave(const QString& tabella, const QStringList& campi);
    static Risultato modificaNomeCampo(const QString& tabella, const QString& campo,
                                       const QString& nuovo);
    // Old type and size as the field has them ("VARCHAR", "20"); an empty or
    // non-numeric new size is written as 0.
    static Risultato modificaTipoCampo(const QString& tabella, const QString& campo,
                                       const QString& vecchioTipo, const QString& vecchiaEstensione,
                                       const QString& nuovoTipo, const QString& nuovaEstensione,
                                       bool chiave = false);
    static Risultato modificaNomeTabella(const QString& tabella, const QString& nuova);
    static Risultato modificaPosizioneCampo(const QString& tabella, const QString& campo,
                                            int vecchia, int nuova);

    // The type and size of a field as ModTCampo names them: "VARCHAR" and the length,
    // "DECIMAL" and the decimals, "SMALLINT", "INTEGER", "BIGINT", "FLOAT", "DATE",
    // "TIME", "TIMESTAMP", "BLOB" with no size.
    struct TipoLetto {
        QString tipo;
        QString estensione;
    };

    // ---- the lists, from the catalogue (user objects only, name order)
    static QStringList tabelle(fb::Database& db);
    static QStringList generatori(fb::Database& db);
    static QStringList indici(fb::Database& db, const QString& tabella);
    struct CampoLetto {
        QString nome;
        TipoLetto tipo;
        bool obbligatorio = false;
        bool chiave = false;
    };
    static std::vector<CampoLetto> campi(fb::Database& db, const QString& tabella);
};

}  // namespace qg
