#pragma once
// Rows for the loader's tests: every kind of value a load must carry unchanged (NULLs,
// quotes and "´", CR LF inside text, text BLOBs, NUMERIC(18,4), 64-bit extremes, dates
// and times, CHAR padding) and values handed over as text for the server to convert.
#include <QStringList>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fb/Database.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "fb/Value.h"

namespace qgtest {

inline const char* const kTabellaCarico =
    "CREATE TABLE CARICO (K INTEGER NOT NULL PRIMARY KEY, TESTO VARCHAR(60), FISSO CHAR(6),"
    " NOTE BLOB SUB_TYPE TEXT, IMPORTO NUMERIC(18,4), GRANDE BIGINT, GIORNO DATE, ORA TIME,"
    " MOMENTO TIMESTAMP, REALE DOUBLE PRECISION, DATA_TESTO DATE, CIFRA_TESTO NUMERIC(9,2),"
    " CONSTRAINT CARICO_CK CHECK (TESTO IS DISTINCT FROM 'vietato'))";

inline QStringList colonneCarico() {
    return {"K",      "TESTO", "FISSO",   "NOTE",  "IMPORTO",    "GRANDE",
            "GIORNO", "ORA",   "MOMENTO", "REALE", "DATA_TESTO", "CIFRA_TESTO"};
}

// Row i (from 1) of the load.
inline std::vector<fb::Value> rigaCarico(int i) {
    using L = std::numeric_limits<int64_t>;
    static const char* const testi[] = {
        "O'Brien",  "città ´ più", "riga\r\nseconda riga", "", "\"virgolette\"; punto e virgola",
        "  spazi  "};
    std::vector<fb::Value> v;
    v.emplace_back(i);
    v.push_back(i % 7 == 0 ? fb::Value()
                           : fb::Value(std::string(testi[i % 6]) + std::to_string(i)));
    v.push_back(i % 5 == 0 ? fb::Value() : fb::Value(std::string(i % 2 ? "ab" : "àbcdef")));
    if (i % 4 == 0)
        v.emplace_back();
    else
        v.push_back(fb::Value(fb::Blob{
            "nota " + std::to_string(i) + "\r\nè lunga " + std::string(size_t(i % 300), 'x'),
            true}));
    const int64_t importi[] = {L::max(), L::min(), 0, int64_t(i) * 12345, -int64_t(i)};
    v.push_back(i % 9 == 0 ? fb::Value() : fb::Value(fb::Decimal{importi[i % 5], 4}));
    const int64_t grandi[] = {L::max(), L::min(), int64_t(i) * 1000000000000LL, -1};
    v.push_back(fb::Value(grandi[i % 4]));
    v.push_back(fb::Value(fb::Date{1900 + i % 200, 1 + i % 12, 1 + i % 28}));
    v.push_back(fb::Value(fb::Time{i % 24, i % 60, (i * 7) % 60, (i * 13) % 10000}));
    v.push_back(i % 11 == 0 ? fb::Value()
                            : fb::Value(fb::Timestamp{{2024, 2, 29}, {23, 59, 59, 9999}}));
    v.push_back(fb::Value(i / 3.0));
    // As the SQL dump hands them over: text for the server to read as the literal.
    v.push_back(fb::Value(std::string(i % 3 ? "12/31/2023" : "2024-02-29")));
    v.push_back(fb::Value(std::to_string(i) + ".125"));
    return v;
}

// The whole table as one text, row by row in key order: what two loads must share.
inline std::string contenutoCarico(fb::Database& db) {
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.setSql("SELECT * FROM CARICO ORDER BY K");
    std::string s;
    for (st.execute(); !st.eof(); st.next()) {
        for (int c = 0; c < st.fieldCount(); ++c) {
            const fb::Value v = st.field(c).value();
            s += v.isNull() ? "<NULL>" : v.blobIf() ? v.blobIf()->bytes : v.asString();
            s += '|';
        }
        s += '\n';
    }
    tr.commit();
    return s;
}

}  // namespace qgtest
