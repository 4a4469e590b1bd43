// The rules a file declares are kept by every write, or the write is refused with the
// rule named and the file left as it was: column rules and defaults stored as column
// properties, keys that cannot hold Null or are too long to index, GUID AutoNumbers,
// and relationships with their cascades.
#include <gtest/gtest.h>

#include <functional>

#include "base/utf8.h"
#include "jet/format/layout.h"
#include "jet/sql/statement_executor.h"
#include "jet/table/column_rules.h"
#include "jet/table/database.h"
#include "jet/testing/fixtures.h"
#include "jet/testing/rules_file.h"
#include "jet/tools/check.h"
#include "jet/tools/template_builder.h"

namespace jet {
namespace {

using testing::BoolProperty;
using testing::IndexOn;
using testing::PrimaryKeyOn;
using testing::SchemaTable;
ColumnSchema Column(std::string name, ColumnType type, bool auto_number = false) {
    return testing::SchemaColumn(std::move(name), type, auto_number);
}
using testing::PropertyBlobOf;
using testing::RulesFile;
using testing::TextProperty;

// The streamed text is evaluated only when the expectation fails, so front() is not reached for a
// report without problems.
void ExpectClean(Database& db) {
    const auto report = CheckDatabase(db);
    EXPECT_TRUE(report.ok()) << report.problems.front();
}

// Comparing this text with "ok" makes a failed assertion print the status message instead of a
// bare false.
std::string Message(const base::Status& status) { return status.ok() ? "ok" : status.message(); }

// Defaults are applied where an insert leaves a column out, and literal forms of every
// kind evaluate to what the column stores; what is not a literal is refused, named.
TEST(ColumnRules, DefaultsEvaluateLiteralsAndRefuseExpressions) {
    struct Case {
        std::u16string expression;
        ColumnType type;
        // An empty optional and a Null value mean different things here: the Null literal is
        // expected to succeed and give Value(), while Date() is expected to be refused.
        std::optional<Value> expected;  // none: refused
    };
    // Dates are days since 1899-12-30 with the time as a fraction, so 2004-12-31 is 38352 and 6 PM
    // adds 0.75. Before day 0 the fraction counts away from zero: 1899-12-29 is -1, and 06:00
    // makes it -1.25, not -0.75. True is -1 in a number column. Even 1+1 is refused, as it is an
    // expression and not a literal, and so is February 30, a date that does not exist.
    const Case cases[] = {
        {u"0", ColumnType::Long, Value(std::int64_t{0})},
        {u"=-12", ColumnType::Integer, Value(std::int64_t{-12})},
        {u"2.5", ColumnType::Long, Value(std::int64_t{2})},  // half to even
        {u"1.5e2", ColumnType::Double, Value(150.0)},
        {u"\"say \"\"hi\"\"\"", ColumnType::Text, Value(u"say \"hi\"")},
        {u"'x'", ColumnType::Memo, Value(u"x")},
        {u"42", ColumnType::Text, Value(u"42")},
        {u"Yes", ColumnType::Boolean, Value(true)},
        {u"off", ColumnType::Boolean, Value(false)},
        {u"True", ColumnType::Long, Value(std::int64_t{-1})},
        {u"#12/31/2004#", ColumnType::DateTime, Value(38352.0)},
        {u"#2004-12-31 6:00 PM#", ColumnType::DateTime, Value(38352.75)},
        {u"#1899-12-29 06:00#", ColumnType::DateTime, Value(-1.25)},
        {u"Null", ColumnType::Text, Value()},
        {u"Date()", ColumnType::DateTime, std::nullopt},
        {u"=Now()", ColumnType::DateTime, std::nullopt},
        {u"1+1", ColumnType::Long, std::nullopt},
        {u"\"x\"", ColumnType::Long, std::nullopt},
        {u"#2/30/2004#", ColumnType::DateTime, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(base::utf8::FromUtf16(c.expression));
        ColumnInfo column{"c", c.type, 0, false};
        const auto value = EvaluateDefault(column, c.expression);
        if (!c.expected) {
            // An assertion rather than an expectation, because the lines below read the status of
            // a failed result. Likewise, the value further down may be read only once ok() holds.
            ASSERT_FALSE(value.ok());
            EXPECT_EQ(value.status().code(), base::StatusCode::Unsupported);
            // The message has to quote the expression as stored, a leading equals sign included,
            // so that a user can find the default that stopped the insert.
            EXPECT_NE(value.status().message().find(base::utf8::FromUtf16(c.expression)), std::string::npos);
            continue;
        }
        ASSERT_TRUE(value.ok()) << value.status().message();
        EXPECT_EQ(value.value(), *c.expected);
    }
}

// Required takes no Null, AllowZeroLength = No takes no "", literal defaults fill the
// columns an insert leaves out; a default or a validation rule beyond the engine
// refuses the write.
// Each refusal leaves the file byte for byte as it was.
TEST(ColumnRules, InsertsAndUpdatesKeepThemOrAreRefused) {
    // Each rule sits on a column of its own, so a refusal can be traced to one rule. The default
    // of `made` cannot be evaluated, which is why inserts that are meant to get past it give
    // `made` a value.
    const TableSchema things = SchemaTable("things", {Column("id", ColumnType::Long, true), Column("name", ColumnType::Text),
                                   Column("note", ColumnType::Text), Column("count", ColumnType::Long),
                                   Column("label", ColumnType::Text), Column("day", ColumnType::DateTime),
                                   Column("made", ColumnType::DateTime), Column("score", ColumnType::Long)},
                                       {PrimaryKeyOn({"id"})});
    const TableSchema checked = SchemaTable("checked", {Column("id", ColumnType::Long)}, {});
    const Bytes blob = PropertyBlobOf({
        {u"name", {BoolProperty(u"Required", true)}},
        {u"note", {BoolProperty(u"AllowZeroLength", false)}},
        {u"count", {TextProperty(u"DefaultValue", u"0")}},
        {u"label", {TextProperty(u"DefaultValue", u"\"n/a\"")}},
        {u"day", {TextProperty(u"DefaultValue", u"#12/31/2004#")}},
        {u"made", {TextProperty(u"DefaultValue", u"=Date()")}},
        {u"score", {TextProperty(u"ValidationRule", u">0")}},
    });
    // This rule belongs to the table and not to one column. The insert tried below uses id 1,
    // which would satisfy [id]<10, and is still refused because the engine does not evaluate the
    // rule.
    const Bytes rows_rule = PropertyBlobOf({{u"", {TextProperty(u"ValidationRule", u"[id]<10")}}});
    RulesFile file({things, checked}, {{"things", blob}, {"checked", rows_rule}}, {});

    ASSERT_EQ(Message(file.run("INSERT INTO things (name, made) VALUES (?, ?)", {u"a", std::int64_t{1}})), "ok");
    const auto rows = file.rows("things");
    ASSERT_EQ(rows.size(), 1u);
    // `id` is numbered 1; `count`, `label` and `day` come from their defaults; `note` has none and
    // stays Null. The integer 1 given for `made` is stored as the date 1.0. `score` is Null too:
    // its validation rule does not stop an insert that leaves it out.
    EXPECT_EQ(rows[0], (std::vector<Cell>{std::int64_t{1}, u"a", Cell(), std::int64_t{0}, u"n/a", 38352.0, 1.0, Cell()}));

    struct Refusal {
        const char* sql;
        std::vector<Parameter> parameters;
        base::StatusCode code;
        const char* names;
    };
    // Leaving `name` out and setting it to Null must fail alike. The score of 5 would satisfy >0,
    // yet the update is refused as Unsupported, since the rule is not evaluated. InvalidArgument
    // marks data that breaks a rule, Unsupported a rule the engine cannot apply.
    const Refusal refusals[] = {
        {"INSERT INTO things (name, made) VALUES (?, ?)", {Parameter(), std::int64_t{1}}, base::StatusCode::InvalidArgument,
         "column name of table things is required"},
        {"INSERT INTO things (made) VALUES (?)", {std::int64_t{1}}, base::StatusCode::InvalidArgument,
         "column name of table things is required"},
        {"INSERT INTO things (name, note, made) VALUES (?, ?, ?)", {u"b", u"", std::int64_t{1}},
         base::StatusCode::InvalidArgument, "column note of table things does not allow a zero-length text"},
        {"INSERT INTO things (name) VALUES (?)", {u"b"}, base::StatusCode::Unsupported, "=Date()"},
        {"UPDATE things SET name = ? WHERE id = ?", {Parameter(), std::int64_t{1}}, base::StatusCode::InvalidArgument,
         "column name of table things is required"},
        {"UPDATE things SET note = ? WHERE id = ?", {u"", std::int64_t{1}}, base::StatusCode::InvalidArgument,
         "zero-length"},
        {"UPDATE things SET score = ? WHERE id = ?", {std::int64_t{5}, std::int64_t{1}}, base::StatusCode::Unsupported,
         "validation rule >0"},
        {"INSERT INTO checked (id) VALUES (?)", {std::int64_t{1}}, base::StatusCode::Unsupported,
         "table checked has the validation rule [id]<10"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.sql);
        // The cases share one file, and the updates need the row with id 1 from the first insert.
        // The snapshot is taken anew for each case, so a refusal that did write something is
        // reported under its own statement.
        const Bytes before = file.bytes();
        const base::Status status = file.run(r.sql, r.parameters);
        EXPECT_EQ(status.code(), r.code) << Message(status);
        EXPECT_NE(Message(status).find(r.names), std::string::npos) << Message(status);
        EXPECT_TRUE(file.bytes() == before);
    }
    ExpectClean(file.db());
}

// A default Access stored ("0" on both number columns of this file) is applied: the
// insert that leaves them out stores 0, not Null.
TEST(ColumnRules, AnAccessFilesDefaultsAreApplied) {
    const auto dir = testing::FixtureDir();
    if (!dir) GTEST_SKIP() << "no Jet 4 sample files";
    // The sample is opened read-only and copied into memory, so the insert below changes the copy
    // and the file on disk stays as it is for other tests.
    auto file = OpenDiskFile((*dir / "delColTestV2000.mdb").string(), OpenMode::ReadOnly);
    ASSERT_TRUE(file.ok());
    // The buffer gets the size of the whole file before the read, because read fills the buffer it
    // is given.
    Bytes bytes(file.value()->size().value());
    ASSERT_TRUE(file.value()->read(0, bytes).ok());
    auto db = Database::Open(std::make_unique<MemFile>(std::move(bytes)), u"");
    ASSERT_TRUE(db.ok()) << db.status().message();
    const std::vector<Parameter> values{u"new"};
    ASSERT_EQ(Message(ExecuteStatement(*db.value(), "INSERT INTO Table1 (data) VALUES (?)", values).status()), "ok");
    const std::vector<Parameter> wanted{u"new"};
    auto row = ExecuteStatement(*db.value(), "SELECT id, id2 FROM Table1 WHERE data = ?", wanted);
    ASSERT_TRUE(row.ok());
    // The new row is found by its text, which relies on no other row of the sample holding "new"
    // in `data`.
    ASSERT_EQ(row->rows.size(), 1u);
    EXPECT_EQ(row->rows[0], (std::vector<Cell>{std::int64_t{0}, std::int64_t{0}}));
}

// Keys: a GUID AutoNumber key gets a fresh random value for every row; Null in a key
// column of the primary key, and a key longer than Jet indexes whole, are refused.
TEST(KeyRules, GuidKeysAreFreshAndNullOrOverlongKeysAreRefused) {
    const TableSchema guided = SchemaTable("guided", {Column("g", ColumnType::Guid, true), Column("v", ColumnType::Long)}, {PrimaryKeyOn({"g"})});
    // `k` alone is the primary key, and `wide` covers `a` and `b` together. A Null key and an
    // overlong key can thus be provoked separately, each through a different index.
    const TableSchema keyed = SchemaTable("keyed", {Column("k", ColumnType::Long), Column("a", ColumnType::Text), Column("b", ColumnType::Text)}, {PrimaryKeyOn({"k"}), IndexOn("wide", {"a", "b"})});
    RulesFile file({guided, keyed}, {}, {});

    // The two inserts differ only in `v`. The key column is left out of both, so the values
    // compared below come from the engine.
    for (std::int64_t v : {1, 2}) ASSERT_EQ(Message(file.run("INSERT INTO guided (v) VALUES (?)", {v})), "ok");
    const auto rows = file.rows("guided");
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        // get_if gives a null pointer when the cell holds another type, Null included. The
        // assertion stops the test before the size is read through it.
        const auto* guid = std::get_if<Bytes>(&row[0]);
        ASSERT_NE(guid, nullptr);
        EXPECT_EQ(guid->size(), 16u);
    }
    // Both keys have the right size by now; this shows that the second row did not simply get the
    // first one's value again.
    EXPECT_NE(rows[0][0], rows[1][0]);

    // 255 characters is the longest text an Access Text column takes, so the columns accept it.
    // Only `wide`, which has to join both into one key of 510 characters, cannot hold it.
    const std::u16string long_text(255, u'x');
    struct Refusal {
        std::vector<Parameter> parameters;  // k, a, b
        base::StatusCode code;
        const char* names;
    };
    // The second case has a valid `k`, so the primary key does not object, and the refusal must
    // name the other index. A Null key is the caller's mistake, an overlong one a limit of the
    // engine, hence the two codes.
    const Refusal refusals[] = {
        {{Parameter(), u"a", u"b"}, base::StatusCode::InvalidArgument, "column k is in the primary key PrimaryKey"},
        {{std::int64_t{1}, long_text, long_text}, base::StatusCode::Unsupported, "index wide"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.names);
        const Bytes before = file.bytes();
        const base::Status status = file.run("INSERT INTO keyed (k, a, b) VALUES (?, ?, ?)", r.parameters);
        EXPECT_EQ(status.code(), r.code) << Message(status);
        EXPECT_NE(Message(status).find(r.names), std::string::npos) << Message(status);
        // The overlong key belongs to the second index, so this also shows that neither the row
        // nor its primary key entry stays behind after the refusal.
        EXPECT_TRUE(file.bytes() == before);
    }
    ExpectClean(file.db());
}

// Relationships between owners (parent) and pets (child, by pets.owner = owners.id),
// under each way Access can declare one: what each write does to both tables.
TEST(Relationships, EveryWriteKeepsThemCascadesOrIsRefused) {
    namespace rel = layout::relationship;
    // `id` is an ordinary number here, not an AutoNumber, so the cases can choose parent keys and
    // change them.
    const TableSchema owners = SchemaTable("owners", {Column("id", ColumnType::Long), Column("name", ColumnType::Text)}, {PrimaryKeyOn({"id"})});
    // `pid` is numbered by the engine. The two seeded pets get 1 and 2, which is why a pet added
    // by a case is expected as 3.
    const TableSchema pets = SchemaTable("pets", {Column("pid", ColumnType::Long, true), Column("owner", ColumnType::Long),
                                 Column("name", ColumnType::Text)}, {PrimaryKeyOn({"pid"})});
    using Rows = std::vector<std::vector<Cell>>;
    const auto owner = [](std::int64_t id, const char16_t* name) { return std::vector<Cell>{id, std::u16string(name)}; };
    // The owner is passed as a Cell rather than a number, so that a pet without an owner can be
    // written as Cell().
    const auto pet = [](std::int64_t pid, Cell owner_id, const char16_t* name) {
        return std::vector<Cell>{pid, std::move(owner_id), std::u16string(name)};
    };
    // These must match the rows that the loop below inserts. Both pets belong to owner 1; owner 2
    // has none, and so serves as the parent that may be deleted.
    const Rows owners_before = {owner(1, u"ann"), owner(2, u"bob")};
    const Rows pets_before = {pet(1, std::int64_t{1}, u"rex"), pet(2, std::int64_t{1}, u"tom")};

    // The two row lists are compared only when `code` is Ok, and `names` only when it is not.
    // Refused cases leave the lists empty because the file is compared byte for byte instead.
    struct Case {
        const char* what;
        std::uint32_t flags;
        const char* sql;
        std::vector<Parameter> parameters;
        base::StatusCode code;  // Ok: done
        Rows owners_after;      // when done
        Rows pets_after;
        const char* names = "";  // when refused: what the message names
    };
    // With flags 0 the relationship is enforced and cascades nothing. Changing key 1 to 5 under
    // cascading updates moves both pets to owner 5. Changing it to 2 collides with bob, so it
    // fails on the unique index, and the pets must not have moved either. Without enforcement ann
    // goes, and her pets keep owner 1 although no such row is left.
    const std::vector<Case> cases = {
        {"child without parent", 0, "INSERT INTO pets (owner, name) VALUES (?, ?)", {std::int64_t{9}, u"kit"},
         base::StatusCode::InvalidArgument, {}, {}, "relationship ownerspets"},
        {"child moved to a missing parent", 0, "UPDATE pets SET owner = ? WHERE name = ?", {std::int64_t{9}, u"rex"},
         base::StatusCode::InvalidArgument, {}, {}, "relationship ownerspets"},
        {"child without a key", 0, "INSERT INTO pets (name) VALUES (?)", {u"kit"}, base::StatusCode::Ok, owners_before,
         {pet(1, std::int64_t{1}, u"rex"), pet(2, std::int64_t{1}, u"tom"), pet(3, Cell(), u"kit")}},
        {"child of a parent", 0, "INSERT INTO pets (owner, name) VALUES (?, ?)", {std::int64_t{2}, u"kit"},
         base::StatusCode::Ok, owners_before,
         {pet(1, std::int64_t{1}, u"rex"), pet(2, std::int64_t{1}, u"tom"), pet(3, std::int64_t{2}, u"kit")}},
        {"delete of a referenced parent", 0, "DELETE FROM owners WHERE id = ?", {std::int64_t{1}},
         base::StatusCode::InvalidArgument, {}, {}, "relationship ownerspets"},
        {"delete of an unreferenced parent", 0, "DELETE FROM owners WHERE id = ?", {std::int64_t{2}}, base::StatusCode::Ok,
         {owner(1, u"ann")}, pets_before},
        {"key change of a referenced parent", 0, "UPDATE owners SET id = ? WHERE id = ?", {std::int64_t{5}, std::int64_t{1}},
         base::StatusCode::InvalidArgument, {}, {}, "relationship ownerspets"},
        {"cascaded delete", rel::kFlagCascadeDeletes, "DELETE FROM owners WHERE id = ?", {std::int64_t{1}},
         base::StatusCode::Ok, {owner(2, u"bob")}, {}},
        {"cascaded key change", rel::kFlagCascadeUpdates, "UPDATE owners SET id = ? WHERE id = ?",
         {std::int64_t{5}, std::int64_t{1}}, base::StatusCode::Ok, {owner(5, u"ann"), owner(2, u"bob")},
         {pet(1, std::int64_t{5}, u"rex"), pet(2, std::int64_t{5}, u"tom")}},
        {"cascaded key change onto a taken key", rel::kFlagCascadeUpdates, "UPDATE owners SET id = ? WHERE id = ?",
         {std::int64_t{2}, std::int64_t{1}}, base::StatusCode::InvalidArgument, {}, {}, "unique index"},
        {"delete setting children to Null", rel::kFlagCascadeToNull, "DELETE FROM owners WHERE id = ?", {std::int64_t{1}},
         base::StatusCode::Unsupported, {}, {}, "relationship ownerspets"},
        {"not enforced", rel::kFlagNotEnforced, "DELETE FROM owners WHERE id = ?", {std::int64_t{1}}, base::StatusCode::Ok,
         {owner(2, u"bob")}, pets_before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new file for each case, because the flags are stored in the relationship when the file
        // is built and the completed cases change the rows.
        RulesFile file({owners, pets}, {},
                       {{u"ownerspets", static_cast<std::int64_t>(c.flags), u"pets", {u"owner"}, u"owners", {u"id"}}});
        // Owners go in before pets: where the relationship is enforced, a pet naming owner 1 is
        // refused until that owner exists.
        ASSERT_EQ(Message(file.run("INSERT INTO owners (id, name) VALUES (?, ?)", {std::int64_t{1}, u"ann"})), "ok");
        ASSERT_EQ(Message(file.run("INSERT INTO owners (id, name) VALUES (?, ?)", {std::int64_t{2}, u"bob"})), "ok");
        for (const char16_t* name : {u"rex", u"tom"}) {
            ASSERT_EQ(Message(file.run("INSERT INTO pets (owner, name) VALUES (?, ?)", {std::int64_t{1}, name})), "ok");
        }
        // Taken after the seeding, so the comparison covers the statement under test and nothing
        // before it.
        const Bytes before = file.bytes();
        const base::Status status = file.run(c.sql, c.parameters);
        // The code decides which of the two comparisons below applies, so a mismatch ends the test
        // here.
        ASSERT_EQ(status.code(), c.code) << Message(status);
        if (c.code == base::StatusCode::Ok) {
            EXPECT_EQ(file.rows("owners"), c.owners_after);
            EXPECT_EQ(file.rows("pets"), c.pets_after);
        } else {
            EXPECT_NE(Message(status).find(c.names), std::string::npos) << Message(status);
            EXPECT_TRUE(file.bytes() == before);
        }
        // Runs after refusals as well as completed writes. The row comparisons would not notice
        // damage elsewhere in the file, such as an index that no longer agrees with its table
        // after a cascade.
        ExpectClean(file.db());
    }
}

}  // namespace
}  // namespace jet
