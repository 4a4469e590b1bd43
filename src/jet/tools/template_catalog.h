// What the engine's own catalog holds in a new file: where its pages lie, the four
// system tables' definitions and the rows that MSysObjects and MSysACEs start with.
// Data only; the template builder writes it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "jet/format/layout.h"
#include "jet/table/table_def.h"
#include "jet/table/table_access.h"

namespace jet::catalog_template {

using Sid = std::array<std::uint8_t, 2>;

// The pair that ties the catalog's security data to the file: the creation date in
// page 0 and the two-byte mask XORed into every SID (MSysObjects.Owner, MSysACEs.SID).
// Jet derives the mask from the date in a way nobody has published, and refuses a
// file whose SIDs do not fit its date, so both come together from one database made
// by the Jet engine itself (an empty database created through ADOX).
inline constexpr std::uint64_t kCreationDateBits = 0x40E4AB3E3BD3853EULL;
inline constexpr Sid kSidMask = {0x67, 0x8A};

// Well-known accounts of the default workgroup, before masking.
inline constexpr Sid kEngineSid = {0x02, 0x03};
inline constexpr Sid kAdminSid = {0x03, 0x01};
inline constexpr Sid kUsersSid = {0x02, 0x01};
inline constexpr Sid kCreatorSid = {0x02, 0x04};

// The DAO permission mask of full access, which every account gets on a new table.
inline constexpr std::int64_t kAcmFullAccess = 0x000FFFFF;

// Fixed page layout of the engine's catalog, as Jet lays it out.
inline constexpr std::uint32_t kGlobalMapsPage = 1;
inline constexpr std::uint32_t kGlobalFreeMap = MakePageRow(kGlobalMapsPage, 0);
inline constexpr std::uint32_t kMapHolderPage = 6;
inline constexpr std::uint32_t kObjectsDataPage = 14;
inline constexpr std::uint32_t kAcesDataPage = 15;
inline constexpr std::uint32_t kCatalogPages = 16;
inline constexpr std::uint8_t kMapHolderRows = 31;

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

// MSysObjects, MSysACEs, MSysQueries, MSysRelationships.
const std::vector<SystemTableShape>& SystemTables();
TableDef SystemTableDef(const SystemTableShape& shape);

// A usage map's row on the holder page of the system tables' maps.
constexpr std::uint32_t HolderRow(std::uint8_t row) { return MakePageRow(kMapHolderPage, row); }

struct CatalogObject {
    std::int64_t id;
    std::int64_t parent;
    const char16_t* name;
    std::int64_t type;
    Sid owner;
};

struct CatalogAce {
    std::int64_t object;
    Sid sid;
    std::int64_t acm;
    bool inheritable;
};

// The engine's own objects (all flagged as such) and their permissions, in Jet's order.
const std::vector<CatalogObject>& SystemObjects();
const std::vector<CatalogAce>& SystemAces();
inline constexpr std::int64_t kEngineObjectFlags = static_cast<std::int32_t>(layout::catalog::kFlagEngineObject);

Value MaskedSid(const Sid& sid);
// The time stamp of every catalog row.
Value CatalogDate();

}  // namespace jet::catalog_template
