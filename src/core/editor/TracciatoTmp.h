#pragma once
// "Import con crea tabella TMP": the header line of a semicolon file names and types
// the fields of a table TMP_<file name>, which is created when missing and otherwise
// checked against the header, field by field.
//
// Each header token is qualifier + "_" + name. The qualifier may begin with "*" (key
// field) and "#" (indexed field), in any order and number, followed by the type: A<n>
// VARCHAR(n), D DATE, I INTEGER, S SMALLINT, N FLOAT, N<p> DECIMAL(15,p), M text BLOB,
// T TIME, TS TIMESTAMP. Names are upper-cased and then keep only A-Z, 0-9 and "_".
#include <QString>
#include <QStringList>
#include <vector>

#include "fb/Kind.h"

namespace fb {
class Database;
}

namespace qg {

class Prompter;

struct CampoTracciato {
    QString nome;
    fb::ColumnType tipo;
    bool chiave = false;
    bool indice = false;
};

class TracciatoTmp {
public:
    // "TMP_" + the first 24 characters of the file's name without folder and extension,
    // upper-cased, keeping only A-Z, 0-9 and "_". Empty when nothing is left.
    static QString nomeTabella(const QString& file);
    // The name of a field as the header gives it, by the same rule.
    static QString nomeCampo(const QString& testo);
    // Parses the header line; false with the message that tells what is wrong.
    static bool leggi(const QString& intestazione, std::vector<CampoTracciato>& campi, QString& errore);
    // The type as DDL declares it: "VARCHAR(10)", "DECIMAL(15,2)".
    // `sottotipo` tells a scaled number's kind: 1 NUMERIC, 2 DECIMAL.
    static QString tipoDdl(const fb::ColumnType& tipo, int sottotipo = 2);
    // CREATE TABLE (with its <name>_PK primary key) and CREATE INDEX <name>IDX.
    static QStringList ddl(const QString& tabella, const std::vector<CampoTracciato>& campi);
    // Empty when the table's fields take the header's (same names and types, sizes and
    // scales at least as large); otherwise the reason, as the warning words it.
    static QString confronta(fb::Database& db, const QString& tabella,
                             const std::vector<CampoTracciato>& campi);

    // The whole command for a chosen file: reads its header, creates or checks the
    // table. False after a warning or an error; `tabella` gets the table's name and
    // `haChiave` whether the header names key fields.
    static bool preparaTabella(fb::Database& db, Prompter& prompter, const QString& file,
                               QString& tabella, bool& haChiave);

    // A user table of that name, as committed now (a read of its own).
    static bool esisteTabella(fb::Database& db, const QString& tabella);

    // The rules, for the "?" button.
    static QString aiuto();
};

}  // namespace qg
