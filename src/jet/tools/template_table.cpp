/*
 * Turns a user table's schema into the definition and the property blob that go into the file.
 * UserTableDef first lays out the columns, passing running offsets from one to the next, then
 * resolves the indexes against the finished columns. Along the way it hands out rows of the
 * table's holder page for usage maps, in an order that HolderRows relies on. Schemas that cannot
 * be written are turned down here with a status. ColumnProperties encodes the same schema
 * separately and expects its names to have passed UserTableDef already.
 */
#include "jet/tools/template_table.h"

#include <algorithm>
#include <optional>

#include "base/utf8.h"
#include "jet/format/layout.h"
#include "jet/table/database.h"

namespace jet {
namespace {

namespace ty = layout::type;
namespace t = layout::tdef;

constexpr std::uint8_t kUserFlags = t::kFlagUpdatable;
constexpr std::uint16_t kDefaultLength = 255;  // of Text and Binary columns
constexpr std::uint8_t kNoForeignKeyCascade = 0x04;  // what Jet writes for indexes that are no foreign key
// Inline usage maps a user table's holder page has room for.
constexpr std::size_t kMaxHolderRows = 28;

// Each column counted here takes two holder rows. The types must stay the same as those given maps
// in UserTableDef, or the room check there would count wrongly.
std::size_t LongValueColumns(const TableSchema& schema) {
    return static_cast<std::size_t>(std::count_if(schema.columns.begin(), schema.columns.end(), [](const ColumnSchema& c) {
        return c.type == ColumnType::Memo || c.type == ColumnType::Ole;
    }));
}

// An empty result makes ColumnOf report the column as unsupported.
std::optional<std::uint8_t> TypeCodeOf(ColumnType type) {
    switch (type) {
        case ColumnType::Byte: return ty::kByte;
        case ColumnType::Integer: return ty::kInteger;
        case ColumnType::Long: return ty::kLong;
        case ColumnType::Currency: return ty::kCurrency;
        case ColumnType::Single: return ty::kSingle;
        case ColumnType::Double: return ty::kDouble;
        case ColumnType::DateTime: return ty::kDateTime;
        case ColumnType::Binary: return ty::kBinary;
        case ColumnType::Text: return ty::kText;
        case ColumnType::Ole: return ty::kOle;
        case ColumnType::Memo: return ty::kMemo;
        case ColumnType::Guid: return ty::kGuid;
        default: return std::nullopt;
    }
}

// Zero means variable length, and ColumnOf picks its branch by it. A fixed type missing here would
// be laid out as a variable column.
std::uint16_t FixedSize(std::uint8_t type) {
    switch (type) {
        case ty::kByte: return 1;
        case ty::kInteger: return 2;
        case ty::kLong: case ty::kSingle: return 4;
        case ty::kCurrency: case ty::kDouble: case ty::kDateTime: return 8;
        case ty::kGuid: return 16;
        default: return 0;
    }
}

bool Keyable(std::uint8_t type) {
    return type == ty::kByte || type == ty::kInteger || type == ty::kLong || type == ty::kText || type == ty::kMemo ||
           type == ty::kGuid;
}

// The descriptor of one column. Fixed columns are laid out in id order; a fixed
// column carries the variable index of the next variable column, as Jet writes it.
base::Result<ColumnDef> ColumnOf(const ColumnSchema& c, std::uint16_t id, std::uint16_t& fixed_offset,
                                 std::uint16_t& var_index) {
    BASE_ASSIGN_OR_RETURN(std::u16string name, base::utf8::ToUtf16(c.name));
    const auto type = TypeCodeOf(c.type);
    if (!type) return base::Status::Unsupported("column " + c.name + " has a type the template cannot write");
    if (c.auto_number && c.type != ColumnType::Long && c.type != ColumnType::Guid) {
        return base::Status::InvalidArgument("AutoNumber column " + c.name + " is neither a Long nor a GUID");
    }
    // The check above leaves Long and GUID as the only AutoNumber types, so the last branch is the
    // GUID one.
    const std::uint8_t auto_flag = !c.auto_number                 ? 0
                                   : c.type == ColumnType::Long ? t::kFlagAutoNumber
                                                                  : t::kFlagGuidAutoNumber;
    ColumnDef col;
    col.name = std::move(name);
    col.type_code = *type;
    col.id = id;
    col.id_again = id;
    col.var_index = var_index;
    // The counters are the caller's and carry over between columns. For Long, Text, DateTime the
    // fixed offsets are 0 and 4, and the next would be 12; the variable indexes are 0, 0 and 1,
    // since only Text advances that counter.
    if (const std::uint16_t size = FixedSize(*type); size > 0) {
        col.flags = static_cast<std::uint8_t>(t::kFlagFixed | t::kFlagUpdatable | auto_flag);
        col.fixed_offset = fixed_offset;
        col.length = size;
        fixed_offset = static_cast<std::uint16_t>(fixed_offset + size);
    } else {
        col.flags = kUserFlags;
        col.var_index = var_index++;
        // The schema gives Text lengths in characters and the descriptor in bytes: 50 becomes 100,
        // and 0 means the default and becomes 510. Memo and OLE store 0, though a limit above 255
        // is refused for them too.
        const std::uint16_t limit = c.max_length == 0 ? kDefaultLength : c.max_length;
        if (limit > kDefaultLength) return base::Status::InvalidArgument("column " + c.name + " is longer than 255");
        col.length = *type == ty::kText ? static_cast<std::uint16_t>(2 * limit) : *type == ty::kBinary ? limit : 0;
    }
    if (c.compressed_unicode) {
        if (*type != ty::kText && *type != ty::kMemo) {
            return base::Status::InvalidArgument("column " + c.name + " holds no text to compress");
        }
        col.ext_flags = t::kExtFlagCompressedUnicode;
    }
    return col;
}

// Needs def.columns complete, because names are resolved to ids there. The usage map is left for
// the caller, who knows the index's position.
base::Result<RealIndexDef> IndexOf(const IndexSchema& index, const TableDef& def) {
    if (index.columns.empty() || index.columns.size() > t::kRealIndexColumnSlots) {
        return base::Status::InvalidArgument("index " + index.name + " needs 1 to 10 columns");
    }
    RealIndexDef real;
    for (const std::string& column : index.columns) {
        const auto found = std::find_if(def.columns.begin(), def.columns.end(),
                                        [&](const ColumnDef& c) { return NameEquals(c.name, column); });
        if (found == def.columns.end()) {
            return base::Status::InvalidArgument("index " + index.name + " names no column " + column);
        }
        if (!Keyable(found->type_code)) {
            return base::Status::Unsupported("index " + index.name + " is over a column the engine cannot key");
        }
        real.columns.push_back({found->id, t::kIndexColumnAscending});
    }
    // A primary key is both unique and required, whatever the schema's own flags say.
    const bool unique = index.primary_key || index.unique;
    const bool required = index.primary_key || index.required;
    real.flags = static_cast<std::uint8_t>(t::kIndexFlagJet4 | (unique ? t::kIndexFlagUnique : 0) |
                                           (required ? t::kIndexFlagRequired : 0) |
                                           (index.ignore_nulls ? t::kIndexFlagIgnoreNulls : 0));
    return real;
}

}  // namespace

// Holder rows 0 and 1 are the table's owned and free maps, then comes one row per index, then a
// pair per long-value column. With two indexes and one Memo column, the indexes get rows 2 and 3
// and the Memo 4 and 5.
base::Result<TableDef> UserTableDef(const TableSchema& schema, std::uint32_t tdef_page, std::uint32_t holder_page) {
    TableDef def;
    def.page = tdef_page;
    def.table_type = t::kTableTypeUser;
    def.max_columns = static_cast<std::uint16_t>(schema.columns.size());
    def.owned_map = MakePageRow(holder_page, 0);
    def.free_map = MakePageRow(holder_page, 1);
    // Tested before any row number is narrowed to a byte. Two indexes and 12 long-value columns
    // make exactly 28 and pass; a thirteenth column would make 30.
    if (2 + schema.indexes.size() + 2 * LongValueColumns(schema) > kMaxHolderRows) {
        return base::Status::Unsupported("too many indexes and long-value columns");
    }
    // Columns are handled before indexes, so the index rows are skipped now and filled in by the
    // later loop.
    std::uint8_t next_holder_row = static_cast<std::uint8_t>(2 + schema.indexes.size());
    std::uint16_t fixed_offset = 0;
    std::uint16_t var_index = 0;
    for (std::uint16_t id = 0; id < schema.columns.size(); ++id) {
        BASE_ASSIGN_OR_RETURN(ColumnDef col, ColumnOf(schema.columns[id], id, fixed_offset, var_index));
        if (col.type_code == ty::kMemo || col.type_code == ty::kOle) {
            def.long_value_maps.push_back({id, MakePageRow(holder_page, next_holder_row),
                                           MakePageRow(holder_page, static_cast<std::uint8_t>(next_holder_row + 1))});
            next_holder_row += 2;
        }
        def.columns.push_back(std::move(col));
    }
    // The counter has advanced once per variable column, so it now equals their number.
    def.var_columns = var_index;
    // Each schema index becomes one real and one logical index with the same number, unlike the
    // system tables, where the two orders can differ.
    for (std::size_t i = 0; i < schema.indexes.size(); ++i) {
        BASE_ASSIGN_OR_RETURN(RealIndexDef index, IndexOf(schema.indexes[i], def));
        index.usage_map = MakePageRow(holder_page, static_cast<std::uint8_t>(2 + i));
        def.real_indexes.push_back(std::move(index));
        BASE_ASSIGN_OR_RETURN(std::u16string index_name, base::utf8::ToUtf16(schema.indexes[i].name));
        def.logical_indexes.push_back(LogicalIndex(std::move(index_name), static_cast<std::uint32_t>(i),
                                                   static_cast<std::uint32_t>(i),
                                                   schema.indexes[i].primary_key ? t::kLogicalTypePrimaryKey : 0));
    }
    return def;
}

// Must follow the row layout of UserTableDef: the example there gives 6.
std::size_t HolderRows(const TableDef& def) { return 2 + def.real_indexes.size() + 2 * def.long_value_maps.size(); }

// The blob is a four-byte signature, a block with the property names, then a block for each column
// that has properties. Without such columns the result still holds the name block.
Bytes ColumnProperties(const TableSchema& schema) {
    constexpr std::uint16_t kNamePoolBlock = 0x0080;
    constexpr std::uint16_t kColumnBlock = 0x0001;
    constexpr std::uint8_t kDdlProperty = 0x01;
    // Entries refer to these names by position, so values[] and the loop bound of 3 below must
    // follow this list.
    const std::u16string names[] = {u"Required", u"AllowZeroLength", u"UnicodeCompression"};
    auto append_name = [](Bytes& out, const std::u16string& n) {
        // The length is in bytes and no terminator follows: Required takes 2 + 16 bytes.
        AppendU16(out, static_cast<std::uint16_t>(n.size() * 2));
        for (char16_t ch : n) AppendU16(out, ch);
    };
    auto append_block = [](Bytes& out, std::uint16_t type, const Bytes& body) {
        // The length includes its own four bytes and the two of the type. The three names fill 88
        // bytes, so their block says 94.
        AppendU32(out, static_cast<std::uint32_t>(body.size() + 6));
        AppendU16(out, type);
        AppendBytes(out, body);
    };
    Bytes blob = {'M', 'R', '2', 0};
    Bytes pool;
    for (const auto& n : names) append_name(pool, n);
    append_block(blob, kNamePoolBlock, pool);
    for (const ColumnSchema& c : schema.columns) {
        if (!c.properties) continue;
        const bool values[] = {c.properties->required, c.properties->allow_zero_length, c.compressed_unicode};
        Bytes body;
        // Names were checked when the column was laid out.
        const std::u16string column_name = base::utf8::ToUtf16(c.name).value();
        // This length counts itself, the name's length field and the name: 10 for a column called
        // ID.
        AppendU32(body, static_cast<std::uint32_t>(4 + 2 + column_name.size() * 2));
        append_name(body, column_name);
        for (std::uint16_t i = 0; i < 3; ++i) {
            // The 9 bytes are this length (2), the flag (1), the type (1), the name's position
            // (2), the value's length (2) and the value (1).
            AppendU16(body, 9);  // entry length
            body.push_back(kDdlProperty);
            body.push_back(ty::kBoolean);
            AppendU16(body, i);
            AppendU16(body, 1);
            body.push_back(values[i] ? 1 : 0);
        }
        append_block(blob, kColumnBlock, body);
    }
    return blob;
}

// Shared with the system tables, so the cascade bytes set here go into their indexes too.
LogicalIndexDef LogicalIndex(std::u16string name, std::uint32_t number, std::uint32_t real, std::uint8_t type) {
    LogicalIndexDef l;
    l.name = std::move(name);
    l.number = number;
    l.real_index = real;
    l.index_type = type;
    l.cascade_updates = kNoForeignKeyCascade;
    l.cascade_deletes = kNoForeignKeyCascade;
    return l;
}

}  // namespace jet
