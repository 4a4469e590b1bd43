// An open Jet 4 database: the pager, the header, the catalog of user tables and the
// statement bracket. Opening checks the header and the password and reads the
// catalog, so a file that fails any of these never counts as open.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "jet/storage/file.h"
#include "jet/format/header.h"
#include "jet/storage/pager.h"
#include "jet/table/declared_rules.h"
#include "jet/table/table.h"
#include "jet/table/used_pages.h"
#include "jet/table/table_access.h"

namespace jet {

struct CatalogEntry {
    std::u16string name;
    std::uint32_t id = 0;
    std::uint32_t parent_id = 0;
    std::int16_t type = 0;
    std::uint32_t flags = 0;
    std::uint32_t tdef_page() const noexcept;
    bool isUserTable() const noexcept;
};

class Database final : public DatabaseAccess, public DeclaredRules {
public:
    // `password` is compared with the stored one when the file has a password. Files
    // on disk come through OpenDatabase (open_database.h), which adds the journal.
    [[nodiscard]] static base::Result<std::unique_ptr<Database>> Open(std::unique_ptr<File> file,
                                                                      std::u16string_view password,
                                                                      PagerOptions options = {});

    const DatabaseHeader& header() const noexcept { return header_; }
    Pager& pager() noexcept { return *pager_; }

    // As read at open: the engine changes no table's design, so the catalog stands
    // while the file is open.
    [[nodiscard]] base::Result<std::vector<CatalogEntry>> catalog() const { return catalog_; }
    [[nodiscard]] base::Result<std::vector<CatalogEntry>> userTables() const;

    base::Result<TableAccess*> table(std::string_view name) override;
    // Any table, system tables included, by its TDEF page.
    [[nodiscard]] base::Result<Table*> tableAt(std::uint32_t tdef_page);

    base::Status beginStatement() override;
    base::Status commitStatement() override;
    void abandonStatement() override;

    // Read from the catalog at first use and kept while the file is open: the engine
    // changes no table's design.
    base::Result<const TableRules*> rulesOf(std::uint32_t tdef_page) override;
    base::Result<Table*> tableNamed(std::u16string_view name) override;

    std::vector<OpenNote> openNotes() const override { return open_notes_; }
    void addOpenNote(OpenNote note) { open_notes_.push_back(std::move(note)); }

private:
    Database(std::unique_ptr<Pager> pager, DatabaseHeader header);

    base::Status readCatalog();

    std::unique_ptr<Pager> pager_;
    DatabaseHeader header_;
    std::map<std::uint32_t, std::unique_ptr<Table>> tables_;
    std::vector<OpenNote> open_notes_;
    std::vector<CatalogEntry> catalog_;
    // TDEF pages of the user tables by name (UTF-8, ASCII letters upper-cased); the
    // first of equal names.
    std::map<std::string, std::uint32_t> user_tables_;
    std::unique_ptr<UsedPages> used_pages_;
    std::map<std::uint32_t, TableRules> rules_;
    std::optional<std::vector<Relationship>> relationships_;
};

// Compares a stored UTF-16 name with an ASCII/UTF-8 name, ignoring ASCII case.
bool NameEquals(std::u16string_view stored, std::string_view name);

}  // namespace jet
