// Files that declare rules the template builder does not write: column properties
// (defaults among them) stored as Access stores them, and relationships as rows of
// MSysRelationships. The engine's own writers put them into a built database.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jet/sql/statement_executor.h"
#include "jet/table/database.h"
#include "jet/table/table_schema.h"

namespace jet::testing {

// Pieces of a schema for such files.
ColumnSchema SchemaColumn(std::string name, ColumnType type, bool auto_number = false);
IndexSchema PrimaryKeyOn(std::vector<std::string> columns);
IndexSchema IndexOn(std::string name, std::vector<std::string> columns);
TableSchema SchemaTable(std::string name, std::vector<ColumnSchema> columns, std::vector<IndexSchema> indexes);

struct Property {
    std::u16string name;
    std::uint8_t type = 0;
    Bytes value;
};
Property TextProperty(std::u16string name, std::u16string_view text);
Property BoolProperty(std::u16string name, bool on);

// A blob of rules the engine keeps: the name pool, then one block per column.
Bytes PropertyBlobOf(const std::vector<std::pair<std::u16string, std::vector<Property>>>& columns);

struct RelationshipRows {
    std::u16string name;
    std::int64_t flags = 0;
    std::u16string child;
    std::vector<std::u16string> child_columns;
    std::u16string parent;
    std::vector<std::u16string> parent_columns;
};

// Writes, inside an open statement, a table's LvProp and a relationship's rows.
[[nodiscard]] base::Status SetStoredProperties(Database& db, std::string_view table, const Bytes& blob);
[[nodiscard]] base::Status AddRelationship(Database& db, const RelationshipRows& relationship);

// An in-memory database built from `schema` with those rules added, then opened afresh.
class RulesFile {
public:
    RulesFile(const DatabaseSchema& schema, const std::vector<std::pair<std::string, Bytes>>& properties,
              const std::vector<RelationshipRows>& relationships);

    Database& db() { return *db_; }
    const Bytes& bytes() const;

    base::Status run(std::string_view sql, std::vector<Parameter> parameters);
    // Every row of `table`, SELECT * order.
    std::vector<std::vector<Cell>> rows(std::string_view table);

private:
    std::unique_ptr<Database> db_;
};

}  // namespace jet::testing
