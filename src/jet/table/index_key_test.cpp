#include "jet/table/index_key.h"

#include <gtest/gtest.h>

#include <map>

#include "base/utf8.h"
#include "jet/format/layout.h"
#include "jet/table/database.h"
#include "jet/table/index_tree.h"
#include "jet/storage/file.h"
#include "jet/table/table.h"
#include "jet/testing/fixtures.h"
#include "jet/tools/check.h"

namespace jet {
namespace {

TableDef OneColumn(std::uint8_t type) {
    TableDef def;
    ColumnDef c;
    c.type_code = type;
    c.flags = layout::tdef::kFlagFixed;
    def.columns.push_back(c);
    RealIndexDef index;
    index.columns.push_back({0, layout::tdef::kIndexColumnAscending});
    def.real_indexes.push_back(index);
    return def;
}

// Keys as Jet writes them on its own index pages.
TEST(IndexKey, MatchesJetsBytes) {
    struct Case {
        std::uint8_t type;
        Value value;
        Bytes key;
    };
    const Case cases[] = {
        {layout::type::kLong, Value(std::int64_t{1}), {0x7F, 0x80, 0x00, 0x00, 0x01}},
        {layout::type::kLong, Value(std::int64_t{0}), {0x7F, 0x80, 0x00, 0x00, 0x00}},
        {layout::type::kLong, Value(std::int64_t{-1}), {0x7F, 0x7F, 0xFF, 0xFF, 0xFF}},
        {layout::type::kLong, Value(std::int64_t{0x0F000001}), {0x7F, 0x8F, 0x00, 0x00, 0x01}},
        {layout::type::kLong, Value(), {0x00}},
        {layout::type::kText, Value(u"MSysObjects"),
         {0x7F, 0x60, 0x6B, 0x76, 0x6B, 0x64, 0x4C, 0x5B, 0x51, 0x4D, 0x6D, 0x6B, 0x01, 0x00}},
        {layout::type::kText, Value(u"My_Table 2  "),
         {0x7F, 0x60, 0x76, 0x2B, 0x03, 0x6D, 0x4A, 0x4C, 0x5E, 0x51, 0x07, 0x3A, 0x01, 0x00}},
        {layout::type::kText, Value(u"databases"), {0x7F, 0x4F, 0x4A, 0x6D, 0x4A, 0x4C, 0x4A, 0x6B, 0x51, 0x6B, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        const TableDef def = OneColumn(c.type);
        auto key = EncodeIndexKey(def, def.real_indexes[0], {c.value});
        ASSERT_TRUE(key.ok());
        EXPECT_EQ(key.value(), c.key);
    }
}

std::string Hex(ByteView bytes) {
    std::string out;
    char digits[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02X ", bytes.u8(i));
        out += digits;
    }
    return out;
}

// Text keys by section: primary weights, diacritic weights, unprintable characters
// with their positions, kana flags, and how trailing spaces and over-long texts end.
TEST(IndexKey, TextKeysCarryEverySection) {
    struct Case {
        std::u16string text;
        Bytes key;
    };
    const Case cases[] = {
        {u"", {0x01, 0x00}},
        {u"   ", {0x01, 0x00}},
        {u"Ab", {0x4A, 0x4C, 0x01, 0x00}},
        // Accented letters: the base letter's weight, and the accent's after 01; letters
        // without an accent before it get 02, after it nothing.
        {u"\u00e9", {0x51, 0x01, 0x0E, 0x00}},
        {u"r\u00e9sum\u00e9", {0x69, 0x51, 0x6B, 0x6F, 0x60, 0x51, 0x01, 0x02, 0x0E, 0x02, 0x02, 0x02, 0x0E, 0x00}},
        {u"\u00e9t\u00e9s", {0x51, 0x6D, 0x51, 0x6B, 0x01, 0x0E, 0x02, 0x0E, 0x00}},
        // A combining mark raises the diacritic weight of the letter before it.
        {u"e\u0301", {0x51, 0x01, 0x0E, 0x00}},
        // "-" and "'" have no primary weight: 01 01 01, then 80 <7 + 4 x weights before> 06 <code>.
        {u"a-b", {0x4A, 0x4C, 0x01, 0x01, 0x01, 0x01, 0x80, 0x0B, 0x06, 0x82, 0x00}},
        {u"O'Brien", {0x64, 0x4C, 0x69, 0x59, 0x51, 0x62, 0x01, 0x01, 0x01, 0x01, 0x80, 0x0B, 0x06, 0x80, 0x00}},
        {u"'-", {0x01, 0x01, 0x01, 0x01, 0x80, 0x07, 0x06, 0x80, 0x80, 0x07, 0x06, 0x82, 0x00}},
        // After an accent the position counts diacritic bytes.
        {u"\u00e9-", {0x51, 0x01, 0x0E, 0x01, 0x01, 0x01, 0x80, 0x0B, 0x06, 0x82, 0x00}},
        // Characters the sort order ignores leave nothing.
        {std::u16string(u"a\0b", 3), {0x4A, 0x4C, 0x01, 0x00}},
        // Kana: flags three to a byte, a trailing plain flag dropped, then FF 02 80 FF 80.
        {u"\u3042", {0x7F, 0x02, 0x01, 0x01, 0x01, 0xFF, 0x02, 0x80, 0xFF, 0x80, 0x00}},
        {u"\u3041a", {0x7F, 0x02, 0x4A, 0x01, 0x01, 0x01, 0xA0, 0xFF, 0x02, 0x80, 0xFF, 0x80, 0x00}},
        {u"\u3041-", {0x7F, 0x02, 0x01, 0x01, 0x01, 0xA0, 0xFF, 0x02, 0x80, 0xFF, 0x80, 0xFF, 0x01, 0x80, 0x0B, 0x06, 0x82, 0x00}},
        // CJK: two-byte primary weights.
        {u"\u4e2d\u6587", {0x9F, 0x3D, 0xB6, 0xF6, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        auto key = EncodeTextKey(c.text);
        ASSERT_TRUE(key.ok()) << base::utf8::FromUtf16(c.text) << ": " << key.status().message();
        EXPECT_EQ(Hex(key.value()), Hex(ByteView(c.key))) << base::utf8::FromUtf16(c.text);
    }
    // Only the first 255 characters count.
    EXPECT_EQ(EncodeTextKey(std::u16string(255, u'a') + u"b").value(), EncodeTextKey(std::u16string(255, u'a')).value());
}

// Characters beyond U+FFFF have no published codes; the refusal names the character.
TEST(IndexKey, RefusesCharactersWithoutCodesNamingThem) {
    const struct {
        std::u16string text;
        std::string named;
    } cases[] = {{u"a\U0001F600", "U+1F600"}, {u"\xD800", "U+D800"}, {u"x\xDC00y", "U+DC00"}};
    for (const auto& c : cases) {
        auto key = EncodeTextKey(c.text);
        EXPECT_EQ(key.status().code(), base::StatusCode::Unsupported);
        EXPECT_NE(key.status().message().find(c.named), std::string::npos) << key.status().message();
    }
}

// Numbers other than integers: big-endian, ordered as the numbers are (the fixtures'
// date indexes, checked by CheckDatabase, hold Access's own keys of this kind).
TEST(IndexKey, FloatingNumbersAndCurrencySortAsNumbers) {
    EXPECT_EQ(EncodeIndexKey(OneColumn(layout::type::kDouble), OneColumn(layout::type::kDouble).real_indexes[0],
                             {Value(1.0)})
                  .value(),
              (Bytes{0x7F, 0xBF, 0xF0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(EncodeIndexKey(OneColumn(layout::type::kSingle), OneColumn(layout::type::kSingle).real_indexes[0],
                             {Value(-1.0)})
                  .value(),
              (Bytes{0x7F, 0x40, 0x7F, 0xFF, 0xFF}));
    const struct {
        std::uint8_t type;
        std::vector<Value> ascending;
    } cases[] = {
        {layout::type::kDouble, {Value(-1e300), Value(-2.5), Value(-1.0), Value(-0.5), Value(0.0), Value(0.5),
                                 Value(std::int64_t{1}), Value(2.5), Value(1e300)}},
        {layout::type::kDateTime, {Value(-657434.0), Value(-1.25), Value(0.0), Value(45000.5), Value(2958465.0)}},
        {layout::type::kSingle, {Value(-3e38), Value(-0.1), Value(0.0), Value(0.1), Value(3e38)}},
        {layout::type::kCurrency, {Value(Currency{INT64_MIN}), Value(Currency{-1}), Value(Currency{0}),
                                   Value(std::int64_t{1}), Value(1.5), Value(Currency{INT64_MAX})}},
    };
    for (const auto& c : cases) {
        const TableDef def = OneColumn(c.type);
        std::vector<Bytes> keys;
        for (const Value& v : c.ascending) keys.push_back(EncodeIndexKey(def, def.real_indexes[0], {v}).value());
        for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1], keys[i]) << int{c.type} << " at " << i;
    }
}

TEST(IndexKey, DescendingTextIsInvertedThenClosed) {
    TableDef def = OneColumn(layout::type::kText);
    def.real_indexes[0].columns[0].order = layout::tdef::kIndexColumnDescending;
    auto key = EncodeIndexKey(def, def.real_indexes[0], {Value(u"a-")});
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(Hex(key.value()), Hex(Bytes{0x80, 0xB5, 0xFE, 0xFE, 0xFE, 0xFE, 0x7F, 0xF4, 0xF9, 0x7D, 0xFF, 0x00}));
}

// Every entry Access wrote into a text index of the sample files equals the key we
// build from its row.
TEST(IndexKey, EqualsAccessEntriesOfEveryIndexedTextRow) {
    const auto dir = testing::FixtureDir();
    if (!dir) GTEST_SKIP() << "Jet 4 sample files not found (set TESSARO_JET_FIXTURES)";
    const struct {
        const char* file;
        std::u16string_view password;
    } samples[] = {
        {"testIndexPropertiesV2000.mdb", u""}, {"testUnicodeCompV2003.mdb", u""}, {"fixedTextTestV2000.mdb", u""},
        {"delColTestV2000.mdb", u""},          {"delTestV2000.mdb", u""},         {"overflowTestV2000.mdb", u""},
        {"test2V2000.mdb", u""},               {"adox_jet4.mdb", u""},
        {"password_V2000_with-password.mdb", u"password"},
    };
    std::size_t compared = 0;
    std::size_t non_ascii = 0;
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.file);
        auto db = testing::OpenFixture((*dir / sample.file).string(), sample.password);
        ASSERT_TRUE(db.ok()) << db.status().message();
        auto catalog = db.value()->catalog();
        ASSERT_TRUE(catalog.ok()) << catalog.status().message();
        for (const CatalogEntry& entry : catalog.value()) {
            if ((entry.type & 0x7F) != layout::catalog::kTypeTable) continue;
            auto table = db.value()->tableAt(entry.tdef_page());
            ASSERT_TRUE(table.ok()) << table.status().message();
            auto def = table.value()->definition();
            ASSERT_TRUE(def.ok()) << def.status().message();
            const auto columns = def->byId();
            for (const RealIndexDef& index : def->real_indexes) {
                std::vector<std::size_t> text_columns;
                for (const IndexColumn& ic : index.columns) {
                    for (std::size_t i = 0; i < columns.size(); ++i) {
                        if (columns[i]->id == ic.column_id && columns[i]->type_code == layout::type::kText) text_columns.push_back(i);
                    }
                }
                if (text_columns.empty()) continue;
                auto entries = ReadLeafEntries(db.value()->pager(), index.root_page);
                ASSERT_TRUE(entries.ok()) << entries.status().message();
                std::map<std::pair<std::uint32_t, std::uint8_t>, Bytes> written;  // row id -> key
                for (const Bytes& e : entries.value()) {
                    const ByteView v(e);
                    const std::size_t at = e.size() - layout::index::kRowIdSize;
                    const std::uint32_t page = static_cast<std::uint32_t>(v.u8(at)) << 16 | v.u8(at + 1) << 8 | v.u8(at + 2);
                    written[{page, v.u8(at + 3)}] = Bytes(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(at));
                }
                const auto status = table.value()->scan([&](RowId row, const std::vector<Value>& values) {
                    std::string text;
                    bool any_text = false;
                    for (std::size_t i : text_columns) {
                        if (auto* t = std::get_if<std::u16string>(&values[i])) {
                            text += base::utf8::FromUtf16(*t) + "|";
                            any_text = true;
                            if (std::any_of(t->begin(), t->end(), [](char16_t c) { return c > 0x7E; })) ++non_ascii;
                        }
                    }
                    const auto found = written.find({row.page, row.row});
                    if (found == written.end()) return true;  // an ignore-nulls index skips the row
                    auto key = EncodeIndexKey(def.value(), index, values);
                    EXPECT_TRUE(key.ok()) << text << ": " << key.status().message();
                    if (key.ok()) {
                        EXPECT_EQ(Hex(key.value()), Hex(found->second)) << text;
                    }
                    if (any_text) ++compared;
                    return true;
                });
                ASSERT_TRUE(status.ok()) << status.message();
            }
        }
    }
    // The samples' keys cover accents, combining and unprintable characters, kana and
    // kanji, Greek and Cyrillic; the comparison must have seen them.
    EXPECT_GT(compared, 250u);
    EXPECT_GE(non_ascii, 6u);
}

// Keys under another sort order follow other rules; an index under one cannot be
// maintained, whatever the text.
TEST(IndexKey, RefusesTextUnderSortOrdersItHasNoKeysFor) {
    for (const std::uint32_t sort_order : {0x01000409u, 0x00000804u, 0x00000407u}) {
        TableDef def = OneColumn(layout::type::kText);
        def.columns[0].sort_order = sort_order;
        EXPECT_EQ(EncodeIndexKey(def, def.real_indexes[0], {Value(u"abc")}).status().code(), base::StatusCode::Unsupported)
            << std::hex << sort_order;
        EXPECT_TRUE(EncodeIndexKey(def, def.real_indexes[0], {Value()}).ok());  // null keys need no text rules
    }
}

}  // namespace
}  // namespace jet

namespace jet {
namespace {

// Access's sample with unique text indexes, opened in memory.
class AccessTextIndex : public ::testing::Test {
protected:
    void SetUp() override {
        const auto dir = testing::FixtureDir();
        if (!dir) GTEST_SKIP() << "Jet 4 sample files not found (set TESSARO_JET_FIXTURES)";
        auto file = OpenDiskFile((*dir / "testIndexPropertiesV2000.mdb").string(), OpenMode::ReadOnly);
        ASSERT_TRUE(file.ok());
        Bytes bytes(file.value()->size().value());
        ASSERT_TRUE(file.value()->read(0, bytes).ok());
        auto db = Database::Open(std::make_unique<MemFile>(std::move(bytes)), u"");
        ASSERT_TRUE(db.ok()) << db.status().message();
        db_ = std::move(db.value());
        // Unique indexes on each of its two text columns, "row" and "data".
        table_ = static_cast<Table*>(db_->table("TableUnique1_temp").value());
    }

    // Whether the index over column `column` holds the key of `text`.
    bool Holds(std::size_t column, const std::u16string& text) {
        auto def = table_->definition();
        EXPECT_TRUE(def.ok());
        for (const RealIndexDef& index : def->real_indexes) {
            if (index.columns.size() != 1 || index.columns[0].column_id != def->byId()[column]->id) continue;
            std::vector<Value> values(def->byId().size());
            values[column] = Value(text);
            auto has = IndexHasKey(db_->pager(), index.root_page, EncodeIndexKey(def.value(), index, values).value());
            EXPECT_TRUE(has.ok());
            return has.ok() && has.value();
        }
        ADD_FAILURE() << "no index over column " << column;
        return false;
    }

    base::Status Statement(const std::function<base::Status()>& write) {
        EXPECT_TRUE(db_->beginStatement().ok());
        const base::Status status = write();
        if (status.ok()) {
            EXPECT_TRUE(db_->commitStatement().ok());
        } else {
            db_->abandonStatement();
        }
        return status;
    }

    void ExpectClean() {
        const auto report = CheckDatabase(*db_);
        EXPECT_TRUE(report.ok()) << report.problems.front();
    }

    std::unique_ptr<Database> db_;
    Table* table_ = nullptr;
};

// Texts of any script, with hyphens, apostrophes, accents (composed or not) and
// control characters, go into indexed columns and can be found, changed and deleted.
TEST_F(AccessTextIndex, AnyTextIsInsertedFoundChangedAndDeleted) {
    const std::u16string texts[] = {u"M\u00fcller-L\u00fcdenscheidt", u"O'Brien", u"\u00e4\u00e4kk\u00f6si\u00e4",
                                    u"\u6f22\u5b57\u4eee\u540d\u4ea4\u3058\u308a\u6587", u"\u039a\u03cd\u03ba\u03bb\u03c9\u03c0\u03b1",
                                    u"\u041c\u0438\u0440", u"a\tb", u"e\u0301t\u00e9", u"-1", u"\u20ac 5"};
    std::vector<RowId> rows;
    for (const auto& text : texts) {
        base::Status status = Statement([&] {
            auto row = table_->insertRow({Value(text), Value(u"d" + text)});
            if (row.ok()) rows.push_back(row.value());
            return row.status();
        });
        ASSERT_TRUE(status.ok()) << base::utf8::FromUtf16(text) << ": " << status.message();
        EXPECT_TRUE(Holds(0, text) && Holds(1, u"d" + text)) << base::utf8::FromUtf16(text);
    }
    ExpectClean();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::u16string changed = texts[i] + u"-\u00df";
        ASSERT_TRUE(Statement([&] { return table_->update(rows[i], {Value(changed), std::nullopt}); }).ok());
        EXPECT_FALSE(Holds(0, texts[i])) << base::utf8::FromUtf16(texts[i]);
        EXPECT_TRUE(Holds(0, changed)) << base::utf8::FromUtf16(changed);
    }
    ExpectClean();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(Statement([&] { return table_->remove(rows[i]); }).ok());
        EXPECT_FALSE(Holds(0, texts[i] + u"-\u00df") || Holds(1, u"d" + texts[i])) << base::utf8::FromUtf16(texts[i]);
    }
    ExpectClean();
}

// A unique text index compares keys: texts differing only in case or in what the sort
// order ignores repeat each other, texts differing in an accent do not; and rows whose
// key columns are all NULL never repeat (Access's own file holds several).
TEST_F(AccessTextIndex, UniqueIndexRefusesRepeatedKeysButNotNulls) {
    const struct {
        const char16_t* row;  // "data" stays NULL throughout
        bool accepted;
    } cases[] = {
        {u"Stra\u00dfe", true},        {u"STRASSE", false}, {u"strasse ", false},
        {u"r\u00e9sum\u00e9", true}, {u"resume", true},   {u"re\u0301sume\u0301", false},
        {u"co-op", true},               {u"coop", true},     {u"CO-OP", false},
    };
    for (const auto& c : cases) {
        const base::Status status = Statement([&] { return table_->insertRow({Value(c.row), Value()}).status(); });
        EXPECT_EQ(status.ok(), c.accepted) << base::utf8::FromUtf16(c.row) << ": " << status.message();
    }
    ExpectClean();
}

}  // namespace
}  // namespace jet
