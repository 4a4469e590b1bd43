/*
 * Walks a database from its catalog down to rows and index entries and records whatever does not
 * agree. Each page met is claimed in owners_ under a label, so conflicting claims surface at once,
 * and the global free map is compared with those claims at the end, when they are complete. For
 * each table, TableRows gathers from the data pages what the row count, the AutoNumber counter and
 * the indexes ought to hold, so these are checked after the pages are read. A finding does not
 * stop the run: the part that cannot be read is skipped and the rest goes on.
 */
#include "jet/tools/check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "base/utf8.h"
#include "jet/format/data_page.h"
#include "jet/table/index_key.h"
#include "jet/table/index_tree.h"
#include "jet/format/layout.h"
#include "jet/table/row.h"
#include "jet/storage/usage_map.h"
#include "jet/table/value_codec.h"

namespace jet {
namespace {

namespace d = layout::data;
namespace lv = layout::long_value;

std::string RowText(std::uint32_t page, std::size_t slot) { return std::to_string(page) + ":" + std::to_string(slot); }

class Checker {
public:
    explicit Checker(Database& db) : db_(db), pager_(db.pager()) {}

    CheckReport run() {
        // Claiming page 0 makes a table or map that names the header page show up as a conflict.
        claim(0, "the header");
        claim(PageOf(db_.header().free_map), "the global maps");
        auto catalog = db_.catalog();
        if (!catalog.ok()) {
            problem("catalog: " + catalog.status().message());
            // Without the catalog no table's pages are claimed, so a comparison with the global
            // map would say little and is left out.
            return std::move(report_);
        }
        std::set<std::uint32_t> seen;
        for (const auto& entry : catalog.value()) {
            // The low seven bits give the kind of object; higher bits are masked off so that flags
            // do not keep a table from being checked.
            if ((entry.type & 0x7F) != layout::catalog::kTypeTable) continue;
            if (!seen.insert(entry.tdef_page()).second) {
                problem("catalog: two objects name table definition " + std::to_string(entry.tdef_page()));
                continue;
            }
            checkTable(entry);
        }
        checkGlobalMap();
        // Moving the report out leaves the checker spent, so run is meant for one call per
        // Checker.
        return std::move(report_);
    }

private:
    void problem(std::string text) { report_.problems.push_back(std::move(text)); }
    void note(std::string text) { report_.notes.push_back(std::move(text)); }

    // The first claimant stays on record, and claiming again under the same label is no conflict.
    // That is why usage maps and long values go under labels shared by all tables: their pages may
    // be claimed many times.
    void claim(std::uint32_t page, const std::string& by) {
        auto [it, fresh] = owners_.emplace(page, by);
        if (!fresh && it->second != by) problem("page " + std::to_string(page) + " belongs to " + it->second + " and to " + by);
    }

    std::vector<std::uint32_t> mapPages(std::uint32_t map, const std::string& what) {
        if (map == 0) return {};  // Access leaves some long-value free maps out
        claim(PageOf(map), "usage maps");
        auto pages = ReadUsageMap(pager_, map);
        if (!pages.ok()) {
            // An unreadable map is reported here and then counts as empty, so callers need no
            // error path of their own.
            problem(what + ": " + pages.status().message());
            return {};
        }
        return pages.value();
    }

    // What a table's rows are held against, and what they call for, gathered while its
    // data pages are read.
    struct TableRows {
        // `def` is kept as a reference, so the TableDef must outlive this object. `highest` is
        // sized from `columns` and must stay declared after it. INT64_MIN stands for a column in
        // which no whole number has been seen.
        TableRows(std::string table_name, const TableDef& table_def)
            : name(std::move(table_name)),
              def(table_def),
              columns(table_def.byId()),
              expected(table_def.real_indexes.size()),
              verifiable(table_def.real_indexes.size(), true),
              highest(columns.size(), INT64_MIN) {}

        std::string name;
        const TableDef& def;
        std::vector<const ColumnDef*> columns;
        std::set<std::uint32_t> owned;
        std::map<std::uint16_t, std::set<std::uint32_t>> long_value_pages;  // by column id
        std::vector<std::vector<Bytes>> expected;  // each index's leaf entries
        std::vector<bool> verifiable;              // each index's keys could all be built
        std::vector<std::int64_t> highest;         // each column's highest whole number
        std::uint32_t live = 0;
    };

    void checkTable(const CatalogEntry& entry) {
        const std::string name = "table " + base::utf8::FromUtf16(entry.name);
        auto loaded = LoadTableDef(pager_, entry.tdef_page());
        if (!loaded.ok()) {
            problem(name + ": " + loaded.status().message());
            return;
        }
        const TableDef& def = loaded.value();
        claimDefinitionPages(name, def);
        TableRows rows(name, def);
        const auto owned = mapPages(def.owned_map, name + " owned map");
        // The owned set has to be filled before checkFreeMap and checkDataPage, which both test
        // pages against it. Likewise the long-value pages are claimed before the rows that point
        // to them are read.
        rows.owned.insert(owned.begin(), owned.end());
        checkFreeMap(rows);
        claimLongValuePages(rows);
        for (auto p : owned) checkDataPage(rows, p);
        checkAutoNumbers(rows);
        if (rows.live != def.row_count) {
            // Access leaves the count of its own tables stale (a fresh file's MSysACEs may
            // record three rows fewer than it holds); nothing reads it there.
            std::string text = name + ": holds " + std::to_string(rows.live) + " rows but records " + std::to_string(def.row_count);
            entry.isUserTable() ? problem(std::move(text)) : note(std::move(text));
        }
        for (std::size_t r = 0; r < def.real_indexes.size(); ++r) {
            checkIndex(name, def, r, rows.expected[r], rows.verifiable[r]);
        }
    }

    void claimDefinitionPages(const std::string& name, const TableDef& def) {
        for (std::uint32_t p = def.page; p != 0;) {
            claim(p, name);
            auto view = pager_.page(p);
            if (!view.ok()) break;
            p = view->u32(layout::tdef::kNextPage);
            // Each page is claimed before its link is followed, so a chain that leads back on
            // itself meets an owned page here and the walk ends.
            if (owners_.contains(p)) break;
        }
    }

    void checkFreeMap(const TableRows& rows) {
        for (auto p : mapPages(rows.def.free_map, rows.name + " free map")) {
            if (!rows.owned.contains(p)) problem(rows.name + ": page " + std::to_string(p) + " is free but not owned");
        }
    }

    void claimLongValuePages(TableRows& rows) {
        for (const auto& m : rows.def.long_value_maps) {
            // The owned pages are collected first because the free map of the same column must be
            // a subset of them.
            const auto pages = mapPages(m.owned_map, rows.name + " long-value map");
            auto& column_pages = rows.long_value_pages[m.column_id];
            column_pages.insert(pages.begin(), pages.end());
            for (auto p : pages) claim(p, "long values");
            for (auto p : mapPages(m.free_map, rows.name + " long-value free map")) {
                if (!column_pages.contains(p)) {
                    problem(rows.name + ": long-value page " + std::to_string(p) + " free but not owned");
                }
            }
        }
    }

    void checkDataPage(TableRows& rows, std::uint32_t p) {
        const std::string& name = rows.name;
        claim(p, name);
        auto page = pager_.page(p);
        if (!page.ok()) {
            problem(name + ": " + page.status().message());
            return;
        }
        // Both the page type and the owner must match before the slots are read as this table's
        // rows. A page refused here leaves its rows uncounted, so a row count or index problem may
        // follow from the same damage.
        if (page->u8(layout::kPageTypeOffset) != layout::kPageTypeData || PageOwner(page.value()) != rows.def.page) {
            problem(name + ": owned page " + std::to_string(p) + " is not one of its data pages");
            return;
        }
        // The figure is computed anew from the page and compared; a wrong one does not prevent the
        // rows from being read.
        if (page->u16(d::kFreeSpace) != DataPageFreeSpace(page.value())) {
            problem(name + ": page " + std::to_string(p) + " records the wrong free space");
        }
        auto slots = ReadSlots(page.value());
        if (!slots.ok()) {
            problem(name + ": page " + std::to_string(p) + ": " + slots.status().message());
            return;
        }
        for (std::size_t i = 0; i < slots->size(); ++i) {
            const Slot& slot = slots.value()[i];
            // Skipped slots add neither to the live count nor to the expected index entries, so an
            // index that still lists such a row shows a surplus entry.
            if (slot.hidden() || slot.length() == 0) continue;
            ByteView bytes = page->sub(slot.start, slot.length());
            if (slot.pointer()) {
                const auto target = movedRow(rows, bytes);
                if (!target) {
                    problem(name + ": moved row " + RowText(p, i) + " points nowhere valid");
                    continue;
                }
                bytes = *target;
            }
            ++rows.live;
            // For a moved row the bytes come from the target, but p and i still name the slot
            // holding the pointer: index entries are expected under that original position.
            checkRow(rows, p, i, bytes);
        }
    }

    // The bytes a moved row's pointer leads to, if it leads to a live row of the table.
    std::optional<ByteView> movedRow(const TableRows& rows, ByteView pointer) {
        const std::uint32_t target = pointer.u32(0);
        auto target_page = pager_.page(PageOf(target));
        // A page that cannot be read passes its status on as the slot's, so the one test below
        // covers both failures and comes before the slot is used. A target that is itself a
        // pointer is refused, so pointers are followed one step and cannot loop.
        auto target_slot = target_page.ok() ? ReadSlot(target_page.value(), RowOf(target)) : target_page.status();
        if (!target_slot.ok() || !rows.owned.contains(PageOf(target)) || target_slot->pointer() ||
            target_slot->deleted()) {
            return std::nullopt;
        }
        return target_page->sub(target_slot->start, target_slot->length());
    }

    void checkRow(TableRows& rows, std::uint32_t page, std::size_t slot, ByteView bytes) {
        auto fields = SplitRow(rows.def, rows.columns, bytes);
        if (!fields.ok()) {
            problem(rows.name + ": row " + RowText(page, slot) + ": " + fields.status().message());
            // The row has already been counted as live, but it adds no index entries.
            return;
        }
        const std::vector<Value> values = rowValues(rows, page, slot, fields.value());
        for (std::size_t c = 0; c < rows.columns.size(); ++c) {
            // Values of other types, and nulls, fail the get_if and leave the column's maximum
            // alone.
            if (auto* n = std::get_if<std::int64_t>(&values[c])) rows.highest[c] = std::max(rows.highest[c], *n);
        }
        expectIndexEntries(rows, {page, static_cast<std::uint8_t>(slot)}, values);
    }

    // The row's values; one that cannot be read is reported and counts as null.
    std::vector<Value> rowValues(const TableRows& rows, std::uint32_t page, std::size_t slot,
                                 const std::vector<RowField>& fields) {
        // Handed to DecodeValue so that it can fetch the long-value rows a descriptor points to.
        const auto fetch = [this](std::uint32_t page_row) { return longValueRow(page_row); };
        std::vector<Value> values;
        for (std::size_t c = 0; c < rows.columns.size(); ++c) {
            const ColumnDef& column = *rows.columns[c];
            const RowField& field = fields[c];
            // The size test comes before the kind byte is read, and inline values are passed over
            // because they have no page to look up. The map test covers the page the descriptor
            // names, and applies just to columns for which the definition lists long-value maps.
            if (IsLongValue(column) && field.present && field.bytes.fits(0, lv::kDescriptorSize) &&
                field.bytes.u8(lv::kKind) != lv::kKindInline) {
                const std::uint32_t first = PageOf(field.bytes.u32(lv::kPointer));
                const auto mapped = rows.long_value_pages.find(column.id);
                if (rows.def.longValueMaps(column.id) &&
                    (mapped == rows.long_value_pages.end() || !mapped->second.contains(first))) {
                    problem(rows.name + ": a long value lies on page " + std::to_string(first) + " outside its column's map");
                }
            }
            auto v = DecodeValue(column, field, fetch);
            if (!v.ok()) {
                problem(rows.name + ": row " + RowText(page, slot) + ": " + v.status().message());
                // The empty value keeps `values` in step with the columns, which later code reads
                // by position.
                values.emplace_back();
            } else {
                values.push_back(std::move(v.value()));
            }
        }
        return values;
    }

    base::Result<ByteView> longValueRow(std::uint32_t page_row) {
        BASE_ASSIGN_OR_RETURN(const ByteView page, pager_.page(PageOf(page_row)));
        // The owner field marks long-value pages; without this test a stray pointer could have an
        // ordinary row read as part of a value.
        if (PageOwner(page) != d::kLongValueOwner) return base::Status::Corrupt("long value outside an LVAL page");
        BASE_ASSIGN_OR_RETURN(const Slot slot, ReadSlot(page, RowOf(page_row)));
        return page.sub(slot.start, slot.length());
    }

    void expectIndexEntries(TableRows& rows, RowId id, const std::vector<Value>& values) {
        for (std::size_t r = 0; r < rows.def.real_indexes.size(); ++r) {
            const auto& index = rows.def.real_indexes[r];
            // Stays true only if every indexed column is null. In a two-column index that ignores
            // nulls, a row with one value present still needs its entry.
            bool all_null = true;
            for (const auto& ic : index.columns) {
                for (std::size_t c = 0; c < rows.columns.size(); ++c) {
                    if (rows.columns[c]->id == ic.column_id && !IsNull(values[c])) all_null = false;
                }
            }
            if (index.ignoreNulls() && all_null) continue;
            auto key = EncodeIndexKey(rows.def, index, values);
            if (!key.ok()) {
                rows.verifiable[r] = false;  // a key we cannot build; Jet's may still be right
                continue;
            }
            rows.expected[r].push_back(MakeLeafEntry(key.value(), id));
        }
    }

    void checkAutoNumbers(const TableRows& rows) {
        for (std::size_t c = 0; c < rows.columns.size(); ++c) {
            // The recorded number is compared as a signed 32-bit value. With 2 recorded and 5 the
            // highest found, the numbers 3 to 5 could be given out twice. A column without values
            // keeps INT64_MIN and passes.
            if (rows.columns[c]->autoNumber() && rows.columns[c]->type_code == layout::type::kLong &&
                rows.highest[c] > static_cast<std::int32_t>(rows.def.last_auto_number)) {
                problem(rows.name + ": an AutoNumber value lies above the recorded last one; it would be handed out again");
            }
        }
    }

    void checkIndex(const std::string& name, const TableDef& def, std::size_t r, std::vector<Bytes>& expected, bool verifiable) {
        const auto& index = def.real_indexes[r];
        const std::string what = name + " index " + std::to_string(r);
        const auto pages = mapPages(index.usage_map, what + " map");
        const std::set<std::uint32_t> page_set(pages.begin(), pages.end());
        for (auto p : pages) claim(p, what);
        if (!page_set.contains(index.root_page)) problem(what + ": root page " + std::to_string(index.root_page) + " not in its map");
        auto entries = ReadLeafEntries(pager_, index.root_page);
        if (!entries.ok()) {
            problem(what + ": " + entries.status().message());
            return;
        }
        // Entries must rise strictly: is_sorted lets equal neighbours through, so adjacent_find
        // looks for those.
        if (!std::is_sorted(entries->begin(), entries->end()) ||
            std::adjacent_find(entries->begin(), entries->end()) != entries->end()) {
            problem(what + ": entries out of order");
        }
        // One key that could not be built leaves `expected` incomplete, so the comparison is
        // dropped for the whole index; the map, root and order tests above still apply.
        if (!verifiable) return;
        std::sort(expected.begin(), expected.end());
        std::vector<Bytes> actual = entries.value();
        // Expected entries come in page order and actual ones in leaf order, so both are sorted
        // before comparing. This also keeps entries that are merely out of order from being
        // reported a second time as different ones.
        std::sort(actual.begin(), actual.end());
        if (actual != expected) {
            problem(what + ": holds " + std::to_string(actual.size()) + " entries, rows need " +
                    std::to_string(expected.size()) + (actual.size() == expected.size() ? " (different ones)" : ""));
        }
    }

    void checkGlobalMap() {
        auto free = ReadUsageMap(pager_, db_.header().free_map, MapKind::GlobalFree);
        if (!free.ok()) {
            problem("global free map: " + free.status().message());
            return;
        }
        for (auto p : free.value()) {
            // An owned page marked free could be allocated again and overwritten. It is reported
            // once and skipped, so the bitmap note below is for unowned pages. mapPages claims the
            // page holding a map's row, not separate bitmap pages, so those can arrive here
            // unowned.
            if (auto it = owners_.find(p); it != owners_.end()) {
                problem("page " + std::to_string(p) + " of " + it->second + " is marked free in the global map");
                continue;
            }
            // The allocator refuses a page holding a map's bitmap, whatever the map says.
            auto page = pager_.page(p);
            if (page.ok() && page->u8(layout::kPageTypeOffset) == layout::kPageTypeMapBitmap) {
                note("page " + std::to_string(p) + " holds a usage map's bitmap but is marked free; it is never handed out");
            }
        }
    }

    Database& db_;
    Pager& pager_;
    CheckReport report_;
    // The first label claimed for each page, filled during the table checks and read by
    // checkGlobalMap.
    std::map<std::uint32_t, std::string> owners_;
};

}  // namespace

CheckReport CheckDatabase(Database& db) { return Checker(db).run(); }

}  // namespace jet
