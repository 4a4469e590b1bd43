/*
 * Converts between a stored row and the separate bytes of its columns. SplitRow works from the end
 * of the row, as the null mask comes last and the variable offset table lies just before it; only
 * then does it know where the column data stops. AssembleRow writes the same layout from front to
 * back, collecting the mask bits on the way and appending the mask last. Both ask
 * HasVariableSection whether the offset table exists, so they must keep sharing that answer. The
 * views SplitRow returns point into the row it was given.
 */
#include "jet/table/row.h"

#include <algorithm>

#include "jet/format/layout.h"

namespace jet {
namespace {

// The definition's count is enough by itself: a table can count variable columns while none of its
// listed columns is variable, and its rows still carry the offset table.
bool HasVariableSection(const TableDef& def) {
    if (def.var_columns > 0) return true;
    return std::any_of(def.columns.begin(), def.columns.end(), [](const ColumnDef& c) { return !c.fixed(); });
}

}  // namespace

base::Result<std::vector<RowField>> SplitRow(const TableDef& def, const std::vector<const ColumnDef*>& columns,
                                             ByteView row) {
    if (!row.fits(0, 2)) return base::Status::Corrupt("row shorter than its column count");
    const std::size_t count = row.u16(0);
    // One bit per column, rounded up to whole bytes: 10 columns take 2 bytes.
    const std::size_t mask_length = (count + 7) / 8;
    if (!row.fits(2, mask_length)) return base::Status::Corrupt("row shorter than its null mask");
    const std::size_t mask_start = row.size() - mask_length;
    // An id at or past the row's own count reads as 0, so a column the row does not cover comes
    // out as Null, or as False for a Boolean.
    auto bit = [&](std::size_t id) { return id < count && ((row.u8(mask_start + id / 8) >> (id % 8)) & 1) != 0; };

    std::size_t data_end = mask_start;
    std::vector<std::uint16_t> bounds;  // variable boundaries: n offsets then eod
    if (HasVariableSection(def)) {
        if (mask_start < 4) return base::Status::Corrupt("row too short for its variable table");
        const std::size_t n = row.u16(mask_start - 2);
        if (mask_start < 2 + 2 + 2 * (n + 1)) return base::Status::Corrupt("row too short for its variable table");
        // The table is read backwards from the mask. With mask_start 20 and n = 2, the count is at
        // 18, the offsets of slots 0 and 1 are at 16 and 14, the end of data is at 12, and
        // table_start is 12.
        const std::size_t table_start = mask_start - 2 - 2 * (n + 1);
        for (std::size_t j = 0; j <= n; ++j) {
            const std::uint16_t b = row.u16(mask_start - 4 - 2 * j);
            if (b < 2 || b > table_start) return base::Status::Corrupt("row has a variable offset outside it");
            bounds.push_back(b);
        }
        data_end = table_start;
    }
    const std::size_t var_slots = bounds.empty() ? 0 : bounds.size() - 1;

    std::vector<RowField> fields(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDef& c = *columns[i];
        if (c.type_code == layout::type::kBoolean) {
            fields[i].present = bit(c.id);
            continue;
        }
        if (!bit(c.id)) continue;
        if (c.fixed()) {
            // Fixed offsets count from the end of the 2-byte column count.
            const std::size_t start = 2 + std::size_t{c.fixed_offset};
            if (start + c.length > data_end) return base::Status::Corrupt("fixed column lies outside its row");
            fields[i] = {true, row.sub(start, c.length)};
        } else {
            if (c.var_index >= var_slots) continue;  // the row predates the column
            // A slot ends where the next one starts. Equal bounds give a column that is present
            // but empty, which differs from Null.
            const std::size_t start = bounds[c.var_index];
            const std::size_t end = bounds[c.var_index + 1];
            if (end < start) return base::Status::Corrupt("variable column ends before it starts");
            fields[i] = {true, row.sub(start, end - start)};
        }
    }
    return fields;
}

Bytes AssembleRow(const TableDef& def, const std::vector<const ColumnDef*>& columns, const std::vector<FieldBytes>& fields) {
    // Taking the last column's id as the highest requires columns in id order. The count must
    // exceed every id, as set_bit does not check its index.
    const std::size_t count = std::max<std::size_t>(def.max_columns, columns.empty() ? 0 : columns.back()->id + 1u);
    Bytes mask((count + 7) / 8, 0);
    auto set_bit = [&](std::size_t id) { mask[id / 8] |= static_cast<std::uint8_t>(1u << (id % 8)); };

    std::size_t fixed_size = 0;
    for (const ColumnDef* c : columns) {
        if (c->fixed() && c->type_code != layout::type::kBoolean) {
            fixed_size = std::max<std::size_t>(fixed_size, std::size_t{c->fixed_offset} + c->length);
        }
    }
    // The fixed area has its full size from the start, so an absent fixed column leaves zeros and
    // the others keep their places.
    Bytes row(2 + fixed_size, 0);
    PutU16(row, 0, static_cast<std::uint16_t>(count));
    std::size_t var_count = def.var_columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDef& c = *columns[i];
        if (c.type_code == layout::type::kBoolean) {
            if (fields[i].present) set_bit(c.id);
        } else if (c.fixed() && fields[i].present) {
            BASE_CHECK(fields[i].bytes.size() == c.length);
            std::copy(fields[i].bytes.begin(), fields[i].bytes.end(), row.begin() + 2 + c.fixed_offset);
            set_bit(c.id);
        } else if (!c.fixed()) {
            var_count = std::max<std::size_t>(var_count, std::size_t{c.var_index} + 1);
        }
    }
    if (!HasVariableSection(def)) {
        AppendBytes(row, mask);
        return row;
    }
    std::vector<std::uint16_t> offsets(var_count, 0);
    // Data goes in slot order, which may differ from column order. An absent column gets the
    // offset of whatever follows: if data starts at 10, slot 0 is Null and slot 1 has 3 bytes, the
    // offsets are 10 and 10 and the end is 13. The table is then written as 13, 10, 10, 2.
    for (std::size_t slot = 0; slot < var_count; ++slot) {
        offsets[slot] = static_cast<std::uint16_t>(row.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const ColumnDef& c = *columns[i];
            if (c.fixed() || c.var_index != slot || !fields[i].present) continue;
            AppendBytes(row, fields[i].bytes);
            set_bit(c.id);
        }
    }
    AppendU16(row, static_cast<std::uint16_t>(row.size()));  // eod
    for (std::size_t slot = var_count; slot-- > 0;) AppendU16(row, offsets[slot]);
    AppendU16(row, static_cast<std::uint16_t>(var_count));
    AppendBytes(row, mask);
    return row;
}

}  // namespace jet
