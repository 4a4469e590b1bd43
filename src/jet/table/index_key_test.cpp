#include "jet/table/index_key.h"

#include <gtest/gtest.h>

#include "jet/format/layout.h"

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

TEST(IndexKey, RefusesTextItHasNoCodesFor) {
    for (const std::u16string text : {u"\u4e2d", u"O'Brien", u"a-b", u"\u00e9"}) {
        EXPECT_EQ(EncodeTextKey(text).status().code(), base::StatusCode::Unsupported);
    }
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
