// The card tool's tests: a folder of their own for each test, the tool run in this
// process on database files there, and the rows the engine reads back from a file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cards_tool.h"
#include "jet/storage/file.h"
#include "store/database_connection.h"

namespace cardtool {

namespace fs = std::filesystem;

// u8"" literals are UTF-8 (the command line); plain literals are code page 936.
inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

inline const std::string kSampleGrid = "13-15-23-45-55-82;99-15-21-16-45-33;72-33-55-66-88-99;31-54-1-45-8-32";

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

std::string ReadBytes(const fs::path& path);

class CardsToolTest : public ::testing::Test {
protected:
    CardsToolTest();
    ~CardsToolTest() override;

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    ToolRun tool(std::vector<std::string> args, const std::string& db = "cards.mdb",
                 store::DatabaseConnection::Connector connector = {});
    void writeBytes(const std::string& name, const jet::Bytes& bytes);
    // Every row of both card tables, as the engine reads them; the engine's check must
    // find nothing wrong with the file.
    std::vector<std::string> contentOf(const std::string& db = "cards.mdb");
    void addSample(const std::string& account, const std::string& orientation, const std::string& db = "cards.mdb");

    fs::path folder_;
};

}  // namespace cardtool
