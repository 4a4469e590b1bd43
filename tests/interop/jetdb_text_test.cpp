// jetdb takes texts of any script from its UTF-8 command line and stores them as
// given: what it reads back, and what mdbtools reads, is what went in. Values it
// cannot take are refused and leave the file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "jet/testing/fixtures.h"

namespace {

using jet::testing::RunCommand;

// Sources are compiled to code page 936; the command line is UTF-8.
std::string Utf8(std::u8string_view text) { return {text.begin(), text.end()}; }

class JetdbText : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("jetdb_text_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "texts.mdb").string();
        ASSERT_TRUE(RunCommand(jetdb() + "create cards"));
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string jetdb() const { return std::string(JETDB_PATH) + " '" + path_ + "' "; }
    std::string bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(JetdbText, TextOfAnyScriptIsStoredAsGiven) {
    const std::string texts[] = {Utf8(u8"Müller Straße 5 €"), Utf8(u8"ääkkösiä"), Utf8(u8"한국어 😀"), Utf8(u8"中文")};
    std::string expected = "mb_type\n";
    for (const std::string& text : texts) {
        ASSERT_EQ(RunCommand(jetdb() + "sql 'INSERT INTO mb_types (mb_type) VALUES (?)' '" + text + "'"), "ok\n");
        expected += "\"" + text + "\"\n";
    }
    EXPECT_EQ(RunCommand(jetdb() + "sql 'SELECT mb_type FROM mb_types'"), expected);
    EXPECT_EQ(RunCommand(jetdb() + "sql 'SELECT mb_type FROM mb_types WHERE mb_type = ?' " + Utf8(u8"ÄÄKKÖSIÄ")),
              "mb_type\n\"" + Utf8(u8"ääkkösiä") + "\"\n");
    if (RunCommand("mdb-export --version > /dev/null 2>&1")) {
        const auto theirs = RunCommand("mdb-export '" + path_ + "' mb_types");
        ASSERT_TRUE(theirs);
        // mdbtools reads UCS-2 and so leaves out the emoji's surrogate pair.
        for (const std::string& text : {texts[0], texts[1], Utf8(u8"한국어"), texts[3]}) {
            EXPECT_NE(theirs->find(text), std::string::npos) << text;
        }
    }
}

TEST_F(JetdbText, ValuesItCannotTakeAreRefusedAndTheFileStaysAsItWas) {
    const std::string before = bytes();
    const struct {
        const char* value;
        const char* message;
    } cases[] = {
        {"\"$(printf 'ab\\377')\"", "jetdb: malformed UTF-8"},
        {"int:12x", "jetdb: not a whole number: int:12x"},
        {"int:", "jetdb: not a whole number: int:"},
    };
    for (const auto& c : cases) {
        const auto said = RunCommand(jetdb() + "sql 'INSERT INTO mb_data (mb_account) VALUES (?)' " + c.value +
                                     " 2>&1 >/dev/null; echo \"exit $?\"");
        ASSERT_TRUE(said) << c.value;
        EXPECT_EQ(said->rfind(c.message, 0), 0u) << *said;
        EXPECT_NE(said->find("exit 1"), std::string::npos) << *said;
    }
    EXPECT_EQ(bytes(), before);
}

}  // namespace
