#include "jet/tools/check.h"

#include <algorithm>
#include <cstdint>
#include <map>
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

class Checker {
public:
    explicit Checker(Database& db) : db_(db), pager_(db.pager()) {}

    CheckReport run() {
        claim(0, "the header");
        claim(PageOf(db_.header().free_map), "the global maps");
        auto catalog = db_.catalog();
        if (!catalog.ok()) {
            problem("catalog: " + catalog.status().message());
            return std::move(report_);
        }
        std::set<std::uint32_t> seen;
        for (const auto& entry : catalog.value()) {
            if ((entry.type & 0x7F) != layout::catalog::kTypeTable) continue;
            if (!seen.insert(entry.tdef_page()).second) {
                problem("catalog: two objects name table definition " + std::to_string(entry.tdef_page()));
                continue;
            }
            checkTable(entry);
        }
        checkGlobalMap();
        return std::move(report_);
    }

private:
    void problem(std::string text) { report_.problems.push_back(std::move(text)); }

    void claim(std::uint32_t page, const std::string& by) {
        auto [it, fresh] = owners_.emplace(page, by);
        if (!fresh && it->second != by) problem("page " + std::to_string(page) + " belongs to " + it->second + " and to " + by);
    }

    std::vector<std::uint32_t> mapPages(std::uint32_t map, const std::string& what) {
        if (map == 0) return {};  // Access leaves some long-value free maps out
        claim(PageOf(map), "usage maps");
        auto pages = ReadUsageMap(pager_, map);
        if (!pages.ok()) {
            problem(what + ": " + pages.status().message());
            return {};
        }
        return pages.value();
    }

    void checkTable(const CatalogEntry& entry) {
        const std::string name = "table " + base::utf8::FromUtf16(entry.name);
        auto buffer_def = LoadTableDef(pager_, entry.tdef_page());
        if (!buffer_def.ok()) {
            problem(name + ": " + buffer_def.status().message());
            return;
        }
        const TableDef& def = buffer_def.value();
        for (std::uint32_t p = def.page; p != 0;) {
            claim(p, name);
            auto view = pager_.page(p);
            if (!view.ok()) break;
            p = view->u32(layout::tdef::kNextPage);
            if (owners_.contains(p)) break;
        }
        const auto owned = mapPages(def.owned_map, name + " owned map");
        const auto free = mapPages(def.free_map, name + " free map");
        const std::set<std::uint32_t> owned_set(owned.begin(), owned.end());
        for (auto p : free) {
            if (!owned_set.contains(p)) problem(name + ": page " + std::to_string(p) + " is free but not owned");
        }
        std::map<std::uint16_t, std::set<std::uint32_t>> lv_pages;
        for (const auto& m : def.long_value_maps) {
            const auto pages = mapPages(m.owned_map, name + " long-value map");
            lv_pages[m.column_id].insert(pages.begin(), pages.end());
            for (auto p : pages) claim(p, "long values");
            for (auto p : mapPages(m.free_map, name + " long-value free map")) {
                if (!lv_pages[m.column_id].contains(p)) problem(name + ": long-value page " + std::to_string(p) + " free but not owned");
            }
        }

        const auto columns = def.byId();
        highest_auto_.assign(columns.size(), INT64_MIN);
        std::vector<std::vector<Bytes>> expected(def.real_indexes.size());
        std::vector<bool> verifiable(def.real_indexes.size(), true);
        std::uint32_t live = 0;
        const auto fetch = [&](std::uint32_t page_row) -> base::Result<ByteView> {
            auto page = pager_.page(PageOf(page_row));
            if (!page.ok()) return page.status();
            if (PageOwner(page.value()) != d::kLongValueOwner) return base::Status::Corrupt("long value outside an LVAL page");
            auto slot = ReadSlot(page.value(), RowOf(page_row));
            if (!slot.ok()) return slot.status();
            return page->sub(slot->start, slot->length());
        };
        for (auto p : owned) {
            claim(p, name);
            auto page = pager_.page(p);
            if (!page.ok()) {
                problem(name + ": " + page.status().message());
                continue;
            }
            if (page->u8(layout::kPageTypeOffset) != layout::kPageTypeData || PageOwner(page.value()) != def.page) {
                problem(name + ": owned page " + std::to_string(p) + " is not one of its data pages");
                continue;
            }
            if (page->u16(d::kFreeSpace) != DataPageFreeSpace(page.value())) {
                problem(name + ": page " + std::to_string(p) + " records the wrong free space");
            }
            auto slots = ReadSlots(page.value());
            if (!slots.ok()) {
                problem(name + ": page " + std::to_string(p) + ": " + slots.status().message());
                continue;
            }
            for (std::size_t i = 0; i < slots->size(); ++i) {
                const Slot& slot = slots.value()[i];
                if (slot.hidden() || slot.length() == 0) continue;
                ByteView bytes = page->sub(slot.start, slot.length());
                if (slot.pointer()) {
                    const std::uint32_t target = bytes.u32(0);
                    auto target_page = pager_.page(PageOf(target));
                    auto target_slot = target_page.ok() ? ReadSlot(target_page.value(), RowOf(target)) : target_page.status();
                    if (!target_slot.ok() || !owned_set.contains(PageOf(target)) || target_slot->pointer() ||
                        target_slot->deleted()) {
                        problem(name + ": moved row " + std::to_string(p) + ":" + std::to_string(i) + " points nowhere valid");
                        continue;
                    }
                    bytes = target_page->sub(target_slot->start, target_slot->length());
                }
                ++live;
                auto fields = SplitRow(def, columns, bytes);
                if (!fields.ok()) {
                    problem(name + ": row " + std::to_string(p) + ":" + std::to_string(i) + ": " + fields.status().message());
                    continue;
                }
                std::vector<Value> values;
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    const RowField& field = fields.value()[c];
                    if (IsLongValue(*columns[c]) && field.present && field.bytes.fits(0, lv::kDescriptorSize) &&
                        field.bytes.u8(lv::kKind) != lv::kKindInline) {
                        const std::uint32_t first = PageOf(field.bytes.u32(lv::kPointer));
                        if (def.longValueMaps(columns[c]->id) && !lv_pages[columns[c]->id].contains(first)) {
                            problem(name + ": a long value lies on page " + std::to_string(first) + " outside its column's map");
                        }
                    }
                    auto v = DecodeValue(*columns[c], field, fetch);
                    if (!v.ok()) {
                        problem(name + ": row " + std::to_string(p) + ":" + std::to_string(i) + ": " + v.status().message());
                        values.emplace_back();
                    } else {
                        values.push_back(std::move(v.value()));
                    }
                }
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    if (auto* n = std::get_if<std::int64_t>(&values[c])) highest_auto_[c] = std::max(highest_auto_[c], *n);
                }
                for (std::size_t r = 0; r < def.real_indexes.size(); ++r) {
                    const auto& index = def.real_indexes[r];
                    bool all_null = true;
                    for (const auto& ic : index.columns) {
                        for (std::size_t c = 0; c < columns.size(); ++c) {
                            if (columns[c]->id == ic.column_id && !IsNull(values[c])) all_null = false;
                        }
                    }
                    if (index.ignoreNulls() && all_null) continue;
                    auto key = EncodeIndexKey(def, index, values);
                    if (!key.ok()) {
                        verifiable[r] = false;  // a key we cannot build; Jet's may still be right
                        continue;
                    }
                    expected[r].push_back(MakeLeafEntry(key.value(), {p, static_cast<std::uint8_t>(i)}));
                }
            }
        }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c]->autoNumber() && columns[c]->type_code == layout::type::kLong &&
                highest_auto_[c] > static_cast<std::int32_t>(def.last_auto_number)) {
                problem(name + ": an AutoNumber value lies above the recorded last one; it would be handed out again");
            }
        }
        if (live != def.row_count) {
            problem(name + ": holds " + std::to_string(live) + " rows but records " + std::to_string(def.row_count));
        }
        for (std::size_t r = 0; r < def.real_indexes.size(); ++r) checkIndex(name, def, r, expected[r], verifiable[r]);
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
        if (!std::is_sorted(entries->begin(), entries->end()) ||
            std::adjacent_find(entries->begin(), entries->end()) != entries->end()) {
            problem(what + ": entries out of order");
        }
        if (!verifiable) return;
        std::sort(expected.begin(), expected.end());
        std::vector<Bytes> actual = entries.value();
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
            if (auto it = owners_.find(p); it != owners_.end()) {
                problem("page " + std::to_string(p) + " of " + it->second + " is marked free in the global map");
            }
        }
    }

    Database& db_;
    Pager& pager_;
    CheckReport report_;
    std::map<std::uint32_t, std::string> owners_;
    std::vector<std::int64_t> highest_auto_;
};

}  // namespace

CheckReport CheckDatabase(Database& db) { return Checker(db).run(); }

}  // namespace jet
