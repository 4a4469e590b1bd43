// Fuzzes the Jet 4 decoders with outside bytes: whole files (header, catalog, table
// definitions, usage maps, rows, long values, indexes through the structural check),
// and the page, row and long-value parsers on their own.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "jet/check.h"
#include "jet/data_page.h"
#include "jet/database.h"
#include "jet/index_tree.h"
#include "jet/layout.h"
#include "jet/long_value.h"
#include "jet/row.h"
#include "jet/table.h"
#include "jet/table_def.h"
#include "jet/template_builder.h"
#include "jet/text_codec.h"

namespace {

// The card table's definition, as the template holds it.
const jet::TableDef& CardTable() {
    static const jet::TableDef def = [] {
        auto bytes = jet::BuildTemplate(u"");
        auto db = jet::Database::Open(std::make_unique<jet::MemFile>(bytes.value()), u"");
        auto table = db.value()->table("mb_data");
        return static_cast<jet::Table*>(table.value())->definition().value();
    }();
    return def;
}

void FuzzFile(jet::ByteView input) {
    jet::Bytes bytes = input.copy();
    bytes.resize(((bytes.size() + jet::layout::kPageSize - 1) / jet::layout::kPageSize) * jet::layout::kPageSize);
    auto db = jet::Database::Open(std::make_unique<jet::MemFile>(std::move(bytes)), u"");
    if (!db.ok()) return;
    auto tables = db.value()->userTables();
    if (tables.ok()) {
        for (const auto& t : tables.value()) {
            auto table = db.value()->tableAt(t.tdef_page());
            if (table.ok()) (void)table.value()->scan([](jet::RowId, const std::vector<jet::Value>&) { return true; });
        }
    }
    (void)jet::CheckDatabase(*db.value());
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
    if (input.size() >= jet::layout::kPageSize) {
        const jet::ByteView page = input.sub(0, jet::layout::kPageSize);
        (void)jet::ReadSlots(page);
        (void)jet::DecodeIndexPage(page);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const jet::ByteView input(data + 1, size - 1);
    if (data[0] & 1) {
        FuzzFile(input);
    } else {
        FuzzParsers(input);
    }
    return 0;
}
