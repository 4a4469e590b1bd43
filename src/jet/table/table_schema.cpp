/*
 * Rebuilds a TableSchema from what a database file holds. ReadTableSchema follows a catalog entry
 * to its definition page, SchemaOfDefinition turns the columns and indexes found there into plain
 * structs, and a scan of the catalog table adds the property blob. The first failure ends the
 * read, so a caller gets a whole schema or a reason, not part of a table. The table's name joins
 * that reason only in ReadTableSchema; a message from SchemaOfDefinition called directly names
 * just the column or index.
 */
#include "jet/table/table_schema.h"

#include <algorithm>
#include <set>

#include "base/utf8.h"
#include "jet/table/database.h"
#include "jet/format/layout.h"
#include "jet/table/value_codec.h"

namespace jet {
namespace {

namespace ty = layout::type;
namespace t = layout::tdef;
namespace cat = layout::catalog;

// Works as an allow list: a code not named here gives nullopt, which ColumnOf reports as
// Unsupported, so a new type stays refused until it is added.
std::optional<ColumnType> CopyableType(std::uint8_t code) {
    switch (code) {
        case ty::kByte: case ty::kInteger: case ty::kLong: case ty::kCurrency: case ty::kSingle:
        case ty::kDouble: case ty::kDateTime: case ty::kBinary: case ty::kText: case ty::kOle: case ty::kMemo:
            return ToColumnType(code);
        default: return std::nullopt;
    }
}

base::Result<ColumnSchema> ColumnOf(const ColumnDef& c) {
    ColumnSchema column;
    // Set before the checks because each refusal below quotes it.
    column.name = base::utf8::FromUtf16(c.name);
    const auto type = CopyableType(c.type_code);
    if (!type) return base::Status::Unsupported("column " + column.name + " has a type this engine cannot create");
    if ((c.flags & t::kFlagGuidAutoNumber) != 0) return base::Status::Unsupported("column " + column.name + " is a GUID AutoNumber");
    // ColumnSchema has no field for a fixed text or binary column, so copying one would lose that
    // fact. The other types pass whether fixed or not.
    if (c.fixed() && (c.type_code == ty::kText || c.type_code == ty::kBinary)) {
        return base::Status::Unsupported("column " + column.name + " has a fixed length");
    }
    column.type = *type;
    // The definition counts bytes, the schema UTF-16 units of two bytes: a length of 80 becomes
    // 40.
    if (c.type_code == ty::kText) column.max_length = static_cast<std::uint16_t>(c.length / 2);
    if (c.type_code == ty::kBinary) column.max_length = c.length;
    column.auto_number = c.autoNumber();
    column.compressed_unicode = c.compressible();
    return column;
}

// Joins each logical index, which has the name and kind, to the real index with its key columns
// and flags. The match must be one to one, as an IndexSchema describes both at once.
base::Result<std::vector<IndexSchema>> IndexesOf(const TableDef& def) {
    std::vector<IndexSchema> indexes;
    std::set<std::uint32_t> used;
    for (const LogicalIndexDef& logical : def.logical_indexes) {
        const std::string name = base::utf8::FromUtf16(logical.name);
        if (logical.related_table != 0 || (logical.index_type != 0 && logical.index_type != t::kLogicalTypePrimaryKey)) {
            return base::Status::Unsupported("index " + name + " belongs to a relationship");
        }
        // The range test runs first, so only valid numbers enter `used` and the subscript below
        // stays in bounds. Two logical indexes that both name real index 0 fail at the second.
        if (logical.real_index >= def.real_indexes.size() || !used.insert(logical.real_index).second) {
            return base::Status::Unsupported("index " + name + " shares its keys with another index");
        }
        const RealIndexDef& real = def.real_indexes[logical.real_index];
        IndexSchema index;
        index.name = name;
        for (const IndexColumn& key : real.columns) {
            // Keys refer to columns by id, not by position, so the list is searched. An id without
            // a column means a damaged file, hence Corrupt and not Unsupported.
            const auto column = std::find_if(def.columns.begin(), def.columns.end(),
                                             [&](const ColumnDef& c) { return c.id == key.column_id; });
            if (column == def.columns.end()) return base::Status::Corrupt("index " + name + " names no column");
            if (key.order != t::kIndexColumnAscending) return base::Status::Unsupported("index " + name + " is descending");
            index.columns.push_back(base::utf8::FromUtf16(column->name));
        }
        index.primary_key = logical.index_type == t::kLogicalTypePrimaryKey;
        index.unique = real.unique();
        index.required = (real.flags & t::kIndexFlagRequired) != 0;
        index.ignore_nulls = real.ignoreNulls();
        indexes.push_back(std::move(index));
    }
    // `used` holds distinct valid numbers, so equal sizes mean that each real index got a name.
    // With three real indexes and two named, one would be lost without notice.
    if (used.size() != def.real_indexes.size()) return base::Status::Unsupported("an index has no name");
    return indexes;
}

}  // namespace

base::Result<std::optional<Bytes>> ReadStoredProperties(Database& db, std::uint32_t object_id) {
    BASE_ASSIGN_OR_RETURN(auto objects, db.tableAt(cat::kObjectsPage));
    const auto& columns = objects->columns();
    const auto index_of = [&](std::string_view name) {
        std::size_t i = 0;
        while (i < columns.size() && columns[i].name != name) ++i;
        return i;
    };
    const std::size_t id = index_of("Id"), properties = index_of("LvProp");
    if (id == columns.size() || properties == columns.size()) return base::Status::Corrupt("MSysObjects lacks Id or LvProp");
    RowRequest request;
    // Only the blob is decoded, and only for the accepted row; it arrives as values[0] whatever
    // its place in the table.
    request.columns = {properties};
    request.test = RowRequest::Test{id, [&](const Value& v) {
                                        const auto* number = std::get_if<std::int64_t>(&v);
                                        // The cast wraps a negative stored id to its unsigned
                                        // form: -1 matches 0xFFFFFFFF. A null Id matches nothing.
                                        return number && static_cast<std::uint32_t>(*number) == object_id;
                                    }};
    std::optional<Bytes> found;
    BASE_RETURN_IF_ERROR(objects->scan(request, [&](RowId, const std::vector<Value>& values) {
        if (const auto* bytes = std::get_if<Bytes>(&values[0])) found = *bytes;
        return false;
    }));
    return found;
}

namespace {

base::Result<TableSchema> Read(Database& db, const CatalogEntry& entry) {
    BASE_ASSIGN_OR_RETURN(auto table, db.tableAt(entry.tdef_page()));
    BASE_ASSIGN_OR_RETURN(auto def, table->definition());
    BASE_ASSIGN_OR_RETURN(TableSchema schema, SchemaOfDefinition(def, base::utf8::FromUtf16(entry.name)));
    // Comes after the assignment of the whole schema, which would otherwise overwrite the blob
    // with none.
    BASE_ASSIGN_OR_RETURN(schema.stored_properties, ReadStoredProperties(db, entry.id));
    return schema;
}

}  // namespace

base::Result<TableSchema> SchemaOfDefinition(const TableDef& def, std::string name) {
    TableSchema schema;
    schema.name = std::move(name);
    for (const ColumnDef* c : def.byId()) {
        BASE_ASSIGN_OR_RETURN(auto column, ColumnOf(*c));
        schema.columns.push_back(std::move(column));
    }
    BASE_ASSIGN_OR_RETURN(schema.indexes, IndexesOf(def));
    return schema;
}

base::Result<TableSchema> ReadTableSchema(Database& db, const CatalogEntry& table) {
    auto schema = Read(db, table);
    if (!schema.ok()) return schema.status().within("table " + base::utf8::FromUtf16(table.name));
    return schema;
}

}  // namespace jet
