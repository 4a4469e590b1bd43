// Salvage: the rows of a damaged database copied into a new, healthy file. Nothing the
// damage may have reached is trusted: table definitions are found by walking the pages
// (or taken from the caller's known tables), names from the catalog's rows where they
// still read, rows from every data page a table owns, long values followed as far as
// they lead. Every row that decodes is kept, its AutoNumber included; what could not be
// read is reported, never dropped in silence. The damaged bytes are only read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/table/table_schema.h"

namespace jet {

struct SalvageOptions {
    // Definitions to fall back on, by table name, when a table's own definition or
    // catalog row cannot be read.
    DatabaseSchema known_tables;
    // Copy only the known tables (a caller that knows its file's layout), else every
    // user table found.
    bool only_known_tables = false;
    std::u16string password;         // of the damaged file: checked when its header reads
    std::u16string target_password;  // of the new file (empty: none)
};

// A row, or a whole page of rows, that could not be read.
struct SalvageLoss {
    std::string table;                // UTF-8; empty when the page's owner is unknown
    std::uint32_t page = 0;
    std::optional<std::uint8_t> row;  // none: the whole page (or its rows could not be counted)
    std::string reason;
};

// A long value saved only in part: the row is kept with the bytes that could be read.
struct SalvageCut {
    std::string table;
    std::string key;  // the row's key as text ("ID=17"); empty when the table has none
    std::string column;
    std::uint32_t page = 0;
    std::uint8_t row = 0;
    std::size_t bytes_saved = 0;
    std::size_t bytes_declared = 0;
    std::string reason;
};

// A row whose unique key an earlier row already had: kept under a new AutoNumber, or,
// when the key is not an AutoNumber, reported as lost with its values.
struct SalvageDuplicate {
    std::string table;
    std::string key;       // as found ("ID=17")
    std::string saved_as;  // the new key ("ID=4012")
    std::uint32_t page = 0;
    std::uint8_t row = 0;
};

struct SalvagedTable {
    std::string name;
    std::size_t rows_saved = 0;
    bool definition_from_file = true;  // false: a known table's definition stood in
};

struct SalvageReport {
    std::vector<SalvagedTable> tables;
    std::vector<SalvageLoss> lost;
    std::vector<SalvageCut> cut;
    std::vector<SalvageDuplicate> duplicates;
    // What was found damaged and not trusted, and what stood in for it.
    std::vector<std::string> notes;

    std::size_t rowsSaved() const noexcept;
    // Every row on every data page was saved whole.
    bool complete() const noexcept { return lost.empty() && cut.empty(); }
};

struct SalvageResult {
    Bytes file;  // the new database
    SalvageReport report;
};

// Fails only when no new file can be made: not a Jet 4 file at all, a wrong password
// on a header that reads, no table definition found or known.
[[nodiscard]] base::Result<SalvageResult> Salvage(ByteView damaged, const SalvageOptions& options);

// Reads the damaged file (UTF-8 path) and writes the new one, which must not exist yet;
// on failure no new file is left. The damaged file is opened for reading only.
[[nodiscard]] base::Result<SalvageReport> SalvageFile(const std::string& damaged_path, const std::string& new_path,
                                                      const SalvageOptions& options);

}  // namespace jet
