#include "app/profile_text.h"

#include <gtest/gtest.h>

#include <string>

namespace app::profile {
namespace {

// As the system's profile writer left config.ini under code page 936.
const std::string kOlderBuildFile = "[hotkey]\r\nonehot=0\r\nonehotspeed=5\r\n[mdb]\r\nbaktime=2010年12月30日9时5分\r\n";

TEST(ProfileText, FindsValuesAsTheSystemReaderDoes) {
    struct Case {
        std::string text, section, key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {kOlderBuildFile, "mdb", "baktime", "2010年12月30日9时5分"},
        {kOlderBuildFile, "hotkey", "onehotspeed", "5"},
        {kOlderBuildFile, "MDB", "BakTime", "2010年12月30日9时5分"},        // ASCII case does not count
        {kOlderBuildFile, " mdb ", " baktime ", "2010年12月30日9时5分"},    // nor spaces around names
        {kOlderBuildFile, "hotkey", "baktime", std::nullopt},              // only in its own section
        {kOlderBuildFile, "update", "ver", std::nullopt},
        {"[mdb]\nbakauto =  true \t\n", "mdb", "bakauto", "true"},         // LF alone; spaces around the value
        {"  [ mdb ]  \r\n  bakauto=true", "mdb", "bakauto", "true"},       // no line end at the very end
        {"[mdb]\r\nbaktime=\r\n", "mdb", "baktime", ""},                   // empty, not missing
        {"[mdb]\r\nbaktime\r\n", "mdb", "baktime", std::nullopt},          // no "=": missing
        {"[mdb]\r\nurl=\"a=b\"\r\n", "mdb", "url", "a=b"},                 // matching quotes go
        {"[mdb]\r\nurl='x\"\r\n", "mdb", "url", "'x\""},                   // others stay
        {"[mdb]\r\nk=1\r\n[mdb]\r\nk=2\r\nj=3\r\n", "mdb", "k", "1"},      // the first section only
        {"[mdb]\r\nk=1\r\n[mdb]\r\nk=2\r\nj=3\r\n", "mdb", "j", std::nullopt},
        {"[mdb]\r\nk=1\r\nk=2\r\n", "mdb", "k", "1"},
        {"[mdb\r\nk=1\r\n", "mdb", "k", std::nullopt},                     // no "]": not a section
        // "乚" is 0x81 0x5D: its second byte is "]", but the name closes at the last "]".
        {"[乚]\r\nk=1\r\n", "乚", "k", "1"},
        // "階" (0xEB 0x41) and "隺" (0xEB 0x61) differ in a byte that looks like A and a.
        {"[s]\r\n階=1\r\n", "s", "隺", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.section + " / " + c.key);
        EXPECT_EQ(FindValue(c.text, c.section, c.key), c.value);
    }
}

TEST(ProfileText, CutsLongValuesWithoutSplittingACharacter) {
    EXPECT_EQ(FindValue("[s]\r\nk=" + std::string(20000, 'x'), "s", "k")->size(), kMaxValueBytes);
    // 10238 single bytes, then a double-byte character that would end past the limit.
    const std::string value = std::string(kMaxValueBytes - 1, 'x') + "年";
    EXPECT_EQ(FindValue("[s]\r\nk=" + value, "s", "k"), std::string(kMaxValueBytes - 1, 'x'));
}

TEST(ProfileText, SetsAValueAndKeepsEveryOtherLine) {
    struct Case {
        std::string text, section, key, value, expected;
    };
    const Case cases[] = {
        {"", "mdb", "baktime", "2010年12月30日9时5分", "[mdb]\r\nbaktime=2010年12月30日9时5分\r\n"},
        {"", "乚", "k", "1", "[乚]\r\nk=1\r\n"},  // its second byte is no "]"
        // In place, the key keeping its spelling and the line its end.
        {kOlderBuildFile, "MDB", "BAKTIME", "", "[hotkey]\r\nonehot=0\r\nonehotspeed=5\r\n[mdb]\r\nbaktime=\r\n"},
        {"; mine\n[hotkey]\n  OneHot = 1  \n\n[mdb]\nx=1\n", "hotkey", "onehot", "0",
         "; mine\n[hotkey]\n  OneHot =0\n\n[mdb]\nx=1\n"},
        {"[mdb]\r\nbaktime\r\n", "mdb", "baktime", "1", "[mdb]\r\nbaktime=1\r\n"},
        // A new key after the section's last line, before the blank line that ends it.
        {"[hotkey]\r\nonehot=1\r\n\r\n[mdb]\r\n", "hotkey", "onehotspeed", "3",
         "[hotkey]\r\nonehot=1\r\nonehotspeed=3\r\n\r\n[mdb]\r\n"},
        {"[mdb]", "mdb", "bakauto", "true", "[mdb]\r\nbakauto=true\r\n"},
        {"[mdb]\r\nx=1", "mdb", "bakauto", "true", "[mdb]\r\nx=1\r\nbakauto=true\r\n"},
        // A new section at the end.
        {"[hotkey]\r\nonehot=1", " mdb ", " bakauto ", "false", "[hotkey]\r\nonehot=1\r\n[mdb]\r\nbakauto=false\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.key + "=" + c.value);
        const auto changed = SetValue(c.text, c.section, c.key, c.value);
        ASSERT_TRUE(changed.ok()) << changed.status().message();
        EXPECT_EQ(changed.value(), c.expected);
        EXPECT_EQ(FindValue(changed.value(), c.section, c.key), c.value);
    }
}

TEST(ProfileText, RefusesNamesAndValuesThatWouldBreakTheLines) {
    const std::string section_key_value[][3] = {
        {"", "k", "v"}, {"a]b", "k", "v"}, {"a\r\nb", "k", "v"}, {"s", "", "v"}, {"s", "a=b", "v"},
        {"s", "[k", "v"}, {"s", "k\n", "v"}, {"s", "k", "1\r\n[other]"},
    };
    for (const auto& [section, key, value] : section_key_value) {
        const auto changed = SetValue(kOlderBuildFile, section, key, value);
        EXPECT_EQ(changed.status().code(), base::StatusCode::InvalidArgument) << section << "/" << key << "/" << value;
    }
}

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(ProfileText, ReadsAndWritesFilesWithAByteOrderMarkTheirOwnWay) {
    const auto utf8 = DecodeFile(Utf8(u8"\uFEFF[mdb]\r\nbaktime=2010年12月30日\r\n"));
    ASSERT_TRUE(utf8.ok());
    EXPECT_EQ(utf8->encoding, FileEncoding::Utf8WithMark);
    EXPECT_EQ(utf8->text, "[mdb]\r\nbaktime=2010年12月30日\r\n");
    EXPECT_EQ(EncodeFile(utf8.value()), Utf8(u8"\uFEFF[mdb]\r\nbaktime=2010年12月30日\r\n"));

    const std::string utf16{"\xFF\xFE[\0m\0]\0\n\0k\0=\0\x74\x5E", 16};  // "[m]\nk=年"
    const auto wide = DecodeFile(utf16);
    ASSERT_TRUE(wide.ok());
    EXPECT_EQ(wide->encoding, FileEncoding::Utf16LittleEndianWithMark);
    EXPECT_EQ(wide->text, "[m]\nk=年");
    EXPECT_EQ(EncodeFile(wide.value()), utf16);

    const auto plain = DecodeFile(kOlderBuildFile);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain->encoding, FileEncoding::CodePage936);
    EXPECT_EQ(EncodeFile(plain.value()), kOlderBuildFile);

    // Text that would come back as "?" is left alone rather than rewritten.
    for (const std::string& unsupported : {Utf8(u8"\uFEFF[s]\r\nk=\U0001F600\r\n"), std::string("\xFF\xFEk\0=\0\x00\xD8", 8),
                                           std::string("\xFF\xFEk", 3), std::string("\xFE\xFF\0k", 4)})
        EXPECT_EQ(DecodeFile(unsupported).status().code(), base::StatusCode::Unsupported);
}

}  // namespace
}  // namespace app::profile
