// TableSchema: what a user table is made of, in the terms the template builder writes
// (template_builder.h) and compaction reads back from a file: its columns in id order,
// their DDL properties, and its indexes. A schema is plain data; BuildTemplate refuses
// one it cannot write (an unknown type, an index over a missing column) with a reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "jet/table/table_access.h"

namespace jet {

class Database;
struct CatalogEntry;
struct TableDef;

// What Access shows as a column's Required and AllowZeroLength; its UnicodeCompression
// property mirrors ColumnSchema::compressed_unicode. Stored in MSysObjects.LvProp.
struct ColumnProperties {
    bool required = false;
    bool allow_zero_length = false;

    friend bool operator==(const ColumnProperties&, const ColumnProperties&) = default;
};

struct ColumnSchema {
    std::string name;  // UTF-8
    ColumnType type = ColumnType::Text;
    std::uint16_t max_length = 0;     // Text: characters, Binary: bytes; 0: 255. Others: ignored
    bool auto_number = false;         // Long (counted) or Guid (random)
    bool compressed_unicode = false;  // Text and Memo
    std::optional<ColumnProperties> properties;  // none: the column has no stored properties

    friend bool operator==(const ColumnSchema&, const ColumnSchema&) = default;
};

struct IndexSchema {
    std::string name;
    std::vector<std::string> columns;  // ascending
    bool primary_key = false;          // also unique and required
    bool unique = false;
    bool required = false;
    bool ignore_nulls = false;

    friend bool operator==(const IndexSchema&, const IndexSchema&) = default;
};

struct TableSchema {
    std::string name;  // UTF-8
    std::vector<ColumnSchema> columns;
    std::vector<IndexSchema> indexes;
    // The properties blob as another file stored it, written as it is in place of the
    // one built from the columns (compaction keeps what it cannot interpret).
    std::optional<Bytes> stored_properties;

    friend bool operator==(const TableSchema&, const TableSchema&) = default;
};

// The user tables of a database, in catalog order.
using DatabaseSchema = std::vector<TableSchema>;

// MSysObjects.LvProp of the object `object_id`, if it has one.
[[nodiscard]] base::Result<std::optional<Bytes>> ReadStoredProperties(Database& db, std::uint32_t object_id);

// The columns and indexes of a parsed definition, under `name` (no stored properties).
// Unsupported for what BuildTemplate could not write again, as below.
[[nodiscard]] base::Result<TableSchema> SchemaOfDefinition(const TableDef& def, std::string name);

// The schema of one user table of `db`, read from its definition and catalog row.
// Unsupported, naming the table, for what BuildTemplate could not write again
// (a relationship's index, a descending or shared index, a column type it lacks).
[[nodiscard]] base::Result<TableSchema> ReadTableSchema(Database& db, const CatalogEntry& table);

}  // namespace jet
