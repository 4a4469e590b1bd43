/*
 * Supplies the constant content of the engine's catalog: table shapes, object rows and permission
 * rows. SystemTableDef expands a compact shape into the TableDef form that user tables also have,
 * turning map row numbers into references to the shared holder page. Object ids tie the lists
 * together, as a system table's id is the number of its definition page and the permission rows
 * name their objects by the same ids. The lists are built on first use and handed out by
 * reference. Owners and SIDs are stored here unmasked, and MaskedSid gives the form bound to the
 * creation date.
 */
#include "jet/tools/template_catalog.h"

#include <cstring>

#include "jet/tools/template_table.h"

namespace jet::catalog_template {
namespace {

namespace ty = layout::type;
namespace cat = layout::catalog;
namespace t = layout::tdef;

// The time stamp of the catalog rows in the file the creation date comes from; reused
// so that every build of the template is byte for byte the same.
constexpr std::uint64_t kCatalogDateBits = 0x40E4AB3E3BD3FB4EULL;

// DAO permission masks of the engine's own catalog rows.
constexpr std::int64_t kAcmOwnerRead = 0x00060000;
constexpr std::int64_t kAcmRelationshipsOwner = 0x000E0000;
constexpr std::int64_t kAcmContainerOwner = 0x00060001;
constexpr std::int64_t kAcmContainerCreator = 0x000F00FE;
constexpr std::int64_t kAcmTablesUsers = 0x000FFEFF;
constexpr std::int64_t kAcmDatabaseOwner = 0x0006000E;
constexpr std::int64_t kAcmDatabaseUsers = 0x0000000E;
constexpr std::int64_t kAcmUsersRead = 0x00000014;

// Bit 0 tells the first two apart: it is set for the fixed columns below and clear for the
// variable ones. The third is the variable value plus 0x20 and marks the two columns that hold
// SIDs, Owner and SID.
constexpr std::uint8_t kSystemFixedFlags = 0x13;
constexpr std::uint8_t kSystemVariableFlags = 0x12;
constexpr std::uint8_t kSystemSidFlags = 0x32;

}  // namespace

// Fixed offsets of variable columns are left zero (Jet leaves buffer garbage there).
const std::vector<SystemTableShape>& SystemTables() {
    // Columns are listed by name, but indexes and memo maps refer to them by id: {1, 2} in the
    // first index of MSysObjects means ParentId and Name, not the second and third entries. Fixed
    // offsets pack in id order, so Id, ParentId, Type and DateCreate lie at 0, 4, 8 and 10. A
    // fixed column's variable index counts the variable columns with lower ids: Flags, id 7, has
    // 2, for Name and Owner. Holder rows 0 to 30 are each used once, matching kMapHolderRows, and
    // index roots take pages 7 to 13, just below the two data pages.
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
    // The list lives until the program ends, so callers may keep references to its shapes.
    return shapes;
}

// Copies the shape without checking it, so a wrong id or row number in the table above goes
// straight into the definition.
TableDef SystemTableDef(const SystemTableShape& shape) {
    TableDef def;
    def.page = shape.page;
    def.table_type = t::kTableTypeSystem;
    def.max_columns = shape.max_columns;
    def.var_columns = shape.var_columns;
    def.owned_map = HolderRow(shape.owned_row);
    def.free_map = HolderRow(shape.free_row);
    // Keeps the listed order, because it is the order of the descriptors; the id travels
    // separately with each column.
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
    // The order matters here too, since a logical index names its real index by position. In
    // MSysObjects the logical index Id points to real index 1, which is over column 0, and
    // ParentIdName points to real index 0.
    for (const auto& i : shape.indexes) {
        RealIndexDef real;
        for (auto id : i.columns) real.columns.push_back({id, t::kIndexColumnAscending});
        real.usage_map = HolderRow(i.map_row);
        real.root_page = i.root;
        real.flags = i.flags;
        def.real_indexes.push_back(real);
    }
    for (const auto& l : shape.logical) def.logical_indexes.push_back(LogicalIndex(l.name, l.number, l.real, l.type));
    // One entry for each Memo or OLE column, with separate maps for owned and free pages; a table
    // without such columns, like MSysACEs, has none.
    for (const auto& m : shape.memo_maps) def.long_value_maps.push_back({m.column, HolderRow(m.owned_row), HolderRow(m.free_row)});
    return def;
}

// The three containers hang from the root, MSysDb from the Databases container and the four tables
// from the Tables container. Only MSysDb belongs to the admin account; the other rows belong to
// the engine. An id changed here must change in SystemAces as well, or its permissions would point
// to no object.
const std::vector<CatalogObject>& SystemObjects() {
    const std::int64_t root = cat::kRootContainer;
    const std::int64_t tables = cat::kTablesContainer;
    static const std::vector<CatalogObject> objects = {
        {tables, root, u"Tables", cat::kTypeContainer, kEngineSid},
        {cat::kDatabasesContainer, root, u"Databases", cat::kTypeContainer, kEngineSid},
        {cat::kRelationshipsContainer, root, u"Relationships", cat::kTypeContainer, kEngineSid},
        {cat::kDatabaseObject, cat::kDatabasesContainer, u"MSysDb", cat::kTypeDatabase, kAdminSid},
        {cat::kObjectsPage, tables, u"MSysObjects", cat::kTypeTable, kEngineSid},
        {cat::kAcesPage, tables, u"MSysACEs", cat::kTypeTable, kEngineSid},
        {cat::kQueriesPage, tables, u"MSysQueries", cat::kTypeTable, kEngineSid},
        {cat::kRelationshipsPage, tables, u"MSysRelationships", cat::kTypeTable, kEngineSid},
    };
    return objects;
}

// Each object of SystemObjects has at least one row for the admin account. MSysACEs has that row
// alone, while the other three tables also let the users account read. Only rows on the Tables and
// Relationships containers are inheritable, those of the creator and users accounts.
const std::vector<CatalogAce>& SystemAces() {
    const std::int64_t tables = cat::kTablesContainer;
    static const std::vector<CatalogAce> aces = {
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
    return aces;
}

// XOR is its own inverse, so the same mask also recovers the plain SID. The admin SID 03 01
// becomes 64 8B under the mask 67 8A. The casts are needed because XOR on bytes yields int, which
// a braced list would refuse to narrow.
Value MaskedSid(const Sid& sid) {
    return Value(Bytes{static_cast<std::uint8_t>(sid[0] ^ kSidMask[0]), static_cast<std::uint8_t>(sid[1] ^ kSidMask[1])});
}

// Copies the bit pattern into the double instead of converting the integer's value, which would
// give a huge number. Keeping the constant as bits also avoids any rounding from a decimal
// literal.
Value CatalogDate() {
    double days = 0;
    std::memcpy(&days, &kCatalogDateBits, sizeof days);
    return Value(days);
}

}  // namespace jet::catalog_template
