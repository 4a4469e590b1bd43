/*
 * Checks the parser from both sides with tables of statement texts. Accepted texts are compared
 * with the whole Statement they should give, and refused ones must report InvalidArgument rather
 * than merely fail. A separate test fixes how many parameters a parsed statement asks for. No
 * database is involved, so table and column names here need not exist anywhere.
 */
#include "jet/sql/sql_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace jet {
namespace {

// Covers the four forms with variations in keyword case, blanks and brackets. Brackets must vanish
// from the parsed name, and reserved words such as select must work inside them.
TEST(SqlParser, AcceptsTheSubset) {
    using enum StatementKind;
    // Shared by the cases with the same WHERE, whether the column is bracketed or not: both
    // spellings must give an equal condition.
    const Condition account{"mb_account", Comparison::Equal};
    // Each expected Statement lists kind, table, columns and condition in that order; a last {}
    // means no condition, and empty columns in a SELECT mean *.
    const struct {
        std::string text;
        Statement expected;
    } cases[] = {
        {"SELECT * FROM mb_data", {Select, "mb_data", {}, {}}},
        {"select * from [mb_data]", {Select, "mb_data", {}, {}}},
        {"  SELECT\t*\r\nFROM  mb_data  ", {Select, "mb_data", {}, {}}},
        {"SELECT * FROM mb_data WHERE mb_account = ?", {Select, "mb_data", {}, account}},
        {"SELECT * FROM mb_data WHERE [mb_account]=?", {Select, "mb_data", {}, account}},
        {"SELECT * FROM mb_data WHERE mb_type LIKE ?", {Select, "mb_data", {}, Condition{"mb_type", Comparison::Like}}},
        {"Select * From mb_data Where mb_type like ?", {Select, "mb_data", {}, Condition{"mb_type", Comparison::Like}}},
        {"SELECT * FROM [my table]", {Select, "my table", {}, {}}},
        {"SELECT * FROM [select]", {Select, "select", {}, {}}},
        // A column list keeps its order and the names as written.
        {"SELECT ID, mb_type, [mb_account] FROM mb_data", {Select, "mb_data", {"ID", "mb_type", "mb_account"}, {}}},
        {"select Mb_Text FROM mb_data WHERE mb_account = ?", {Select, "mb_data", {"Mb_Text"}, account}},
        {"SELECT [my column],[from] FROM t", {Select, "t", {"my column", "from"}, {}}},
        {"INSERT INTO mb_types (mb_type) VALUES (?)", {Insert, "mb_types", {"mb_type"}, {}}},
        {"INSERT INTO mb_data (mb_type,[mb_account], mb_sn) VALUES (?,?, ?)",
         {Insert, "mb_data", {"mb_type", "mb_account", "mb_sn"}, {}}},
        {"UPDATE mb_data SET mb_type = ?, mb_account = ? WHERE mb_account = ?",
         {Update, "mb_data", {"mb_type", "mb_account"}, account}},
        {"DELETE FROM mb_data WHERE ID = ?", {Delete, "mb_data", {}, Condition{"ID", Comparison::Equal}}},
    };
    // The first text refused ends the test, because value() has nothing to compare then; a wrong
    // Statement is reported and the loop goes on.
    for (const auto& c : cases) {
        const auto parsed = ParseStatement(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.status().message();
        EXPECT_EQ(parsed.value(), c.expected) << c.text;
    }
}

// An UPDATE with two columns and a condition takes 2 + 1 = 3 parameters, while the columns of a
// SELECT add none, so only its condition counts.
TEST(SqlParser, NumbersParametersValuesFirst) {
    const auto parsed = ParseStatement("UPDATE t SET a = ?, b = ? WHERE c = ?");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->parameterCount(), 3u);
    EXPECT_EQ(ParseStatement("SELECT * FROM t")->parameterCount(), 0u);
    EXPECT_EQ(ParseStatement("SELECT a, b FROM t WHERE c = ?")->parameterCount(), 1u);  // the list binds nothing
}

// Near misses of the four forms, each a small step away from an accepted text. They fail at
// different points: SELECT * FROM [a]b] reads the name a and then has the word b left over, SELECT
// * FROM t; stops on a character no token starts with, and UPDATE t SET a = b finds a word where
// the mark belongs.
TEST(SqlParser, RefusesEverythingElse) {
    const char* const cases[] = {
        "",
        "   ",
        "SELECT",
        "SELECT * FROM",
        "SELECT FROM t",
        "SELECT a, FROM t",
        "SELECT a,, b FROM t",
        "SELECT a b FROM t",
        "SELECT *, a FROM t",
        "SELECT a, * FROM t",
        "SELECT a, A FROM t",                            // a column twice
        "SELECT ? FROM t",
        "SELECT from FROM t",
        "SELECT a.b FROM t",
        "SELECT count(*) FROM t",
        "SELECT * FROM t WHERE a = 'x'",                 // literals are never accepted
        "SELECT * FROM t WHERE a = 1",
        "SELECT * FROM t WHERE a = ? OR 1 = 1",
        "SELECT * FROM t WHERE a = ? AND b = ?",
        "SELECT * FROM t WHERE a <> ?",
        "SELECT * FROM t WHERE a LIKE '%x%'",
        "SELECT * FROM t;",
        "SELECT * FROM t; DELETE FROM t WHERE a = ?",
        "SELECT * FROM t -- comment",
        "SELECT * FROM t ORDER BY a",
        "SELECT * FROM a, b",
        "SELECT * FROM t.x",
        "SELECT * FROM from",                            // keywords need brackets as names
        "SELECT * FROM [t",
        "SELECT * FROM []",
        "SELECT * FROM [a]b]",
        "SELECT * FROM [a.b]",
        "SELECT * FROM [表]",                            // names are ASCII
        "SELECT * FROM t WHERE",
        "SELECT * FROM t WHERE a = ??",
        "INSERT INTO t VALUES (?)",
        "INSERT INTO t () VALUES ()",
        "INSERT INTO t (a, b) VALUES (?)",               // counts must agree
        "INSERT INTO t (a) VALUES (?, ?)",
        "INSERT INTO t (a, A) VALUES (?, ?)",            // a column twice
        "INSERT INTO t (a) VALUES (?",
        "INSERT INTO t (a,) VALUES (?,)",
        "INSERT INTO t (a) SELECT * FROM u",
        "UPDATE t SET a = ?",                            // every update names its rows
        "UPDATE t SET a = ? WHERE b LIKE ?",
        "UPDATE t SET a = b WHERE c = ?",
        "UPDATE t SET a = ?, a = ? WHERE c = ?",
        "DELETE FROM t",
        "DELETE * FROM t WHERE a = ?",
        "DELETE FROM t WHERE a LIKE ?",
        "DROP TABLE t",
        "CREATE TABLE t (a TEXT)",
        "SELECT * FROM t\x01",
        "SELECT * FROM t WHERE a = \xA3\xBF",
    };
    // Every text is tried even after one is wrongly accepted, so a single run shows all of them.
    for (const char* text : cases) {
        const auto parsed = ParseStatement(text);
        EXPECT_FALSE(parsed.ok()) << text;
        // The code is looked at only for a refused text; an accepted one has already been reported
        // by the line above.
        if (!parsed.ok()) {
            EXPECT_EQ(parsed.status().code(), base::StatusCode::InvalidArgument) << text;
        }
    }
}

}  // namespace
}  // namespace jet
