/*
 * Reads, scans, inserts and removes the rows of one table, keeping its indexes, usage maps and
 * counters in step. Each operation starts from sharedDefinition, which parses the definition again
 * only when its stored bytes have changed. Reads go through locate to the row's bytes and then
 * through decode. Writes need an open statement and pass the declared rules, if there are any,
 * before the plain insert or removal. An insert checks values and keys first, then stores long
 * values, the row, its index entries and the counters, in that order.
 */
#include "jet/table/table.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/utf8.h"
#include "jet/format/data_page.h"
#include "jet/table/index_key.h"
#include "jet/table/index_tree.h"
#include "jet/format/layout.h"
#include "jet/table/long_value.h"
#include "jet/storage/native_file.h"
#include "jet/storage/page_allocator.h"
#include "jet/storage/page_window.h"
#include "jet/table/row.h"
#include "jet/table/table_rules.h"
#include "jet/storage/usage_map.h"
#include "jet/table/value_codec.h"

namespace jet {
namespace {

namespace d = layout::data;
namespace t = layout::tdef;

constexpr int kMaxPointerHops = 4;
// Both the size of the scan's window and the widest span of page numbers one read may cover.
constexpr std::uint32_t kScanRunPages = 32;
constexpr std::size_t kGuidSize = 16;

// A random (version 4) GUID in its stored byte order, whose third group is little-endian.
base::Result<Value> NewGuid() {
    Bytes guid(kGuidSize);
    if (!native::FillRandom(guid)) return base::Status::IoError("the system gave no random bytes for a GUID");
    // The version sits in the high half of the third group, whose high byte is byte 7 in this
    // order: 0xAB becomes 0x4B. The next line sets the top two bits of byte 8 to binary 10, so
    // 0xC5 becomes 0x85.
    guid[7] = static_cast<std::uint8_t>((guid[7] & 0x0F) | 0x40);
    guid[8] = static_cast<std::uint8_t>((guid[8] & 0x3F) | 0x80);
    return Value(std::move(guid));
}

// Several logical indexes can share a real one; the first match supplies the name. A real index
// without a logical one is called by its number, such as #3.
std::string IndexName(const TableDef& def, std::size_t real_index) {
    for (const LogicalIndexDef& logical : def.logical_indexes) {
        if (logical.real_index == real_index) return base::utf8::FromUtf16(logical.name);
    }
    return "#" + std::to_string(real_index);
}

}  // namespace

base::Status Table::NotInStatement() { return base::Status::InvalidArgument("write outside a statement"); }

// An index that ignores Nulls leaves a row out only if all its key columns are Null: (Null, 5) has
// an entry, (Null, Null) has none. A key column that is not among columns counts as Null. Insert
// and removal both ask here, so they agree on which entries exist.
bool Table::HasEntry(const RealIndexDef& index, const std::vector<const ColumnDef*>& columns,
                     const std::vector<Value>& values) {
    if (!index.ignoreNulls()) return true;
    return !std::all_of(index.columns.begin(), index.columns.end(), [&](const IndexColumn& ic) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i]->id == ic.column_id) return IsNull(values[i]);
        }
        return true;
    });
}

Table::Table(Pager& pager, std::uint32_t global_free_map, std::uint32_t tdef_page, std::vector<ColumnInfo> columns)
    : pager_(pager), global_free_map_(global_free_map), page_(tdef_page), columns_(std::move(columns)) {}

// The table starts with no column list because the definition has to be read through it first.
// columns_ is then filled in byId() order, the order in which rows are given and returned.
base::Result<std::unique_ptr<Table>> Table::Load(Pager& pager, std::uint32_t global_free_map, std::uint32_t tdef_page) {
    auto table = std::make_unique<Table>(pager, global_free_map, tdef_page, std::vector<ColumnInfo>{});
    BASE_ASSIGN_OR_RETURN(const auto def, table->sharedDefinition());
    std::vector<ColumnInfo>& columns = table->columns_;
    for (const ColumnDef* c : def->byId()) {
        ColumnInfo info;
        info.name = base::utf8::FromUtf16(c->name);
        info.type = ToColumnType(c->type_code);
        // A text column's length is in bytes and two make a character, so 100 becomes 50. Long
        // values report 0, and other types keep their length in bytes.
        info.max_length = c->type_code == layout::type::kText ? static_cast<std::uint16_t>(c->length / 2)
                          : IsLongValue(*c)                   ? 0
                                                              : c->length;
        info.auto_number = c->autoNumber();
        columns.push_back(std::move(info));
    }
    return table;
}

base::Result<TableDef> Table::definition() {
    BASE_ASSIGN_OR_RETURN(const auto def, sharedDefinition());
    return *def;
}

// The bytes are loaded on each call and compared with those parsed last, so a change made through
// setCounter or by an index root moving is noticed. Callers hold the shared pointer: a definition
// replaced here lives on until they let it go.
base::Result<std::shared_ptr<const TableDef>> Table::sharedDefinition() {
    BASE_RETURN_IF_ERROR(LoadTableDefBuffer(pager_, page_, scratch_));
    if (def_ == nullptr || scratch_ != def_bytes_) {
        BASE_ASSIGN_OR_RETURN(TableDef parsed, ParseTableDef(scratch_, page_));
        def_ = std::make_shared<const TableDef>(std::move(parsed));
        // Done only after a successful parse, so def_ and def_bytes_ keep describing the same
        // definition. The swap leaves the old buffer for the next load.
        def_bytes_.swap(scratch_);
    }
    return def_;
}

base::Result<std::vector<Value>> Table::decode(const TableDef& def, ByteView row) {
    return decode(def, def.byId(), row);
}

base::Result<std::vector<Value>> Table::decode(const TableDef& def, const std::vector<const ColumnDef*>& columns,
                                               ByteView row) {
    BASE_ASSIGN_OR_RETURN(const std::vector<RowField> fields, SplitRow(def, columns, row));
    const auto fetch = PagerLongValueFetcher(pager_);
    std::vector<Value> values;
    values.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        BASE_ASSIGN_OR_RETURN(Value value, DecodeValue(*columns[i], fields[i], fetch));
        values.push_back(std::move(value));
    }
    return values;
}

// home stays the id asked for, while data and bytes follow the pointer if the row has moved. Index
// entries and callers know a row by its home id.
base::Result<Table::Located> Table::locate(const TableDef& def, RowId row) {
    Located at;
    at.home = row;
    at.data = row;
    for (int hop = 0;; ++hop) {
        BASE_ASSIGN_OR_RETURN(const ByteView page, pager_.page(at.data.page));
        // Checked again after a pointer, so one that leads to another table's page is not
        // followed.
        if (page.u8(layout::kPageTypeOffset) != layout::kPageTypeData || PageOwner(page) != def.page) {
            return base::Status::NotFound("row " + std::to_string(at.data.page) + ":" + std::to_string(at.data.row) +
                                          " is not in this table");
        }
        BASE_ASSIGN_OR_RETURN(const Slot slot, ReadSlot(page, at.data.row));
        // Only the home slot decides whether the row is deleted. The flags of a slot reached
        // through a pointer are not taken as a deletion.
        if (hop == 0 && (slot.hidden() || slot.length() == 0)) return base::Status::NotFound("row is deleted");
        if (!slot.pointer()) {
            at.bytes = page.sub(slot.start, slot.length());
            return at;
        }
        // One pointer is the limit: if the slot it leads to is a pointer as well, the row is
        // refused as Corrupt.
        if (hop > 0 || slot.length() < d::kPointerSize) return base::Status::Corrupt("overflow row chain");
        const std::uint32_t target = page.u32(slot.start);
        at.data = {PageOf(target), RowOf(target)};
        at.moved = true;
        if (hop >= kMaxPointerHops) return base::Status::Corrupt("overflow row chain too long");
    }
}

// Visits rows in the order of the owned map's pages and of the slots within a page. The request's
// column numbers are positions in byId(), so they are checked before they index it.
base::Status Table::scan(const RowRequest& request, const RowVisitor& visit) {
    BASE_ASSIGN_OR_RETURN(const auto held, sharedDefinition());
    const TableDef& def = *held;
    const auto all = def.byId();
    BASE_RETURN_IF_ERROR(request.checkAgainst(all.size()));
    BASE_ASSIGN_OR_RETURN(const std::vector<std::uint32_t> pages, ReadUsageMap(pager_, def.owned_map));

    // Each row is split once into the fields asked for: the test's column first.
    const std::size_t first_listed = request.test ? 1 : 0;
    std::vector<const ColumnDef*> split;
    if (request.test) split.push_back(all[request.test->column]);
    for (const std::size_t column : request.columns) split.push_back(all[column]);
    const auto tested = request.test ? std::find(request.columns.begin(), request.columns.end(), request.test->column)
                                     : request.columns.end();
    // Where the tested column appears among the requested ones, so that its value is not decoded
    // twice. For a test on 3 and columns 1 and 3, split holds 3, 1, 3 and this is 1. If there is
    // no test or the column was not requested, it equals the number of columns and matches no j.
    const std::size_t tested_slot = static_cast<std::size_t>(tested - request.columns.begin());

    const auto fetch = BufferedLongValueFetcher(pager_);
    std::vector<Value> values(request.columns.size());
    // Each data page is read once, so they go through a window instead of the cache,
    // read together with the table's next pages nearby.
    PageWindow window(pager_, kScanRunPages);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const std::uint32_t number = pages[k];
        // Finds the last listed page that one read can still cover. For pages 10, 11, 14 and 50 it
        // stops at 14 and asks for 5 pages, including 12 and 13, which the scan does not visit; 50
        // lies 40 pages on and starts another read.
        std::size_t last = k;
        while (last + 1 < pages.size() && pages[last + 1] > number && pages[last + 1] - number < kScanRunPages) ++last;
        BASE_ASSIGN_OR_RETURN(const ByteView page, window.page(number, pages[last] - number + 1));
        // Other readers skip pages a map lists wrongly; so do we.
        if (page.u8(layout::kPageTypeOffset) != layout::kPageTypeData || PageOwner(page) != def.page) continue;
        BASE_ASSIGN_OR_RETURN(const std::vector<Slot> slots, ReadSlots(page));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const Slot& slot = slots[i];
            if (slot.hidden() || slot.length() == 0) continue;
            const RowId id{number, static_cast<std::uint8_t>(i)};
            ByteView bytes = page.sub(slot.start, slot.length());
            // The moved row's bytes come from its new place, but the visitor gets the id of this
            // slot.
            if (slot.pointer()) {
                BASE_ASSIGN_OR_RETURN(const Located at, locate(def, id));
                bytes = at.bytes;
            }
            BASE_ASSIGN_OR_RETURN(const std::vector<RowField> fields, SplitRow(def, split, bytes));
            // The test comes before the other columns are decoded, so a row it refuses costs one
            // value and no fetch of the other columns' long values.
            Value tested_value;
            if (request.test) {
                BASE_ASSIGN_OR_RETURN(tested_value, DecodeValue(*split[0], fields[0], fetch));
                if (!request.test->accepts(tested_value)) continue;
            }
            for (std::size_t j = 0; j < values.size(); ++j) {
                if (j == tested_slot) {
                    values[j] = std::move(tested_value);
                    continue;
                }
                BASE_ASSIGN_OR_RETURN(values[j], DecodeValue(*split[first_listed + j], fields[first_listed + j], fetch));
            }
            // The same vector is filled again for the next row, so a visitor must copy what it
            // wants to keep. Returning false ends the scan early and still gives Ok.
            if (!visit(id, values)) return base::Status::Ok();
        }
    }
    return base::Status::Ok();
}

// Tries the pages of the free map and takes a new page only when none has room. The caller must
// have limited the row's size, since a row that does not fit an empty page fails the check below
// instead of returning an error.
base::Result<RowId> Table::placeRow(const TableDef& def, ByteView row, std::uint16_t flags) {
    BASE_ASSIGN_OR_RETURN(const std::vector<std::uint32_t> candidates, ReadUsageMap(pager_, def.free_map));
    for (std::uint32_t number : candidates) {
        // The free map alone is not trusted: a page must also be in the owned map and name this
        // table as its owner.
        BASE_ASSIGN_OR_RETURN(const bool owned, UsageMapContains(pager_, def.owned_map, number));
        if (!owned) continue;
        BASE_ASSIGN_OR_RETURN(const ByteView page, pager_.page(number));
        if (page.u8(layout::kPageTypeOffset) != layout::kPageTypeData || PageOwner(page) != def.page) continue;
        // A row needs its slot entry as well as its bytes, and the page's row count has its own
        // limit. Both are tested before the page is opened for writing, so the append has to
        // succeed.
        if (DataPageFreeSpace(page) >= row.size() + d::kSlotSize && page.u16(d::kRowCount) < d::kMaxRows) {
            BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> target, pager_.mutablePage(number));
            auto added = AppendRow(target, row, flags);
            BASE_CHECK(added.has_value());
            return RowId{number, *added};
        }
        // A page that cannot take this row leaves the free map, and later inserts do not try it
        // again, even with a shorter row. The loop runs over a list read beforehand, so the change
        // does not disturb it.
        BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, global_free_map_, def.free_map, number, false));
    }
    BASE_ASSIGN_OR_RETURN(const std::uint32_t number, AllocatePage(pager_, global_free_map_));
    BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> target, pager_.mutablePage(number));
    InitDataPage(target, def.page);
    auto added = AppendRow(target, row, flags);
    BASE_CHECK(added.has_value());
    // The new page goes into both maps: the owned map is what scan follows, and the free map
    // offers the remaining room to the next insert.
    BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, global_free_map_, def.owned_map, number, true));
    BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, global_free_map_, def.free_map, number, true));
    return RowId{number, *added};
}

// Keys that IsNullKey recognises may repeat even in a unique index. The check must come before the
// row's own entry is added, or it would find that.
base::Status Table::checkUnique(const RealIndexDef& index, ByteView key) {
    if (!index.unique() || IsNullKey(index, key)) return base::Status::Ok();
    BASE_ASSIGN_OR_RETURN(const bool taken, IndexHasKey(pager_, index.root_page, key));
    if (taken) return base::Status::InvalidArgument("the value would repeat a key of a unique index");
    return base::Status::Ok();
}

// The size limit applies to keys about to be written. removePlain encodes its keys directly and
// does not pass through it.
base::Result<Bytes> Table::KeyOf(const TableDef& def, std::size_t index, const std::vector<Value>& values) {
    BASE_ASSIGN_OR_RETURN(Bytes key, EncodeIndexKey(def, def.real_indexes[index], values));
    if (key.size() > layout::index::kMaxKeySize) {
        return base::Status::Unsupported("the key of index " + IndexName(def, index) + " would take " +
                                         std::to_string(key.size()) + " bytes; Jet holds " +
                                         std::to_string(layout::index::kMaxKeySize) + " whole");
    }
    return key;
}

// Covers primary keys and indexes flagged as required; one Null among the key columns is enough to
// refuse the row. A logical index that points past the real ones is skipped.
base::Status Table::CheckRequiredKeys(const TableDef& def, const std::vector<const ColumnDef*>& columns,
                                      const std::vector<Value>& values) {
    for (const LogicalIndexDef& logical : def.logical_indexes) {
        if (logical.real_index >= def.real_indexes.size()) continue;
        const RealIndexDef& real = def.real_indexes[logical.real_index];
        const bool primary = logical.index_type == t::kLogicalTypePrimaryKey;
        if (!primary && (real.flags & t::kIndexFlagRequired) == 0) continue;
        for (const IndexColumn& key : real.columns) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (columns[i]->id != key.column_id || !IsNull(values[i])) continue;
                return base::Status::InvalidArgument("column " + base::utf8::FromUtf16(columns[i]->name) + " is in " +
                                                     (primary ? "the primary key " : "the required index ") +
                                                     base::utf8::FromUtf16(logical.name) + " and cannot be Null");
            }
        }
    }
    return base::Status::Ok();
}

base::Result<std::vector<Value>> Table::read(RowId row) {
    BASE_ASSIGN_OR_RETURN(const auto held, sharedDefinition());
    const TableDef& def = *held;
    BASE_ASSIGN_OR_RETURN(const Located at, locate(def, row));
    return decode(def, at.bytes);
}

// The values come back in the order of columns, whose entries are positions in byId(), and only
// those columns are decoded.
base::Result<std::vector<Value>> Table::readRow(RowId row, const std::vector<std::size_t>& columns) {
    BASE_ASSIGN_OR_RETURN(const auto held, sharedDefinition());
    const TableDef& def = *held;
    const auto all = def.byId();
    RowRequest request;
    request.columns = columns;
    BASE_RETURN_IF_ERROR(request.checkAgainst(all.size()));
    std::vector<const ColumnDef*> split;
    for (const std::size_t column : columns) split.push_back(all[column]);
    BASE_ASSIGN_OR_RETURN(const Located at, locate(def, row));
    return decode(def, split, at.bytes);
}

// Overwrites four bytes of the stored definition at offset. The cached copy is not touched; the
// next sharedDefinition call sees the difference and parses again.
base::Status Table::setCounter(std::size_t offset, std::uint32_t value) {
    Bytes bytes(4);
    PutU32(bytes, 0, value);
    return PatchTableDef(pager_, page_, offset, bytes);
}

// A new value's field: long values go to their own storage and leave a descriptor.
base::Result<FieldBytes> Table::storeField(const TableDef& def, const ColumnDef& column, const Value& value) {
    // A Null long value takes the inline path and uses no storage of its own.
    if (IsLongValue(column) && !IsNull(value)) {
        BASE_ASSIGN_OR_RETURN(Bytes stored,
                              WriteLongValue(pager_, global_free_map_, def.longValueMaps(column.id), LongValueData(column, value)));
        return FieldBytes{true, std::move(stored)};
    }
    return EncodeInlineValue(column, value);
}

base::Status Table::insert(const std::vector<std::optional<Value>>& values) { return insertRow(values).status(); }

base::Result<RowId> Table::insertRow(const std::vector<std::optional<Value>>& given) {
    if (!pager_.inStatement()) return NotInStatement();
    if (given.size() != columns_.size()) return base::Status::InvalidArgument("one value per column expected");
    // Without declared rules the values go straight to the plain insert. Otherwise keepInsertRules
    // supplies the values that are stored, which is why its result and not given is passed on.
    if (declared_ == nullptr) return insertPlain(given);
    BASE_ASSIGN_OR_RETURN(const TableRules* rules, declared_->rulesOf(page_));
    BASE_ASSIGN_OR_RETURN(const auto values, keepInsertRules(*rules, given));
    return insertPlain(values);
}

base::Result<RowId> Table::insertPlain(const std::vector<std::optional<Value>>& given) {
    BASE_ASSIGN_OR_RETURN(std::shared_ptr<const TableDef> held, sharedDefinition());
    // `def` and `columns` point into `held`: taken again whenever it is re-read.
    const TableDef* def = held.get();
    auto columns = def->byId();
    if (given.size() != columns.size()) return base::Status::InvalidArgument("one value per column expected");

    std::vector<Value> values(columns.size());
    std::uint32_t last_auto = def->last_auto_number;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Only an omitted value is generated. A Null given on purpose is kept and goes on to
        // CheckValue like any other value.
        if (given[i]) {
            values[i] = *given[i];
        } else if (columns[i]->autoNumber() && columns[i]->type_code == layout::type::kLong) {
            // The sum is taken in 64 bits so that it cannot overflow before the range test. A last
            // number of 41 with an increment of 1 gives 42; one stored as 0xFFFFFFFF reads as -1
            // and gives 0, which is refused.
            const std::int64_t next = std::int64_t{static_cast<std::int32_t>(last_auto)} + def->auto_increment;
            if (next > INT32_MAX || next < 1) return base::Status::Unsupported("AutoNumber values are used up");
            values[i] = next;
        } else if (IsGuidAutoNumber(*columns[i])) {
            BASE_ASSIGN_OR_RETURN(values[i], NewGuid());
        }
        BASE_RETURN_IF_ERROR(CheckValue(*columns[i], values[i]));
        // Compared as the signed numbers they are (a truth value, -1 or 0, never raises it);
        // only a Long's flag counts, as a damaged file may set it on any column.
        const auto* given_number = std::get_if<std::int64_t>(&values[i]);
        if (columns[i]->autoNumber() && columns[i]->type_code == layout::type::kLong && given_number &&
            *given_number > static_cast<std::int32_t>(last_auto)) {
            // A number given by the caller moves the counter as well: with 10 as the last number,
            // a given 25 makes it 25, while a given 5 leaves it alone.
            last_auto = static_cast<std::uint32_t>(*given_number);
        }
    }
    // Keys first: a value no key can be built for, or a key a unique index already
    // holds, fails before anything is written.
    BASE_RETURN_IF_ERROR(CheckRequiredKeys(*def, columns, values));
    // Kept by real index number, the same r that the loop adding the entries uses.
    std::vector<Bytes> keys;
    for (std::size_t r = 0; r < def->real_indexes.size(); ++r) {
        BASE_ASSIGN_OR_RETURN(Bytes key, KeyOf(*def, r, values));
        BASE_RETURN_IF_ERROR(checkUnique(def->real_indexes[r], key));
        keys.push_back(std::move(key));
    }
    std::vector<FieldBytes> fields(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        BASE_ASSIGN_OR_RETURN(fields[i], storeField(*def, *columns[i], values[i]));
    }
    const Bytes row = AssembleRow(*def, columns, fields);
    // The size is known only now, with long values already replaced by their descriptors.
    if (row.size() > d::kMaxRowSize) return base::Status::InvalidArgument("row larger than Jet allows");
    // The row is placed before its index entries are made because they need its id.
    BASE_ASSIGN_OR_RETURN(const RowId id, placeRow(*def, row, 0));
    for (std::size_t r = 0; r < def->real_indexes.size(); ++r) {
        const auto& index = def->real_indexes[r];
        if (!HasEntry(index, columns, values)) continue;
        BASE_ASSIGN_OR_RETURN(const bool added, IndexInsert({pager_, global_free_map_, page_, r, *def}, keys[r], id));
        // The index's unique count goes up only when IndexInsert reports an addition. index points
        // into the definition held now, so its count has to be used before the definition is taken
        // again below.
        if (added) BASE_RETURN_IF_ERROR(setCounter(UniqueCountOffset(r), index.unique_count + 1));
        // Later indexes' roots may have moved with a split; re-read before the next one.
        BASE_ASSIGN_OR_RETURN(held, sharedDefinition());
        def = held.get();
        columns = def->byId();
    }
    BASE_RETURN_IF_ERROR(setCounter(t::kRowCount, def->row_count + 1));
    // Written only if a number raised it; most tables without an AutoNumber column would otherwise
    // have their definition patched for nothing.
    if (last_auto != def->last_auto_number) BASE_RETURN_IF_ERROR(setCounter(t::kLastAutoNumber, last_auto));
    return id;
}

base::Status Table::remove(RowId row) {
    if (!pager_.inStatement()) return NotInStatement();
    if (declared_ != nullptr) {
        BASE_ASSIGN_OR_RETURN(const TableRules* rules, declared_->rulesOf(page_));
        // The rules are applied while the row and its index entries are still there; a failure
        // here stops the removal before removePlain starts.
        BASE_RETURN_IF_ERROR(keepRemoveRules(*rules, row));
    }
    return removePlain(row);
}

base::Status Table::removePlain(RowId row) {
    BASE_ASSIGN_OR_RETURN(const auto held, sharedDefinition());
    const TableDef& def = *held;
    BASE_ASSIGN_OR_RETURN(const Located at, locate(def, row));
    // The keys to remove are rebuilt from the stored values, so the row is decoded before its slot
    // is marked.
    BASE_ASSIGN_OR_RETURN(const std::vector<Value> values, decode(def, at.bytes));
    const auto columns = def.byId();
    for (std::size_t r = 0; r < def.real_indexes.size(); ++r) {
        BASE_ASSIGN_OR_RETURN(const Bytes key, EncodeIndexKey(def, def.real_indexes[r], values));
        if (!HasEntry(def.real_indexes[r], columns, values)) continue;
        // Entries are removed under the home id, even if the row's bytes have moved.
        BASE_RETURN_IF_ERROR(IndexRemove({pager_, global_free_map_, page_, r, def}, key, row));
    }
    // A moved row occupies two slots, the pointer at home and the data elsewhere, and both are
    // marked deleted. The flags are added to the slots; the removal does not clear the bytes here.
    if (at.moved) {
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> target, pager_.mutablePage(at.data.page));
        AddSlotFlags(target, at.data.row, d::kSlotDeleted);
    }
    BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> home, pager_.mutablePage(row.page));
    AddSlotFlags(home, row.row, d::kSlotDeleted);
    // A stored count that is already 0 stays 0 instead of going below it.
    return setCounter(t::kRowCount, def.row_count == 0 ? 0 : def.row_count - 1);
}

}  // namespace jet
