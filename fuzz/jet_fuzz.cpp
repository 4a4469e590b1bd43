// Fuzzes the Jet 4 engine with outside bytes. An input of at least three pages is a
// whole file: it is opened (catalog), then by its length either read (every table,
// system tables too, row by row with their long values, and the structural check over
// indexes, maps and chains), compacted, or written (an insert, update and delete tried
// on each user table) and then read and checked. Smaller inputs go to the page, row and long-value parsers
// on their own. Files that start as a Jet file (the fixtures, generated files) thus
// seed the whole-file path directly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "cards/card_schema.h"
#include "jet/tools/check.h"
#include "jet/tools/compaction.h"
#include "jet/format/data_page.h"
#include "jet/table/database.h"
#include "jet/table/index_tree.h"
#include "jet/format/layout.h"
#include "jet/table/long_value.h"
#include "jet/table/row.h"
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

void ReadEverything(jet::Database& db) {
    auto catalog = db.catalog();
    if (catalog.ok()) {
        for (const auto& entry : catalog.value()) {
            if ((entry.type & 0x7F) != jet::layout::catalog::kTypeTable) continue;
            auto table = db.tableAt(entry.tdef_page());
            if (table.ok()) (void)table.value()->scan([](jet::RowId, const std::vector<jet::Value>&) { return true; });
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

std::unique_ptr<jet::Database> OpenInput(jet::ByteView input) {
    for (std::u16string_view password : {u"", u"password"}) {
        jet::Bytes bytes = input.copy();
        bytes.resize(((bytes.size() + jet::layout::kPageSize - 1) / jet::layout::kPageSize) * jet::layout::kPageSize);
        auto db = jet::Database::Open(std::make_unique<jet::MemFile>(std::move(bytes)), password);
        if (db.ok()) return std::move(db.value());
    }
    return nullptr;
}

// One of three uses per input, chosen by its length, so each run stays short.
void FuzzFile(jet::ByteView input) {
    auto db = OpenInput(input);
    if (!db) return;
    switch (input.size() % 3) {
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
        FuzzFile(input);
    } else {
        FuzzParsers(input);
    }
    return 0;
}
