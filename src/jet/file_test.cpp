/*
 * Runs OpenDiskFile against a real temporary file, from writing and truncating to reopening it and
 * asking for a missing one.
 */
#include "jet/file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace jet {
namespace {

TEST(DiskFile, WritesReadsSizesAndRefusesShortReads) {
    const auto path = (std::filesystem::temp_directory_path() / "jet_file_test.bin").string();
    {
        auto file = OpenDiskFile(path, OpenMode::CreateOrTruncate);
        ASSERT_TRUE(file.ok());
        // Nothing is written below 8192, yet the gap counts: the size becomes 8192 + 100 = 8292.
        ASSERT_TRUE(file.value()->write(8192, Bytes(100, 7)).ok());
        ASSERT_TRUE(file.value()->flush().ok());
        EXPECT_EQ(file.value()->size().value(), 8292u);
        ASSERT_TRUE(file.value()->truncate(8192 + 50).ok());
        EXPECT_EQ(file.value()->size().value(), 8242u);
    }
    auto file = OpenDiskFile(path, OpenMode::ReadOnly);
    ASSERT_TRUE(file.ok());
    Bytes back(50);
    ASSERT_TRUE(file.value()->read(8192, back).ok());
    EXPECT_EQ(back, Bytes(50, 7));
    // 8200 + 50 passes the end at 8242, and the 42 bytes that remain must not count as success.
    EXPECT_EQ(file.value()->read(8200, back).code(), base::StatusCode::IoError);
    // Either call may report the refusal, so a write error that surfaces at flush also passes.
    EXPECT_FALSE(file.value()->write(0, Bytes(1, 1)).ok() && file.value()->flush().ok());
    std::filesystem::remove(path);
    EXPECT_EQ(OpenDiskFile(path, OpenMode::ReadWrite).status().code(), base::StatusCode::IoError);
}

}  // namespace
}  // namespace jet
