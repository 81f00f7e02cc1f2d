#pragma once
// A dataset on one table: every column, ordered by an index (its name, read
// from the catalogue, or its field names "A;B"), editable through statements it
// builds itself from the primary key (or from every column when the table has
// none: then an update or delete touches one row of identical ones).
#include <string>
#include <vector>

#include "fb/Dataset.h"

namespace fb {

class Table : public Dataset {
public:
    Table(Database& db, Transaction& tr);
    explicit Table(Database& db);

    void setTableName(std::string name);
    const std::string& tableName() const noexcept { return table_; }
    // Orders by the segments of an index (descending when the index is).
    void setIndexName(std::string name);
    const std::string& indexName() const noexcept { return indexName_; }
    // Orders by fields separated by ";" (wins over the index name).
    void setIndexFieldNames(std::string names);
    const std::string& indexFieldNames() const noexcept { return indexFields_; }

    void open() override;

    // Known after open().
    const std::vector<std::string>& keyFields() const noexcept { return key_; }
    const std::vector<std::string>& orderFields() const noexcept { return order_; }

private:
    void readOrder();
    void readKey();
    void buildUpdateSql();

    std::string table_;
    std::string indexName_;
    std::string indexFields_;
    std::vector<std::string> order_;
    bool descending_ = false;
    std::vector<std::string> key_;
};

}  // namespace fb
