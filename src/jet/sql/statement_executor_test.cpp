/*
 * Runs statements through ExecuteStatement against an in-memory database built from the card
 * schema. The fixture's helpers insert types and read them back, and most tests compare the whole
 * table content after a statement. Counters of begun and abandoned statements show what the
 * results alone cannot: that bad input is refused before a write starts, and that a failed write
 * is given up exactly once. Injected failures stand for errors of the engine.
 */
#include "jet/sql/statement_executor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_schema.h"
#include "jet/testing/mem_database.h"

namespace jet {
namespace {

using testing::MemDatabase;

// Each test gets a fresh fixture, so the tables start empty and the first row inserted has ID 1.
class StatementExecutorTest : public ::testing::Test {
protected:
    StatementExecutorTest() { database_.addTables(cards::CardSchema()); }

    // The vector lives until the call returns, which the span passed on needs.
    base::Result<QueryResult> run(std::string_view statement, std::vector<Parameter> parameters = {}) {
        return ExecuteStatement(database_, statement, parameters);
    }

    // A failed insert is fatal only to this helper; the calling test goes on and is still marked
    // as failed.
    void addType(std::u16string type) {
        ASSERT_TRUE(run("INSERT INTO mb_types (mb_type) VALUES (?)", {std::move(type)}).ok());
    }

    // The mb_type texts of the rows a query returns.
    std::vector<std::u16string> types(std::string_view statement, std::vector<Parameter> parameters = {}) {
        const auto result = run(statement, std::move(parameters));
        EXPECT_TRUE(result.ok()) << result.status().message();
        std::vector<std::u16string> out;
        if (!result.ok()) return out;
        for (const auto& row : result->rows) {
            const auto* text = std::get_if<std::u16string>(&row[1]);
            // A visible marker keeps a null apart from an empty text, which would otherwise look
            // the same in the comparison.
            out.push_back(text ? *text : u"<null>");
        }
        return out;
    }

    std::vector<std::u16string> allTypes() { return types("SELECT * FROM mb_types"); }

    MemDatabase database_;
};

using Texts = std::vector<std::u16string>;
using Names = std::vector<std::string>;

TEST_F(StatementExecutorTest, SelectGivesEveryColumnAndRowInStoreOrder) {
    // The two inserts name different columns, so the second row leaves mb_text without a value.
    // Neither names ID, which the database numbers.
    ASSERT_TRUE(run("INSERT INTO mb_data (mb_account, mb_text) VALUES (?, ?)", {std::u16string(u"甲"), std::u16string(u"grid")}).ok());
    ASSERT_TRUE(run("INSERT INTO mb_data (mb_account) VALUES (?)", {std::u16string(u"乙")}).ok());
    // The table is written in capitals on purpose: names are matched without regard to case.
    const auto result = run("SELECT * FROM MB_DATA");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->columns, (Names{"ID", "mb_type", "mb_account", "mb_sn", "mb_xandy", "mb_text", "mb_letter"}));
    ASSERT_EQ(result->rows.size(), 2u);
    EXPECT_EQ(result->rows[0][0], Cell{std::int64_t{1}});
    EXPECT_EQ(result->rows[0][2], Cell{std::u16string(u"甲")});
    EXPECT_EQ(result->rows[0][5], Cell{std::u16string(u"grid")});
    EXPECT_EQ(result->rows[0][1], Cell{});  // a column not given is null
    EXPECT_EQ(result->rows[1][0], Cell{std::int64_t{2}});
    // The engine holds the text as UTF-16.
    EXPECT_EQ(database_.table("mb_data").value()->columns().size(), 7u);
    // Looks past the query into the stored row: the second row's third column is mb_account, and
    // it must hold the very UTF-16 text that was bound.
    EXPECT_EQ(static_cast<testing::MemTable*>(database_.table("mb_data").value())->rows()[1][2], Value{std::u16string(u"乙")});
}

// Text reaches the table and comes back as it was given, whatever its script.
TEST_F(StatementExecutorTest, TextOfAnyScriptIsStoredAndReadBackUnchanged) {
    // The samples mix accented Latin, Hangul, Chinese and an emoji, which takes two UTF-16 units
    // and would show a text split or cut between them.
    const std::u16string texts[] = {u"Müller Straße 5 €", u"ääkkösiä", u"한국어 \U0001F600", u"中文"};
    for (const auto& text : texts) addType(text);
    EXPECT_EQ(allTypes(), (Texts{std::begin(texts), std::end(texts)}));
    // Equality ignores case beyond ASCII too, so the capitals find the lower-case text, and the
    // result is the stored spelling rather than the one asked for.
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE mb_type = ?", {std::u16string(u"ÄÄKKÖSIÄ")}), Texts{u"ääkkösiä"});
}

TEST_F(StatementExecutorTest, AColumnListGivesThoseColumnsInItsOrder) {
    ASSERT_TRUE(run("INSERT INTO mb_data (mb_type, mb_account, mb_text) VALUES (?, ?, ?)",
                    {std::u16string(u"网游"), std::u16string(u"甲"), std::u16string(u"grid")}).ok());
    ASSERT_TRUE(run("INSERT INTO mb_data (mb_account) VALUES (?)", {std::u16string(u"乙")}).ok());
    const Cell one{std::int64_t{1}}, two{std::int64_t{2}}, jia{std::u16string(u"甲")}, yi{std::u16string(u"乙")};
    // The cases change the order of columns, their case and the kind of condition. Two of them
    // filter on a column the list does not contain or returns in another role, so the test must
    // see more than the selected cells. The last finds no row and still has to give its heading.
    const struct {
        const char* statement;
        std::vector<Parameter> parameters;
        Names columns;  // as the table names them
        std::vector<std::vector<Cell>> rows;
    } cases[] = {
        {"SELECT ID, mb_type, mb_account FROM mb_data", {}, {"ID", "mb_type", "mb_account"},
         {{one, Cell{std::u16string(u"网游")}, jia}, {two, Cell{}, yi}}},
        {"SELECT MB_ACCOUNT, id FROM mb_data", {}, {"mb_account", "ID"}, {{jia, one}, {yi, two}}},
        {"SELECT ID FROM mb_data WHERE mb_account = ?", {std::u16string(u"乙")}, {"ID"}, {{two}}},
        {"SELECT mb_account, mb_text FROM mb_data WHERE mb_account LIKE ?", {std::u16string(u"%甲")},
         {"mb_account", "mb_text"}, {{jia, Cell{std::u16string(u"grid")}}}},
        {"SELECT mb_text FROM mb_data WHERE ID = ?", {std::int64_t{3}}, {"mb_text"}, {}},
    };
    for (const auto& c : cases) {
        const auto result = run(c.statement, c.parameters);
        ASSERT_TRUE(result.ok()) << c.statement << ": " << result.status().message();
        EXPECT_EQ(result->columns, c.columns) << c.statement;
        EXPECT_EQ(result->rows, c.rows) << c.statement;
    }
}

TEST_F(StatementExecutorTest, ConditionsCompareAsTheEngineDoes) {
    // Seven texts get the IDs 1 to 7 in this order, and the null row added next gets 8. The set
    // holds case variants, full-width letters, a quote and an empty text.
    for (const char16_t* type : {u"ABC", u"abc", u"xAbCx", u"中文", u"O'Brien", u"", u"ＡＢＣ"}) addType(type);
    ASSERT_TRUE(run("INSERT INTO mb_types (mb_type) VALUES (?)", {Parameter{}}).ok());  // null
    // Equality ignores both case and width, so one lower-case word finds three rows.
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE mb_type = ?", {std::u16string(u"abc")}), (Texts{u"ABC", u"abc", u"ＡＢＣ"}));
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE mb_type = ?", {std::u16string(u"o'brien")}), Texts{u"O'Brien"});
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE mb_type = ?", {std::u16string(u"中文")}), Texts{u"中文"});
    // An empty text equals only the empty text; the null row stays out.
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE mb_type = ?", {std::u16string(u"")}), Texts{u""});
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE mb_type = ?", {Parameter{}}), Texts{});  // null matches nothing
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE mb_type LIKE ?", {std::u16string(u"%bC%")}),
              (Texts{u"ABC", u"abc", u"xAbCx", u"ＡＢＣ"}));
    // The underscore needs one character, so the empty text drops out and six rows remain.
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE mb_type LIKE ?", {std::u16string(u"%_%")}),
              (Texts{u"ABC", u"abc", u"xAbCx", u"中文", u"O'Brien", u"ＡＢＣ"}));
    // Percent signs alone also match the empty text, which makes seven; the null row is missing
    // even here.
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE mb_type LIKE ?", {std::u16string(u"%%%")}).size(), 7u);
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE ID = ?", {std::int64_t{4}}), Texts{u"中文"});
    // Far outside what a Long can hold, yet no error: the number is only compared, so it finds
    // nothing.
    EXPECT_EQ(types("SELECT * FROM mb_types WHERE ID = ?", {std::int64_t{1} << 40}), Texts{});
}

// Follows three rows a, b, A through two updates and a delete, with conditions in another case
// than the stored text.
TEST_F(StatementExecutorTest, UpdateChangesEveryMatchingRowOnce) {
    for (const char16_t* type : {u"a", u"b", u"A"}) addType(type);
    // The new value matches the condition again; rows are collected before they change.
    ASSERT_TRUE(run("UPDATE mb_types SET mb_type = ? WHERE mb_type = ?", {std::u16string(u"a"), std::u16string(u"a")}).ok());
    // The capital A finds the two lower-case rows, so the table reads c, b, c afterwards.
    ASSERT_TRUE(run("UPDATE mb_types SET mb_type = ? WHERE mb_type = ?", {std::u16string(u"c"), std::u16string(u"A")}).ok());
    EXPECT_EQ(allTypes(), (Texts{u"c", u"b", u"c"}));
    ASSERT_TRUE(run("DELETE FROM mb_types WHERE mb_type = ?", {std::u16string(u"C")}).ok());
    EXPECT_EQ(allTypes(), Texts{u"b"});
}

// Finding no row is not an error for DELETE or UPDATE, and the row that is there keeps its text.
TEST_F(StatementExecutorTest, AWriteThatMatchesNothingSucceeds) {
    addType(u"a");
    EXPECT_TRUE(run("DELETE FROM mb_types WHERE ID = ?", {std::int64_t{99}}).ok());
    EXPECT_TRUE(run("UPDATE mb_types SET mb_type = ? WHERE mb_type = ?", {std::u16string(u"x"), std::u16string(u"zz")}).ok());
    EXPECT_EQ(allTypes(), Texts{u"a"});
}

TEST_F(StatementExecutorTest, TextLengthCountsCharactersAndIsCheckedBeforeWriting) {
    std::u16string chinese;
    // 255 of these characters take 765 bytes in UTF-8, so a limit counted in bytes would refuse a
    // text that fits. The same count of plain letters is stored next to it.
    for (int i = 0; i < 255; ++i) chinese += u"卡";
    addType(chinese);
    addType(std::u16string(255, u'x'));
    // Taken after the two valid inserts, so that only the refused statements below could raise the
    // count.
    const int begun = database_.statementsBegun();
    // One character more than allowed, in both scripts, tried as an INSERT and as an UPDATE of an
    // existing row.
    for (const std::u16string& too_long : {chinese + u"卡", std::u16string(256, u'x')}) {
        const auto result = run("INSERT INTO mb_types (mb_type) VALUES (?)", {too_long});
        EXPECT_EQ(result.status().code(), base::StatusCode::InvalidArgument);
        EXPECT_FALSE(run("UPDATE mb_types SET mb_type = ? WHERE ID = ?", {too_long, std::int64_t{1}}).ok());
    }
    // An unchanged count proves that the length was checked before any engine statement was begun,
    // not undone afterwards.
    EXPECT_EQ(database_.statementsBegun(), begun);
    EXPECT_EQ(allTypes(), (Texts{chinese, std::u16string(255, u'x')}));
    // Memo has no such limit.
    EXPECT_TRUE(run("INSERT INTO mb_data (mb_text) VALUES (?)", {std::u16string(100000, u'g')}).ok());
}

// Rows 1 and 3 hold a, so the update and the deletes by condition touch two rows. Failing the
// second write leaves the first one already done, which is the case where a partial change could
// survive.
TEST_F(StatementExecutorTest, AFailureAnywhereLeavesNothingChanged) {
    for (const char16_t* type : {u"a", u"b", u"a"}) addType(type);
    const struct {
        const char* name;
        std::function<void(MemDatabase&)> inject;
        const char* statement;
        std::vector<Parameter> parameters;
    } cases[] = {
        {"second update", [](MemDatabase& d) { d.failWrite(2); }, "UPDATE mb_types SET mb_type = ? WHERE mb_type = ?",
         {std::u16string(u"z"), std::u16string(u"a")}},
        {"second delete", [](MemDatabase& d) { d.failWrite(2); }, "DELETE FROM mb_types WHERE mb_type = ?",
         {std::u16string(u"a")}},
        {"insert", [](MemDatabase& d) { d.failWrite(1); }, "INSERT INTO mb_types (mb_type) VALUES (?)", {std::u16string(u"c")}},
        {"commit", [](MemDatabase& d) { d.failNextCommit(); }, "DELETE FROM mb_types WHERE mb_type = ?",
         {std::u16string(u"a")}},
    };
    // The failure is injected just before the statement, after the rows are in place. The
    // abandoned count is read anew each round because it grows by one per case, the failed commit
    // included.
    for (const auto& c : cases) {
        const int abandoned = database_.statementsAbandoned();
        c.inject(database_);
        EXPECT_FALSE(run(c.statement, c.parameters).ok()) << c.name;
        EXPECT_EQ(database_.statementsAbandoned(), abandoned + 1) << c.name;
        EXPECT_EQ(allTypes(), (Texts{u"a", u"b", u"a"})) << c.name;
    }
    // The database still takes statements afterwards.
    addType(u"c");
    EXPECT_EQ(allTypes(), (Texts{u"a", u"b", u"a", u"c"}));
}

// Each case breaks one rule: the number of parameters, an unknown table or column, LIKE on
// something other than text, a value of the wrong kind, or a write to the numbered column. The
// last is refused by the parser already.
TEST_F(StatementExecutorTest, RefusesWhatDoesNotFitTheTable) {
    addType(u"a");
    const struct {
        const char* statement;
        std::vector<Parameter> parameters;
    } cases[] = {
        {"SELECT * FROM mb_types WHERE mb_type = ?", {}},                                   // too few parameters
        {"SELECT * FROM mb_types", {std::u16string(u"a")}},                                      // too many
        {"SELECT * FROM nothing", {}},
        {"SELECT * FROM mb_types WHERE nothing = ?", {std::u16string(u"a")}},
        {"SELECT nothing FROM mb_types", {}},
        {"SELECT ID, nothing FROM mb_types WHERE mb_type = ?", {std::u16string(u"a")}},
        {"SELECT mb_type FROM mb_types", {std::u16string(u"a")}},                                // a list binds nothing
        {"SELECT * FROM mb_types WHERE ID LIKE ?", {std::u16string(u"1")}},                      // LIKE needs text
        {"SELECT * FROM mb_types WHERE mb_type LIKE ?", {std::int64_t{1}}},
        {"SELECT * FROM mb_types WHERE ID = ?", {std::u16string(u"1")}},                         // no silent conversion
        {"INSERT INTO mb_types (ID, mb_type) VALUES (?, ?)", {std::int64_t{7}, std::u16string(u"b")}},  // AutoNumber
        {"INSERT INTO mb_types (mb_type) VALUES (?)", {std::int64_t{7}}},
        {"UPDATE mb_types SET ID = ? WHERE mb_type = ?", {std::int64_t{7}, std::u16string(u"a")}},
        {"UPDATE mb_types SET nothing = ? WHERE mb_type = ?", {std::u16string(u"x"), std::u16string(u"a")}},
        {"DELETE FROM mb_types WHERE mb_type = 'a'", {}},
    };
    const int begun = database_.statementsBegun();
    for (const auto& c : cases) EXPECT_FALSE(run(c.statement, c.parameters).ok()) << c.statement;
    // None of the refusals may begin an engine statement, including the INSERT and UPDATE cases
    // whose fault lies in a single value or column.
    EXPECT_EQ(database_.statementsBegun(), begun);
    EXPECT_EQ(allTypes(), Texts{u"a"});
}

}  // namespace
}  // namespace jet
