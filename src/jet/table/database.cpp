/*
 * Opens a database, reads its catalog and hands out tables with the rules that apply to them. Open
 * checks the password, ties the page-use tracking to the pager and then calls readCatalog, which
 * fills the list of objects and the index of user table names. Every table is loaded through
 * tableAt, which keeps it for later calls, and the returned pointers belong to the database. Rules
 * and relationships are read when first asked for and then kept.
 */
#include "jet/table/database.h"

#include "base/utf8.h"
#include "jet/format/layout.h"
#include "jet/table/property_blob.h"
#include "jet/table/table_schema.h"
#include "jet/table/value_codec.h"

namespace jet {
namespace {

namespace cat = layout::catalog;

char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// The key two names share when NameEquals holds for them.
std::string FoldedName(std::string name) {
    // Bytes go through unsigned char, so those of multi-byte UTF-8 letters stay above the ASCII
    // range and are not changed.
    for (char& c : name) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
    return name;
}

// `values` must run parallel to `columns`. A missing column, a Null and a value of another type
// all give an empty optional, so the caller's fallback covers all three. The column name must
// match exactly, case included.
template <typename T>
std::optional<T> Field(const std::vector<ColumnInfo>& columns, const std::vector<Value>& values, std::string_view name) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name == name) {
            if (auto* v = std::get_if<T>(&values[i])) return *v;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

// The page number is the part of the object id that the mask keeps.
std::uint32_t CatalogEntry::tdef_page() const noexcept { return id & cat::kObjectIdMask; }

// Only the low seven bits of the type are compared, here and wherever else this code looks for
// tables.
bool CatalogEntry::isUserTable() const noexcept {
    return (type & 0x7F) == cat::kTypeTable && (flags & cat::kFlagsSystem) == 0;
}

// Sizes are compared as UTF-8 bytes. Letters outside ASCII must match exactly, as only a to z are
// folded.
bool NameEquals(std::u16string_view stored, std::string_view name) {
    const std::string utf8 = base::utf8::FromUtf16(stored);
    if (utf8.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (FoldAscii(static_cast<unsigned char>(utf8[i])) != FoldAscii(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

Database::Database(std::unique_ptr<Pager> pager, DatabaseHeader header)
    : pager_(std::move(pager)), header_(std::move(header)) {}

base::Result<std::unique_ptr<Database>> Database::Open(std::unique_ptr<File> file, std::u16string_view password,
                                                       PagerOptions options) {
    BASE_ASSIGN_OR_RETURN(auto pager, Pager::Open(std::move(file), std::move(options)));
    BASE_ASSIGN_OR_RETURN(auto page0, pager->page(0));
    BASE_ASSIGN_OR_RETURN(auto header, DecodeHeader(page0));
    if (!PasswordMatches(header, password)) return base::Status::PermissionDenied("wrong database password");
    std::unique_ptr<Database> db(new Database(std::move(pager), std::move(header)));
    // The callback below outlives the local `db`, but the object itself does not move when the
    // pointer is handed to the caller, so its plain address stays good.
    Database* raw = db.get();
    db->used_pages_ = std::make_unique<UsedPages>(
        *db->pager_, std::vector<std::uint32_t>{db->header_.free_map, db->header_.released_map},
        [raw]() -> base::Result<std::vector<std::uint32_t>> {
            std::vector<std::uint32_t> pages;
            // Runs when the callback is called, not now, while the catalog is still empty. System
            // tables are included, since they take up pages as well.
            for (const auto& e : raw->catalog_) {
                if ((e.type & 0x7F) == cat::kTypeTable) pages.push_back(e.tdef_page());
            }
            return pages;
        });
    db->pager_->setPageOwners(db->used_pages_.get());
    // The catalog must read, or the file does not count as a database.
    BASE_RETURN_IF_ERROR(db->readCatalog());
    return db;
}

// A table that fails to load is not kept, so the next call tries again.
base::Result<Table*> Database::tableAt(std::uint32_t tdef_page) {
    if (auto it = tables_.find(tdef_page); it != tables_.end()) return it->second.get();
    BASE_ASSIGN_OR_RETURN(auto table, Table::Load(*pager_, header_.free_map, tdef_page));
    Table* raw = table.get();
    // Set before the table is kept or returned, so each table that comes from here has its source
    // of rules.
    raw->keepRules(this);
    tables_.emplace(tdef_page, std::move(table));
    return raw;
}

// Fills a local list first and stores it at the end, so a scan that fails leaves the catalog
// empty.
base::Status Database::readCatalog() {
    BASE_ASSIGN_OR_RETURN(auto objects, tableAt(cat::kObjectsPage));
    const auto& columns = objects->columns();
    std::vector<CatalogEntry> entries;
    BASE_RETURN_IF_ERROR(objects->scan([&](RowId, const std::vector<Value>& values) {
        CatalogEntry e;
        e.name = Field<std::u16string>(columns, values, "Name").value_or(u"");
        // Narrowing a signed value keeps its low 32 bits: a stored -1 becomes 0xFFFFFFFF.
        e.id = static_cast<std::uint32_t>(Field<std::int64_t>(columns, values, "Id").value_or(0));
        e.parent_id = static_cast<std::uint32_t>(Field<std::int64_t>(columns, values, "ParentId").value_or(0));
        e.type = static_cast<std::int16_t>(Field<std::int64_t>(columns, values, "Type").value_or(0));
        e.flags = static_cast<std::uint32_t>(Field<std::int64_t>(columns, values, "Flags").value_or(0));
        entries.push_back(std::move(e));
        return true;
    }));
    for (const auto& e : entries) {
        // Keyed by the folded name, so table() finds a table whatever the case of its ASCII
        // letters.
        if (e.isUserTable()) user_tables_.emplace(FoldedName(base::utf8::FromUtf16(e.name)), e.tdef_page());
    }
    catalog_ = std::move(entries);
    return base::Status::Ok();
}

base::Result<std::vector<CatalogEntry>> Database::userTables() const {
    std::vector<CatalogEntry> user;
    for (const auto& e : catalog_) {
        if (e.isUserTable()) user.push_back(e);
    }
    return user;
}

// Looks only among user tables, so asking for a system table by name gives NotFound.
base::Result<TableAccess*> Database::table(std::string_view name) {
    const auto found = user_tables_.find(FoldedName(std::string(name)));
    if (found == user_tables_.end()) return base::Status::NotFound("no table named " + std::string(name));
    BASE_ASSIGN_OR_RETURN(auto table, tableAt(found->second));
    return static_cast<TableAccess*>(table);
}

// Searches the whole catalog, system tables included. A missing name is Corrupt rather than
// NotFound because it comes from the file and not from a user.
base::Result<Table*> Database::tableNamed(std::u16string_view name) {
    const auto& entries = catalog_;
    const std::string utf8 = base::utf8::FromUtf16(name);
    for (const auto& e : entries) {
        if ((e.type & 0x7F) == cat::kTypeTable && NameEquals(e.name, utf8)) return tableAt(e.tdef_page());
    }
    return base::Status::Corrupt("a relationship names a table " + utf8 + " the file does not have");
}

// Rules are kept once everything has been read; after an error nothing is stored for the table and
// the next call starts over.
base::Result<const TableRules*> Database::rulesOf(std::uint32_t tdef_page) {
    if (auto it = rules_.find(tdef_page); it != rules_.end()) return &it->second;
    const auto& entries = catalog_;
    TableRules rules;
    const CatalogEntry* entry = nullptr;
    for (const auto& e : entries) {
        if ((e.type & 0x7F) == cat::kTypeTable && e.tdef_page() == tdef_page) entry = &e;
    }
    BASE_ASSIGN_OR_RETURN(Table* table, tableAt(tdef_page));
    // One default rule per column, which stands if the table has no catalog entry or no stored
    // properties.
    rules.columns.resize(table->columns().size());
    if (entry != nullptr) {
        rules.name = base::utf8::FromUtf16(entry->name);
        BASE_ASSIGN_OR_RETURN(const auto blob, ReadStoredProperties(*this, entry->id));
        if (blob) {
            auto owners = ParsePropertyBlob(*blob);
            if (!owners.ok()) {
                // Properties that exist but cannot be parsed are an error: going on would drop
                // rules without a word.
                return base::Status::Unsupported("the rules stored for table " + rules.name +
                                                 " cannot be read: " + owners.status().message());
            }
            rules.columns = ColumnRulesFrom(owners.value(), table->columns());
            rules.validation_rule = TableValidationRule(owners.value());
        }
        // The relationships are read once for the whole database. The optional tells "not read
        // yet" from "none", so a file without the system table is not searched again.
        if (!relationships_) {
            const CatalogEntry* stored = nullptr;
            for (const auto& e : entries) {
                if ((e.type & 0x7F) == cat::kTypeTable && NameEquals(e.name, "MSysRelationships")) stored = &e;
            }
            std::vector<Relationship> found;
            if (stored != nullptr) {
                BASE_ASSIGN_OR_RETURN(Table* relationships, tableAt(stored->tdef_page()));
                BASE_ASSIGN_OR_RETURN(found, ReadRelationships(*relationships));
            }
            relationships_ = std::move(found);
        }
        // A relationship from a table to itself goes into both lists.
        for (const Relationship& r : *relationships_) {
            if (NameEquals(r.child_table, rules.name)) rules.as_child.push_back(r);
            if (NameEquals(r.parent_table, rules.name)) rules.as_parent.push_back(r);
        }
    }
    return &rules_.emplace(tdef_page, std::move(rules)).first->second;
}

// These three act on the pager alone; the catalog, tables and rules held here stay as they are.
base::Status Database::beginStatement() { return pager_->begin(); }
base::Status Database::commitStatement() { return pager_->commit(); }
void Database::abandonStatement() { pager_->abandon(); }

}  // namespace jet
