// Every byte offset and magic number of the Jet 4 file format that the engine uses,
// in one place. Parsing and writing code names these; it never spells an offset.
// docs/jet4-format-notes.md says which test pins each fact.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jet::layout {

inline constexpr std::size_t kPageSize = 4096;
inline constexpr std::uint32_t kMaxPages = 0x80000;  // 2 GiB

// Page types (first byte of every page) and the marker byte after it.
inline constexpr std::size_t kPageTypeOffset = 0x00;
inline constexpr std::size_t kPageMarkerOffset = 0x01;
inline constexpr std::uint8_t kPageMarker = 0x01;
inline constexpr std::uint8_t kPageTypeHeader = 0x00;
inline constexpr std::uint8_t kPageTypeData = 0x01;
inline constexpr std::uint8_t kPageTypeTableDef = 0x02;
inline constexpr std::uint8_t kPageTypeIndexNode = 0x03;
inline constexpr std::uint8_t kPageTypeIndexLeaf = 0x04;
inline constexpr std::uint8_t kPageTypeMapBitmap = 0x05;

// Page 0, the database header.
namespace header {
inline constexpr std::size_t kPrefix = 0x01;               // 01 00 00
inline constexpr std::size_t kEngineName = 0x04;           // "Standard Jet DB\0"
inline constexpr char kJetEngineName[] = "Standard Jet DB";
inline constexpr std::size_t kEngineNameLength = 16;
inline constexpr std::size_t kVersion = 0x14;
inline constexpr std::uint8_t kVersionJet4 = 0x01;
inline constexpr std::size_t kMaskedRegion = 0x18;         // RC4-masked block
inline constexpr std::size_t kMaskedRegionLength = 128;
inline constexpr std::uint8_t kMaskKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
inline constexpr std::size_t kFreeMapPointer = 0x18;       // pg_row of the global free map
inline constexpr std::size_t kReleasedMapPointer = 0x1C;   // pg_row of the released-page map
inline constexpr std::size_t kSystemTableDefs = 0x20;      // 4 x u32: the engine tables' TDEF pages
inline constexpr std::size_t kCodePage = 0x3C;
inline constexpr std::size_t kDatabaseKey = 0x3E;          // non-zero: pages are RC4-encrypted
inline constexpr std::size_t kPassword = 0x42;
inline constexpr std::size_t kPasswordLength = 40;         // 20 UTF-16 units
inline constexpr std::size_t kEngineBuild = 0x6A;
inline constexpr std::size_t kSortOrder = 0x6E;            // u16 LCID, u8 sort id, u8 version
inline constexpr std::size_t kCreationDate = 0x72;         // double
inline constexpr std::size_t kClearConstant = 0x98;        // u32 0x0654
inline constexpr std::uint32_t kClearConstantValue = 0x0654;
inline constexpr std::size_t kVersionText = 0x9C;          // "4.0\0"
inline constexpr std::size_t kCommitTable = 0xE00;         // 256 two-byte slots
inline constexpr std::size_t kCommitSlots = 256;
inline constexpr std::uint8_t kCommitIdle[2] = {0x00, 0x01};
}  // namespace header

// Data pages (rows, usage-map holders, long values, page 1).
namespace data {
inline constexpr std::size_t kFreeSpace = 0x02;
inline constexpr std::size_t kOwner = 0x04;        // TDEF page, "LVAL", 0 for map holders
inline constexpr std::size_t kChainStamp = 0x08;
inline constexpr std::size_t kRowCount = 0x0C;
inline constexpr std::size_t kSlotTable = 0x0E;
inline constexpr std::size_t kSlotSize = 2;
inline constexpr std::uint16_t kSlotOffsetMask = 0x1FFF;
inline constexpr std::uint16_t kSlotHidden = 0x8000;     // deleted, or an overflow target
inline constexpr std::uint16_t kSlotPointer = 0x4000;    // holds a pg_row to the moved row
inline constexpr std::uint16_t kSlotDeleted = 0xC000;
inline constexpr std::size_t kMaxRows = 255;
inline constexpr std::size_t kMaxRowSize = 4060;
inline constexpr std::uint32_t kLongValueOwner = 0x4C41564C;  // "LVAL"
inline constexpr std::size_t kPointerSize = 4;
}  // namespace data

// Table definition pages; offsets into the stitched logical buffer.
namespace tdef {
inline constexpr std::size_t kFreeSpace = 0x02;
inline constexpr std::size_t kNextPage = 0x04;
inline constexpr std::size_t kLength = 0x08;
inline constexpr std::size_t kMagic = 0x0C;
inline constexpr std::uint32_t kMagicValue = 0x0659;
inline constexpr std::size_t kRowCount = 0x10;
inline constexpr std::size_t kLastAutoNumber = 0x14;
inline constexpr std::size_t kAutoIncrement = 0x18;
inline constexpr std::size_t kComplexAutoNumber = 0x1C;
inline constexpr std::size_t kTableType = 0x28;
inline constexpr std::uint8_t kTableTypeUser = 0x4E;
inline constexpr std::uint8_t kTableTypeSystem = 0x53;
inline constexpr std::size_t kMaxColumns = 0x29;
inline constexpr std::size_t kVarColumns = 0x2B;
inline constexpr std::size_t kColumnCount = 0x2D;
inline constexpr std::size_t kLogicalIndexCount = 0x2F;
inline constexpr std::size_t kRealIndexCount = 0x33;
inline constexpr std::size_t kOwnedMap = 0x37;
inline constexpr std::size_t kFreeMap = 0x3B;
inline constexpr std::size_t kHeaderSize = 0x3F;
inline constexpr std::size_t kContinuationHeader = 8;

inline constexpr std::size_t kCountBlockSize = 12;
inline constexpr std::size_t kCountBlockUnique = 4;

inline constexpr std::size_t kColumnSize = 25;
inline constexpr std::size_t kColumnType = 0;
inline constexpr std::size_t kColumnMagic = 1;
inline constexpr std::size_t kColumnId = 5;
inline constexpr std::size_t kColumnVarIndex = 7;
inline constexpr std::size_t kColumnIdAgain = 9;
inline constexpr std::size_t kColumnSortOrder = 11;  // u16 LCID, u8 sort id, u8 version
inline constexpr std::size_t kColumnFlags = 15;
inline constexpr std::size_t kColumnExtFlags = 16;
inline constexpr std::size_t kColumnFixedOffset = 21;
inline constexpr std::size_t kColumnLength = 23;
inline constexpr std::uint8_t kFlagFixed = 0x01;
inline constexpr std::uint8_t kFlagUpdatable = 0x02;
inline constexpr std::uint8_t kFlagAutoNumber = 0x04;
inline constexpr std::uint8_t kFlagGuidAutoNumber = 0x40;
inline constexpr std::uint8_t kExtFlagCompressedUnicode = 0x01;
inline constexpr std::size_t kMaxNameBytes = 128;

inline constexpr std::size_t kRealIndexSize = 52;
inline constexpr std::size_t kRealIndexMagic = 0;
inline constexpr std::uint32_t kRealIndexMagicValue = 0x0783;
inline constexpr std::size_t kRealIndexColumns = 4;
inline constexpr std::size_t kRealIndexColumnSlots = 10;
inline constexpr std::size_t kRealIndexColumnSlotSize = 3;
inline constexpr std::uint16_t kUnusedIndexColumn = 0xFFFF;
inline constexpr std::uint8_t kIndexColumnAscending = 0x01;
inline constexpr std::uint8_t kIndexColumnDescending = 0x02;
inline constexpr std::size_t kRealIndexMap = 34;
inline constexpr std::size_t kRealIndexRoot = 38;
inline constexpr std::size_t kRealIndexFlags = 46;
inline constexpr std::uint8_t kIndexFlagUnique = 0x01;
inline constexpr std::uint8_t kIndexFlagIgnoreNulls = 0x02;
inline constexpr std::uint8_t kIndexFlagRequired = 0x08;
inline constexpr std::uint8_t kIndexFlagJet4 = 0x80;

inline constexpr std::size_t kLogicalIndexSize = 28;
inline constexpr std::size_t kLogicalMagic = 0;
inline constexpr std::size_t kLogicalNumber = 4;
inline constexpr std::size_t kLogicalReal = 8;
inline constexpr std::size_t kLogicalRelatedType = 12;
inline constexpr std::size_t kLogicalRelatedIndex = 13;
inline constexpr std::size_t kLogicalRelatedTable = 17;
inline constexpr std::size_t kLogicalCascadeUpdates = 21;
inline constexpr std::size_t kLogicalCascadeDeletes = 22;
inline constexpr std::size_t kLogicalType = 23;
inline constexpr std::uint8_t kLogicalTypePrimaryKey = 1;

inline constexpr std::size_t kLongValueMapSize = 10;  // u16 column, u32 owned, u32 free
inline constexpr std::uint16_t kTrailerEnd = 0xFFFF;
}  // namespace tdef

// Column type codes.
namespace type {
inline constexpr std::uint8_t kBoolean = 0x01;
inline constexpr std::uint8_t kByte = 0x02;
inline constexpr std::uint8_t kInteger = 0x03;
inline constexpr std::uint8_t kLong = 0x04;
inline constexpr std::uint8_t kCurrency = 0x05;
inline constexpr std::uint8_t kSingle = 0x06;
inline constexpr std::uint8_t kDouble = 0x07;
inline constexpr std::uint8_t kDateTime = 0x08;
inline constexpr std::uint8_t kBinary = 0x09;
inline constexpr std::uint8_t kText = 0x0A;
inline constexpr std::uint8_t kOle = 0x0B;
inline constexpr std::uint8_t kMemo = 0x0C;
inline constexpr std::uint8_t kGuid = 0x0F;
inline constexpr std::uint8_t kNumeric = 0x10;
inline constexpr std::uint8_t kFixedBinary = 0x11;
inline constexpr std::uint8_t kComplex = 0x12;
}  // namespace type

// Usage maps: rows on holder pages.
namespace usage_map {
inline constexpr std::uint8_t kTypeInline = 0x00;
inline constexpr std::uint8_t kTypeReference = 0x01;
inline constexpr std::size_t kType = 0;
inline constexpr std::size_t kInlineStart = 1;
inline constexpr std::size_t kInlineBitmap = 5;
inline constexpr std::size_t kInlineBitmapBytes = 64;  // what Jet writes: 512 pages
inline constexpr std::size_t kReferencePointers = 1;
inline constexpr std::size_t kBitmapPageData = 4;
inline constexpr std::size_t kBitmapPageBits = (kPageSize - kBitmapPageData) * 8;
}  // namespace usage_map

// Index pages.
namespace index {
inline constexpr std::size_t kFreeSpace = 0x02;
inline constexpr std::size_t kOwner = 0x04;
inline constexpr std::size_t kPrevPage = 0x0C;
inline constexpr std::size_t kNextPage = 0x10;
inline constexpr std::size_t kTailPage = 0x14;
inline constexpr std::size_t kPrefixLength = 0x18;
inline constexpr std::size_t kLevel = 0x1A;
inline constexpr std::size_t kEntryBitmap = 0x1B;
inline constexpr std::size_t kEntryBitmapBytes = 453;
inline constexpr std::size_t kEntries = 0x1E0;
inline constexpr std::size_t kEntryArea = 3616;
inline constexpr std::size_t kRowIdSize = 4;      // 3-byte page + row, big-endian
inline constexpr std::size_t kChildPageSize = 4;  // node entries: big-endian child page
inline constexpr std::uint8_t kKeyAscending = 0x7F;
inline constexpr std::uint8_t kKeyNullAscending = 0x00;
inline constexpr std::uint8_t kKeyDescending = 0x80;
inline constexpr std::uint8_t kKeyNullDescending = 0xFF;
inline constexpr std::size_t kMaxKeySize = 510;  // Access shortens longer keys with a checksum
}  // namespace index

// MSysRelationships.grbit: how a relationship is kept.
namespace relationship {
inline constexpr std::uint32_t kFlagOneToOne = 0x00000001;
inline constexpr std::uint32_t kFlagNotEnforced = 0x00000002;
inline constexpr std::uint32_t kFlagCascadeUpdates = 0x00000100;
inline constexpr std::uint32_t kFlagCascadeDeletes = 0x00001000;
inline constexpr std::uint32_t kFlagCascadeToNull = 0x00002000;
}  // namespace relationship

// Long-value (memo, OLE) descriptors in rows, and their storage.
namespace long_value {
inline constexpr std::size_t kDescriptorSize = 12;
inline constexpr std::size_t kLength = 0;       // u24
inline constexpr std::size_t kKind = 3;
inline constexpr std::uint8_t kKindInline = 0x80;
inline constexpr std::uint8_t kKindSingle = 0x40;
inline constexpr std::uint8_t kKindChain = 0x00;
inline constexpr std::size_t kPointer = 4;      // pg_row
inline constexpr std::size_t kStamp = 8;
inline constexpr std::size_t kMaxInline = 64;
inline constexpr std::size_t kMaxSingle = 3816;
inline constexpr std::size_t kChainChunk = 4072;
inline constexpr std::uint32_t kMaxLength = 0xFFFFFF;
inline constexpr std::size_t kMaxCompressedMemoChars = 1024;
}  // namespace long_value

// The system catalog.
namespace catalog {
inline constexpr std::uint32_t kObjectsPage = 2;
inline constexpr std::uint32_t kAcesPage = 3;
inline constexpr std::uint32_t kQueriesPage = 4;
inline constexpr std::uint32_t kRelationshipsPage = 5;
inline constexpr std::uint32_t kRootContainer = 0x0F000000;
inline constexpr std::uint32_t kTablesContainer = 0x0F000001;
inline constexpr std::uint32_t kDatabasesContainer = 0x0F000002;
inline constexpr std::uint32_t kRelationshipsContainer = 0x0F000003;
inline constexpr std::uint32_t kDatabaseObject = 0x10000000;
inline constexpr std::int16_t kTypeTable = 1;
inline constexpr std::int16_t kTypeDatabase = 2;
inline constexpr std::int16_t kTypeContainer = 3;
inline constexpr std::uint32_t kFlagsSystem = 0x80000002;
inline constexpr std::uint32_t kFlagEngineObject = 0x80000000;
inline constexpr std::uint32_t kObjectIdMask = 0x00FFFFFF;
}  // namespace catalog

}  // namespace jet::layout
