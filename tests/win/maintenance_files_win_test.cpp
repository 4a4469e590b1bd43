// Compaction and file replacement through the real (Wine) file system.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "cards/card_schema.h"
#include "jet/table/database.h"
#include "jet/table/table.h"
#include "jet/tools/template_builder.h"
#include "store/database_maintenance.h"
#include "win32/files.h"
#include "win32/unique_handle.h"
#include "win32/wide_text.h"

namespace {

using win32::WideFromUtf8;

// In C++20 a u8 literal is made of char8_t and no longer converts to std::string. The cast keeps
// the same UTF-8 bytes and only changes the pointer type.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The result is UTF-8 and ends in a backslash, so callers append a file name directly. A folder
// that already exists is used as it stands, because the result of the create call is not looked
// at.
std::string FreshFolder(const std::string& name) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::string folder = win32::Utf8FromWide(temp) + name + "\\";
    ::CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
    return folder;
}

// A card file with most of its rows deleted.
jet::Bytes WornDatabase() {
    // The template is built and filled in memory only; nothing reaches the disk until a test
    // writes the returned bytes.
    auto db = jet::Database::Open(std::make_unique<jet::MemFile>(jet::BuildTemplate(u"pw", cards::CardSchema()).value()), u"pw");
    auto* cards = static_cast<jet::Table*>(db.value()->table("mb_data").value());
    std::vector<jet::RowId> rows;
    EXPECT_TRUE(db.value()->beginStatement().ok());
    for (int i = 0; i < 200; ++i) {
        // The 3000-character text gives each row about 6000 bytes of UTF-16 before any packing, so
        // 200 rows hold roughly 1.2 MB of text. The first column is passed without a value; the
        // compaction test expects to read 1 there for the first row.
        rows.push_back(cards->insertRow({std::nullopt, jet::Value(u"t"), jet::Value(u"acct"), jet::Value(u"sn"),
                                         jet::Value(u"x"), jet::Value(std::u16string(3000, u'm')), jet::Value(u"A")})
                           .value());
    }
    // Starting at 1 spares the first row: 199 rows go and one is left for the compaction to carry
    // over.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_TRUE(cards->remove(rows[i]).ok());
    EXPECT_TRUE(db.value()->commitStatement().ok());
    // The cast holds because the database was opened on a MemFile above. The bytes are read after
    // the commit and returned by value, since the file goes away together with db.
    return static_cast<jet::MemFile&>(db.value()->pager().file()).contents();
}

TEST(MaintenanceFilesWin, CompactsADatabaseInPlace) {
    // Folder and file names are Chinese, so every step from here on has to carry a non-ASCII UTF-8
    // path correctly.
    const std::string folder = FreshFolder(U8(u8"压缩测试"));
    const std::string database = folder + U8(u8"卡片.mdb");
    const jet::Bytes worn = WornDatabase();
    ASSERT_TRUE(win32::WriteWholeFile(database, worn));
    const auto files = store::SystemMaintenanceFiles();
    EXPECT_EQ(files->tempFolder().back(), '\\');
    store::DatabaseMaintenance maintenance(*files, store::JetCompactEngine());

    const auto result = maintenance.compactFile(database, "pw", true);

    ASSERT_EQ(result.outcome, store::CompactOutcome::Compacted) << result.error;
    const auto size = win32::FileSize(database);
    ASSERT_TRUE(size.has_value());
    // Multiplying avoids the rounding of a division: a worn file of 1,200,000 bytes must come out
    // below 300,000.
    EXPECT_LT(*size * 4, worn.size());
    EXPECT_FALSE(files->exists(database + ".replacing"));
    auto file = jet::OpenDiskFile(database, jet::OpenMode::ReadOnly);
    ASSERT_TRUE(file.ok());
    auto db = jet::Database::Open(std::move(file.value()), u"pw");
    ASSERT_TRUE(db.ok()) << db.status().message();
    int rows = 0;
    ASSERT_TRUE(db.value()->table("mb_data").value()->scan([&](jet::RowId, const std::vector<jet::Value>& v) {
                                                          EXPECT_EQ(std::get<std::int64_t>(v[0]), 1);
                                                          ++rows;
                                                          return true;
                                                      }).ok());
    EXPECT_EQ(rows, 1);
    // The file was moved into the database, so the database is closed before its file is removed.
    db.value().reset();
    win32::RemoveFile(database);
}

TEST(MaintenanceFilesWin, AFileInUseIsNotReplacedAndStaysAsItWas) {
    const std::string folder = FreshFolder("replace_test");
    const std::string target = folder + "db.mdb";
    const std::string backup = folder + "db.mdb.bak";
    const std::uint8_t old_bytes[] = {1, 2, 3};
    const std::uint8_t new_bytes[] = {4, 5, 6, 7};
    ASSERT_TRUE(win32::WriteWholeFile(target, old_bytes));
    ASSERT_TRUE(win32::WriteWholeFile(backup, new_bytes));
    const auto files = store::SystemMaintenanceFiles();
    // Only replaceFile is used here, so no compaction engine is supplied.
    store::DatabaseMaintenance maintenance(*files, nullptr);
    {
        // Held open by someone who shares nothing.
        win32::KernelHandle held(::CreateFileW(WideFromUtf8(target).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        EXPECT_FALSE(maintenance.replaceFile(backup, target));
    }
    // The old content has three bytes and the new one four, so the size alone tells which of them
    // is in place.
    EXPECT_EQ(win32::FileSize(target), 3u);
    EXPECT_FALSE(files->exists(target + ".replacing"));
    // Leaving the block closed the blocking handle, so the same call that just failed now has to
    // succeed.
    EXPECT_TRUE(maintenance.replaceFile(backup, target));
    EXPECT_EQ(win32::FileSize(target), 4u);
    // The backup must survive its own use: it is copied over the target, not moved there.
    EXPECT_EQ(win32::FileSize(backup), 4u);
    win32::RemoveFile(target);
    win32::RemoveFile(backup);
}

}  // namespace
