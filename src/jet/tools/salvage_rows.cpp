/*
 * Turns one raw row into values after checking its bytes against the table definition.
 * DecodeRowStrictly drives the work: CheckLayout has to pass before SplitRow divides the row into
 * fields, then present long values go through the local page-following reader and other fields go
 * to DecodeValue. A field that does not fit refuses the whole row with a Corrupt status, while a
 * long value whose pages run out or fail to read is kept in part, with a CutValue beside it. No
 * state outlives a call, and other pages are reached only through the fetch callback.
 */
#include "jet/tools/salvage_rows.h"

#include <algorithm>
#include <set>

#include "base/utf8.h"
#include "jet/format/layout.h"
#include "jet/format/text_codec.h"
#include "jet/table/row.h"
#include "jet/table/value_codec.h"

namespace jet {
namespace {

namespace lv = layout::long_value;
namespace ty = layout::type;

// Text that opens with these bytes is excused from the parity and length checks in
// DecodeRowStrictly, since its byte count does not tell its number of UTF-16 units.
constexpr std::uint8_t kCompressedMarker[2] = {0xFF, 0xFE};

bool Compressed(ByteView stored) {
    return stored.size() >= 2 && stored.u8(0) == kCompressedMarker[0] && stored.u8(1) == kCompressedMarker[1];
}

std::string ColumnName(const ColumnDef& c) { return base::utf8::FromUtf16(c.name); }

base::Status Refused(const ColumnDef& c, const std::string& why) {
    return base::Status::Corrupt("column " + ColumnName(c) + ": " + why);
}

// What SplitRow leaves unchecked and damage shows in: the column count against the
// definition, and a variable offset table that runs forward from the end of the
// fixed columns.
base::Status CheckLayout(const TableDef& def, const std::vector<const ColumnDef*>& columns, ByteView row) {
    if (!row.fits(0, 2)) return base::Status::Corrupt("row shorter than its column count");
    const std::size_t count = row.u16(0);
    // Column ids may have gaps, so the limit is the larger of max_columns and the highest id plus
    // one: with max_columns 3 and a column of id 4, up to 5 columns are accepted.
    std::size_t expected = def.max_columns;
    std::size_t fixed_end = 2;
    bool has_variable = def.var_columns > 0;
    for (const ColumnDef* c : columns) {
        expected = std::max<std::size_t>(expected, std::size_t{c->id} + 1);
        if (c->fixed() && c->type_code != ty::kBoolean) {
            // Fixed offsets count from the byte after the two-byte column count: offset 4 and
            // length 4 end at byte 10 of the row. Booleans are left out because their value sits
            // in the null mask.
            fixed_end = std::max<std::size_t>(fixed_end, 2 + std::size_t{c->fixed_offset} + c->length);
        }
        if (!c->fixed()) has_variable = true;
    }
    if (count == 0 && !columns.empty()) return base::Status::Corrupt("row has no columns");
    if (count > expected) {
        return base::Status::Corrupt("row has " + std::to_string(count) + " columns, its table " + std::to_string(expected));
    }
    if (!has_variable) return base::Status::Ok();
    const std::size_t mask_start = row.size() - (count + 7) / 8;
    if (mask_start < 4) return base::Status::Corrupt("row too short for its variable table");
    const std::size_t n = row.u16(mask_start - 2);
    if (n > expected) return base::Status::Corrupt("row has more variable columns than its table");
    // The table is stored backwards, so a higher j reads two bytes nearer the row's start; n
    // values have n + 1 bounds, the last being where the data ends. With fixed_end 10, the bounds
    // 10, 15, 15 pass, the equal pair being an empty value, and 10, 15, 12 are refused.
    std::size_t previous = fixed_end;
    for (std::size_t j = 0; j <= n && mask_start >= 4 + 2 * j; ++j) {
        const std::size_t bound = row.u16(mask_start - 4 - 2 * j);
        if (bound < previous) return base::Status::Corrupt("row's variable offsets run backwards");
        previous = bound;
    }
    return base::Status::Ok();
}

// When cut is empty, data holds exactly the declared number of bytes.
struct LongValueRead {
    Bytes data;
    std::size_t declared = 0;
    std::string cut;  // why the value ends early; empty when whole
};

// As LongValueBytes, but a chain that breaks keeps what was read.
base::Result<LongValueRead> ReadLongValueAsFarAsItLeads(ByteView field, const LongValueRowFetcher& fetch) {
    if (!field.fits(0, lv::kDescriptorSize)) return base::Status::Corrupt("long value descriptor cut short");
    LongValueRead read;
    read.declared = field.u24(lv::kLength);
    const std::uint8_t kind = field.u8(lv::kKind);
    const std::uint32_t pointer = field.u32(lv::kPointer);
    const auto where = [](std::uint32_t page_row) {
        return "page " + std::to_string(PageOf(page_row)) + " row " + std::to_string(RowOf(page_row));
    };
    if (kind == lv::kKindInline) {
        // Inline bytes lie in the row itself, so a shortage here refuses the row; a shortage on
        // another page only cuts the value.
        if (!field.fits(lv::kDescriptorSize, read.declared)) return base::Status::Corrupt("inline long value cut short");
        read.data = field.sub(lv::kDescriptorSize, read.declared).copy();
        return read;
    }
    if (kind == lv::kKindSingle) {
        auto row = fetch(pointer);
        if (!row.ok()) {
            read.cut = "its " + where(pointer) + " does not read: " + row.status().message();
        } else {
            read.data = row.value().sub(0, std::min(row.value().size(), read.declared)).copy();
            if (read.data.size() < read.declared) read.cut = "its " + where(pointer) + " is shorter than the value";
        }
        return read;
    }
    if (kind != lv::kKindChain) return base::Status::Corrupt("unknown long value kind");
    // Without this set, a looping chain would fill the value with repeated chunks, or never end if
    // the chunks held nothing but a pointer.
    std::set<std::uint32_t> visited;
    std::uint32_t next = pointer;
    // The declared length ends the walk, not the last pointer: 5000 bytes in chunks of 2000 are
    // taken as 2000, 2000 and 1000, and the third chunk's pointer is not followed. A declared
    // length of zero fetches nothing.
    while (read.data.size() < read.declared) {
        if (next == 0) {
            read.cut = "its chain ends early";
            break;
        }
        if (!visited.insert(next).second) {
            read.cut = "its chain loops back to " + where(next);
            break;
        }
        auto row = fetch(next);
        if (!row.ok()) {
            read.cut = "its chain breaks at " + where(next) + ": " + row.status().message();
            break;
        }
        if (row.value().size() < layout::data::kPointerSize) {
            read.cut = "its chain breaks at " + where(next) + ": the chunk is too short";
            break;
        }
        const std::size_t take = std::min(row.value().size() - layout::data::kPointerSize, read.declared - read.data.size());
        next = row.value().u32(0);
        AppendBytes(read.data, row.value().sub(layout::data::kPointerSize, take));
    }
    return read;
}

bool WholeText(const ColumnDef& c, ByteView stored) { return Compressed(stored) || stored.size() % 2 == 0 || c.fixed(); }

}  // namespace

std::u16string WholeCharacters(ByteView stored) {
    // Compressed text drops a half unit when decoding; plain text is cut to whole units.
    std::u16string text = Compressed(stored) ? DecodeText(stored) : DecodeUtf16(stored.sub(0, stored.size() & ~std::size_t{1}));
    // A cut can split only the last surrogate pair, so one look at the end is enough: "a" followed
    // by a lone 0xD83D becomes "a".
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    return text;
}

base::Result<SalvagedRow> DecodeRowStrictly(const TableDef& def, const std::vector<const ColumnDef*>& columns,
                                            ByteView row, const LongValueRowFetcher& fetch) {
    BASE_RETURN_IF_ERROR(CheckLayout(def, columns, row));
    BASE_ASSIGN_OR_RETURN(const std::vector<RowField> fields, SplitRow(def, columns, row));
    SalvagedRow out;
    out.values.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDef& c = *columns[i];
        const RowField& field = fields[i];
        if (c.type_code == ty::kText && field.present) {
            if (!WholeText(c, field.bytes)) return Refused(c, "text of an odd number of bytes");
            if (!Compressed(field.bytes) && field.bytes.size() > c.length) return Refused(c, "text longer than its column");
        }
        if (!IsLongValue(c) || !field.present) {
            auto value = DecodeValue(c, field, fetch);
            if (!value.ok()) return Refused(c, value.status().message());
            out.values.push_back(std::move(value).value());
            continue;
        }
        auto read = ReadLongValueAsFarAsItLeads(field.bytes, fetch);
        if (!read.ok()) return Refused(c, read.status().message());
        const ByteView data(read->data.data(), read->data.size());
        // This counts the bytes read, not the bytes kept: a plain memo cut after 101 bytes reports
        // 101, though its text holds 50 whole units.
        const std::size_t saved = data.size();
        if (c.type_code == ty::kMemo) {
            // Parity is a sign of damage only in a value that was read to its end; a cut may fall
            // inside a unit, and WholeCharacters drops that half.
            if (read->cut.empty() && !WholeText(c, data)) return Refused(c, "memo of an odd number of bytes");
            out.values.emplace_back(read->cut.empty() ? DecodeText(data) : WholeCharacters(data));
        } else {
            out.values.emplace_back(std::move(read->data));
        }
        if (!read->cut.empty()) out.cuts.push_back({i, saved, read->declared, read->cut});
    }
    return out;
}

}  // namespace jet
