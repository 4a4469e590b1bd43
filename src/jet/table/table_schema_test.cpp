// Tables of any schema the template can write come out of the file as they went in,
// survive compaction row for row, and a schema it cannot write is refused with a reason.
#include "jet/table/table_schema.h"

#include <gtest/gtest.h>

#include "jet/tools/check.h"
#include "jet/tools/compaction.h"
#include "jet/table/database.h"
#include "jet/table/table.h"
#include "jet/tools/template_builder.h"

namespace jet {
namespace {

using Rows = std::vector<std::vector<Value>>;

const DatabaseSchema& Sample() {
    // Built once and shared, so the returned reference stays valid between calls. The first table
    // mixes types, sizes and index flags; the second has no index and leaves its text length at 0,
    // which brings in the default.
    static const DatabaseSchema schema = {
        {.name = "things",
         .columns = {{.name = "ID", .type = ColumnType::Long, .auto_number = true, .properties = {}},
                     {.name = "n", .type = ColumnType::Integer, .properties = {}},
                     {.name = "b", .type = ColumnType::Byte, .properties = {}},
                     {.name = "price", .type = ColumnType::Currency, .properties = {}},
                     {.name = "ratio", .type = ColumnType::Double, .properties = {}},
                     {.name = "when", .type = ColumnType::DateTime, .properties = {}},
                     {.name = "title", .type = ColumnType::Text, .max_length = 40, .compressed_unicode = true,
                      .properties = ColumnProperties{.required = true, .allow_zero_length = false}},
                     {.name = "blob", .type = ColumnType::Binary, .max_length = 16, .properties = {}},
                     {.name = "note", .type = ColumnType::Memo, .properties = {}},
                     {.name = "pic", .type = ColumnType::Ole, .properties = {}}},
         .indexes = {{.name = "PrimaryKey", .columns = {"ID"}, .primary_key = true},
                     {.name = "ByName", .columns = {"title"}, .unique = true},
                     {.name = "ByNumbers", .columns = {"n", "b"}, .ignore_nulls = true}},
         .stored_properties = {}},
        {.name = "log",
         .columns = {{.name = "line", .type = ColumnType::Text, .properties = {}}},
         .indexes = {},
         .stored_properties = {}},
    };
    return schema;
}

Rows ReadRows(Database& db, const char* table) {
    Rows rows;
    // Rows are kept in scan order, so comparing two results also compares the order of the rows.
    EXPECT_TRUE(db.table(table).value()->scan([&](RowId, const std::vector<Value>& v) {
                                          rows.push_back(v);
                                          return true;
                                      }).ok());
    return rows;
}

std::unique_ptr<Database> Open(Bytes bytes) {
    auto db = Database::Open(std::make_unique<MemFile>(std::move(bytes)), u"");
    EXPECT_TRUE(db.ok()) << db.status().message();
    // A failed open is recorded above and gives null, so callers must check the pointer before
    // they use it.
    return db.ok() ? std::move(db).value() : nullptr;
}

// What the file says of each user table, with the properties it keeps as bytes.
DatabaseSchema SchemaOf(Database& db) {
    DatabaseSchema schema;
    // Held in a named variable because the loop walks a list inside this result; a temporary could
    // be gone before the first pass.
    const auto tables = db.userTables();
    for (const CatalogEntry& entry : tables.value()) schema.push_back(ReadTableSchema(db, entry).value());
    return schema;
}

// Goes round twice: schema to file and back, then file with rows to compacted copy. The schema
// read first serves as the reference for both halves.
TEST(TableSchema, ASchemaReadsBackFromTheFileAndCompactsRowForRow) {
    auto bytes = BuildTemplate(u"", Sample());
    ASSERT_TRUE(bytes.ok()) << bytes.status().message();
    auto db = Open(std::move(bytes).value());
    ASSERT_TRUE(db);
    EXPECT_TRUE(CheckDatabase(*db).ok());
    const DatabaseSchema read = SchemaOf(*db);
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t t = 0; t < read.size(); ++t) {
        // The file spells out what the schema leaves to defaults, and keeps the
        // properties as bytes.
        TableSchema expected = Sample()[t];
        // Brings the sample to the form the file gives back. The column `line` goes from 0 to 255,
        // `blob` keeps its 16, and a Memo keeps 0 because the length means nothing there.
        for (ColumnSchema& column : expected.columns) {
            column.properties.reset();
            const bool sized = column.type == ColumnType::Text || column.type == ColumnType::Binary;
            if (sized && column.max_length == 0) column.max_length = 255;
        }
        // A primary key reads back as unique and required too, since those flags are stored with
        // its real index; the other indexes keep what the sample says.
        for (IndexSchema& index : expected.indexes) {
            index.unique = index.unique || index.primary_key;
            index.required = index.required || index.primary_key;
        }
        // Here the blob only has to exist. It is then dropped from the copy, because the sample
        // has none to compare it with; its bytes are compared after compaction.
        EXPECT_TRUE(read[t].stored_properties.has_value());
        TableSchema actual = read[t];
        actual.stored_properties.reset();
        EXPECT_EQ(actual, expected) << expected.name;
    }

    auto* things = static_cast<Table*>(db->table("things").value());
    ASSERT_TRUE(db->beginStatement().ok());
    for (int i = 0; i < 30; ++i) {
        // The ID is left to the counter. Each title ends in a different character, from "nxa" for
        // row 0 to one ending in '~' for row 29, so the unique index accepts them all. Row 0 has
        // an empty binary, memo and picture; by row 29 the memo has 8700 characters and the
        // picture 2900 bytes, so both short and long values go through compaction.
        const base::Status inserted = things->insert({std::nullopt, Value(std::int64_t{i}), Value(std::int64_t{i % 7}), Value(i * 1.25),
                                    Value(i / 3.0), Value(45000.5 + i), Value(u"n" + std::u16string(i % 5 + 1, u'x') +
                                                                              static_cast<char16_t>(u'a' + i)),
                                    Value(Bytes(static_cast<std::size_t>(i % 16), 0xAB)),
                                    Value(std::u16string(static_cast<std::size_t>(i) * 300, u'备')),
                                    Value(Bytes(static_cast<std::size_t>(i) * 100, 0x5A))});
        ASSERT_TRUE(inserted.ok()) << i << ": " << inserted.message();
    }
    ASSERT_TRUE(db->table("log").value()->insert({Value(std::u16string(u"one"))}).ok());
    ASSERT_TRUE(db->commitStatement().ok());
    // The unique index holds.
    ASSERT_TRUE(db->beginStatement().ok());
    // "nxa" is the title row 0 already has: one x, then 'a' + 0.
    EXPECT_FALSE(things->insert({std::nullopt, {}, {}, {}, {}, {}, Value(std::u16string(u"nxa")), {}, {}, {}}).ok());
    // Ends the refused statement, so that compaction starts from the committed rows alone.
    db->abandonStatement();

    auto compacted = CompactInto(*db, u"");
    ASSERT_TRUE(compacted.ok()) << compacted.status().message();
    auto copy = Open(compacted.value());
    ASSERT_TRUE(copy);
    // `read` was taken before the inserts, so this would also fail if adding rows had altered a
    // definition.
    EXPECT_EQ(SchemaOf(*copy), read);  // the property blobs byte for byte too
    for (const char* table : {"things", "log"}) EXPECT_EQ(ReadRows(*copy, table), ReadRows(*db, table)) << table;
}

// A table "t" with every member given.
TableSchema TableT(std::vector<ColumnSchema> columns, std::vector<IndexSchema> indexes = {}) {
    // The fixed name is what the test below looks for in the "table t: " prefix of each message.
    return {.name = "t", .columns = std::move(columns), .indexes = std::move(indexes), .stored_properties = {}};
}

// Each case has a single defect, so its status code can come from that defect alone. The codes
// tell a schema that is wrong in itself, such as an index on a missing column, from one that asks
// for something the builder does not offer, such as a Boolean.
TEST(TableSchema, WhatTheTemplateCannotWriteIsRefusedWithTheTable) {
    const ColumnSchema id{.name = "ID", .type = ColumnType::Long, .auto_number = true, .properties = {}};
    std::vector<ColumnSchema> memos{id};
    // Fifteen columns with the ID, each of them valid alone; it is their number that must be
    // refused.
    for (int i = 0; i < 14; ++i) memos.push_back({.name = "m" + std::to_string(i), .type = ColumnType::Memo, .properties = {}});
    const struct {
        const char* what;
        TableSchema table;
        base::StatusCode code;
    } cases[] = {
        {"no columns", TableT({}), base::StatusCode::InvalidArgument},
        {"AutoNumber text", TableT({{.name = "a", .type = ColumnType::Text, .auto_number = true, .properties = {}}}),
         base::StatusCode::InvalidArgument},
        {"Boolean", TableT({{.name = "a", .type = ColumnType::Boolean, .properties = {}}}), base::StatusCode::Unsupported},
        {"index on a missing column", TableT({id}, {{.name = "i", .columns = {"x"}}}), base::StatusCode::InvalidArgument},
        {"index on a Double",
         TableT({{.name = "d", .type = ColumnType::Double, .properties = {}}}, {{.name = "i", .columns = {"d"}}}),
         base::StatusCode::Unsupported},
        {"text longer than 255", TableT({{.name = "a", .type = ColumnType::Text, .max_length = 256, .properties = {}}}),
         base::StatusCode::InvalidArgument},
        {"more maps than a holder page takes", TableT(memos), base::StatusCode::Unsupported},
    };
    for (const auto& c : cases) {
        // One table per build, so a refusal cannot come from another case.
        const auto built = BuildTemplate(u"", {c.table});
        EXPECT_EQ(built.status().code(), c.code) << c.what << ": " << built.status().message();
        EXPECT_TRUE(built.status().message().starts_with("table t: ")) << built.status().message();
    }
}

}  // namespace
}  // namespace jet
