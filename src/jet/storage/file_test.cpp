/*
 * Exercises disk files through OpenDiskFile on real files in the temporary folder, covering sizes,
 * short reads, the skipped seeks and non-ASCII names. Each test keeps its handles in inner scopes,
 * so they are closed before the file is reopened, measured or removed.
 */
#include "jet/storage/file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace jet {
namespace {

TEST(DiskFile, WritesReadsSizesAndRefusesShortReads) {
    const auto path = (std::filesystem::temp_directory_path() / "jet_file_test.bin").string();
    {
        auto file = OpenDiskFile(path, OpenMode::CreateOrTruncate);
        ASSERT_TRUE(file.ok());
        // Starts past the end of an empty file, so the size becomes 8192 + 100 = 8292.
        ASSERT_TRUE(file.value()->write(8192, Bytes(100, 7)).ok());
        ASSERT_TRUE(file.value()->flush().ok());
        EXPECT_EQ(file.value()->size().value(), 8292u);
        ASSERT_TRUE(file.value()->truncate(8192 + 50).ok());
        EXPECT_EQ(file.value()->size().value(), 8242u);
    }
    {
        auto file = OpenDiskFile(path, OpenMode::ReadOnly);
        ASSERT_TRUE(file.ok());
        Bytes back(50);
        ASSERT_TRUE(file.value()->read(8192, back).ok());
        EXPECT_EQ(back, Bytes(50, 7));
        // 8200 + 50 = 8250 passes the end at 8242: a read that is only partly covered fails as a
        // whole.
        EXPECT_EQ(file.value()->read(8200, back).code(), base::StatusCode::IoError);
        // stdio may accept the write into its buffer and fail only when flushing, so either call
        // may be the one to refuse.
        EXPECT_FALSE(file.value()->write(0, Bytes(1, 1)).ok() && file.value()->flush().ok());
    }  // closed: Windows removes no open file
    std::filesystem::remove(path);
    // ReadWrite must not create the file that was just removed.
    EXPECT_EQ(OpenDiskFile(path, OpenMode::ReadWrite).status().code(), base::StatusCode::IoError);
}

// Successive reads skip their seek; reads and writes mixed in any order must still
// land where they were asked to.
TEST(DiskFile, MixedSequentialReadsAndWritesLandWhereAsked) {
    const auto path = (std::filesystem::temp_directory_path() / "jet_file_sequence_test.bin").string();
    {
        auto file = OpenDiskFile(path, OpenMode::CreateOrTruncate);
        ASSERT_TRUE(file.ok());
        // Block i is filled with the value i, so a read that lands in the wrong block shows.
        for (std::uint8_t i = 0; i < 4; ++i) ASSERT_TRUE(file.value()->write(i * 16u, Bytes(16, i)).ok());
        Bytes chunk(16);
        ASSERT_TRUE(file.value()->read(0, chunk).ok());
        EXPECT_EQ(chunk, Bytes(16, 0));
        ASSERT_TRUE(file.value()->read(16, chunk).ok());
        EXPECT_EQ(chunk, Bytes(16, 1));
        ASSERT_TRUE(file.value()->write(32, Bytes(16, 9)).ok());  // right after the last read
        ASSERT_TRUE(file.value()->read(48, chunk).ok());           // right after that write
        EXPECT_EQ(chunk, Bytes(16, 3));
        // Sizing moves the stream between two reads; the next one must still find the nines
        // written at 32.
        ASSERT_TRUE(file.value()->size().ok());
        ASSERT_TRUE(file.value()->read(32, chunk).ok());
        EXPECT_EQ(chunk, Bytes(16, 9));
        // Only 4 of the 16 bytes asked for lie before the end at 64.
        EXPECT_FALSE(file.value()->read(60, chunk).ok());
        ASSERT_TRUE(file.value()->read(0, chunk).ok());  // after a failed read
        EXPECT_EQ(chunk, Bytes(16, 0));
    }
    std::filesystem::remove(path);
}

TEST(DiskFile, TakesUtf8PathsOutsideAnyAnsiCodePage) {
    // No single ANSI code page holds the German, Korean and Chinese letters together.
    const std::u8string name = u8"jet-Jürgen-테스트-数据.bin";
    const auto native = std::filesystem::temp_directory_path() / name;
    const std::u8string utf8 = native.u8string();
    const std::string path(utf8.begin(), utf8.end());
    {
        auto file = OpenDiskFile(path, OpenMode::CreateOrTruncate);
        ASSERT_TRUE(file.ok()) << file.status().message();
        ASSERT_TRUE(file.value()->write(0, Bytes(10, 1)).ok());
    }
    // Looks the file up by its native path, so a name garbled on opening would not be found.
    EXPECT_EQ(std::filesystem::file_size(native), 10u);
    std::filesystem::remove(native);
}

}  // namespace
}  // namespace jet
