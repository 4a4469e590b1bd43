// Compaction: the user tables of a database copied into a fresh file built from their
// own definitions (table_schema.h), so free pages, deleted rows, moved-row pointers and
// stale index entries are left behind. Every row keeps its values byte for byte, its
// AutoNumber included, in the source's store order; each AutoNumber counter continues
// after the largest value. A source with a table the engine cannot create again (a
// relationship, a column type it lacks) or whose rows it cannot write again is refused,
// naming the table: copying it would lose data. The source is only read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/table/database.h"
#include "jet/storage/file.h"

namespace jet {

// The whole compacted file, carrying `target_password` (empty: none). Fails, naming the
// table, for one that cannot be copied, or with the read error of a damaged source.
[[nodiscard]] base::Result<Bytes> CompactInto(Database& source, std::u16string_view target_password);

// The file layer a compaction works through; tests put faulty files behind it.
struct CompactionFiles {
    // Opens the source for reading (rolling back what a writer cut off left behind).
    std::function<base::Result<std::unique_ptr<Database>>(const std::string& path, std::u16string_view password)>
        open_source;
    // Creates a file that must not exist yet.
    std::function<base::Result<std::unique_ptr<File>>(const std::string& path)> create_target;
    std::function<void(const std::string& path)> remove;
};

// Real files; paths are UTF-8.
CompactionFiles DiskCompactionFiles();

// The engine's compaction object: `source_text` and `target_text` are OLE DB texts
// ("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=...;Jet OLEDB:Database
// Password=..."; texts in code page 936, paths UTF-8). The target file must not
// exist. On failure the status message is the error text and no target is left.
[[nodiscard]] base::Status CompactDatabase(std::string_view source_text, std::string_view target_text);
[[nodiscard]] base::Status CompactDatabase(std::string_view source_text, std::string_view target_text,
                                           const CompactionFiles& files);

}  // namespace jet
