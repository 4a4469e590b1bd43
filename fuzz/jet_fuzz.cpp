// Fuzzes the Jet 4 engine with outside bytes. An input of at least three pages is a
// whole file: it is opened (catalog), then by its length either read (every table,
// system tables too, row by row with their long values, and the structural check over
// indexes, maps and chains), compacted, or written (an insert, update and delete tried
// on each user table) and then read and checked. Files that start as a Jet file (the
// fixtures, generated files) thus seed the whole-file path directly.
//
// A smaller input goes to the page, row and long-value parsers on their own, and is
// also a list of edits to a card file built once (rows with long values, an update, a
// delete): the edited file takes the whole-file path. Small inputs so reach deep into
// a file that opens, and a run costs about one card file's work.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cards/card_schema.h"
#include "jet/tools/check.h"
#include "jet/tools/compaction.h"
#include "jet/format/data_page.h"
#include "jet/table/database.h"
#include "jet/table/index_tree.h"
#include "jet/format/layout.h"
#include "jet/table/long_value.h"
#include "jet/table/row.h"
#include "jet/sql/statement_executor.h"
#include "jet/table/table.h"
#include "jet/table/table_def.h"
#include "jet/tools/template_builder.h"
#include "jet/format/text_codec.h"
#include "jet/storage/usage_map.h"

namespace {

// The card table's definition, as the template holds it.
const jet::TableDef& CardTable() {
    static const jet::TableDef def = [] {
        auto bytes = jet::BuildTemplate(u"", cards::CardSchema());
        auto db = jet::Database::Open(std::make_unique<jet::MemFile>(bytes.value()), u"");
        auto table = db.value()->table("mb_data");
        return static_cast<jet::Table*>(table.value())->definition().value();
    }();
    return def;
}

// A card file such as the program leaves after some use.
const jet::Bytes& CardFile() {
    static const jet::Bytes bytes = [] {
        auto file = std::make_unique<jet::MemFile>(jet::BuildTemplate(u"", cards::CardSchema()).value());
        const jet::MemFile& contents = *file;
        auto db = jet::Database::Open(std::move(file), u"");
        constexpr char kInsert[] =
            "INSERT INTO mb_data (mb_type, mb_account, mb_sn, mb_xandy, mb_text, mb_letter) VALUES (?, ?, ?, ?, ?, ?)";
        for (int i = 1; i <= 8; ++i) {
            const std::u16string n(1, static_cast<char16_t>(u'0' + i));
            const std::vector<jet::Parameter> values{u"type" + n, u"acct" + n, u"sn" + n, u"x",
                                                     std::u16string(static_cast<std::size_t>(i * i * 60), u'm'), u"A,B"};
            (void)jet::ExecuteStatement(*db.value(), kInsert, values).ok();
        }
        const struct {
            const char* statement;
            std::vector<jet::Parameter> values;
        } wear[] = {
            {"INSERT INTO mb_types (mb_type) VALUES (?)", {u"t"}},
            {"UPDATE mb_data SET mb_xandy = ? WHERE mb_account = ?", {std::u16string(200, u'y'), u"acct3"}},
            {"DELETE FROM mb_data WHERE mb_account = ?", {u"acct5"}},
        };
        for (const auto& w : wear) (void)jet::ExecuteStatement(*db.value(), w.statement, w.values).ok();
        return contents.contents();
    }();
    return bytes;
}

// The card file with the input's edits: each is an offset (3 bytes, wrapped to the
// file), a length (1 byte, up to 64) and that many bytes to put there.
jet::Bytes EditedCardFile(jet::ByteView edits) {
    jet::Bytes file = CardFile();
    for (std::size_t at = 0; at + 4 <= edits.size();) {
        const std::size_t offset =
            (edits.u8(at) | std::size_t{edits.u8(at + 1)} << 8 | std::size_t{edits.u8(at + 2)} << 16) % file.size();
        const std::size_t length =
            std::min({std::size_t{edits.u8(at + 3)} % 65, edits.size() - at - 4, file.size() - offset});
        std::memcpy(file.data() + offset, edits.data() + at + 4, length);
        at += 4 + length;
    }
    return file;
}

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

// `file` gives the file's bytes, once more for a second password when the first open
// was refused for the password; nothing else is worth a second open.
std::unique_ptr<jet::Database> OpenInput(const std::function<jet::Bytes()>& file) {
    for (std::u16string_view password : {u"", u"password"}) {
        jet::Bytes bytes = file();
        bytes.resize(((bytes.size() + jet::layout::kPageSize - 1) / jet::layout::kPageSize) * jet::layout::kPageSize);
        auto db = jet::Database::Open(std::make_unique<jet::MemFile>(std::move(bytes)), password);
        if (db.ok()) return std::move(db.value());
        if (db.status().code() != base::StatusCode::PermissionDenied) break;
    }
    return nullptr;
}

// One of three uses per input, chosen by its length, so each run stays short.
void FuzzFile(const std::function<jet::Bytes()>& file, std::size_t use) {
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

void FuzzParsers(jet::ByteView input) {
    (void)jet::ParseTableDef(input, 2);
    (void)jet::DecodeText(input);
    const jet::TableDef& def = CardTable();
    const auto columns = def.byId();
    (void)jet::SplitRow(def, columns, input);
    // Long values whose rows are slices of the input.
    (void)jet::ReadLongValue(input, [&](std::uint32_t page_row) -> base::Result<jet::ByteView> {
        const std::size_t start = (page_row & 0xFFFF) % (input.size() + 1);
        const std::size_t length = (page_row >> 16) % (input.size() - start + 1);
        return input.sub(start, length);
    });
    (void)jet::DecodeInlineMap(input);
    if (input.size() >= jet::layout::kPageSize) {
        const jet::ByteView page = input.sub(0, jet::layout::kPageSize);
        (void)jet::ReadSlots(page);
        (void)jet::DecodeIndexPage(page);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const jet::ByteView input(data, size);
    if (size >= 3 * jet::layout::kPageSize) {
        FuzzFile([&] { return input.copy(); }, size);
    } else {
        FuzzParsers(input);
        if (size >= 4) FuzzFile([&] { return EditedCardFile(input); }, size);
    }
    return 0;
}
