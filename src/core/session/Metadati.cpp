#include "core/session/Metadati.h"

#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

const char* const kInterrogazioneMetadatiFallita = "Interrogazione sui metadati fallita.";

namespace {
// Runs the query on the connection's default transaction and answers whether
// a row came back. The catalogue stores names in upper case as written in the
// DDL; the system compares them as given.
bool almenoUnaRiga(fb::Database& db, const std::vector<std::string>& righe,
                   const std::vector<QString>& valori) {
    fb::Statement q(db, db.defaultTransaction());
    for (const auto& r : righe) q.addLine(r);
    q.prepare();
    for (size_t i = 0; i < valori.size(); ++i) q.paramAt(int(i)).setString(valori[i].toStdString());
    q.execute();
    const bool c = !q.eof();
    q.close();
    return c;
}
}  // namespace

bool IBEsisteTabella(fb::Database& db, const QString& tabella) {
    return almenoUnaRiga(db,
                         {"SELECT DISTINCT RDB$RELATION_NAME", "FROM RDB$RELATION_FIELDS",
                          "WHERE (RDB$SYSTEM_FLAG=0)AND ", "(RDB$VIEW_CONTEXT IS NULL)AND",
                          "(RDB$RELATION_NAME=?)"},
                         {tabella});
}

bool IBEsisteCampo(fb::Database& db, const QString& tabella, const QString& campo) {
    return almenoUnaRiga(db,
                         {"SELECT RDB$FIELD_NAME", "FROM RDB$RELATION_FIELDS",
                          "WHERE (RDB$RELATION_NAME=?)AND", "(RDB$FIELD_NAME=?)"},
                         {tabella, campo});
}

bool IBEsisteIndice(fb::Database& db, const QString& indice, const QString& tabella) {
    std::vector<std::string> righe{"SELECT RDB$INDEX_NAME", "FROM RDB$INDICES", "WHERE "};
    std::vector<QString> valori;
    if (!tabella.isEmpty()) {
        righe.push_back("(RDB$RELATION_NAME=?)AND");
        valori.push_back(tabella);
    }
    // Firebird 3 marks a plain index with a unique flag of 0, older servers left it
    // NULL: both mean "not unique".
    righe.insert(righe.end(), {"(COALESCE(RDB$UNIQUE_FLAG,0)=0)AND", "(RDB$FOREIGN_KEY IS NULL)AND",
                               "(RDB$INDEX_NAME=?)"});
    valori.push_back(indice);
    return almenoUnaRiga(db, righe, valori);
}

}  // namespace qg
