#include "jet_file_runs.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/format/layout.h"
#include "jet/storage/file.h"
#include "jet/table/database.h"
#include "jet/table/table.h"
#include "jet/tools/check.h"
#include "jet/tools/compaction.h"

namespace jet_fuzz {
namespace {

// Past this many rows a table's scan shows nothing new, only costs the run time.
constexpr std::size_t kRowsPerTable = 512;
// Writes into this many user tables of a file at most.
constexpr std::size_t kTablesWritten = 4;

void ReadEverything(jet::Database& db) {
    auto catalog = db.catalog();
    if (catalog.ok()) {
        for (const auto& entry : catalog.value()) {
            if ((entry.type & 0x7F) != jet::layout::catalog::kTypeTable) continue;
            auto table = db.tableAt(entry.tdef_page());
            std::size_t rows = 0;
            if (table.ok()) {
                (void)table.value()->scan(
                    [&](jet::RowId, const std::vector<jet::Value>&) { return ++rows < kRowsPerTable; });
            }
        }
    }
    (void)jet::CheckDatabase(db);
}

// One value for every column: the first row's own values, else nothing given.
std::vector<std::optional<jet::Value>> SomeValues(jet::Table& table, std::optional<jet::RowId>& first) {
    std::vector<std::optional<jet::Value>> values(table.columns().size());
    (void)table.scan([&](jet::RowId id, const std::vector<jet::Value>& row) {
        first = id;
        for (std::size_t i = 0; i < row.size() && i < values.size(); ++i) {
            if (!table.columns()[i].auto_number) values[i] = row[i];
        }
        return false;
    });
    return values;
}

void WriteSomething(jet::Database& db) {
    auto tables = db.userTables();
    if (!tables.ok()) return;
    if (tables->size() > kTablesWritten) tables->resize(kTablesWritten);
    for (const auto& entry : tables.value()) {
        auto table = db.tableAt(entry.tdef_page());
        if (!table.ok()) continue;
        std::optional<jet::RowId> first;
        const auto values = SomeValues(*table.value(), first);
        if (!db.beginStatement().ok()) return;
        base::Status written = table.value()->insert(values);
        if (written.ok() && first) written = table.value()->update(*first, values);
        if (written.ok() && first) written = table.value()->remove(*first);
        if (written.ok()) {
            (void)db.commitStatement();
        } else {
            db.abandonStatement();
        }
    }
}

// A second open, with a second password, only when the first was refused for the
// password; nothing else is worth it.
std::unique_ptr<jet::Database> OpenInput(jet::ByteView file) {
    // Whole pages, zeros past the input; one allocation and one pass over the bytes,
    // as the copy is much of what a file that does not open costs.
    const std::size_t size = (file.size() + jet::layout::kPageSize - 1) / jet::layout::kPageSize * jet::layout::kPageSize;
    for (std::u16string_view password : {u"", u"password"}) {
        jet::Bytes bytes;
        bytes.reserve(size);
        bytes.assign(file.data(), file.data() + file.size());
        bytes.resize(size);
        auto db = jet::Database::Open(std::make_unique<jet::MemFile>(std::move(bytes)), password);
        if (db.ok()) return std::move(db.value());
        if (db.status().code() != base::StatusCode::PermissionDenied) break;
    }
    return nullptr;
}

}  // namespace

void FuzzFile(jet::ByteView file, std::size_t use) {
    auto db = OpenInput(file);
    if (!db) return;
    switch (use % 3) {
        case 0: ReadEverything(*db); break;
        case 1: (void)jet::CompactInto(*db, u""); break;
        default:
            WriteSomething(*db);
            ReadEverything(*db);
            break;
    }
}

}  // namespace jet_fuzz
