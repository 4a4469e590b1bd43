// Table::update and its steps: merge the given values into the stored row, work out
// which index keys change, assemble the new bytes, write them back and move the row's
// index entries.
#include <algorithm>

#include "jet/format/data_page.h"
#include "jet/format/layout.h"
#include "jet/table/index_key.h"
#include "jet/table/index_tree.h"
#include "jet/table/table.h"
#include "jet/table/table_rules.h"
#include "jet/table/value_codec.h"

namespace jet {
namespace {

namespace d = layout::data;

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

// The row's values after the update: the old ones with the given ones in their place.
base::Result<std::vector<Value>> MergeValues(const std::vector<const ColumnDef*>& columns,
                                             const std::vector<Value>& old_values,
                                             const std::vector<std::optional<Value>>& given) {
    std::vector<Value> values = old_values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!given[i]) continue;
        BASE_RETURN_IF_ERROR(CheckValue(*columns[i], *given[i]));
        if (columns[i]->autoNumber() && *given[i] != values[i]) {
            return base::Status::InvalidArgument("an AutoNumber value cannot change");
        }
        values[i] = *given[i];
    }
    return values;
}

}  // namespace

base::Status Table::update(RowId row, const std::vector<std::optional<Value>>& given) {
    if (!pager_.inStatement()) return NotInStatement();
    if (given.size() != columns_.size()) return base::Status::InvalidArgument("one value per column expected");
    if (declared_ == nullptr) return updatePlain(row, given);
    BASE_ASSIGN_OR_RETURN(const TableRules* rules, declared_->rulesOf(page_));
    std::vector<Value> new_values;
    BASE_ASSIGN_OR_RETURN(const auto cascades, keepUpdateRules(*rules, row, given, new_values));
    BASE_RETURN_IF_ERROR(updatePlain(row, given));
    for (const Cascade& cascade : cascades) {
        const Relationship& r = *cascade.relationship;
        std::vector<std::optional<Value>> change(cascade.child->columns().size());
        for (std::size_t k = 0; k < cascade.child_columns.size(); ++k) {
            BASE_ASSIGN_OR_RETURN(const std::size_t parent_column, ColumnIndexOf(columns_, r.parent_columns[k], r));
            change[cascade.child_columns[k]] = new_values[parent_column];
        }
        for (const RowId child : cascade.rows) BASE_RETURN_IF_ERROR(cascade.child->update(child, change));
    }
    return base::Status::Ok();
}

base::Status Table::updatePlain(RowId row, const std::vector<std::optional<Value>>& given) {
    BASE_ASSIGN_OR_RETURN(const auto held, sharedDefinition());
    const TableDef& def = *held;
    const auto columns = def.byId();
    if (given.size() != columns.size()) return base::Status::InvalidArgument("one value per column expected");
    BASE_ASSIGN_OR_RETURN(const StoredRow old, readStoredRow(def, columns, row));
    BASE_ASSIGN_OR_RETURN(const std::vector<Value> values, MergeValues(columns, old.values, given));
    BASE_RETURN_IF_ERROR(CheckRequiredKeys(def, columns, values));
    BASE_ASSIGN_OR_RETURN(const KeyChanges keys, keyChanges(def, old.values, values));
    BASE_ASSIGN_OR_RETURN(Bytes bytes, assembleUpdatedRow(def, columns, old, values, given));
    BASE_RETURN_IF_ERROR(rewriteRow(def, columns, row, old, std::move(bytes)));
    return moveIndexEntries(def, columns, row, old.values, values, keys);
}

base::Result<Table::StoredRow> Table::readStoredRow(const TableDef& def, const std::vector<const ColumnDef*>& columns,
                                                    RowId row) {
    StoredRow old;
    BASE_ASSIGN_OR_RETURN(old.at, locate(def, row));
    old.bytes = old.at.bytes.copy();
    BASE_ASSIGN_OR_RETURN(old.values, decode(def, old.bytes));
    // Moving `old` later keeps these views valid: a moved vector keeps its buffer.
    BASE_ASSIGN_OR_RETURN(old.fields, SplitRow(def, columns, old.bytes));
    return old;
}

// A changed key must not repeat one a unique index already holds.
base::Result<Table::KeyChanges> Table::keyChanges(const TableDef& def, const std::vector<Value>& old_values,
                                                  const std::vector<Value>& values) {
    KeyChanges keys;
    for (std::size_t r = 0; r < def.real_indexes.size(); ++r) {
        BASE_ASSIGN_OR_RETURN(Bytes old_key, EncodeIndexKey(def, def.real_indexes[r], old_values));
        BASE_ASSIGN_OR_RETURN(Bytes new_key, KeyOf(def, r, values));
        if (old_key != new_key) BASE_RETURN_IF_ERROR(checkUnique(def.real_indexes[r], new_key));
        keys.before.push_back(std::move(old_key));
        keys.after.push_back(std::move(new_key));
    }
    return keys;
}

base::Result<Bytes> Table::assembleUpdatedRow(const TableDef& def, const std::vector<const ColumnDef*>& columns,
                                              const StoredRow& old, const std::vector<Value>& values,
                                              const std::vector<std::optional<Value>>& given) {
    std::vector<FieldBytes> fields(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // An unchanged long value keeps its storage rather than leaving a copy behind.
        if (IsLongValue(*columns[i]) && (!given[i] || values[i] == old.values[i])) {
            fields[i] = {old.fields[i].present, old.fields[i].bytes.copy()};
        } else {
            BASE_ASSIGN_OR_RETURN(fields[i], storeField(def, *columns[i], values[i]));
        }
    }
    Bytes bytes = AssembleRow(def, columns, fields);
    if (bytes.size() > d::kMaxRowSize) return base::Status::InvalidArgument("row larger than Jet allows");
    return bytes;
}

// A row that fits goes over its old bytes, padded to their length. A longer one goes
// elsewhere and leaves a pointer in its home slot, so that its id stays.
base::Status Table::rewriteRow(const TableDef& def, const std::vector<const ColumnDef*>& columns, RowId row,
                               const StoredRow& old, Bytes bytes) {
    if (bytes.size() <= old.bytes.size()) {
        const std::size_t mask_length = (ByteView(bytes).u16(0) + 7u) / 8u;
        const bool has_var = def.var_columns > 0 ||
                             std::any_of(columns.begin(), columns.end(), [](const ColumnDef* c) { return !c->fixed(); });
        bytes = PadRow(std::move(bytes), old.bytes.size(), has_var, mask_length);
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> page, pager_.mutablePage(old.at.data.page));
        BASE_ASSIGN_OR_RETURN(const Slot slot, ReadSlot(ByteView(page), old.at.data.row));
        OverwriteRow(page, slot, bytes);
        return base::Status::Ok();
    }
    BASE_ASSIGN_OR_RETURN(const RowId moved_to, placeRow(def, bytes, d::kSlotHidden));
    if (old.at.moved) {
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> old_target, pager_.mutablePage(old.at.data.page));
        AddSlotFlags(old_target, old.at.data.row, d::kSlotDeleted);
    }
    BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> home, pager_.mutablePage(row.page));
    BASE_ASSIGN_OR_RETURN(const Slot slot, ReadSlot(ByteView(home), row.row));
    if (slot.length() < d::kPointerSize) return base::Status::Unsupported("row too short to hold a pointer");
    Bytes pointer(slot.length(), 0);
    PutU32(pointer, 0, MakePageRow(moved_to.page, moved_to.row));
    OverwriteRow(home, slot, pointer);
    AddSlotFlags(home, row.row, d::kSlotPointer);
    return base::Status::Ok();
}

// Only indexes whose key changed are touched. Which rows hold an entry is decided on
// `def`, as the update began; the index writes go by the definition as it stands, since
// a split may move the roots of the indexes after it.
base::Status Table::moveIndexEntries(const TableDef& def, const std::vector<const ColumnDef*>& columns, RowId row,
                                     const std::vector<Value>& old_values, const std::vector<Value>& values,
                                     const KeyChanges& keys) {
    std::shared_ptr<const TableDef> reread;
    for (std::size_t r = 0; r < def.real_indexes.size(); ++r) {
        if (keys.before[r] == keys.after[r]) continue;
        const TableDef& current = reread ? *reread : def;
        if (HasEntry(def.real_indexes[r], columns, old_values)) {
            BASE_RETURN_IF_ERROR(IndexRemove({pager_, global_free_map_, page_, r, current}, keys.before[r], row));
        }
        if (HasEntry(def.real_indexes[r], columns, values)) {
            BASE_ASSIGN_OR_RETURN(const bool added,
                                  IndexInsert({pager_, global_free_map_, page_, r, current}, keys.after[r], row));
            if (added) BASE_RETURN_IF_ERROR(setCounter(UniqueCountOffset(r), current.real_indexes[r].unique_count + 1));
        }
        BASE_ASSIGN_OR_RETURN(reread, sharedDefinition());
    }
    return base::Status::Ok();
}

}  // namespace jet
