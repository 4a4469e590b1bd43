/*
 * Turns schema pieces, property lists and relationship descriptions into a working in-memory
 * database. The RulesFile constructor builds a template from the schema, opens it, writes the
 * property blobs and relationship rows into the system tables inside one statement, commits, and
 * opens a second database over the resulting bytes. Later statements therefore run against what
 * was really stored, not against state held by the first database. SetStoredProperties and
 * AddRelationship report failure through a status, which the constructor turns into a failed
 * check.
 */
#include "jet/testing/rules_file.h"

#include <algorithm>

#include "base/check.h"
#include "base/utf8.h"
#include "jet/format/layout.h"
#include "jet/tools/template_builder.h"

namespace jet::testing {
namespace {

constexpr std::uint16_t kNamePool = 0x0080;
constexpr std::uint16_t kColumnBlock = 0x0001;
constexpr std::uint8_t kRuleFlag = 0x01;

// The length prefix counts bytes, not characters: "Name" is written as 8 followed by four 16-bit
// units. Being 16 bits wide, it needs names shorter than 32768 units.
void AppendName(Bytes& out, std::u16string_view name) {
    AppendU16(out, static_cast<std::uint16_t>(name.size() * 2));
    for (char16_t c : name) AppendU16(out, c);
}

void AppendBlock(Bytes& out, std::uint16_t type, const Bytes& body) {
    // The length covers itself (4 bytes) and the type (2 bytes) as well as the body, so an empty
    // body is recorded as 6.
    AppendU32(out, static_cast<std::uint32_t>(body.size() + 6));
    AppendU16(out, type);
    AppendBytes(out, body);
}

std::size_t ColumnNamed(const TableAccess& table, std::string_view name) {
    const auto& columns = table.columns();
    std::size_t i = 0;
    while (i < columns.size() && columns[i].name != name) ++i;
    // When no name matches, the search ends at columns.size(); the check keeps that position from
    // being used as an index.
    BASE_CHECK(i < columns.size());
    return i;
}

// The static_cast is not verified at run time, so the database must have been opened over a
// MemFile.
const Bytes& Contents(Database& db) { return static_cast<MemFile&>(db.pager().file()).contents(); }

}  // namespace

ColumnSchema SchemaColumn(std::string name, ColumnType type, bool auto_number) {
    ColumnSchema column;
    column.name = std::move(name);
    column.type = type;
    column.auto_number = auto_number;
    return column;
}

IndexSchema PrimaryKeyOn(std::vector<std::string> columns) {
    IndexSchema index = IndexOn("PrimaryKey", std::move(columns));
    index.primary_key = true;
    return index;
}

IndexSchema IndexOn(std::string name, std::vector<std::string> columns) {
    IndexSchema index;
    index.name = std::move(name);
    index.columns = std::move(columns);
    return index;
}

TableSchema SchemaTable(std::string name, std::vector<ColumnSchema> columns, std::vector<IndexSchema> indexes) {
    TableSchema table;
    table.name = std::move(name);
    table.columns = std::move(columns);
    table.indexes = std::move(indexes);
    return table;
}

// The value is bare UTF-16 units with no length or terminator; PropertyBlobOf records its size
// beside it.
Property TextProperty(std::u16string name, std::u16string_view text) {
    Bytes value;
    for (char16_t c : text) AppendU16(value, c);
    return {std::move(name), layout::type::kMemo, std::move(value)};
}

Property BoolProperty(std::u16string name, bool on) {
    return {std::move(name), layout::type::kBoolean, {static_cast<std::uint8_t>(on ? 1 : 0)}};
}

Bytes PropertyBlobOf(const std::vector<std::pair<std::u16string, std::vector<Property>>>& columns) {
    std::vector<std::u16string> pool;
    std::vector<Bytes> blocks;
    for (const auto& [column, properties] : columns) {
        Bytes body;
        // This figure counts its own 4 bytes, the 2 of the name's length prefix and the name
        // itself: a column "Id" gives 6 + 4 = 10.
        AppendU32(body, static_cast<std::uint32_t>(6 + column.size() * 2));
        AppendName(body, column);
        for (const Property& p : properties) {
            // The pool is shared by all columns, so a property name used twice is stored once and
            // both entries carry the same index. The iterator is taken from insert because growing
            // the vector may invalidate the old one.
            auto at = std::find(pool.begin(), pool.end(), p.name);
            if (at == pool.end()) at = pool.insert(pool.end(), p.name);
            // The 8 covers this length, the flag, the type, the pool index and the value size (2 +
            // 1 + 1 + 2 + 2); a one-byte Boolean value makes an entry of 9.
            AppendU16(body, static_cast<std::uint16_t>(8 + p.value.size()));
            body.push_back(kRuleFlag);
            body.push_back(p.type);
            AppendU16(body, static_cast<std::uint16_t>(at - pool.begin()));
            AppendU16(body, static_cast<std::uint16_t>(p.value.size()));
            AppendBytes(body, p.value);
        }
        blocks.push_back(std::move(body));
    }
    // The pool goes ahead of the column blocks but is complete only after every column has been
    // walked, which is why the bodies were held back in `blocks`.
    Bytes blob = {'M', 'R', '2', 0};
    Bytes names;
    for (const auto& name : pool) AppendName(names, name);
    AppendBlock(blob, kNamePool, names);
    for (const Bytes& body : blocks) AppendBlock(blob, kColumnBlock, body);
    return blob;
}

base::Status SetStoredProperties(Database& db, std::string_view table, const Bytes& blob) {
    BASE_ASSIGN_OR_RETURN(Table* objects, db.tableAt(layout::catalog::kObjectsPage));
    const std::size_t name = ColumnNamed(*objects, "Name");
    BASE_ASSIGN_OR_RETURN(const std::u16string wanted, base::utf8::ToUtf16(table));
    std::optional<RowId> found;
    BASE_RETURN_IF_ERROR(objects->scan([&](RowId id, const std::vector<Value>& v) {
        // The match is on the object's name alone, whatever its type. The callback turns false at
        // the first hit, the signal to end the scan.
        if (v[name] == Value(wanted)) found = id;
        return !found;
    }));
    if (!found) return base::Status::NotFound("no catalog row for " + std::string(table));
    // One place per column of the catalog; those left empty carry no new value, so LvProp is the
    // one column given to the update.
    std::vector<std::optional<Value>> change(objects->columns().size());
    change[ColumnNamed(*objects, "LvProp")] = Value(blob);
    return objects->update(*found, change);
}

base::Status AddRelationship(Database& db, const RelationshipRows& r) {
    BASE_ASSIGN_OR_RETURN(Table* table, db.tableAt(layout::catalog::kRelationshipsPage));
    // One row is written per column pair: a two-column relationship gives two rows, both with
    // ccolumn 2, and icolumn 0 and 1. parent_columns must be at least as long as child_columns,
    // since both are read at k. With no child columns nothing is written and the result is Ok.
    for (std::size_t k = 0; k < r.child_columns.size(); ++k) {
        std::vector<std::optional<Value>> row(table->columns().size());
        row[ColumnNamed(*table, "szRelationship")] = Value(r.name);
        row[ColumnNamed(*table, "grbit")] = Value(r.flags);
        row[ColumnNamed(*table, "ccolumn")] = Value(static_cast<std::int64_t>(r.child_columns.size()));
        row[ColumnNamed(*table, "icolumn")] = Value(static_cast<std::int64_t>(k));
        row[ColumnNamed(*table, "szObject")] = Value(r.child);
        row[ColumnNamed(*table, "szColumn")] = Value(r.child_columns[k]);
        row[ColumnNamed(*table, "szReferencedObject")] = Value(r.parent);
        row[ColumnNamed(*table, "szReferencedColumn")] = Value(r.parent_columns[k]);
        BASE_RETURN_IF_ERROR(table->insert(row));
    }
    return base::Status::Ok();
}

RulesFile::RulesFile(const DatabaseSchema& schema, const std::vector<std::pair<std::string, Bytes>>& properties,
                     const std::vector<RelationshipRows>& relationships) {
    auto built = Database::Open(std::make_unique<MemFile>(BuildTemplate(u"", schema).value()), u"").value();
    BASE_CHECK(built->beginStatement().ok());
    for (const auto& [table, blob] : properties) BASE_CHECK(SetStoredProperties(*built, table, blob).ok());
    for (const auto& r : relationships) BASE_CHECK(AddRelationship(*built, r).ok());
    BASE_CHECK(built->commitStatement().ok());
    // The contents are taken after the commit, so they include the added rules. `built` ends with
    // the constructor, and db_ goes on over its own MemFile.
    db_ = Database::Open(std::make_unique<MemFile>(Contents(*built)), u"").value();
}

const Bytes& RulesFile::bytes() const { return Contents(*db_); }

base::Status RulesFile::run(std::string_view sql, std::vector<Parameter> parameters) {
    return ExecuteStatement(*db_, sql, parameters).status();
}

std::vector<std::vector<Cell>> RulesFile::rows(std::string_view table) {
    auto result = ExecuteStatement(*db_, "SELECT * FROM " + std::string(table), {});
    // A failed query yields a single "unreadable" cell, so a comparison with expected rows fails
    // visibly instead of passing for an empty table.
    return result.ok() ? result->rows : std::vector<std::vector<Cell>>{{Cell(u"unreadable")}};
}

}  // namespace jet::testing
