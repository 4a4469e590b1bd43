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
#include "jet/storage/page_allocator.h"
#include "jet/table/row.h"
#include "jet/storage/usage_map.h"
#include "jet/table/value_codec.h"

namespace jet {
namespace {

namespace d = layout::data;
namespace t = layout::tdef;

constexpr int kMaxPointerHops = 4;

base::Status NotInStatement() { return base::Status::InvalidArgument("write outside a statement"); }

// Pads a shorter row to `size` between its variable data and its offset table, so
// that a row rewritten in place still ends where its slot ends.
Bytes PadRow(Bytes row, std::size_t size, bool has_variable_section, std::size_t mask_length) {
    if (row.size() >= size) return row;
    const std::size_t pad = size - row.size();
    if (!has_variable_section) {
        row.insert(row.end() - static_cast<std::ptrdiff_t>(mask_length), pad, 0);
        return row;
    }
    const std::size_t n = ByteView(row).u16(row.size() - mask_length - 2);
    const std::size_t table_start = row.size() - mask_length - 2 - 2 * (n + 1);
    row.insert(row.begin() + static_cast<std::ptrdiff_t>(table_start), pad, 0);
    return row;
}

// An ignore-nulls index holds no entry for a row whose key columns are all null.
bool HasEntry(const RealIndexDef& index, const std::vector<const ColumnDef*>& columns, const std::vector<Value>& values) {
    if (!index.ignoreNulls()) return true;
    return !std::all_of(index.columns.begin(), index.columns.end(), [&](const IndexColumn& ic) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i]->id == ic.column_id) return IsNull(values[i]);
        }
        return true;
    });
}

}  // namespace

Table::Table(Pager& pager, std::uint32_t global_free_map, std::uint32_t tdef_page, std::vector<ColumnInfo> columns)
    : pager_(pager), global_free_map_(global_free_map), page_(tdef_page), columns_(std::move(columns)) {}

base::Result<std::unique_ptr<Table>> Table::Load(Pager& pager, std::uint32_t global_free_map, std::uint32_t tdef_page) {
    auto def = LoadTableDef(pager, tdef_page);
    if (!def.ok()) return def.status();
    std::vector<ColumnInfo> columns;
    for (const ColumnDef* c : def->byId()) {
        ColumnInfo info;
        info.name = base::utf8::FromUtf16(c->name);
        info.type = ToColumnType(c->type_code);
        info.max_length = c->type_code == layout::type::kText ? static_cast<std::uint16_t>(c->length / 2)
                          : IsLongValue(*c)                   ? 0
                                                              : c->length;
        info.auto_number = c->autoNumber();
        columns.push_back(std::move(info));
    }
    return std::make_unique<Table>(pager, global_free_map, tdef_page, std::move(columns));
}

base::Result<std::vector<Value>> Table::decode(const TableDef& def, ByteView row) {
    const auto columns = def.byId();
    auto fields = SplitRow(def, columns, row);
    if (!fields.ok()) return fields.status();
    const auto fetch = PagerLongValueFetcher(pager_);
    std::vector<Value> values;
    values.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto v = DecodeValue(*columns[i], fields.value()[i], fetch);
        if (!v.ok()) return v.status();
        values.push_back(std::move(v.value()));
    }
    return values;
}

base::Result<Table::Located> Table::locate(const TableDef& def, RowId row) {
    Located at;
    at.home = row;
    at.data = row;
    for (int hop = 0;; ++hop) {
        auto page = pager_.page(at.data.page);
        if (!page.ok()) return page.status();
        if (page->u8(layout::kPageTypeOffset) != layout::kPageTypeData || PageOwner(page.value()) != def.page) {
            return base::Status::NotFound("row " + std::to_string(at.data.page) + ":" + std::to_string(at.data.row) +
                                          " is not in this table");
        }
        auto slot = ReadSlot(page.value(), at.data.row);
        if (!slot.ok()) return slot.status();
        if (hop == 0 && (slot->hidden() || slot->length() == 0)) return base::Status::NotFound("row is deleted");
        if (!slot->pointer()) {
            at.bytes = page->sub(slot->start, slot->length());
            return at;
        }
        if (hop > 0 || slot->length() < d::kPointerSize) return base::Status::Corrupt("overflow row chain");
        const std::uint32_t target = page->u32(slot->start);
        at.data = {PageOf(target), RowOf(target)};
        at.moved = true;
        if (hop >= kMaxPointerHops) return base::Status::Corrupt("overflow row chain too long");
    }
}

base::Status Table::scan(const RowRequest& request, const RowVisitor& visit) {
    auto def = definition();
    if (!def.ok()) return def.status();
    const auto all = def->byId();
    BASE_RETURN_IF_ERROR(request.checkAgainst(all.size()));
    auto pages = ReadUsageMap(pager_, def->owned_map);
    if (!pages.ok()) return pages.status();

    // Each row is split once into the fields asked for: the test's column first.
    const std::size_t first_listed = request.test ? 1 : 0;
    std::vector<const ColumnDef*> split;
    if (request.test) split.push_back(all[request.test->column]);
    for (const std::size_t column : request.columns) split.push_back(all[column]);
    const auto tested = request.test ? std::find(request.columns.begin(), request.columns.end(), request.test->column)
                                     : request.columns.end();
    const std::size_t tested_slot = static_cast<std::size_t>(tested - request.columns.begin());

    const auto fetch = BufferedLongValueFetcher(pager_);
    std::vector<Value> values(request.columns.size());
    // Each data page is read once, so it goes through one buffer instead of the cache.
    std::array<std::uint8_t, layout::kPageSize> buffer;
    const ByteView page(buffer.data(), buffer.size());
    for (std::uint32_t number : pages.value()) {
        BASE_RETURN_IF_ERROR(pager_.readInto(number, buffer));
        // Other readers skip pages a map lists wrongly; so do we.
        if (page.u8(layout::kPageTypeOffset) != layout::kPageTypeData || PageOwner(page) != def->page) continue;
        auto slots = ReadSlots(page);
        if (!slots.ok()) return slots.status();
        for (std::size_t i = 0; i < slots->size(); ++i) {
            const Slot& slot = slots.value()[i];
            if (slot.hidden() || slot.length() == 0) continue;
            const RowId id{number, static_cast<std::uint8_t>(i)};
            ByteView bytes = page.sub(slot.start, slot.length());
            if (slot.pointer()) {
                auto at = locate(def.value(), id);
                if (!at.ok()) return at.status();
                bytes = at->bytes;
            }
            auto fields = SplitRow(def.value(), split, bytes);
            if (!fields.ok()) return fields.status();
            Value tested_value;
            if (request.test) {
                auto value = DecodeValue(*split[0], fields.value()[0], fetch);
                if (!value.ok()) return value.status();
                if (!request.test->accepts(value.value())) continue;
                tested_value = std::move(value).value();
            }
            for (std::size_t j = 0; j < values.size(); ++j) {
                if (j == tested_slot) {
                    values[j] = std::move(tested_value);
                    continue;
                }
                auto value = DecodeValue(*split[first_listed + j], fields.value()[first_listed + j], fetch);
                if (!value.ok()) return value.status();
                values[j] = std::move(value).value();
            }
            if (!visit(id, values)) return base::Status::Ok();
        }
    }
    return base::Status::Ok();
}

base::Result<RowId> Table::placeRow(const TableDef& def, ByteView row, std::uint16_t flags) {
    auto candidates = ReadUsageMap(pager_, def.free_map);
    if (!candidates.ok()) return candidates.status();
    for (std::uint32_t number : candidates.value()) {
        auto owned = UsageMapContains(pager_, def.owned_map, number);
        if (!owned.ok()) return owned.status();
        if (!owned.value()) continue;
        auto page = pager_.page(number);
        if (!page.ok()) return page.status();
        if (page->u8(layout::kPageTypeOffset) != layout::kPageTypeData || PageOwner(page.value()) != def.page) continue;
        if (DataPageFreeSpace(page.value()) >= row.size() + d::kSlotSize && page->u16(d::kRowCount) < d::kMaxRows) {
            auto target = pager_.mutablePage(number);
            if (!target.ok()) return target.status();
            auto added = AppendRow(target.value(), row, flags);
            BASE_CHECK(added.has_value());
            return RowId{number, *added};
        }
        BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, global_free_map_, def.free_map, number, false));
    }
    auto number = AllocatePage(pager_, global_free_map_);
    if (!number.ok()) return number.status();
    auto target = pager_.mutablePage(number.value());
    if (!target.ok()) return target.status();
    InitDataPage(target.value(), def.page);
    auto added = AppendRow(target.value(), row, flags);
    BASE_CHECK(added.has_value());
    BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, global_free_map_, def.owned_map, number.value(), true));
    BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, global_free_map_, def.free_map, number.value(), true));
    return RowId{number.value(), *added};
}

base::Status Table::checkUnique(const RealIndexDef& index, ByteView key) {
    if (!index.unique() || IsNullKey(index, key)) return base::Status::Ok();
    auto taken = IndexHasKey(pager_, index.root_page, key);
    if (!taken.ok()) return taken.status();
    if (taken.value()) return base::Status::InvalidArgument("the value would repeat a key of a unique index");
    return base::Status::Ok();
}

base::Status Table::setCounter(std::size_t offset, std::uint32_t value) {
    Bytes bytes(4);
    PutU32(bytes, 0, value);
    return PatchTableDef(pager_, page_, offset, bytes);
}

// A new value's field: long values go to their own storage and leave a descriptor.
base::Result<FieldBytes> Table::storeField(const TableDef& def, const ColumnDef& column, const Value& value) {
    if (IsLongValue(column) && !IsNull(value)) {
        auto stored = WriteLongValue(pager_, global_free_map_, def.longValueMaps(column.id), LongValueData(column, value));
        if (!stored.ok()) return stored.status();
        return FieldBytes{true, std::move(stored.value())};
    }
    return EncodeInlineValue(column, value);
}

base::Status Table::insert(const std::vector<std::optional<Value>>& values) { return insertRow(values).status(); }

base::Result<RowId> Table::insertRow(const std::vector<std::optional<Value>>& given) {
    if (!pager_.inStatement()) return NotInStatement();
    auto def = definition();
    if (!def.ok()) return def.status();
    // Points into `def`: taken again whenever `def` is re-read.
    auto columns = def->byId();
    if (given.size() != columns.size()) return base::Status::InvalidArgument("one value per column expected");

    std::vector<Value> values(columns.size());
    std::uint32_t last_auto = def->last_auto_number;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (given[i]) {
            values[i] = *given[i];
        } else if (columns[i]->autoNumber() && columns[i]->type_code == layout::type::kLong) {
            const std::int64_t next = std::int64_t{static_cast<std::int32_t>(last_auto)} + def->auto_increment;
            if (next > INT32_MAX || next < 1) return base::Status::Unsupported("AutoNumber values are used up");
            values[i] = next;
        }
        BASE_RETURN_IF_ERROR(CheckValue(*columns[i], values[i]));
        if (columns[i]->autoNumber() && !IsNull(values[i])) {
            last_auto = std::max(last_auto, static_cast<std::uint32_t>(std::get<std::int64_t>(values[i])));
        }
    }
    // Keys first: a value no key can be built for, or a key a unique index already
    // holds, fails before anything is written.
    std::vector<Bytes> keys;
    for (const auto& index : def->real_indexes) {
        auto key = EncodeIndexKey(def.value(), index, values);
        if (!key.ok()) return key.status();
        BASE_RETURN_IF_ERROR(checkUnique(index, key.value()));
        keys.push_back(std::move(key.value()));
    }
    std::vector<FieldBytes> fields(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto field = storeField(def.value(), *columns[i], values[i]);
        if (!field.ok()) return field.status();
        fields[i] = std::move(field.value());
    }
    const Bytes row = AssembleRow(def.value(), columns, fields);
    if (row.size() > d::kMaxRowSize) return base::Status::InvalidArgument("row larger than Jet allows");
    auto id = placeRow(def.value(), row, 0);
    if (!id.ok()) return id.status();
    for (std::size_t r = 0; r < def->real_indexes.size(); ++r) {
        const auto& index = def->real_indexes[r];
        if (!HasEntry(index, columns, values)) continue;
        auto added = IndexInsert({pager_, global_free_map_, page_, r, def.value()}, keys[r], id.value());
        if (!added.ok()) return added.status();
        if (added.value()) BASE_RETURN_IF_ERROR(setCounter(UniqueCountOffset(r), index.unique_count + 1));
        // Later indexes' roots may have moved with a split; re-read before the next one.
        auto reread = definition();
        if (!reread.ok()) return reread.status();
        def = std::move(reread);
        columns = def->byId();
    }
    BASE_RETURN_IF_ERROR(setCounter(t::kRowCount, def->row_count + 1));
    if (last_auto != def->last_auto_number) BASE_RETURN_IF_ERROR(setCounter(t::kLastAutoNumber, last_auto));
    return id.value();
}

base::Status Table::update(RowId row, const std::vector<std::optional<Value>>& given) {
    if (!pager_.inStatement()) return NotInStatement();
    auto def = definition();
    if (!def.ok()) return def.status();
    const auto columns = def->byId();
    if (given.size() != columns.size()) return base::Status::InvalidArgument("one value per column expected");
    auto at = locate(def.value(), row);
    if (!at.ok()) return at.status();
    const Bytes old_bytes = at->bytes.copy();
    auto old_values = decode(def.value(), old_bytes);
    if (!old_values.ok()) return old_values.status();
    auto old_fields = SplitRow(def.value(), columns, old_bytes);
    if (!old_fields.ok()) return old_fields.status();

    std::vector<Value> values = old_values.value();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!given[i]) continue;
        BASE_RETURN_IF_ERROR(CheckValue(*columns[i], *given[i]));
        if (columns[i]->autoNumber() && *given[i] != values[i]) {
            return base::Status::InvalidArgument("an AutoNumber value cannot change");
        }
        values[i] = *given[i];
    }
    std::vector<Bytes> old_keys;
    std::vector<Bytes> new_keys;
    for (const auto& index : def->real_indexes) {
        auto old_key = EncodeIndexKey(def.value(), index, old_values.value());
        auto new_key = EncodeIndexKey(def.value(), index, values);
        if (!old_key.ok()) return old_key.status();
        if (!new_key.ok()) return new_key.status();
        if (old_key.value() != new_key.value()) BASE_RETURN_IF_ERROR(checkUnique(index, new_key.value()));
        old_keys.push_back(std::move(old_key.value()));
        new_keys.push_back(std::move(new_key.value()));
    }
    std::vector<FieldBytes> fields(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // An unchanged long value keeps its storage rather than leaving a copy behind.
        if (IsLongValue(*columns[i]) && (!given[i] || values[i] == old_values.value()[i])) {
            const RowField& old = old_fields.value()[i];
            fields[i] = {old.present, old.bytes.copy()};
        } else {
            auto field = storeField(def.value(), *columns[i], values[i]);
            if (!field.ok()) return field.status();
            fields[i] = std::move(field.value());
        }
    }
    Bytes bytes = AssembleRow(def.value(), columns, fields);
    if (bytes.size() > d::kMaxRowSize) return base::Status::InvalidArgument("row larger than Jet allows");

    if (bytes.size() <= old_bytes.size()) {
        const std::size_t mask_length = (ByteView(bytes).u16(0) + 7u) / 8u;
        const bool has_var = def->var_columns > 0 ||
                             std::any_of(columns.begin(), columns.end(), [](const ColumnDef* c) { return !c->fixed(); });
        bytes = PadRow(std::move(bytes), old_bytes.size(), has_var, mask_length);
        auto page = pager_.mutablePage(at->data.page);
        if (!page.ok()) return page.status();
        auto slot = ReadSlot(ByteView(page.value()), at->data.row);
        if (!slot.ok()) return slot.status();
        OverwriteRow(page.value(), slot.value(), bytes);
    } else {
        auto moved_to = placeRow(def.value(), bytes, d::kSlotHidden);
        if (!moved_to.ok()) return moved_to.status();
        if (at->moved) {
            auto old_target = pager_.mutablePage(at->data.page);
            if (!old_target.ok()) return old_target.status();
            AddSlotFlags(old_target.value(), at->data.row, d::kSlotDeleted);
        }
        auto home = pager_.mutablePage(row.page);
        if (!home.ok()) return home.status();
        auto slot = ReadSlot(ByteView(home.value()), row.row);
        if (!slot.ok()) return slot.status();
        if (slot->length() < d::kPointerSize) return base::Status::Unsupported("row too short to hold a pointer");
        Bytes pointer(slot->length(), 0);
        PutU32(pointer, 0, MakePageRow(moved_to->page, moved_to->row));
        OverwriteRow(home.value(), slot.value(), pointer);
        AddSlotFlags(home.value(), row.row, d::kSlotPointer);
    }
    // Which rows each index holds an entry for, decided before `def` is re-read below.
    std::vector<std::pair<bool, bool>> entries;  // (old row has one, new row has one)
    for (const auto& index : def->real_indexes) {
        entries.emplace_back(HasEntry(index, columns, old_values.value()), HasEntry(index, columns, values));
    }
    for (std::size_t r = 0; r < def->real_indexes.size(); ++r) {
        if (old_keys[r] == new_keys[r]) continue;
        if (entries[r].first) {
            BASE_RETURN_IF_ERROR(IndexRemove({pager_, global_free_map_, page_, r, def.value()}, old_keys[r], row));
        }
        if (entries[r].second) {
            auto added = IndexInsert({pager_, global_free_map_, page_, r, def.value()}, new_keys[r], row);
            if (!added.ok()) return added.status();
            if (added.value()) {
                BASE_RETURN_IF_ERROR(setCounter(UniqueCountOffset(r), def->real_indexes[r].unique_count + 1));
            }
        }
        auto reread = definition();
        if (!reread.ok()) return reread.status();
        def = std::move(reread);
    }
    return base::Status::Ok();
}

base::Status Table::remove(RowId row) {
    if (!pager_.inStatement()) return NotInStatement();
    auto def = definition();
    if (!def.ok()) return def.status();
    auto at = locate(def.value(), row);
    if (!at.ok()) return at.status();
    auto values = decode(def.value(), at->bytes);
    if (!values.ok()) return values.status();
    const auto columns = def->byId();
    for (std::size_t r = 0; r < def->real_indexes.size(); ++r) {
        auto key = EncodeIndexKey(def.value(), def->real_indexes[r], values.value());
        if (!key.ok()) return key.status();
        if (!HasEntry(def->real_indexes[r], columns, values.value())) continue;
        BASE_RETURN_IF_ERROR(IndexRemove({pager_, global_free_map_, page_, r, def.value()}, key.value(), row));
    }
    if (at->moved) {
        auto target = pager_.mutablePage(at->data.page);
        if (!target.ok()) return target.status();
        AddSlotFlags(target.value(), at->data.row, d::kSlotDeleted);
    }
    auto home = pager_.mutablePage(row.page);
    if (!home.ok()) return home.status();
    AddSlotFlags(home.value(), row.row, d::kSlotDeleted);
    return setCounter(t::kRowCount, def->row_count == 0 ? 0 : def->row_count - 1);
}

}  // namespace jet
