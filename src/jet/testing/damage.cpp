/*
 * Spoils chosen pages of a copy of a healthy database and predicts which rows of one table suffer.
 * FindTargets surveys the file before a byte changes, so the prediction rests on intact
 * structures. DamageFile then picks pages by kind, overwrites them in one pager transaction and
 * compares them with the places where each row's bytes and long values lie. Truncation instead
 * shortens the resulting bytes after the commit. One seeded generator supplies the picks and the
 * random bytes, so changing the order of draws changes the damage a seed gives.
 */
#include "jet/testing/damage.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "base/utf8.h"
#include "jet/format/data_page.h"
#include "jet/format/layout.h"
#include "jet/storage/file.h"
#include "jet/table/database.h"
#include "jet/table/long_value.h"
#include "jet/table/row.h"
#include "jet/table/table.h"

namespace jet::testing {
namespace {

namespace d = layout::data;

// DamageFile judges a row by the page of its data, not of its home, since a moved row leaves just
// a pointer at home.
struct StoredRow {
    RowId home;
    RowId data;  // where the bytes are: differs from home for a moved row
    std::string key;
    std::set<std::uint32_t> long_value_pages;
};

// What the healthy file holds that each kind of damage aims at.
struct Targets {
    std::uint32_t page_count = 0;
    std::vector<std::uint32_t> table_definition;
    std::vector<std::uint32_t> data_pages;       // the table's
    std::vector<std::uint32_t> catalog_pages;    // MSysObjects' data pages
    std::vector<std::uint32_t> map_pages;        // holders of the table's usage maps
    std::vector<std::uint32_t> index_pages;      // the table's
    // This set and the next span the file, not one table, so that RandomRun can keep off the rows
    // and long values of other user tables too.
    std::set<std::uint32_t> row_pages;           // data pages of every user table
    std::set<std::uint32_t> long_value_pages;    // every LVAL page of the file
    std::vector<StoredRow> rows;
};

// Gives text such as "id=7,code=A". A key value that is neither an integer nor a text leaves its
// name with nothing after the equals sign, and a table without a primary key gives an empty
// string.
std::string KeyText(const std::vector<ColumnInfo>& columns, const std::vector<std::size_t>& key_columns,
                    const std::vector<Value>& values) {
    std::string key;
    for (const std::size_t column : key_columns) {
        if (!key.empty()) key += ",";
        key += columns[column].name + "=";
        if (const auto* number = std::get_if<std::int64_t>(&values[column])) {
            key += std::to_string(*number);
        } else if (const auto* text = std::get_if<std::u16string>(&values[column])) {
            key += base::utf8::FromUtf16(*text);
        }
    }
    return key;
}

// Positions in columns() of the primary key's columns.
std::vector<std::size_t> PrimaryKeyColumns(const TableDef& def, const std::vector<ColumnInfo>& columns) {
    std::vector<std::size_t> positions;
    const auto by_id = def.byId();
    for (const LogicalIndexDef& logical : def.logical_indexes) {
        // The logical index only refers to a real one, which holds the columns; a reference past
        // the end is skipped rather than followed.
        if (logical.index_type != layout::tdef::kLogicalTypePrimaryKey || logical.real_index >= def.real_indexes.size()) {
            continue;
        }
        for (const IndexColumn& column : def.real_indexes[logical.real_index].columns) {
            for (std::size_t i = 0; i < by_id.size() && i < columns.size(); ++i) {
                // Index columns are named by id, so each is matched to its place in id order,
                // which must be the order of columns(). The result keeps the order of the index,
                // not of the table.
                if (by_id[i]->id == column.column_id) positions.push_back(i);
            }
        }
        break;
    }
    return positions;
}

base::Result<std::vector<std::uint32_t>> DefinitionChain(Pager& pager, std::uint32_t first) {
    std::vector<std::uint32_t> chain;
    // A next page of 0 ends the chain. The length limit and the search for a page already seen
    // also end it when the links run in a circle.
    for (std::uint32_t page = first; page != 0 && chain.size() < pager.pageCount();) {
        if (std::find(chain.begin(), chain.end(), page) != chain.end()) break;
        chain.push_back(page);
        BASE_ASSIGN_OR_RETURN(const ByteView bytes, pager.page(page));
        page = bytes.u32(layout::tdef::kNextPage);
    }
    return chain;
}

// Every live row of the table, where its bytes lie and which LVAL pages its long values use.
base::Status FindRows(Database& db, Table& table, const TableDef& def, Targets& targets) {
    Pager& pager = db.pager();
    const auto key_columns = PrimaryKeyColumns(def, table.columns());
    // Being ordered, the map makes the reported rows come out by page and row number, whatever
    // order the scan visits them in.
    std::map<std::uint32_t, std::string> keys;  // by home pg_row
    BASE_RETURN_IF_ERROR(table.scan([&](RowId row, const std::vector<Value>& values) {
        keys[MakePageRow(row.page, row.row)] = KeyText(table.columns(), key_columns, values);
        return true;
    }));
    const auto by_id = def.byId();
    const LongValueRowFetcher fetch = PagerLongValueFetcher(pager);
    for (const auto& [home_row, key] : keys) {
        // Both places start out the same; the data place changes below if the slot turns out to be
        // a pointer.
        StoredRow stored{{PageOf(home_row), RowOf(home_row)}, {PageOf(home_row), RowOf(home_row)}, key, {}};
        BASE_ASSIGN_OR_RETURN(ByteView page, pager.page(stored.home.page));
        BASE_ASSIGN_OR_RETURN(Slot slot, ReadSlot(page, stored.home.row));
        // A moved row's slot holds a packed page and row number instead of the row. Page and slot
        // are both replaced, so the code below reads the row at its new place.
        if (slot.pointer()) {
            const std::uint32_t target = page.u32(slot.start);
            stored.data = {PageOf(target), RowOf(target)};
            BASE_ASSIGN_OR_RETURN(page, pager.page(stored.data.page));
            BASE_ASSIGN_OR_RETURN(slot, ReadSlot(page, stored.data.row));
        }
        const ByteView row_bytes = page.sub(slot.start, slot.length());
        // The fields point into the page, which the fetcher below may evict: copy first.
        const Bytes row_copy = row_bytes.copy();
        BASE_ASSIGN_OR_RETURN(const auto fields, SplitRow(def, by_id, row_copy));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const ColumnType type = ToColumnType(by_id[i]->type_code);
            if ((type != ColumnType::Memo && type != ColumnType::Ole) || !fields[i].present) continue;
            // Notes each page the long value is fetched from and passes the request on. The value
            // itself is dropped; one that is read without a fetch adds no page.
            const LongValueRowFetcher recording = [&](std::uint32_t page_row) {
                stored.long_value_pages.insert(PageOf(page_row));
                return fetch(page_row);
            };
            BASE_RETURN_IF_ERROR(ReadLongValue(fields[i].bytes, recording).status());
        }
        targets.rows.push_back(std::move(stored));
    }
    return base::Status::Ok();
}

base::Result<Targets> FindTargets(Database& db, std::string_view table_name) {
    Targets targets;
    Pager& pager = db.pager();
    targets.page_count = pager.pageCount();
    BASE_ASSIGN_OR_RETURN(TableAccess * access, db.table(table_name));
    // The catalog hands out the interface, but the definition and page number are on Table, so
    // this relies on Database returning Table objects.
    auto& table = static_cast<Table&>(*access);
    BASE_ASSIGN_OR_RETURN(const TableDef def, table.definition());
    BASE_ASSIGN_OR_RETURN(targets.table_definition, DefinitionChain(pager, table.page()));

    std::set<std::uint32_t> user_tables;
    BASE_ASSIGN_OR_RETURN(const auto user, db.userTables());
    for (const CatalogEntry& entry : user) user_tables.insert(entry.tdef_page());

    // Maps may share a page, so a set removes repeats. Page 0 is dropped afterwards, which keeps
    // it from being wiped.
    std::set<std::uint32_t> maps = {PageOf(def.owned_map), PageOf(def.free_map)};
    for (const LongValueMaps& lv : def.long_value_maps) maps.insert({PageOf(lv.owned_map), PageOf(lv.free_map)});
    maps.erase(0);
    targets.map_pages.assign(maps.begin(), maps.end());

    // Sorts pages by their type byte and owner, starting after page 0. The lists overlap: a data
    // page of a user table being damaged is in both data_pages and row_pages.
    for (std::uint32_t number = 1; number < targets.page_count; ++number) {
        BASE_ASSIGN_OR_RETURN(const ByteView page, pager.page(number));
        const std::uint8_t type = page.u8(layout::kPageTypeOffset);
        if (type == layout::kPageTypeData) {
            const std::uint32_t owner = PageOwner(page);
            if (owner == table.page()) targets.data_pages.push_back(number);
            if (owner == layout::catalog::kObjectsPage) targets.catalog_pages.push_back(number);
            if (user_tables.contains(owner)) targets.row_pages.insert(number);
            if (owner == d::kLongValueOwner) targets.long_value_pages.insert(number);
        } else if ((type == layout::kPageTypeIndexNode || type == layout::kPageTypeIndexLeaf) &&
                   page.u32(layout::index::kOwner) == table.page()) {
            targets.index_pages.push_back(number);
        }
    }
    BASE_RETURN_IF_ERROR(FindRows(db, table, def, targets));
    return targets;
}

// The list must not be empty, or the remainder would divide by zero. The plain remainder also
// gives the same pick everywhere, as the standard fixes the output of mt19937 but not that of its
// distributions.
std::uint32_t Pick(const std::vector<std::uint32_t>& pages, std::mt19937& random) {
    return pages[random() % pages.size()];
}

base::Status NeedSome(const std::vector<std::uint32_t>& pages, std::string_view what) {
    if (pages.empty()) return base::Status::InvalidArgument("the file has no " + std::string(what) + " to damage");
    return base::Status::Ok();
}

// A run of up to four whole pages where no user table keeps rows or long values;
// page 0 is left alone, as without it no page can be told from another.
std::vector<std::uint32_t> RandomRun(const Targets& targets, std::mt19937& random) {
    // The upper bound also ends the run below when it reaches the end of the file.
    auto free_of_rows = [&](std::uint32_t page) {
        return page != 0 && page < targets.page_count && !targets.row_pages.contains(page) &&
               !targets.long_value_pages.contains(page);
    };
    std::vector<std::uint32_t> starts;
    for (std::uint32_t page = 1; page < targets.page_count; ++page) {
        if (free_of_rows(page)) starts.push_back(page);
    }
    std::vector<std::uint32_t> run;
    if (starts.empty()) return run;
    // The run ends at the first page in use, so it can be short: if 10 and 11 qualify and 12 holds
    // rows, a start at 10 gives two pages and a start at 11 gives one.
    for (std::uint32_t page = Pick(starts, random); run.size() < 4 && free_of_rows(page); ++page) run.push_back(page);
    return run;
}

// Random bytes between the slot table and the lowest row of each of the table's data
// pages: space no reader looks at.
base::Status ScatterOverUnusedSpace(Pager& pager, const std::vector<std::uint32_t>& data_pages, std::mt19937& random) {
    for (const std::uint32_t number : data_pages) {
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> page, pager.mutablePage(number));
        BASE_ASSIGN_OR_RETURN(const auto slots, ReadSlots(ByteView(page)));
        // Starting from the page end makes everything after the slot table count as unused when no
        // slot has any bytes.
        std::size_t lowest_row = page.size();
        for (const Slot& slot : slots) {
            if (slot.length() != 0) lowest_row = std::min<std::size_t>(lowest_row, slot.start);
        }
        const std::size_t unused_from = d::kSlotTable + slots.size() * d::kSlotSize;
        // Leaves a full page alone and keeps the remainder below from dividing by zero. If the
        // slots end at 50 and the lowest row starts at 3000, the bytes fall within 50 to 2999.
        if (lowest_row <= unused_from) continue;
        for (int i = 0; i < 16; ++i) {
            // The right side of an assignment is evaluated first, so the byte value is drawn
            // before its position. Positions may repeat, so up to sixteen bytes change.
            page[unused_from + random() % (lowest_row - unused_from)] = static_cast<std::uint8_t>(random());
        }
    }
    return base::Status::Ok();
}

// Fills whole pages, headers included, with random bytes, or with zeros when no generator is
// given. DamageFile calls it between begin and commit.
base::Status Overwrite(Pager& pager, const std::vector<std::uint32_t>& pages, std::mt19937* random) {
    for (const std::uint32_t number : pages) {
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> page, pager.mutablePage(number));
        if (random) {
            for (auto& byte : page) byte = static_cast<std::uint8_t>((*random)());
        } else {
            std::fill(page.begin(), page.end(), 0);
        }
    }
    return base::Status::Ok();
}

}  // namespace

std::string_view DamageKindName(DamageKind kind) {
    switch (kind) {
    case DamageKind::Catalog: return "catalog";
    case DamageKind::UsageMap: return "usage map";
    case DamageKind::IndexPages: return "index pages";
    case DamageKind::TableDefinition: return "table definition";
    case DamageKind::DataPage: return "one data page";
    case DamageKind::LongValuePage: return "long-value page";
    case DamageKind::Truncation: return "truncation";
    case DamageKind::RandomBytes: return "random bytes";
    }
    // Reached by a value that has no case above.
    return "?";
}

base::Result<Damage> DamageFile(ByteView contents, std::u16string_view password, std::string_view table,
                                DamageKind kind, std::uint32_t seed) {
    // Works on a copy in memory, so the caller's contents stay as they were.
    BASE_ASSIGN_OR_RETURN(auto db, Database::Open(std::make_unique<MemFile>(contents.copy()), password));
    BASE_ASSIGN_OR_RETURN(const Targets targets, FindTargets(*db, table));
    std::mt19937 random(seed);

    Damage damage;
    switch (kind) {
    case DamageKind::Catalog:
        BASE_RETURN_IF_ERROR(NeedSome(targets.catalog_pages, "catalog page"));
        damage.pages = targets.catalog_pages;
        break;
    case DamageKind::UsageMap:
        BASE_RETURN_IF_ERROR(NeedSome(targets.map_pages, "usage map"));
        damage.pages = targets.map_pages;
        break;
    case DamageKind::IndexPages:
        BASE_RETURN_IF_ERROR(NeedSome(targets.index_pages, "index page"));
        damage.pages = targets.index_pages;
        break;
    case DamageKind::TableDefinition:
        // The chain begins with the table's own page, so it needs no test for being empty.
        damage.pages = targets.table_definition;
        break;
    case DamageKind::DataPage: {
        // A page that holds rows, so that the damage costs something.
        std::set<std::uint32_t> holding;
        // Uses the place of the bytes, so a page that holds nothing but pointers to moved rows is
        // not chosen on their account.
        for (const StoredRow& row : targets.rows) holding.insert(row.data.page);
        const std::vector<std::uint32_t> pages(holding.begin(), holding.end());
        BASE_RETURN_IF_ERROR(NeedSome(pages, "data page with rows"));
        damage.pages = {Pick(pages, random)};
        break;
    }
    case DamageKind::LongValuePage: {
        std::set<std::uint32_t> used;
        // Takes the pages this table's rows use, not the file-wide set, so that the hit shows up
        // in the report.
        for (const StoredRow& row : targets.rows) used.insert(row.long_value_pages.begin(), row.long_value_pages.end());
        const std::vector<std::uint32_t> pages(used.begin(), used.end());
        BASE_RETURN_IF_ERROR(NeedSome(pages, "long-value page"));
        damage.pages = {Pick(pages, random)};
        break;
    }
    case DamageKind::Truncation:
        if (targets.page_count < 2) return base::Status::InvalidArgument("the file has no page to cut");
        damage.pages = {targets.page_count - 1};
        break;
    case DamageKind::RandomBytes:
        // The run may be empty, in which case the scattering below is the only damage.
        damage.pages = RandomRun(targets, random);
        break;
    }

    Pager& pager = db->pager();
    BASE_RETURN_IF_ERROR(pager.begin());
    base::Status written = base::Status::Ok();
    if (kind == DamageKind::RandomBytes) {
        // The whole pages draw from the generator first, then the scattering; swapping them would
        // give other bytes for the same seed.
        written = Overwrite(pager, damage.pages, &random);
        if (written.ok()) written = ScatterOverUnusedSpace(pager, targets.data_pages, random);
    } else if (kind != DamageKind::Truncation) {
        written = Overwrite(pager, damage.pages, nullptr);
    }
    if (!written.ok()) {
        // Ends the open transaction before the error is returned, so that no half-done damage is
        // committed.
        pager.abandon();
        return written;
    }
    BASE_RETURN_IF_ERROR(pager.commit());
    // Taken after the commit, so that the copy includes the overwritten pages.
    damage.bytes = static_cast<MemFile&>(pager.file()).contents();
    if (kind == DamageKind::Truncation) {
        // Cuts the last page in half rather than removing it: a file of five pages keeps four and
        // a half. Its number is in the damage list, so rows on it count as hit.
        damage.bytes.resize(std::size_t{targets.page_count - 1} * layout::kPageSize + layout::kPageSize / 2);
    }

    const std::set<std::uint32_t> hit(damage.pages.begin(), damage.pages.end());
    for (const StoredRow& row : targets.rows) {
        const HitRow named{row.data.page, row.data.row, row.key};
        // A row whose own bytes are hit is lost, even if its long values are hit too. It counts as
        // cut only when the row is intact but at least one of its long-value pages is not, so no
        // row is in both lists.
        if (hit.contains(row.data.page)) {
            damage.lost_rows.push_back(named);
        } else if (std::any_of(row.long_value_pages.begin(), row.long_value_pages.end(),
                               [&](std::uint32_t page) { return hit.contains(page); })) {
            damage.cut_rows.push_back(named);
        }
    }
    return damage;
}

}  // namespace jet::testing
