// Fuzzes the Jet 4 engine with outside bytes. An input of at least three pages is a
// whole file, opened from memory (catalog), then by its length either read (every
// table, system tables too, row by row with their long values, and the structural
// check over indexes, maps and chains), compacted, or written (an insert, update and
// delete tried on each user table) and then read and checked. Seeds are small whole
// files and the run is capped at a few pages, so a run costs what its file holds.
//
// A smaller input goes to the page, row and long-value parsers on their own.
// jet_card_edit_fuzz reaches long values and filled indexes through edits to a card
// file instead.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "cards/card_schema.h"
#include "jet/format/data_page.h"
#include "jet/format/layout.h"
#include "jet/format/text_codec.h"
#include "jet/storage/file.h"
#include "jet/storage/usage_map.h"
#include "jet/table/database.h"
#include "jet/table/index_tree.h"
#include "jet/table/long_value.h"
#include "jet/table/row.h"
#include "jet/table/table.h"
#include "jet/table/table_def.h"
#include "jet/tools/salvage.h"
#include "jet/tools/template_builder.h"
#include "jet_file_runs.h"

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
        jet_fuzz::FuzzFile(input, size);
        if (size % 4 == 1) (void)jet::Salvage(input, jet::SalvageOptions{});
    } else {
        FuzzParsers(input);
    }
    return 0;
}
