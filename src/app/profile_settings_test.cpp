/*
 * Drives ProfileSettings over a map of files in memory whose reads and replacements can be made to
 * fail. The tests compare the stored bytes, not just the return values, and count replacements, so
 * a rewrite with equal content would be noticed too.
 */
#include "app/profile_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace app {
namespace {

constexpr char kConfig[] = "run/config.ini";

// Files in memory that can refuse to be read or replaced.
struct MemorySettingsFiles final : SettingsFiles {
    std::map<std::string, std::string> files;
    bool read_fails = false;
    bool replace_fails = false;
    int replacements = 0;

    base::Result<std::optional<std::string>> readAll(const std::string& path) override {
        if (read_fails) return base::Status::IoError("cannot read " + path);
        const auto it = files.find(path);
        // A missing file is a success without a value; an error here would make the first write
        // fail instead of creating the file.
        if (it == files.end()) return std::optional<std::string>();
        return std::optional<std::string>(it->second);
    }
    base::Status replace(const std::string& path, std::string_view bytes) override {
        if (replace_fails) return base::Status::IoError("cannot replace " + path);
        ++replacements;
        files[path] = std::string(bytes);
        return base::Status::Ok();
    }
};

TEST(ProfileSettings, GivesDefaultsWithoutAFileAndCreatesItAtTheFirstWrite) {
    MemorySettingsFiles files;
    ProfileSettings settings(kConfig, files);
    EXPECT_EQ(settings.readText("hotkey", "onehotspeed", "3"), "3");
    EXPECT_EQ(settings.readText("mdb", "baktime", std::nullopt), "");
    // Reading must not create the file: the map is still empty after two reads that gave defaults.
    EXPECT_TRUE(files.files.empty());

    EXPECT_TRUE(settings.writeText("hotkey", "onehot", "0"));
    EXPECT_TRUE(settings.writeText("mdb", "baktime", "2010年12月30日9时5分"));
    // [hotkey] is no longer the last section here, so the new key has to be inserted before [mdb]
    // rather than appended to the file.
    EXPECT_TRUE(settings.writeText("hotkey", "onehotspeed", "2"));
    EXPECT_EQ(files.files[kConfig],
              "[hotkey]\r\nonehot=0\r\nonehotspeed=2\r\n[mdb]\r\nbaktime=2010年12月30日9时5分\r\n");
    EXPECT_EQ(settings.readText("mdb", "baktime", std::nullopt), "2010年12月30日9时5分");
    EXPECT_EQ(settings.readText("hotkey", "onehot", "1"), "0");

    // The same value again leaves the file alone.
    const int before = files.replacements;
    EXPECT_TRUE(settings.writeText("hotkey", "onehot", "0"));
    EXPECT_EQ(files.replacements, before);
}

TEST(ProfileSettings, AFailedOrRefusedWriteKeepsTheFileAsItWas) {
    MemorySettingsFiles files;
    const std::string older = "[hotkey]\r\nonehot=0\r\n; the user's note\r\n";
    files.files[kConfig] = older;
    ProfileSettings settings(kConfig, files);

    files.replace_fails = true;
    EXPECT_EQ(settings.write("hotkey", "onehot", "1").code(), base::StatusCode::IoError);
    files.replace_fails = false;

    // A file that could not be read is not replaced by one holding only the new key.
    files.read_fails = true;
    // The default "1" comes back although the file holds 0, because the read fails before any text
    // is searched.
    EXPECT_EQ(settings.readText("hotkey", "onehot", "1"), "1");
    EXPECT_EQ(settings.write("hotkey", "onehot", "1").code(), base::StatusCode::IoError);
    files.read_fails = false;

    // This key holds a line end, which would split the entry in two; it is refused before
    // replace() is reached.
    EXPECT_EQ(settings.write("hotkey", "one\r\nhot", "1").code(), base::StatusCode::InvalidArgument);
    EXPECT_EQ(files.files[kConfig], older);
    EXPECT_EQ(files.replacements, 0);

    // Neither is a file whose text would come back as "?".
    const std::string foreign("\xFE\xFF\0[\0s\0]", 8);
    // The bytes begin with the big-endian UTF-16 mark, which DecodeFile refuses. The explicit
    // length of 8 keeps the zero bytes in the string.
    files.files[kConfig] = foreign;
    EXPECT_EQ(settings.readText("hotkey", "onehot", "1"), "1");
    const base::Status refused = settings.write("hotkey", "onehot", "0");
    EXPECT_EQ(refused.code(), base::StatusCode::Unsupported);
    EXPECT_NE(refused.message().find(kConfig), std::string::npos) << refused.message();
    EXPECT_EQ(files.files[kConfig], foreign);
}

}  // namespace
}  // namespace app
