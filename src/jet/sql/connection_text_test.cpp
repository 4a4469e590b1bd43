/*
 * Checks both connection text dialects in the same way: texts that must parse into exact pairs,
 * malformed texts that must be refused, and values that must survive being written and read again.
 * A change to a parser or a writer should keep the round trips passing, since they tie the two
 * together.
 */
#include "jet/sql/connection_text.h"

#include <gtest/gtest.h>

namespace jet {
namespace {

using Keywords = ConnectionKeywords;

// Pairs are compared in order and with their original spelling. The case " dbq = a ;;pwd=" shows
// that keywords are trimmed while unbraced values keep their blanks, and that an empty pair is
// skipped but an empty value is kept.
TEST(ConnectionText, ReadsKeywordsAndValues) {
    const struct {
        std::string text;
        Keywords expected;
    } cases[] = {
        {"", {}},
        {"DBQ=a.mdb", {{"DBQ", "a.mdb"}}},
        {"DBQ=C:\\x\\a.mdb;Driver={Microsoft Access Driver (*.mdb)};PWD=p w;",
         {{"DBQ", "C:\\x\\a.mdb"}, {"Driver", "Microsoft Access Driver (*.mdb)"}, {"PWD", "p w"}}},
        {" dbq = a ;;pwd=", {{"dbq", " a "}, {"pwd", ""}}},
        {"PWD={a;b}}c};X=1", {{"PWD", "a;b}c"}, {"X", "1"}}},
        {"PWD={} ;", {{"PWD", ""}}},
        {"PWD=a=b", {{"PWD", "a=b"}}},
        {"DBQ=D:\\卡\\表.mdb;", {{"DBQ", "D:\\卡\\表.mdb"}}},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseConnectionText(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.value(), c.expected) << c.text;
    }
}

TEST(ConnectionText, RefusesMalformedTexts) {
    for (const char* text : {"DBQ", "DBQ=a;PWD", "=a", " =a", "PWD={abc", "PWD={a}}", "PWD={a}b;", "a;b=c"}) {
        EXPECT_FALSE(ParseConnectionText(text).ok()) << text;
    }
}

// The two keywords differ in letter case and still count as the same one. An absent keyword gives
// none, not an empty string.
TEST(ConnectionText, FirstOccurrenceOfAKeywordCounts) {
    const auto parsed = ParseConnectionText("pwd=one;PWD=two;");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(FindKeyword(parsed.value(), "PWD"), "one");
    EXPECT_EQ(FindKeyword(parsed.value(), "DBQ"), std::nullopt);
}

// The PWD pair after the value is the real guard: if "a;PWD=x" were written without braces, the
// lookup would find "x" first instead of "after".
TEST(ConnectionText, AnyValueReadsBackUnchanged) {
    for (const char* value : {"", "plain", "a;PWD=x", "{a}", "a}", "}}", " lead", "x{y", "C:\\a;b\\卡.mdb"}) {
        const std::string text = "DBQ=" + ConnectionValue(value) + ";PWD=after;";
        const auto parsed = ParseConnectionText(text);
        ASSERT_TRUE(parsed.ok()) << text;
        EXPECT_EQ(FindKeyword(parsed.value(), "DBQ"), value) << text;
        EXPECT_EQ(FindKeyword(parsed.value(), "PWD"), "after") << text;
    }
    EXPECT_EQ(ConnectionValue("rdx7364"), "rdx7364");  // ordinary values stay as they are
}

// Keywords keep their inner blanks and colons, so "Jet OLEDB:Database Password" is a single
// keyword. Unquoted values lose their outer blanks: " a b.mdb " becomes "a b.mdb".
TEST(OleDbConnectionText, ReadsTheCompactionTexts) {
    const struct {
        std::string text;
        Keywords expected;
    } cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\x\\a.mdb;Jet OLEDB:Database Password=rdx7364",
         {{"Provider", "Microsoft.Jet.OLEDB.4.0"}, {"Data Source", "C:\\x\\a.mdb"}, {"Jet OLEDB:Database Password", "rdx7364"}}},
        {" Data Source = a b.mdb ;;", {{"Data Source", "a b.mdb"}}},
        {"Data Source=\"a;\"\"b\" ;Jet OLEDB:Database Password='it''s'", {{"Data Source", "a;\"b"}, {"Jet OLEDB:Database Password", "it's"}}},
        {"Data Source=D:\\卡.mdb;x=", {{"Data Source", "D:\\卡.mdb"}, {"x", ""}}},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseOleDbConnectionText(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.value(), c.expected) << c.text;
    }
    // The last two cases are an opening quote that is never closed and text between the closing
    // quote and the ';'.
    for (const char* text : {"Data Source", "=a", "Data Source=\"a", "Data Source=\"a\"b;"}) {
        EXPECT_FALSE(ParseOleDbConnectionText(text).ok()) << text;
    }
}

// Unlike the braces test, this list has a value with a trailing blank, which would be trimmed away
// without quotes. Values that begin with either kind of quote must be enclosed too, or the parser
// would take that quote as the opening one.
TEST(OleDbConnectionText, AnyValueReadsBackUnchanged) {
    for (const char* value : {"", "plain", "a;Data Source=x", "\"q", "'q", " lead", "trail ", "a\"b", "C:\\a;b\\卡.mdb"}) {
        const std::string text = "Data Source=" + OleDbConnectionValue(value) + ";Jet OLEDB:Database Password=after";
        const auto parsed = ParseOleDbConnectionText(text);
        ASSERT_TRUE(parsed.ok()) << text;
        // Looked up in lower case on purpose, so the round trip also covers case-insensitive
        // keywords.
        EXPECT_EQ(FindKeyword(parsed.value(), "data source"), value) << text;
        EXPECT_EQ(FindKeyword(parsed.value(), "Jet OLEDB:Database Password"), "after") << text;
    }
    EXPECT_EQ(OleDbConnectionValue("C:\\run\\orbelsoft1.mdb"), "C:\\run\\orbelsoft1.mdb");
}

}  // namespace
}  // namespace jet
