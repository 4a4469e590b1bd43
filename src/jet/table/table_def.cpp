/*
 * Translates a table definition between its chain of pages and a TableDef. Reading joins the chain
 * into one logical buffer, then walks it with a single cursor, because a section starts where the
 * previous one ended. Encoding writes the same sections in the same order, for a definition that
 * fits on one page. Small changes skip the encoder: the offset helpers give a position in the
 * logical buffer, and PatchTableDef turns it into a page and a place there. Reader, encoder and
 * offset helpers therefore have to agree on the layout.
 */
#include "jet/table/table_def.h"

#include <algorithm>
#include <set>

#include "jet/format/layout.h"

namespace jet {
namespace {

namespace t = layout::tdef;

base::Status Truncated(const char* what, std::uint32_t page) {
    return base::Status::Corrupt(std::string("table definition ") + std::to_string(page) + " ends inside " + what);
}

// Reads a 16-bit length in bytes and then that many bytes of UTF-16, and leaves `pos` just past
// the name, where the next one starts.
base::Result<std::u16string> ReadName(ByteView buffer, std::size_t& pos, std::uint32_t page) {
    if (!buffer.fits(pos, 2)) return Truncated("a name length", page);
    const std::size_t bytes = buffer.u16(pos);
    pos += 2;
    // A UTF-16 unit takes two bytes, so an odd length cannot be a name. The length is checked
    // against the buffer before the loop reads.
    if (bytes % 2 != 0 || bytes > t::kMaxNameBytes || !buffer.fits(pos, bytes)) {
        return base::Status::Corrupt("table definition " + std::to_string(page) + " has a bad name");
    }
    std::u16string name;
    for (std::size_t i = 0; i < bytes; i += 2) name.push_back(static_cast<char16_t>(buffer.u16(pos + i)));
    pos += bytes;
    return name;
}

void AppendName(Bytes& out, const std::u16string& name) {
    // The length counts bytes, not characters: "Id" is stored as 4 followed by two units.
    AppendU16(out, static_cast<std::uint16_t>(name.size() * 2));
    for (char16_t c : name) AppendU16(out, c);
}

// The space AppendName uses, length field included: 6 bytes for "Id", 10 for "Name".
std::size_t NameBytes(const std::u16string& name) { return 2 + 2 * name.size(); }

}  // namespace

bool ColumnDef::fixed() const noexcept { return (flags & t::kFlagFixed) != 0; }
bool ColumnDef::compressible() const noexcept { return (ext_flags & t::kExtFlagCompressedUnicode) != 0; }
bool ColumnDef::autoNumber() const noexcept { return (flags & t::kFlagAutoNumber) != 0; }
bool RealIndexDef::unique() const noexcept { return (flags & t::kIndexFlagUnique) != 0; }
bool RealIndexDef::ignoreNulls() const noexcept { return (flags & t::kIndexFlagIgnoreNulls) != 0; }

// The pointers refer into `columns`, so they hold only while this TableDef lives and its column
// list is left alone. Parsed definitions have no repeated id, which makes the order unambiguous.
std::vector<const ColumnDef*> TableDef::byId() const {
    std::vector<const ColumnDef*> sorted;
    for (const auto& c : columns) sorted.push_back(&c);
    std::sort(sorted.begin(), sorted.end(), [](const ColumnDef* a, const ColumnDef* b) { return a->id < b->id; });
    return sorted;
}

// A null result means that the list has no entry for the column, which is also the case for a
// definition stored without the list.
const LongValueMaps* TableDef::longValueMaps(std::uint16_t column_id) const {
    for (const auto& m : long_value_maps) {
        if (m.column_id == column_id) return &m;
    }
    return nullptr;
}

ColumnType ToColumnType(std::uint8_t code) {
    namespace ty = layout::type;
    switch (code) {
        case ty::kBoolean: return ColumnType::Boolean;
        case ty::kByte: return ColumnType::Byte;
        case ty::kInteger: return ColumnType::Integer;
        case ty::kLong: return ColumnType::Long;
        case ty::kCurrency: return ColumnType::Currency;
        case ty::kSingle: return ColumnType::Single;
        case ty::kDouble: return ColumnType::Double;
        case ty::kDateTime: return ColumnType::DateTime;
        case ty::kText: return ColumnType::Text;
        case ty::kOle: return ColumnType::Ole;
        case ty::kMemo: return ColumnType::Memo;
        case ty::kGuid: return ColumnType::Guid;
        case ty::kNumeric: return ColumnType::Numeric;
        case ty::kComplex: return ColumnType::Complex;
        // An unknown code is no error: the column is treated as Binary.
        default: return ColumnType::Binary;
    }
}

// Joins the chain into `buffer`, which is cleared first so that a caller can reuse one across
// calls. After a failure it may hold part of a chain.
base::Status LoadTableDefBuffer(Pager& pager, std::uint32_t page, Bytes& buffer) {
    // Page 0 is the header; as a chain's start it would also end the chain at once.
    if (page == 0) return base::Status::Corrupt("a table definition named at page 0");
    buffer.clear();
    std::set<std::uint32_t> visited;
    std::uint32_t current = page;
    while (current != 0) {
        // A page seen twice means a loop that would never reach the closing 0. The page count is a
        // second bound, as a chain cannot have more distinct pages than the file.
        if (!visited.insert(current).second || visited.size() > pager.pageCount()) {
            return base::Status::Corrupt("table definition chain of " + std::to_string(page) + " loops");
        }
        BASE_ASSIGN_OR_RETURN(auto view, pager.page(current));
        if (view.u8(layout::kPageTypeOffset) != layout::kPageTypeTableDef) {
            return base::Status::Corrupt("page " + std::to_string(current) + " is not a table definition");
        }
        // The first page is kept whole, so offsets within it are the same in the buffer. Later
        // pages lose their own header, so that a field running over a page end becomes contiguous.
        // PatchTableDef reverses this arithmetic.
        if (buffer.empty()) {
            AppendBytes(buffer, view);
        } else {
            AppendBytes(buffer, view.sub(t::kContinuationHeader, layout::kPageSize - t::kContinuationHeader));
        }
        current = view.u32(t::kNextPage);
    }
    // At least one page has been read by now, as page 0 was refused above.
    const std::size_t length = ByteView(buffer).u32(t::kLength);
    if (length > buffer.size()) return base::Status::Corrupt("table definition " + std::to_string(page) + " is cut short");
    // Cuts off the unused rest of the last page, so the parser does not take it for more entries.
    // The lower bound keeps the header whole even when the stored length is smaller.
    buffer.resize(std::max<std::size_t>(length, t::kHeaderSize));
    return base::Status::Ok();
}

// Expects the joined buffer, not a single page of a longer chain. `page` is recorded in the result
// and named in errors; nothing is read from it here.
base::Result<TableDef> ParseTableDef(ByteView b, std::uint32_t page) {
    if (!b.fits(0, t::kHeaderSize)) return Truncated("its header", page);
    if (b.u8(layout::kPageTypeOffset) != layout::kPageTypeTableDef) {
        return base::Status::Corrupt("page " + std::to_string(page) + " is not a table definition");
    }
    TableDef def;
    def.page = page;
    def.row_count = b.u32(t::kRowCount);
    def.last_auto_number = b.u32(t::kLastAutoNumber);
    // The step is signed: stored bits FFFFFFFF give -1, and the encoder casts them back unchanged.
    def.auto_increment = static_cast<std::int32_t>(b.u32(t::kAutoIncrement));
    def.table_type = b.u8(t::kTableType);
    def.max_columns = b.u16(t::kMaxColumns);
    def.var_columns = b.u16(t::kVarColumns);
    const std::size_t column_count = b.u16(t::kColumnCount);
    const std::size_t logical_count = b.u32(t::kLogicalIndexCount);
    const std::size_t real_count = b.u32(t::kRealIndexCount);
    def.owned_map = b.u32(t::kOwnedMap);
    def.free_map = b.u32(t::kFreeMap);
    // Checked before the counts size anything, so a damaged 32-bit count cannot cause a huge
    // allocation.
    if (column_count > 255 || logical_count > 255 || real_count > 255) {
        return base::Status::Corrupt("table definition " + std::to_string(page) + " has impossible counts");
    }

    std::size_t pos = t::kHeaderSize;
    if (!b.fits(pos, real_count * t::kCountBlockSize)) return Truncated("the index counts", page);
    def.real_indexes.resize(real_count);
    // An index is stored in two places: its counts here, ahead of the columns, and its columns,
    // map and root after the column names. The entries are created now and completed by position
    // in the later loop.
    for (auto& real : def.real_indexes) {
        real.count_statistic = b.u32(pos);
        real.unique_count = b.u32(pos + t::kCountBlockUnique);
        pos += t::kCountBlockSize;
    }
    if (!b.fits(pos, column_count * t::kColumnSize)) return Truncated("the columns", page);
    std::set<std::uint16_t> ids;
    for (std::size_t i = 0; i < column_count; ++i) {
        ColumnDef c;
        c.type_code = b.u8(pos + t::kColumnType);
        c.id = b.u16(pos + t::kColumnId);
        c.var_index = b.u16(pos + t::kColumnVarIndex);
        c.id_again = b.u16(pos + t::kColumnIdAgain);
        c.sort_order = b.u32(pos + t::kColumnSortOrder);
        c.flags = b.u8(pos + t::kColumnFlags);
        c.ext_flags = b.u8(pos + t::kColumnExtFlags);
        c.fixed_offset = b.u16(pos + t::kColumnFixedOffset);
        c.length = b.u16(pos + t::kColumnLength);
        // Index slots and long-value maps refer to columns by id, so a repeated id would make
        // those references ambiguous.
        if (!ids.insert(c.id).second) return base::Status::Corrupt("table definition repeats a column id");
        def.columns.push_back(c);
        pos += t::kColumnSize;
    }
    // Names follow as a block after the last column descriptor, in descriptor order, so they need
    // a second pass.
    for (auto& c : def.columns) {
        BASE_ASSIGN_OR_RETURN(c.name, ReadName(b, pos, page));
    }
    for (auto& real : def.real_indexes) {
        if (!b.fits(pos, t::kRealIndexSize)) return Truncated("the indexes", page);
        for (std::size_t s = 0; s < t::kRealIndexColumnSlots; ++s) {
            const std::size_t at = pos + t::kRealIndexColumns + s * t::kRealIndexColumnSlotSize;
            const std::uint16_t id = b.u16(at);
            // An index has a fixed number of slots; the unused ones are skipped, so `columns`
            // holds just the key columns, in slot order.
            if (id == t::kUnusedIndexColumn) continue;
            // Ensures that each key column of a parsed index can be found among the table's
            // columns.
            if (!ids.contains(id)) return base::Status::Corrupt("index names an unknown column");
            real.columns.push_back({id, b.u8(at + 2)});
        }
        real.usage_map = b.u32(pos + t::kRealIndexMap);
        real.root_page = b.u32(pos + t::kRealIndexRoot);
        real.flags = b.u8(pos + t::kRealIndexFlags);
        // Moves by the full block size, however many slots were in use.
        pos += t::kRealIndexSize;
    }
    if (!b.fits(pos, logical_count * t::kLogicalIndexSize)) return Truncated("the logical indexes", page);
    for (std::size_t i = 0; i < logical_count; ++i) {
        LogicalIndexDef l;
        l.number = b.u32(pos + t::kLogicalNumber);
        l.real_index = b.u32(pos + t::kLogicalReal);
        l.related_type = b.u8(pos + t::kLogicalRelatedType);
        l.related_index = b.u32(pos + t::kLogicalRelatedIndex);
        l.related_table = b.u32(pos + t::kLogicalRelatedTable);
        l.cascade_updates = b.u8(pos + t::kLogicalCascadeUpdates);
        l.cascade_deletes = b.u8(pos + t::kLogicalCascadeDeletes);
        l.index_type = b.u8(pos + t::kLogicalType);
        // `real_index` is a position in `real_indexes`, so with two real indexes only 0 and 1
        // pass. Several logical indexes may share one real index.
        if (l.real_index >= real_count) return base::Status::Corrupt("logical index names an unknown real index");
        def.logical_indexes.push_back(l);
        pos += t::kLogicalIndexSize;
    }
    // As with columns, the names come after all the descriptors and in their order.
    for (auto& l : def.logical_indexes) {
        BASE_ASSIGN_OR_RETURN(l.name, ReadName(b, pos, page));
    }
    // The long-value map list; older writers may leave it out, so a short buffer ends it.
    for (std::size_t guard = 0; guard <= 255 && b.fits(pos, 2); ++guard) {
        const std::uint16_t id = b.u16(pos);
        // The end marker sits where the next column id would be, so it has to be tested before a
        // whole entry is required to fit.
        if (id == t::kTrailerEnd) break;
        if (!b.fits(pos, t::kLongValueMapSize)) return Truncated("the long-value maps", page);
        def.long_value_maps.push_back({id, b.u32(pos + 2), b.u32(pos + 6)});
        pos += t::kLongValueMapSize;
    }
    return def;
}

base::Result<TableDef> LoadTableDef(Pager& pager, std::uint32_t page) {
    Bytes buffer;
    BASE_RETURN_IF_ERROR(LoadTableDefBuffer(pager, page, buffer));
    // The buffer dies on return; the definition holds its own copies of the values and names.
    return ParseTableDef(buffer, page);
}

// Builds a whole page in memory and writes nothing to the file. Header fields go to fixed offsets,
// while the sections are appended in exactly the order ParseTableDef consumes them.
base::Result<Bytes> EncodeTableDefPage(const TableDef& def) {
    Bytes out(t::kHeaderSize, 0);
    out[layout::kPageTypeOffset] = layout::kPageTypeTableDef;
    out[layout::kPageMarkerOffset] = layout::kPageMarker;
    PutU32(out, t::kMagic, t::kMagicValue);
    PutU32(out, t::kRowCount, def.row_count);
    PutU32(out, t::kLastAutoNumber, def.last_auto_number);
    PutU32(out, t::kAutoIncrement, static_cast<std::uint32_t>(def.auto_increment));
    out[t::kTableType] = def.table_type;
    PutU16(out, t::kMaxColumns, def.max_columns);
    PutU16(out, t::kVarColumns, def.var_columns);
    // The counts come from the lists themselves, so they match the blocks appended below.
    PutU16(out, t::kColumnCount, static_cast<std::uint16_t>(def.columns.size()));
    PutU32(out, t::kLogicalIndexCount, static_cast<std::uint32_t>(def.logical_indexes.size()));
    PutU32(out, t::kRealIndexCount, static_cast<std::uint32_t>(def.real_indexes.size()));
    PutU32(out, t::kOwnedMap, def.owned_map);
    PutU32(out, t::kFreeMap, def.free_map);
    for (const auto& real : def.real_indexes) {
        AppendU32(out, real.count_statistic);
        AppendU32(out, real.unique_count);
        // Fills the rest of the count block; the three words together have to span the block size
        // by which the parser advances.
        AppendU32(out, 0);
    }
    for (const auto& c : def.columns) {
        // Starting from zeros gives the bytes that no field below covers a defined value.
        Bytes d(t::kColumnSize, 0);
        d[t::kColumnType] = c.type_code;
        PutU32(d, t::kColumnMagic, t::kMagicValue);
        PutU16(d, t::kColumnId, c.id);
        PutU16(d, t::kColumnVarIndex, c.var_index);
        PutU16(d, t::kColumnIdAgain, c.id_again);
        PutU32(d, t::kColumnSortOrder, c.sort_order);
        d[t::kColumnFlags] = c.flags;
        d[t::kColumnExtFlags] = c.ext_flags;
        PutU16(d, t::kColumnFixedOffset, c.fixed_offset);
        PutU16(d, t::kColumnLength, c.length);
        AppendBytes(out, d);
    }
    for (const auto& c : def.columns) AppendName(out, c.name);
    for (const auto& real : def.real_indexes) {
        Bytes r(t::kRealIndexSize, 0);
        PutU32(r, t::kRealIndexMagic, t::kRealIndexMagicValue);
        for (std::size_t s = 0; s < t::kRealIndexColumnSlots; ++s) {
            const std::size_t at = t::kRealIndexColumns + s * t::kRealIndexColumnSlotSize;
            if (s < real.columns.size()) {
                PutU16(r, at, real.columns[s].column_id);
                r[at + 2] = real.columns[s].order;
            } else {
                // Unused slots need the explicit mark: a slot left at zero would be read back as
                // column id 0.
                PutU16(r, at, t::kUnusedIndexColumn);
            }
        }
        PutU32(r, t::kRealIndexMap, real.usage_map);
        PutU32(r, t::kRealIndexRoot, real.root_page);
        r[t::kRealIndexFlags] = real.flags;
        AppendBytes(out, r);
    }
    for (const auto& l : def.logical_indexes) {
        Bytes r(t::kLogicalIndexSize, 0);
        PutU32(r, t::kLogicalMagic, t::kMagicValue);
        PutU32(r, t::kLogicalNumber, l.number);
        PutU32(r, t::kLogicalReal, l.real_index);
        r[t::kLogicalRelatedType] = l.related_type;
        PutU32(r, t::kLogicalRelatedIndex, l.related_index);
        PutU32(r, t::kLogicalRelatedTable, l.related_table);
        r[t::kLogicalCascadeUpdates] = l.cascade_updates;
        r[t::kLogicalCascadeDeletes] = l.cascade_deletes;
        r[t::kLogicalType] = l.index_type;
        AppendBytes(out, r);
    }
    for (const auto& l : def.logical_indexes) AppendName(out, l.name);
    for (const auto& m : def.long_value_maps) {
        AppendU16(out, m.column_id);
        AppendU32(out, m.owned_map);
        AppendU32(out, m.free_map);
    }
    // Written even when there are no maps, so that the reader stops here instead of taking what
    // follows for an entry.
    AppendU16(out, t::kTrailerEnd);
    // The room limit is the page size less one continuation header, which also keeps the free
    // space computed below from going negative.
    if (out.size() + t::kContinuationHeader > layout::kPageSize) {
        return base::Status::Unsupported("table definition needs more than one page");
    }
    // Length and free space are taken before the padding, while `out` still ends at the last byte
    // in use. LoadTableDefBuffer later trims the page to this length.
    PutU32(out, t::kLength, static_cast<std::uint32_t>(out.size()));
    PutU16(out, t::kFreeSpace, static_cast<std::uint16_t>(layout::kPageSize - out.size() - t::kContinuationHeader));
    out.resize(layout::kPageSize, 0);
    return out;
}

// Overwrites bytes in place at an offset in the joined buffer, without changing the definition's
// length. `logical_offset` counts as LoadTableDefBuffer lays the chain out, without the
// continuation headers.
base::Status PatchTableDef(Pager& pager, std::uint32_t first_page, std::size_t logical_offset, ByteView bytes) {
    std::uint32_t page = first_page;
    std::size_t offset = logical_offset;
    std::set<std::uint32_t> visited;
    while (offset >= layout::kPageSize) {
        BASE_ASSIGN_OR_RETURN(auto view, pager.page(page));
        // Subtracting less than a full page steps over the next page's header. Logical offset
        // kPageSize, the first byte beyond page one, becomes kContinuationHeader, which is where
        // the second page's content begins.
        offset -= layout::kPageSize - t::kContinuationHeader;
        page = view.u32(t::kNextPage);
        if (page == 0 || !visited.insert(page).second) return base::Status::Corrupt("table definition chain too short");
    }
    if (offset + bytes.size() > layout::kPageSize) {
        // A field split across two pages; write it byte by byte.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Starts again from the first page for each byte, so each finds its own side of the
            // boundary. A single byte cannot be split, so the recursion goes one level deep.
            BASE_RETURN_IF_ERROR(PatchTableDef(pager, first_page, logical_offset + i, bytes.sub(i, 1)));
        }
        return base::Status::Ok();
    }
    BASE_ASSIGN_OR_RETURN(auto target, pager.mutablePage(page));
    std::copy(bytes.data(), bytes.data() + bytes.size(), target.begin() + static_cast<std::ptrdiff_t>(offset));
    return base::Status::Ok();
}

// Count blocks come directly after the fixed header, so the index number alone gives the offset.
// Index 2 lies two whole blocks past the header, plus the field's place in its block.
std::size_t UniqueCountOffset(std::size_t real_index) {
    return t::kHeaderSize + real_index * t::kCountBlockSize + t::kCountBlockUnique;
}

// Gives the start of the index's block; a caller adds the offset of the field it wants, such as
// kRealIndexRoot. The blocks follow the column names, whose lengths vary, so `def` must have the
// names and counts that are stored.
std::size_t RealIndexBlockOffset(const TableDef& def, std::size_t real_index) {
    std::size_t pos = t::kHeaderSize + def.real_indexes.size() * t::kCountBlockSize + def.columns.size() * t::kColumnSize;
    // Columns "Id" and "Name" push the index blocks 16 bytes further, 6 and 10.
    for (const auto& c : def.columns) pos += NameBytes(c.name);
    return pos + real_index * t::kRealIndexSize;
}

}  // namespace jet
