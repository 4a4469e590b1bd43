/*
 * Builds a new database file in memory: header, page maps, system tables and, for each table of
 * the schema, a definition, usage maps, empty index roots and catalog entries, but no user rows.
 * The work has two stages. A first TemplateWriter makes the catalog pages, which are kept for the
 * life of the process; each BuildTemplate call then starts another writer on a copy, rewrites the
 * header with the caller's password and adds the tables. Writes go through the Pager between begin
 * and commit. Maps must exist before pages are marked in them, and definitions before rows are
 * inserted.
 */
#include "jet/tools/template_builder.h"

#include <algorithm>
#include <map>

#include "base/utf8.h"
#include "jet/format/data_page.h"
#include "jet/format/header.h"
#include "jet/format/layout.h"
#include "jet/storage/page_allocator.h"
#include "jet/storage/usage_map.h"
#include "jet/storage/file.h"
#include "jet/table/index_tree.h"
#include "jet/table/table.h"
#include "jet/tools/template_catalog.h"
#include "jet/tools/template_table.h"

namespace jet {
namespace {

using namespace catalog_template;  // its figures are what this file writes
namespace cat = layout::catalog;

constexpr std::uint32_t kEngineBuild = 0x261C;
constexpr std::uint16_t kCodePage = 1252;
// A lower bound, not a limit: build() pads a small file up to it, and a schema that needs more
// pages gives a longer file.
constexpr std::uint32_t kTotalPages = 48;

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
        // Column names come from the code in this file, so an unknown one is a programming error
        // and not a status to return.
        BASE_CHECK(false);
        return *this;
    }
    const std::vector<std::optional<Value>>& values() const { return values_; }

private:
    // Refers to the table's own columns, so a builder must not outlive its table. It is declared
    // before values_ because that member takes its size from it.
    const std::vector<ColumnInfo>& columns_;
    std::vector<std::optional<Value>> values_;
};

class TemplateWriter {
public:
    TemplateWriter() : pager_(std::make_unique<MemFile>(), 0, 0) {}
    // Goes on from the catalog's pages as catalog() left them.
    explicit TemplateWriter(const Bytes& catalog) : pager_(std::make_unique<MemFile>(WithRoom(catalog)), kCatalogPages, 0) {}

    // The catalog's own pages, with an empty password in the header.
    base::Result<Bytes> catalog() {
        BASE_RETURN_IF_ERROR(pager_.begin());
        // The pages are appended before any is filled, because the steps below address them by
        // fixed numbers and not in file order.
        for (std::uint32_t i = 0; i < kCatalogPages; ++i) BASE_RETURN_IF_ERROR(pager_.appendPage().status());
        BASE_RETURN_IF_ERROR(writeHeader(u""));
        BASE_RETURN_IF_ERROR(writeGlobalMaps());
        BASE_RETURN_IF_ERROR(writeSystemTables());
        BASE_RETURN_IF_ERROR(writeCatalogRows());
        BASE_RETURN_IF_ERROR(pager_.commit());
        return static_cast<MemFile&>(pager_.file()).contents();
    }

    base::Result<Bytes> build(std::u16string_view password, const DatabaseSchema& schema) {
        BASE_RETURN_IF_ERROR(pager_.begin());
        BASE_RETURN_IF_ERROR(writeHeader(password));
        BASE_RETURN_IF_ERROR(createTables(schema));
        while (pager_.pageCount() < kTotalPages) {
            // Left free in the global map: room for the first cards.
            BASE_RETURN_IF_ERROR(pager_.appendPage().status());
        }
        BASE_RETURN_IF_ERROR(pager_.commit());
        return static_cast<MemFile&>(pager_.file()).contents();
    }

private:
    // The catalog's pages in a buffer that holds a whole new file, so that writing
    // the rest never moves it.
    static Bytes WithRoom(const Bytes& catalog) {
        Bytes bytes;
        // Reserving before the copy gives the buffer its full capacity at once: 48 pages of 4096
        // bytes are 196,608 bytes. A schema that needs more still works, but the buffer then has
        // to grow.
        bytes.reserve(std::max<std::size_t>(catalog.size(), std::size_t{kTotalPages} * layout::kPageSize));
        bytes.assign(catalog.begin(), catalog.end());
        return bytes;
    }

    base::Status writeHeader(std::u16string_view password) {
        DatabaseHeader header;
        header.code_page = kCodePage;
        header.password = std::u16string(password);
        header.engine_build = kEngineBuild;
        header.creation_date_bits = kCreationDateBits;
        header.free_map = kGlobalFreeMap;
        // Row 1 is the second map that writeGlobalMaps appends, so the order of the two appends
        // there must stay as it is.
        header.released_map = MakePageRow(kGlobalMapsPage, 1);
        // The field length is in bytes and the password in UTF-16 units, hence the division by
        // two. A character outside the basic plane counts as two of the twenty.
        if (header.password.size() > layout::header::kPasswordLength / 2) {
            return base::Status::InvalidArgument("database password longer than 20 characters");
        }
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> page, pager_.mutablePage(0));
        const Bytes bytes = EncodeHeaderPage(header);
        std::copy(bytes.begin(), bytes.end(), page.begin());
        return base::Status::Ok();
    }

    base::Status writeGlobalMaps() {
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> page, pager_.mutablePage(kGlobalMapsPage));
        InitDataPage(page, kGlobalMapsPage);
        Bytes free_map = EmptyInlineMap();
        // Every page from the current end of the file on counts as free.
        for (std::size_t p = kCatalogPages; p < layout::usage_map::kInlineBitmapBytes * 8; ++p) {
            free_map[layout::usage_map::kInlineBitmap + p / 8] |= static_cast<std::uint8_t>(1u << (p % 8));
        }
        BASE_CHECK(AppendRow(page, free_map).has_value());
        BASE_CHECK(AppendRow(page, EmptyInlineMap()).has_value());
        return base::Status::Ok();
    }

    base::Status writeSystemTables() {
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> holder, pager_.mutablePage(kMapHolderPage));
        InitDataPage(holder, 0);
        // These empty maps must be in place before the definitions and data pages that follow,
        // since ownDataPage sets bits in them by row number.
        for (std::uint8_t i = 0; i < kMapHolderRows; ++i) BASE_CHECK(AppendRow(holder, EmptyInlineMap()).has_value());
        for (const auto& shape : SystemTables()) BASE_RETURN_IF_ERROR(writeDefinition(SystemTableDef(shape)));
        // Relies on the order of SystemTables(): the objects table first, the ACE table second.
        BASE_RETURN_IF_ERROR(ownDataPage(kObjectsDataPage, SystemTables()[0]));
        return ownDataPage(kAcesDataPage, SystemTables()[1]);
    }

    // The TDEF page and an empty leaf for each index.
    base::Status writeDefinition(const TableDef& def) {
        BASE_ASSIGN_OR_RETURN(const Bytes bytes, EncodeTableDefPage(def));
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> page, pager_.mutablePage(def.page));
        std::copy(bytes.begin(), bytes.end(), page.begin());
        for (const auto& index : def.real_indexes) {
            BASE_RETURN_IF_ERROR(writeEmptyLeaf(index.root_page, def.page));
            BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, kGlobalFreeMap, index.usage_map, index.root_page, true));
        }
        return base::Status::Ok();
    }

    base::Status writeEmptyLeaf(std::uint32_t page_number, std::uint32_t owner) {
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> page, pager_.mutablePage(page_number));
        // An index without entries is a single leaf that is also its root, so later inserts have a
        // page to start from.
        IndexPage leaf;
        leaf.type = layout::kPageTypeIndexLeaf;
        leaf.owner = owner;
        BASE_CHECK(EncodeIndexPage(leaf, page));
        return base::Status::Ok();
    }

    base::Status ownDataPage(std::uint32_t page_number, const SystemTableShape& shape) {
        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> page, pager_.mutablePage(page_number));
        InitDataPage(page, shape.page);
        // An empty page belongs to the table and also has room, so it is marked both in the map of
        // owned pages and in the map of pages with free space.
        BASE_RETURN_IF_ERROR(SetUsageMapBit(pager_, kGlobalFreeMap, HolderRow(shape.owned_row), page_number, true));
        return SetUsageMapBit(pager_, kGlobalFreeMap, HolderRow(shape.free_row), page_number, true);
    }

    // Loaded once: each catalog row would otherwise parse the definition again.
    base::Result<Table*> table(std::uint32_t page) {
        if (auto it = tables_.find(page); it != tables_.end()) return it->second.get();
        BASE_ASSIGN_OR_RETURN(auto loaded, Table::Load(pager_, kGlobalFreeMap, page));
        // The map owns the tables through unique_ptr, so the pointers handed out stay valid when
        // more tables are added.
        return tables_.emplace(page, std::move(loaded)).first->second.get();
    }

    base::Status addObject(std::int64_t id, std::int64_t parent, const char16_t* name, std::int64_t type, const Sid& owner,
                           std::int64_t flags, std::optional<Bytes> properties = {}) {
        BASE_ASSIGN_OR_RETURN(Table* const objects, table(cat::kObjectsPage));
        RowBuilder row(*objects);
        row.set("Id", id).set("ParentId", parent).set("Name", std::u16string(name)).set("Type", type);
        row.set("DateCreate", CatalogDate()).set("DateUpdate", CatalogDate());
        row.set("Owner", MaskedSid(owner)).set("Flags", flags);
        if (properties) row.set("LvProp", Value(std::move(*properties)));
        return objects->insert(row.values());
    }

    base::Status addAce(std::int64_t object, const Sid& sid, std::int64_t acm, bool inheritable) {
        BASE_ASSIGN_OR_RETURN(Table* const aces, table(cat::kAcesPage));
        RowBuilder row(*aces);
        row.set("ObjectId", object).set("SID", MaskedSid(sid)).set("ACM", acm).set("FInheritable", inheritable);
        return aces->insert(row.values());
    }

    base::Status writeCatalogRows() {
        for (const CatalogObject& object : SystemObjects()) {
            BASE_RETURN_IF_ERROR(
                addObject(object.id, object.parent, object.name, object.type, object.owner, kEngineObjectFlags));
        }
        for (const CatalogAce& ace : SystemAces()) {
            BASE_RETURN_IF_ERROR(addAce(ace.object, ace.sid, ace.acm, ace.inheritable));
        }
        return base::Status::Ok();
    }

    base::Status createTables(const DatabaseSchema& schema) {
        for (const TableSchema& table : schema) {
            // The first failure ends the build before its commit, so the caller gets an error that
            // names the table and no partly built file.
            base::Status created = createTable(table);
            if (!created.ok()) return created.within("table " + table.name);
        }
        return base::Status::Ok();
    }

    base::Status createTable(const TableSchema& schema) {
        BASE_ASSIGN_OR_RETURN(const std::u16string name, base::utf8::ToUtf16(schema.name));
        if (schema.columns.empty()) return base::Status::InvalidArgument("a table needs a column");
        BASE_ASSIGN_OR_RETURN(const std::uint32_t tdef_page, AllocatePage(pager_, kGlobalFreeMap));
        BASE_ASSIGN_OR_RETURN(const std::uint32_t holder_page, AllocatePage(pager_, kGlobalFreeMap));
        BASE_ASSIGN_OR_RETURN(TableDef def, UserTableDef(schema, tdef_page, holder_page));
        for (RealIndexDef& index : def.real_indexes) {
            // The roots are allocated only now because the definition tells how many indexes there
            // are. They must be filled in before writeDefinition, which encodes the definition and
            // writes a leaf at each root.
            BASE_ASSIGN_OR_RETURN(index.root_page, AllocatePage(pager_, kGlobalFreeMap));
        }

        BASE_ASSIGN_OR_RETURN(const std::span<std::uint8_t> holder, pager_.mutablePage(holder_page));
        InitDataPage(holder, 0);
        for (std::size_t i = 0; i < HolderRows(def); ++i) BASE_CHECK(AppendRow(holder, EmptyInlineMap()).has_value());
        BASE_RETURN_IF_ERROR(writeDefinition(def));

        // The number of the definition page also serves as the object's Id, and the access entries
        // below refer to the table by it. Stored properties, when given, replace those derived
        // from the columns.
        BASE_RETURN_IF_ERROR(addObject(def.page, cat::kTablesContainer, name.c_str(), cat::kTypeTable, kAdminSid, 0,
                                       schema.stored_properties ? schema.stored_properties : ColumnProperties(schema)));
        // Every account with rights on the Tables container gets full access.
        for (const Sid* sid : {&kCreatorSid, &kAdminSid, &kUsersSid}) {
            BASE_RETURN_IF_ERROR(addAce(def.page, *sid, kAcmFullAccess, false));
        }
        return base::Status::Ok();
    }

    // Declared before tables_ so that it is destroyed after them: the tables were loaded on this
    // pager.
    Pager pager_;
    std::map<std::uint32_t, std::unique_ptr<Table>> tables_;
};

// The same in every new file but for the password: built once (some thirty catalog
// rows with their indexes), as compaction builds a template each time.
const Bytes& CatalogPages() {
    static const Bytes pages = [] {
        // Takes no input from a caller, so a failure here can only be a fault in the program and
        // is checked instead of returned.
        auto built = TemplateWriter().catalog();
        BASE_CHECK(built.ok());
        return std::move(built).value();
    }();
    return pages;
}

}  // namespace

base::Result<Bytes> BuildTemplate(std::u16string_view password, const DatabaseSchema& schema) {
    TemplateWriter writer(CatalogPages());
    return writer.build(password, schema);
}

}  // namespace jet
