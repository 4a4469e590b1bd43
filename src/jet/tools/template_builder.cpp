#include "jet/tools/template_builder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/utf8.h"
#include "jet/table/database.h"
#include "jet/format/data_page.h"
#include "jet/format/header.h"
#include "jet/table/index_tree.h"
#include "jet/format/layout.h"
#include "jet/storage/page_allocator.h"
#include "jet/table/table.h"
#include "jet/storage/usage_map.h"

namespace jet {
namespace {

namespace ty = layout::type;
namespace cat = layout::catalog;
namespace t = layout::tdef;

// The pair that ties the catalog's security data to the file: the creation date in
// page 0 and the two-byte mask XORed into every SID (MSysObjects.Owner, MSysACEs.SID).
// Jet derives the mask from the date in a way nobody has published, and refuses a
// file whose SIDs do not fit its date, so both come together from one database made
// by the Jet engine itself (an empty database created through ADOX).
constexpr std::uint64_t kCreationDateBits = 0x40E4AB3E3BD3853EULL;
constexpr std::array<std::uint8_t, 2> kSidMask = {0x67, 0x8A};

// The time stamp of the catalog rows in that same file; reused so that every build of
// the template is byte for byte the same.
constexpr std::uint64_t kCatalogDateBits = 0x40E4AB3E3BD3FB4EULL;

constexpr std::uint32_t kEngineBuild = 0x261C;
constexpr std::uint16_t kCodePage = 1252;
constexpr std::uint32_t kTotalPages = 48;

// Well-known accounts of the default workgroup, before masking.
constexpr std::array<std::uint8_t, 2> kEngineSid = {0x02, 0x03};
constexpr std::array<std::uint8_t, 2> kAdminSid = {0x03, 0x01};
constexpr std::array<std::uint8_t, 2> kUsersSid = {0x02, 0x01};
constexpr std::array<std::uint8_t, 2> kCreatorSid = {0x02, 0x04};

// DAO permission masks of the engine's own catalog rows, and full access for new tables.
constexpr std::int64_t kAcmOwnerRead = 0x00060000;
constexpr std::int64_t kAcmRelationshipsOwner = 0x000E0000;
constexpr std::int64_t kAcmContainerOwner = 0x00060001;
constexpr std::int64_t kAcmContainerCreator = 0x000F00FE;
constexpr std::int64_t kAcmTablesUsers = 0x000FFEFF;
constexpr std::int64_t kAcmFullAccess = 0x000FFFFF;
constexpr std::int64_t kAcmDatabaseOwner = 0x0006000E;
constexpr std::int64_t kAcmDatabaseUsers = 0x0000000E;
constexpr std::int64_t kAcmUsersRead = 0x00000014;

constexpr std::uint8_t kSystemFixedFlags = 0x13;
constexpr std::uint8_t kSystemVariableFlags = 0x12;
constexpr std::uint8_t kSystemSidFlags = 0x32;
constexpr std::uint8_t kUserFlags = t::kFlagUpdatable;
constexpr std::uint16_t kDefaultLength = 255;  // of Text and Binary columns
constexpr std::uint8_t kNoForeignKeyCascade = 0x04;  // what Jet writes for indexes that are no foreign key

// Fixed page layout of the engine's catalog, as Jet lays it out.
constexpr std::uint32_t kGlobalMapsPage = 1;
constexpr std::uint32_t kGlobalFreeMap = MakePageRow(kGlobalMapsPage, 0);
constexpr std::uint32_t kMapHolderPage = 6;
constexpr std::uint32_t kObjectsDataPage = 14;
constexpr std::uint32_t kAcesDataPage = 15;
constexpr std::uint32_t kCatalogPages = 16;
constexpr std::uint8_t kMapHolderRows = 31;
// Inline usage maps a user table's holder page has room for.
constexpr std::size_t kMaxHolderRows = 28;

struct ColumnShape {
    const char16_t* name;
    std::uint8_t type;
    std::uint16_t id;
    std::uint16_t var_index;
    std::uint8_t flags;
    std::uint16_t fixed_offset;
    std::uint16_t length;
};

struct IndexShape {
    std::vector<std::uint16_t> columns;
    std::uint8_t map_row;
    std::uint32_t root;
    std::uint8_t flags;
};

struct LogicalShape {
    const char16_t* name;
    std::uint32_t number;
    std::uint32_t real;
    std::uint8_t type;
};

struct MemoMapShape {
    std::uint16_t column;
    std::uint8_t owned_row;
    std::uint8_t free_row;
};

struct SystemTableShape {
    std::uint32_t page;
    std::uint16_t max_columns;
    std::uint16_t var_columns;
    std::uint8_t owned_row;
    std::uint8_t free_row;
    std::vector<ColumnShape> columns;  // descriptor order: Jet sorts system columns by name
    std::vector<IndexShape> indexes;
    std::vector<LogicalShape> logical;
    std::vector<MemoMapShape> memo_maps;  // in Jet's order
};

// Fixed offsets of variable columns are left zero (Jet leaves buffer garbage there).
const std::vector<SystemTableShape>& SystemTables() {
    static const std::vector<SystemTableShape> shapes = {
        {cat::kObjectsPage, 17, 11, 0, 1,
         {{u"Connect", ty::kMemo, 9, 3, kSystemVariableFlags, 0, 0},
          {u"Database", ty::kMemo, 8, 2, kSystemVariableFlags, 0, 0},
          {u"DateCreate", ty::kDateTime, 4, 1, kSystemFixedFlags, 10, 8},
          {u"DateUpdate", ty::kDateTime, 5, 1, kSystemFixedFlags, 18, 8},
          {u"Flags", ty::kLong, 7, 2, kSystemFixedFlags, 26, 4},
          {u"ForeignName", ty::kText, 10, 4, kSystemVariableFlags, 0, 510},
          {u"Id", ty::kLong, 0, 0, kSystemFixedFlags, 0, 4},
          {u"Lv", ty::kOle, 13, 7, kSystemVariableFlags, 0, 0},
          {u"LvExtra", ty::kOle, 16, 10, kSystemVariableFlags, 0, 0},
          {u"LvModule", ty::kOle, 15, 9, kSystemVariableFlags, 0, 0},
          {u"LvProp", ty::kOle, 14, 8, kSystemVariableFlags, 0, 0},
          {u"Name", ty::kText, 2, 0, kSystemVariableFlags, 0, 510},
          {u"Owner", ty::kBinary, 6, 1, kSystemSidFlags, 0, 510},
          {u"ParentId", ty::kLong, 1, 0, kSystemFixedFlags, 4, 4},
          {u"RmtInfoLong", ty::kOle, 12, 6, kSystemVariableFlags, 0, 0},
          {u"RmtInfoShort", ty::kBinary, 11, 5, kSystemVariableFlags, 0, 510},
          {u"Type", ty::kInteger, 3, 1, kSystemFixedFlags, 8, 2}},
         {{{1, 2}, 16, 7, t::kIndexFlagJet4 | t::kIndexFlagUnique}, {{0}, 17, 8, t::kIndexFlagJet4 | t::kIndexFlagUnique}},
         {{u"Id", 1, 1, t::kLogicalTypePrimaryKey}, {u"ParentIdName", 0, 0, 0}},
         {{9, 4, 5}, {8, 2, 3}, {13, 8, 9}, {16, 14, 15}, {15, 12, 13}, {14, 10, 11}, {12, 6, 7}}},
        {cat::kAcesPage, 4, 1, 18, 19,
         {{u"ACM", ty::kLong, 2, 1, kSystemFixedFlags, 4, 4},
          {u"FInheritable", ty::kBoolean, 3, 1, kSystemFixedFlags, 0, 1},
          {u"ObjectId", ty::kLong, 0, 0, kSystemFixedFlags, 0, 4},
          {u"SID", ty::kBinary, 1, 0, kSystemSidFlags, 0, 510}},
         {{{0}, 20, 9, t::kIndexFlagJet4 | t::kIndexFlagRequired}},
         {{u"ObjectId", 0, 0, 0}},
         {}},
        {cat::kQueriesPage, 8, 4, 21, 22,
         {{u"Attribute", ty::kByte, 1, 0, kSystemFixedFlags, 4, 1},
          {u"Expression", ty::kMemo, 5, 3, kSystemVariableFlags, 0, 0},
          {u"Flag", ty::kInteger, 6, 4, kSystemFixedFlags, 5, 2},
          {u"LvExtra", ty::kLong, 7, 4, kSystemFixedFlags, 7, 4},
          {u"Name1", ty::kText, 3, 1, kSystemVariableFlags, 0, 510},
          {u"Name2", ty::kText, 4, 2, kSystemVariableFlags, 0, 510},
          {u"ObjectId", ty::kLong, 0, 0, kSystemFixedFlags, 0, 4},
          {u"Order", ty::kBinary, 2, 0, kSystemVariableFlags, 0, 510}},
         {{{0, 1, 2}, 25, 10, t::kIndexFlagJet4 | t::kIndexFlagUnique}},
         {{u"ObjectIdAttribute", 0, 0, t::kLogicalTypePrimaryKey}},
         {{5, 23, 24}}},
        {cat::kRelationshipsPage, 8, 5, 26, 27,
         {{u"ccolumn", ty::kLong, 2, 1, kSystemFixedFlags, 4, 4},
          {u"grbit", ty::kLong, 1, 1, kSystemFixedFlags, 0, 4},
          {u"icolumn", ty::kLong, 3, 1, kSystemFixedFlags, 8, 4},
          {u"szColumn", ty::kText, 5, 2, kSystemVariableFlags, 0, 510},
          {u"szObject", ty::kText, 4, 1, kSystemVariableFlags, 0, 510},
          {u"szReferencedColumn", ty::kText, 7, 4, kSystemVariableFlags, 0, 510},
          {u"szReferencedObject", ty::kText, 6, 3, kSystemVariableFlags, 0, 510},
          {u"szRelationship", ty::kText, 0, 0, kSystemVariableFlags, 0, 510}},
         {{{0}, 28, 11, t::kIndexFlagJet4 | t::kIndexFlagIgnoreNulls},
          {{4}, 29, 12, t::kIndexFlagJet4 | t::kIndexFlagIgnoreNulls},
          {{6}, 30, 13, t::kIndexFlagJet4 | t::kIndexFlagIgnoreNulls}},
         {{u"szObject", 1, 1, 0}, {u"szReferencedObject", 2, 2, 0}, {u"szRelationship", 0, 0, 0}},
         {}},
    };
    return shapes;
}

std::uint32_t HolderRow(std::uint8_t row) { return MakePageRow(kMapHolderPage, row); }

LogicalIndexDef Logical(const char16_t* name, std::uint32_t number, std::uint32_t real, std::uint8_t type) {
    LogicalIndexDef l;
    l.name = name;
    l.number = number;
    l.real_index = real;
    l.index_type = type;
    l.cascade_updates = kNoForeignKeyCascade;
    l.cascade_deletes = kNoForeignKeyCascade;
    return l;
}

TableDef SystemTableDef(const SystemTableShape& shape) {
    TableDef def;
    def.page = shape.page;
    def.table_type = t::kTableTypeSystem;
    def.max_columns = shape.max_columns;
    def.var_columns = shape.var_columns;
    def.owned_map = HolderRow(shape.owned_row);
    def.free_map = HolderRow(shape.free_row);
    for (const auto& c : shape.columns) {
        ColumnDef col;
        col.name = c.name;
        col.type_code = c.type;
        col.id = c.id;
        col.var_index = c.var_index;
        col.flags = c.flags;
        col.fixed_offset = c.fixed_offset;
        col.length = c.length;
        def.columns.push_back(col);
    }
    for (const auto& i : shape.indexes) {
        RealIndexDef real;
        for (auto id : i.columns) real.columns.push_back({id, t::kIndexColumnAscending});
        real.usage_map = HolderRow(i.map_row);
        real.root_page = i.root;
        real.flags = i.flags;
        def.real_indexes.push_back(real);
    }
    for (const auto& l : shape.logical) def.logical_indexes.push_back(Logical(l.name, l.number, l.real, l.type));
    for (const auto& m : shape.memo_maps) def.long_value_maps.push_back({m.column, HolderRow(m.owned_row), HolderRow(m.free_row)});
    return def;
}

Value MaskedSid(const std::array<std::uint8_t, 2>& sid) {
    return Value(Bytes{static_cast<std::uint8_t>(sid[0] ^ kSidMask[0]), static_cast<std::uint8_t>(sid[1] ^ kSidMask[1])});
}

Value DateValue(std::uint64_t bits) {
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return Value(d);
}

// Values by column id for a table whose columns are known by name.
class RowBuilder {
public:
    explicit RowBuilder(const Table& table) : columns_(table.columns()), values_(columns_.size()) {}
    RowBuilder& set(std::string_view name, Value v) {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i].name == name) {
                values_[i] = std::move(v);
                return *this;
            }
        }
        BASE_CHECK(false);
        return *this;
    }
    const std::vector<std::optional<Value>>& values() const { return values_; }

private:
    const std::vector<ColumnInfo>& columns_;
    std::vector<std::optional<Value>> values_;
};

class TemplateWriter {
public:
    TemplateWriter() : pager_(std::make_unique<MemFile>(), 0, 0) {}

    base::Result<Bytes> build(std::u16string_view password, const DatabaseSchema& schema) {
        BASE_RETURN_IF_ERROR(pager_.begin());
        for (std::uint32_t i = 0; i < kCatalogPages; ++i) {
            auto page = pager_.appendPage();
            if (!page.ok()) return page.status();
        }
        BASE_RETURN_IF_ERROR(writeHeader(password));
        BASE_RETURN_IF_ERROR(writeGlobalMaps());
        BASE_RETURN_IF_ERROR(writeSystemTables());
        BASE_RETURN_IF_ERROR(writeCatalogRows());
        BASE_RETURN_IF_ERROR(createTables(schema));
        while (pager_.pageCount() < kTotalPages) {
            // Left free in the global map: room for the first cards.
            auto page = pager_.appendPage();
            if (!page.ok()) return page.status();
        }
        BASE_RETURN_IF_ERROR(pager_.commit());
        return static_cast<MemFile&>(pager_.file()).contents();
    }

private:
    base::Status writeHeader(std::u16string_view password) {
        DatabaseHeader header;
        header.code_page = kCodePage;
        header.password = std::u16string(password);
        header.engine_build = kEngineBuild;
        header.creation_date_bits = kCreationDateBits;
        header.free_map = kGlobalFreeMap;
        header.released_map = MakePageRow(kGlobalMapsPage, 1);
        if (header.password.size() > layout::header::kPasswordLength / 2) {
            return base::Status::InvalidArgument("database password longer than 20 characters");
        }
        auto page = pager_.mutablePage(0);
        if (!page.ok()) return page.status();
        const Bytes bytes = EncodeHeaderPage(header);
        std::copy(bytes.begin(), bytes.end(), page->begin());
        return base::Status::Ok();
    }

    base::Status writeGlobalMaps() {
        auto page = pager_.mutablePage(kGlobalMapsPage);
        if (!page.ok()) return page.status();
        InitDataPage(page.value(), kGlobalMapsPage);
        Bytes free_map = EmptyInlineMap();
        // Every page from the current end of the file on counts as free.
        for (std::size_t p = kCatalogPages; p < layout::usage_map::kInlineBitmapBytes * 8; ++p) {
            free_map[layout::usage_map::kInlineBitmap + p / 8] |= static_cast<std::uint8_t>(1u << (p % 8));
        }
        BASE_CHECK(AppendRow(page.value(), free_map).has_value());
        BASE_CHECK(AppendRow(page.value(), EmptyInlineMap()).has_value());
        return base::Status::Ok();
    }

    base::Status writeSystemTables() {
        auto holder = pager_.mutablePage(kMapHolderPage);
        if (!holder.ok()) return holder.status();
        InitDataPage(holder.value(), 0);
        for (std::uint8_t i = 0; i < kMapHolderRows; ++i) BASE_CHECK(AppendRow(holder.value(), EmptyInlineMap()).has_value());
        for (const auto& shape : SystemTables()) {
            const TableDef def = SystemTableDef(shape);
            auto bytes = EncodeTableDefPage(def);
            if (!bytes.ok()) return bytes.status();
            auto page = pager_.mutablePage(shape.page);
            if (!page.ok()) return page.status();
            std::copy(bytes->begin(), bytes->end(), page->begin());
            for (const auto& index : def.real_indexes) {
                BASE_RETURN_IF_ERROR(writeEmptyLeaf(index.root_page, shape.page));
                BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, kGlobalFreeMap, index.usage_map, index.root_page, true));
            }
        }
        BASE_RETURN_IF_ERROR(ownDataPage(kObjectsDataPage, SystemTables()[0]));
        return ownDataPage(kAcesDataPage, SystemTables()[1]);
    }

    base::Status writeEmptyLeaf(std::uint32_t page_number, std::uint32_t owner) {
        auto page = pager_.mutablePage(page_number);
        if (!page.ok()) return page.status();
        IndexPage leaf;
        leaf.type = layout::kPageTypeIndexLeaf;
        leaf.owner = owner;
        BASE_CHECK(EncodeIndexPage(leaf, page.value()));
        return base::Status::Ok();
    }

    base::Status ownDataPage(std::uint32_t page_number, const SystemTableShape& shape) {
        auto page = pager_.mutablePage(page_number);
        if (!page.ok()) return page.status();
        InitDataPage(page.value(), shape.page);
        BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, kGlobalFreeMap, HolderRow(shape.owned_row), page_number, true));
        return SetUsageMapBit(pager_, kGlobalFreeMap, HolderRow(shape.free_row), page_number, true);
    }

    base::Result<Table*> table(std::uint32_t page) {
        auto loaded = Table::Load(pager_, kGlobalFreeMap, page);
        if (!loaded.ok()) return loaded.status();
        tables_.push_back(std::move(loaded.value()));
        return tables_.back().get();
    }

    base::Status addObject(std::int64_t id, std::int64_t parent, const char16_t* name, std::int64_t type,
                           const std::array<std::uint8_t, 2>& owner, std::int64_t flags, std::optional<Bytes> properties = {}) {
        auto objects = table(cat::kObjectsPage);
        if (!objects.ok()) return objects.status();
        RowBuilder row(*objects.value());
        row.set("Id", id).set("ParentId", parent).set("Name", std::u16string(name)).set("Type", type);
        row.set("DateCreate", DateValue(kCatalogDateBits)).set("DateUpdate", DateValue(kCatalogDateBits));
        row.set("Owner", MaskedSid(owner)).set("Flags", flags);
        if (properties) row.set("LvProp", Value(std::move(*properties)));
        return objects.value()->insert(row.values());
    }

    base::Status addAce(std::int64_t object, const std::array<std::uint8_t, 2>& sid, std::int64_t acm, bool inheritable) {
        auto aces = table(cat::kAcesPage);
        if (!aces.ok()) return aces.status();
        RowBuilder row(*aces.value());
        row.set("ObjectId", object).set("SID", MaskedSid(sid)).set("ACM", acm).set("FInheritable", inheritable);
        return aces.value()->insert(row.values());
    }

    base::Status writeCatalogRows() {
        const std::int64_t engine_object = static_cast<std::int32_t>(cat::kFlagEngineObject);
        const std::int64_t root = cat::kRootContainer;
        const std::int64_t tables = cat::kTablesContainer;
        BASE_RETURN_IF_ERROR(addObject(tables, root, u"Tables", cat::kTypeContainer, kEngineSid, engine_object));
        BASE_RETURN_IF_ERROR(addObject(cat::kDatabasesContainer, root, u"Databases", cat::kTypeContainer, kEngineSid, engine_object));
        BASE_RETURN_IF_ERROR(addObject(cat::kRelationshipsContainer, root, u"Relationships", cat::kTypeContainer, kEngineSid,
                                       engine_object));
        BASE_RETURN_IF_ERROR(addObject(cat::kDatabaseObject, cat::kDatabasesContainer, u"MSysDb", cat::kTypeDatabase, kAdminSid,
                                       engine_object));
        BASE_RETURN_IF_ERROR(addObject(cat::kObjectsPage, tables, u"MSysObjects", cat::kTypeTable, kEngineSid, engine_object));
        BASE_RETURN_IF_ERROR(addObject(cat::kAcesPage, tables, u"MSysACEs", cat::kTypeTable, kEngineSid, engine_object));
        BASE_RETURN_IF_ERROR(addObject(cat::kQueriesPage, tables, u"MSysQueries", cat::kTypeTable, kEngineSid, engine_object));
        BASE_RETURN_IF_ERROR(addObject(cat::kRelationshipsPage, tables, u"MSysRelationships", cat::kTypeTable, kEngineSid,
                                       engine_object));

        struct Ace {
            std::int64_t object;
            const std::array<std::uint8_t, 2>& sid;
            std::int64_t acm;
            bool inheritable;
        };
        const Ace aces[] = {
            {cat::kObjectsPage, kAdminSid, kAcmOwnerRead, false},
            {cat::kAcesPage, kAdminSid, kAcmOwnerRead, false},
            {cat::kQueriesPage, kAdminSid, kAcmOwnerRead, false},
            {cat::kRelationshipsPage, kAdminSid, kAcmRelationshipsOwner, false},
            {tables, kCreatorSid, kAcmContainerCreator, true},
            {tables, kAdminSid, kAcmContainerOwner, false},
            {cat::kRelationshipsContainer, kCreatorSid, kAcmContainerCreator, true},
            {cat::kRelationshipsContainer, kAdminSid, kAcmContainerOwner, false},
            {cat::kDatabasesContainer, kAdminSid, kAcmOwnerRead, false},
            {cat::kDatabaseObject, kAdminSid, kAcmDatabaseOwner, false},
            {cat::kDatabaseObject, kUsersSid, kAcmDatabaseUsers, false},
            {cat::kQueriesPage, kUsersSid, kAcmUsersRead, false},
            {cat::kRelationshipsPage, kUsersSid, kAcmUsersRead, false},
            {cat::kObjectsPage, kUsersSid, kAcmUsersRead, false},
            {tables, kUsersSid, kAcmTablesUsers, true},
            {cat::kRelationshipsContainer, kUsersSid, kAcmFullAccess, true},
        };
        for (const Ace& ace : aces) BASE_RETURN_IF_ERROR(addAce(ace.object, ace.sid, ace.acm, ace.inheritable));
        return base::Status::Ok();
    }

    base::Status createTables(const DatabaseSchema& schema) {
        for (const TableSchema& table : schema) {
            base::Status created = createTable(table);
            if (!created.ok()) return created.within("table " + table.name);
        }
        return base::Status::Ok();
    }

    base::Status createTable(const TableSchema& schema) {
        auto name = base::utf8::ToUtf16(schema.name);
        if (!name.ok()) return name.status();
        if (schema.columns.empty()) return base::Status::InvalidArgument("a table needs a column");
        const std::uint32_t free_map = kGlobalFreeMap;
        auto tdef_page = AllocatePage(pager_, free_map);
        if (!tdef_page.ok()) return tdef_page.status();
        auto holder_page = AllocatePage(pager_, free_map);
        if (!holder_page.ok()) return holder_page.status();

        TableDef def;
        def.page = tdef_page.value();
        def.table_type = t::kTableTypeUser;
        def.max_columns = static_cast<std::uint16_t>(schema.columns.size());
        def.owned_map = MakePageRow(holder_page.value(), 0);
        def.free_map = MakePageRow(holder_page.value(), 1);
        // Holder rows: owned, free, one per index, then two per long-value column.
        const std::size_t holder_rows = 2 + schema.indexes.size() + 2 * LongValueColumns(schema);
        if (holder_rows > kMaxHolderRows) return base::Status::Unsupported("too many indexes and long-value columns");
        std::uint8_t next_holder_row = static_cast<std::uint8_t>(2 + schema.indexes.size());
        std::uint16_t fixed_offset = 0;
        std::uint16_t var_index = 0;
        for (std::uint16_t id = 0; id < schema.columns.size(); ++id) {
            auto col = ColumnOf(schema.columns[id], id, fixed_offset, var_index);
            if (!col.ok()) return col.status();
            if (col->type_code == ty::kMemo || col->type_code == ty::kOle) {
                def.long_value_maps.push_back({id, MakePageRow(holder_page.value(), next_holder_row),
                                               MakePageRow(holder_page.value(), static_cast<std::uint8_t>(next_holder_row + 1))});
                next_holder_row += 2;
            }
            def.columns.push_back(std::move(col.value()));
        }
        def.var_columns = var_index;
        for (std::size_t i = 0; i < schema.indexes.size(); ++i) {
            auto index = IndexOf(schema.indexes[i], def);
            if (!index.ok()) return index.status();
            auto root_page = AllocatePage(pager_, free_map);
            if (!root_page.ok()) return root_page.status();
            index->usage_map = MakePageRow(holder_page.value(), static_cast<std::uint8_t>(2 + i));
            index->root_page = root_page.value();
            def.real_indexes.push_back(std::move(index.value()));
            auto index_name = base::utf8::ToUtf16(schema.indexes[i].name);
            if (!index_name.ok()) return index_name.status();
            def.logical_indexes.push_back(Logical(index_name->c_str(), static_cast<std::uint32_t>(i),
                                                  static_cast<std::uint32_t>(i),
                                                  schema.indexes[i].primary_key ? t::kLogicalTypePrimaryKey : 0));
        }

        auto bytes = EncodeTableDefPage(def);
        if (!bytes.ok()) return bytes.status();
        auto page = pager_.mutablePage(def.page);
        if (!page.ok()) return page.status();
        std::copy(bytes->begin(), bytes->end(), page->begin());

        auto holder = pager_.mutablePage(holder_page.value());
        if (!holder.ok()) return holder.status();
        InitDataPage(holder.value(), 0);
        for (std::size_t i = 0; i < holder_rows; ++i) BASE_CHECK(AppendRow(holder.value(), EmptyInlineMap()).has_value());
        for (const RealIndexDef& index : def.real_indexes) {
            BASE_RETURN_IF_ERROR(writeEmptyLeaf(index.root_page, def.page));
            BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, kGlobalFreeMap, index.usage_map, index.root_page, true));
        }

        BASE_RETURN_IF_ERROR(addObject(def.page, cat::kTablesContainer, name->c_str(), cat::kTypeTable, kAdminSid, 0,
                                       schema.stored_properties ? schema.stored_properties : ColumnProperties(schema)));
        // Every account with rights on the Tables container gets full access.
        for (const auto* sid : {&kCreatorSid, &kAdminSid, &kUsersSid}) {
            BASE_RETURN_IF_ERROR(addAce(def.page, *sid, kAcmFullAccess, false));
        }
        return base::Status::Ok();
    }

    static std::size_t LongValueColumns(const TableSchema& schema) {
        return static_cast<std::size_t>(std::count_if(schema.columns.begin(), schema.columns.end(), [](const ColumnSchema& c) {
            return c.type == ColumnType::Memo || c.type == ColumnType::Ole;
        }));
    }

    // The descriptor of one column. Fixed columns are laid out in id order; a fixed
    // column carries the variable index of the next variable column, as Jet writes it.
    static base::Result<ColumnDef> ColumnOf(const ColumnSchema& c, std::uint16_t id, std::uint16_t& fixed_offset,
                                            std::uint16_t& var_index) {
        auto name = base::utf8::ToUtf16(c.name);
        if (!name.ok()) return name.status();
        const auto type = TypeCodeOf(c.type);
        if (!type) return base::Status::Unsupported("column " + c.name + " has a type the template cannot write");
        if (c.auto_number && c.type != ColumnType::Long) {
            return base::Status::InvalidArgument("AutoNumber column " + c.name + " is not a Long");
        }
        ColumnDef col;
        col.name = std::move(name.value());
        col.type_code = *type;
        col.id = id;
        col.id_again = id;
        col.var_index = var_index;
        if (const std::uint16_t size = FixedSize(*type); size > 0) {
            col.flags = static_cast<std::uint8_t>(t::kFlagFixed | t::kFlagUpdatable | (c.auto_number ? t::kFlagAutoNumber : 0));
            col.fixed_offset = fixed_offset;
            col.length = size;
            fixed_offset = static_cast<std::uint16_t>(fixed_offset + size);
        } else {
            col.flags = kUserFlags;
            col.var_index = var_index++;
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

    static base::Result<RealIndexDef> IndexOf(const IndexSchema& index, const TableDef& def) {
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
        const bool unique = index.primary_key || index.unique;
        const bool required = index.primary_key || index.required;
        real.flags = static_cast<std::uint8_t>(t::kIndexFlagJet4 | (unique ? t::kIndexFlagUnique : 0) |
                                               (required ? t::kIndexFlagRequired : 0) |
                                               (index.ignore_nulls ? t::kIndexFlagIgnoreNulls : 0));
        return real;
    }

    static std::optional<std::uint8_t> TypeCodeOf(ColumnType type) {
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
            default: return std::nullopt;
        }
    }

    static std::uint16_t FixedSize(std::uint8_t type) {
        switch (type) {
            case ty::kByte: return 1;
            case ty::kInteger: return 2;
            case ty::kLong: case ty::kSingle: return 4;
            case ty::kCurrency: case ty::kDouble: case ty::kDateTime: return 8;
            default: return 0;
        }
    }

    static bool Keyable(std::uint8_t type) {
        return type == ty::kByte || type == ty::kInteger || type == ty::kLong || type == ty::kText || type == ty::kMemo;
    }

    // The property blob of MSysObjects.LvProp: a name pool, then one block per column
    // that has properties.
    static Bytes ColumnProperties(const TableSchema& schema) {
        constexpr std::uint16_t kNamePoolBlock = 0x0080;
        constexpr std::uint16_t kColumnBlock = 0x0001;
        constexpr std::uint8_t kDdlProperty = 0x01;
        const std::u16string names[] = {u"Required", u"AllowZeroLength", u"UnicodeCompression"};
        auto append_name = [](Bytes& out, const std::u16string& n) {
            AppendU16(out, static_cast<std::uint16_t>(n.size() * 2));
            for (char16_t ch : n) AppendU16(out, ch);
        };
        auto append_block = [](Bytes& out, std::uint16_t type, const Bytes& body) {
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
            AppendU32(body, static_cast<std::uint32_t>(4 + 2 + column_name.size() * 2));
            append_name(body, column_name);
            for (std::uint16_t i = 0; i < 3; ++i) {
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

    Pager pager_;
    std::vector<std::unique_ptr<Table>> tables_;
};

}  // namespace

base::Result<Bytes> BuildTemplate(std::u16string_view password, const DatabaseSchema& schema) {
    TemplateWriter writer;
    return writer.build(password, schema);
}

}  // namespace jet
