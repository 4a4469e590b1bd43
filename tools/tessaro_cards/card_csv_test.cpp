/*
 * Checks the CSV reader and writer on text held in memory: what fields and line numbers come out,
 * which message a malformed text gives, and whether written lines read back the same. The line
 * numbers matter as much as the fields, since quoted line breaks make a record span several lines.
 */
#include "card_csv.h"

#include <gtest/gtest.h>

namespace cardtool {
namespace {

using Fields = std::vector<std::string>;

TEST(CardCsv, ReadsQuotedFieldsLineBreaksAndLineNumbers) {
    const std::string text =
        "\xEF\xBB\xBF"
        "a,b\r\n"
        "\"x,1\",\"say \"\"hi\"\"\"\r\n"
        "\r\n"                         // an empty line is no record
        "\"r1\r\nr2\nr3\",\n"          // line breaks inside quotes are kept as they are
        "last,\"\"";                   // no line break at the end
    auto records = ParseCsv(text);
    ASSERT_TRUE(records.ok()) << records.status().message();
    const std::vector<std::pair<std::size_t, Fields>> expected = {
        {1, {"a", "b"}}, {2, {"x,1", "say \"hi\""}}, {4, {"r1\r\nr2\nr3", ""}}, {7, {"last", ""}}};
    ASSERT_EQ(records.value().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records.value()[i].line, expected[i].first) << i;
        EXPECT_EQ(records.value()[i].fields, expected[i].second) << i;
    }
}

TEST(CardCsv, NamesTheLineOfAMalformedRecord) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"a\r\n\"open\r\nstill open", "line 2: a quoted field is not closed"},
        {"a\nb\"c\n", "line 2: a quote inside a field that does not start with one"},
        {"\"a\"b\n", "line 1: text after the closing quote of a field"},
    };
    for (const auto& c : cases) {
        auto records = ParseCsv(c.text);
        ASSERT_FALSE(records.ok()) << c.text;
        EXPECT_EQ(records.status().message(), c.message);
    }
}

TEST(CardCsv, WrittenRecordsReadBackUnchanged) {
    const Fields fields = {"plain", "", "a,b", "\"q\"", "r1\r\nr2", "中文"};
    const std::string line = CsvLine(fields);
    // An empty field stays bare between its commas, while the comma in the third field brings
    // quotes.
    EXPECT_EQ(line.substr(0, 10), "plain,,\"a,");
    auto records = ParseCsv(line + line);
    ASSERT_TRUE(records.ok());
    ASSERT_EQ(records.value().size(), 2u);
    EXPECT_EQ(records.value()[1].fields, fields);
    EXPECT_EQ(records.value()[1].line, 3u);
}

}  // namespace
}  // namespace cardtool
