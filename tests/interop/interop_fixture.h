// What the interoperability tests share: a folder of their own for the files they
// write, the readers found on this machine (mdbtools; mdb-reader when `npm ci` has
// installed it in tests/interop) and the comparison of their rows with ours.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "jet/table/database.h"
#include "jet/table/value_codec.h"

namespace interop {

using Values = std::vector<std::optional<jet::Value>>;

// CSV records (a quoted field may span lines), sorted: mdbtools lists moved rows where
// their bytes are, our engine where their row id is.
std::vector<std::string> SortedRecords(const std::string& csv);

class Interop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Save(const jet::Bytes& bytes, const std::string& name);
    static bool HaveMdbReader();
    static void CompareRecords(const std::string& ours, const std::string& theirs);
    // `jetdb check` passes on the file at `path`, and `tables` of `db` (both card
    // tables unless named) read there as mdbtools (and mdb-reader, if present) read them.
    void ExpectSameAsMdbtools(jet::Database& db, const std::string& path,
                              const std::vector<std::string>& tables = {"mb_data", "mb_types"},
                              const std::string& password = "pw");

    std::filesystem::path dir_;
};

}  // namespace interop
