#pragma once
// A database that holds every kind of column and constraint the DDL has to carry, and
// the catalogue rows that tell two such databases apart.
#include <string>
#include <vector>

namespace fb {
class Database;
}

namespace qgtest::schema {

// The script of the rich fixture, statements ended by ";" at the end of a line.
extern const char* const kSchemaRicco;

// The catalogue of the user tables, one text row per fact, in a fixed order: fields
// (RDB$RELATION_FIELDS joined to RDB$FIELDS, by rank), constraints with their columns
// and rules, index segments and order, CHECK sources, domains, generator values. Names
// the server makes (RDB$<n>, INTEG_<n>, RDB$PRIMARY<n>, ...) read as "*".
std::vector<std::string> righeCatalogo(fb::Database& db);

}  // namespace qgtest::schema
