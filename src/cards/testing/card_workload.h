// A reproducible run of card statements for the crash and power-loss tests: step i of
// a seed is always the same insert, update or delete of mb_data, keyed by account, so
// a test can tell which steps a file holds by comparing it with a model.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/status.h"
#include "jet/table/database.h"
#include "jet/sql/statement_executor.h"
#include "jet/storage/file_system.h"

namespace cards::testing {

struct WorkloadStep {
    std::string statement;
    std::vector<jet::Parameter> parameters;
};

WorkloadStep CardWorkloadStep(std::uint64_t seed, std::uint64_t index);

// mb_data as account -> (serial, grid text).
using CardRows = std::map<std::string, std::pair<std::string, std::string>>;

// The rows after the first `steps` steps of a seed.
class CardModel {
public:
    explicit CardModel(std::uint64_t seed) : seed_(seed) {}
    void advance();  // applies the next step
    std::uint64_t steps() const noexcept { return steps_; }
    const CardRows& rows() const noexcept { return rows_; }

private:
    std::uint64_t seed_;
    std::uint64_t steps_ = 0;
    CardRows rows_;
};

[[nodiscard]] base::Result<CardRows> ReadCardRows(jet::Database& db);

// An empty card database written at `path` of `files` and opened for writing.
[[nodiscard]] base::Result<std::unique_ptr<jet::Database>> CreateCardFile(jet::FileSystem& files,
                                                                          const std::string& path,
                                                                          std::u16string_view password);

}  // namespace cards::testing
