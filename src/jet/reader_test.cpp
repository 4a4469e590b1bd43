// Reading files made by Access: every user table of every sample file must read with
// the rows and values that mdbtools reports for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "base/utf8.h"
#include "date_value.h"
#include "jet/tools/check.h"
#include "jet/table/database.h"
#include "jet/table/value_codec.h"
#include "jet/testing/fixtures.h"

namespace jet {
namespace {

using jet::testing::RunCommand;

using Row = std::vector<std::optional<std::string>>;

// Upper-case digits, two per byte, high half first, with no prefix or separator: bytes 4A 0F give
// "4A0F". The result is compared character for character with what mdb-export prints for "-b hex",
// so a change of digit case or spacing here would fail every non-empty binary value.
std::string Hex(const Bytes& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (auto b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

// Brings a value to the form ParseCsv produces, so that both sides can be compared as optional
// strings. NULL becomes nullopt and stays distinct from an empty text. Bytes are the last
// alternative left: std::get throws if Value ever gains a type that has no branch above it.
std::optional<std::string> Render(const Value& v) {
    if (IsNull(v)) return std::nullopt;
    if (auto* b = std::get_if<bool>(&v)) return std::string(*b ? "1" : "0");
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) {
        char buffer[64];
        // 17 significant digits are enough for a double to survive the trip through text, so the
        // std::stod calls in the table test get back the same number. DateTime columns depend on
        // this too, as their number is formatted as a date only after that trip.
        std::snprintf(buffer, sizeof buffer, "%.17g", *d);
        return std::string(buffer);
    }
    if (auto* t = std::get_if<std::u16string>(&v)) return base::utf8::FromUtf16(*t);
    if (auto* c = std::get_if<Currency>(&v)) {
        char buffer[64];
        // The amount is held as a whole number of ten-thousandths: 12500 is printed as 1.25.
        // Digits at the far end may differ from the exact decimal, which the tolerance for
        // Currency columns absorbs.
        std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(c->ten_thousandths) / 10000.0);
        return std::string(buffer);
    }
    return Hex(std::get<Bytes>(v));
}

// Columns of these types are compared with a tolerance and left out of the sort key, because two
// programs may print the same number with different digits.
bool IsFloating(ColumnType type) {
    return type == ColumnType::Double || type == ColumnType::Single || type == ColumnType::Currency;
}

// Minimal CSV reader for mdb-export output: quoted fields may hold newlines and
// doubled quotes; an unquoted empty field is NULL.
std::vector<Row> ParseCsv(const std::string& text) {
    std::vector<Row> rows;
    Row row;
    std::string field;
    // Remembers that the current field had an opening quote, even after the closing one; in_quotes
    // only says whether the scan is between the two.
    bool quoted = false;
    bool in_quotes = false;
    // True once a character has been seen since the last line end. It keeps a final newline from
    // adding an empty row, while a last line without a newline still counts.
    bool any = false;
    auto end_field = [&] {
        // The quotes decide between empty and NULL: the line a,,"" gives "a", NULL and an empty
        // text.
        row.push_back(quoted || !field.empty() ? std::optional<std::string>(field) : std::nullopt);
        field.clear();
        quoted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        any = true;
        if (in_quotes) {
            // The doubled quote must be tested before the single one, or "a""b" would close after
            // the a. Both characters are consumed here and one quote is stored, giving a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                in_quotes = false;
            } else {
                field.push_back(c);
            }
        } else if (c == '"') {
            in_quotes = true;
            quoted = true;
        } else if (c == ',') {
            end_field();
        } else if (c == '\n') {
            end_field();
            rows.push_back(std::move(row));
            // The row was just moved from, so it is cleared to a known empty state before the next
            // line fills it.
            row.clear();
            any = false;
        } else {
            field.push_back(c);
        }
    }
    if (any) {
        end_field();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives both sides a common order, so that rows can be paired without relying on the order in
// which either program lists them. The "v" and "n" marks keep a NULL apart from an empty text and
// from the text "n". The separator after each field keeps ("ab", "c") apart from ("a", "bc").
std::string SortKey(const Row& row, const std::vector<ColumnInfo>& columns) {
    std::string key;
    // Bounded by both sizes because sorting happens before the row widths are checked; a row of
    // unexpected width must not index past the end here.
    for (std::size_t i = 0; i < row.size() && i < columns.size(); ++i) {
        if (IsFloating(columns[i].type)) continue;
        key += row[i] ? "v" + *row[i] : "n";
        key.push_back('\x1f');
    }
    return key;
}

struct Sample {
    const char* file;
    const char16_t* password;
};

// Both the table comparison and the structural check walk this list, so a file added here has to
// pass both.
const Sample kSamples[] = {
    {"delColTestV2000.mdb", u""},        {"delTestV2000.mdb", u""},
    {"fixedTextTestV2000.mdb", u""},     {"overflowTestV2000.mdb", u""},
    {"password_V2000_with-password.mdb", u"password"},
    {"test2V2000.mdb", u""},             {"testIndexPropertiesV2000.mdb", u""},
    {"testUnicodeCompV2003.mdb", u""},   {"adox_jet4.mdb", u""},
};

// Scans each user table with the engine, exports the same table with mdb-export, sorts both row
// sets by the same key and compares them field by field. The traces name the file, table and
// column of a mismatch. Without the sample files or the tool the test is skipped, not failed.
TEST(ReadAccessFiles, EveryTableMatchesMdbtools) {
    const auto dir = testing::FixtureDir();
    if (!dir) GTEST_SKIP() << "Jet 4 sample files not found (set TESSARO_JET_FIXTURES)";
    if (!RunCommand("mdb-export --version > /dev/null 2>&1")) GTEST_SKIP() << "mdb-export (mdbtools) not installed";
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        const std::string path = (*dir / sample.file).string();
        auto db = testing::OpenFixture(path, sample.password);
        ASSERT_TRUE(db.ok()) << db.status().message();
        auto tables = db.value()->userTables();
        ASSERT_TRUE(tables.ok()) << tables.status().message();
        for (const auto& entry : tables.value()) {
            const std::string name = base::utf8::FromUtf16(entry.name);
            SCOPED_TRACE(name);
            auto table = db.value()->tableAt(entry.tdef_page());
            ASSERT_TRUE(table.ok());
            const auto& columns = table.value()->columns();
            std::vector<Row> ours;
            ASSERT_TRUE(table.value()->scan([&](RowId, const std::vector<Value>& values) {
                Row row;
                for (const auto& v : values) row.push_back(Render(v));
                ours.push_back(std::move(row));
                return true;
            }).ok());
            // -H leaves out the header line, so the row counts can be compared directly. The two
            // date formats have to agree with the text that FormatJetDate returns.
            auto exported = RunCommand("mdb-export -H -b hex -D '%Y-%m-%d %H:%M:%S' -T '%Y-%m-%d %H:%M:%S' '" + path +
                                       "' '" + name + "'");
            ASSERT_TRUE(exported.has_value());
            std::vector<Row> theirs = ParseCsv(*exported);
            // Fatal on purpose: the loop below runs to ours.size() and indexes theirs with the
            // same number.
            ASSERT_EQ(ours.size(), theirs.size());
            auto by_key = [&](const Row& a, const Row& b) { return SortKey(a, columns) < SortKey(b, columns); };
            std::sort(ours.begin(), ours.end(), by_key);
            std::sort(theirs.begin(), theirs.end(), by_key);
            for (std::size_t r = 0; r < ours.size(); ++r) {
                ASSERT_EQ(ours[r].size(), theirs[r].size());
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    SCOPED_TRACE(columns[c].name);
                    const auto& a = ours[r][c];
                    const auto& b = theirs[r][c];
                    // Our side holds the date as a number in text form, the export as formatted
                    // text, so ours is formatted before comparing. A NULL on our side skips this
                    // branch and goes to the exact comparison; a NULL on theirs becomes the word
                    // "NULL" and shows up as a mismatch.
                    if (columns[c].type == ColumnType::DateTime && a) {
                        EXPECT_EQ(jetdb::FormatJetDate(std::stod(*a)), b.value_or("NULL"));
                        continue;
                    }
                    if (IsFloating(columns[c].type) && a && b) {
                        const double x = std::stod(*a);
                        const double y = std::stod(*b);
                        // The tolerance is absolute for values up to 1 and relative above: 0.5 may
                        // differ by 0.000001, 2000000 by 2.
                        EXPECT_NEAR(x, y, 1e-6 * std::max(1.0, std::fabs(y)));
                    } else {
                        // Also reached for a floating column when either side is NULL; two NULLs
                        // are equal, and a NULL never equals a value.
                        EXPECT_EQ(a, b);
                    }
                }
            }
        }
    }
}

// The structural check knows Access's own files as sound (its index keys included).
TEST(ReadAccessFiles, StructuralCheckPassesOnEverySample) {
    const auto dir = testing::FixtureDir();
    if (!dir) GTEST_SKIP() << "Jet 4 sample files not found (set TESSARO_JET_FIXTURES)";
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        auto db = testing::OpenFixture((*dir / sample.file).string(), sample.password);
        ASSERT_TRUE(db.ok()) << db.status().message();
        const auto report = CheckDatabase(*db.value());
        // The message is evaluated only when the expectation fails, so front() is not called on
        // the empty list of a passing report.
        EXPECT_TRUE(report.ok()) << report.problems.front();
    }
}

// A wrong password has to fail with PermissionDenied in particular, so that callers can tell it
// from a damaged or missing file. With the right one, the opened header must give back the same
// password text.
TEST(ReadAccessFiles, PasswordIsChecked) {
    const auto dir = testing::FixtureDir();
    if (!dir) GTEST_SKIP() << "Jet 4 sample files not found (set TESSARO_JET_FIXTURES)";
    const std::string path = (*dir / "password_V2000_with-password.mdb").string();
    EXPECT_EQ(testing::OpenFixture(path, u"wrong").status().code(), base::StatusCode::PermissionDenied);
    auto db = testing::OpenFixture(path, u"password");
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db.value()->header().password, u"password");
}

}  // namespace
}  // namespace jet
