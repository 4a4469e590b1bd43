/*
 * Builds a new database from what still reads in a damaged one and reports what did not come
 * across. Salvage runs the steps in a fixed order: OpenDamaged surveys the pages, ReadCatalog
 * recovers names, FindTables pairs names with definitions, ChoosePages selects data pages,
 * DecodeBestRows turns slots into values, and CopyRows inserts them into a template held in
 * memory. The later steps rely on the survey and add their losses and notes to one SalvageReport.
 * SalvageFile wraps this with reading and writing on disk.
 */
#include "jet/tools/salvage.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/utf8.h"
#include "jet/format/data_page.h"
#include "jet/format/header.h"
#include "jet/format/layout.h"
#include "jet/storage/file.h"
#include "jet/storage/file_system.h"
#include "jet/storage/pager.h"
#include "jet/storage/usage_map.h"
#include "jet/table/database.h"
#include "jet/table/open_database.h"
#include "jet/table/table.h"
#include "jet/table/value_codec.h"
#include "jet/tools/check.h"
#include "jet/tools/salvage_rows.h"
#include "jet/tools/template_builder.h"
#include "jet/tools/template_catalog.h"

namespace jet {
namespace {

namespace d = layout::data;
namespace cat = layout::catalog;

std::string Utf8(std::u16string_view text) { return base::utf8::FromUtf16(text); }

std::string PageText(std::uint32_t page) { return "page " + std::to_string(page); }

// What the walk over every page saw: type byte and owner of each data page.
struct PageSurvey {
    std::uint32_t pages = 0;  // whole pages in the file
    // The three vectors are indexed by page number and have one entry per whole page. Entry 0
    // keeps its default, as the walk starts at page 1.
    std::vector<std::uint8_t> type;
    std::vector<std::uint32_t> owner;  // data pages only
    std::vector<std::string> unreadable;  // why a page did not read; empty when it did
};

// The damaged file behind a pager that trusts nothing of page 0 but the page key. Its
// page count is the format's limit, so a usage map may name pages past the end of a cut
// file; reading one fails, naming it.
struct DamagedFile {
    std::unique_ptr<Pager> pager;
    PageSurvey survey;

    // The range is tested first because callers pass page numbers read from damaged data; the
    // vectors may be indexed only after that.
    bool isDataPageOf(std::uint32_t page, std::uint32_t owner) const {
        return page < survey.pages && survey.unreadable[page].empty() && survey.type[page] == layout::kPageTypeData &&
               survey.owner[page] == owner;
    }
};

// Long-value rows through the pager, a page past the end of a cut file named as such.
LongValueRowFetcher Fetcher(DamagedFile& file) {
    // The closure refers to the file and keeps the pager's own fetcher inside, so it must not
    // outlive the DamagedFile. The check against the survey is needed because the pager's page
    // count is the format's limit and not the real length.
    return [&file, fetch = PagerLongValueFetcher(*file.pager)](std::uint32_t page_row) -> base::Result<ByteView> {
        if (PageOf(page_row) >= file.survey.pages) {
            return base::Status::Corrupt(PageText(PageOf(page_row)) + " is missing: the file ends before it");
        }
        return fetch(page_row);
    };
}

// A stored row, where it lies (its home slot for a moved row).
struct StoredRow {
    std::uint32_t page = 0;
    std::uint8_t row = 0;
    ByteView bytes;
};

// The live rows on `pages` (all owned by `owner`, ascending), moved rows taken at their
// home slot; losses for pages whose slot table does not read and for pointers that lead
// nowhere. A moved row whose pointer is gone (its home page lost) is taken where it lies
// only when `take_orphans`: else it may be an old copy.
std::vector<StoredRow> LiveRows(DamagedFile& file, const std::vector<std::uint32_t>& pages, std::uint32_t owner,
                                const std::string& table, bool take_orphans, SalvageReport& report) {
    // An ordered map, so rows come out by ascending page and slot, and of two claims on the same
    // moved row the one on the lower page wins.
    std::map<std::uint32_t, std::vector<Slot>> slots;
    for (std::uint32_t number : pages) {
        auto page = file.pager->page(number);
        // A page that cannot be fetched and one whose slots do not parse are folded into one
        // result, so both are reported as the same kind of loss. Such a page is also absent from
        // the map, which later marks pointers into it as lost.
        auto read = page.ok() ? ReadSlots(page.value()) : base::Result<std::vector<Slot>>(page.status());
        if (!read.ok()) {
            report.lost.push_back({table, number, std::nullopt, "its rows cannot be counted: " + read.status().message()});
            continue;
        }
        slots.emplace(number, std::move(read).value());
    }
    // Where every pointer leads, so each moved row is taken exactly once, at its home.
    std::set<std::uint32_t> targets;
    for (const auto& [number, list] : slots) {
        const ByteView page = file.pager->page(number).value();
        for (const Slot& slot : list) {
            if (slot.pointer() && !slot.hidden() && slot.length() >= d::kPointerSize) targets.insert(page.u32(slot.start));
        }
    }
    std::vector<StoredRow> rows;
    std::set<std::uint32_t> taken;
    for (const auto& entry : slots) {
        const std::uint32_t number = entry.first;  // not a structured binding: the lambda below captures it
        const std::vector<Slot>& list = entry.second;
        const ByteView page = file.pager->page(number).value();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Slot& slot = list[i];
            const auto row = static_cast<std::uint8_t>(i);
            // A deleted slot or one without bytes holds no row, so it is no loss and is not
            // reported.
            if (slot.deleted() || slot.length() == 0) continue;
            if (slot.hidden()) {
                // A moved row with a pointer is left for the turn of that pointer. Taking it here
                // as well would copy it twice.
                if (targets.contains(MakePageRow(number, row))) continue;
                if (!take_orphans) {
                    report.notes.push_back(table + " " + PageText(number) + " row " + std::to_string(row) +
                                           ": a moved row no pointer leads to, left out as an old copy");
                    continue;
                }
                if (!taken.insert(MakePageRow(number, row)).second) continue;
                report.notes.push_back(table + " " + PageText(number) + " row " + std::to_string(row) +
                                       ": a moved row whose pointer is lost, taken where it lies");
                rows.push_back({number, row, page.sub(slot.start, slot.length())});
                continue;
            }
            if (!slot.pointer()) {
                rows.push_back({number, row, page.sub(slot.start, slot.length())});
                continue;
            }
            const auto lose = [&](const std::string& why) { report.lost.push_back({table, number, row, why}); };
            if (slot.length() < d::kPointerSize) {
                lose("its pointer to a moved row is cut short");
                continue;
            }
            // The pointer is data from a damaged page, so the page, the row number and the state
            // of the slot are each checked before its bytes are used.
            const std::uint32_t target = page.u32(slot.start);
            const std::string where = "moved to " + PageText(PageOf(target)) + " row " + std::to_string(RowOf(target));
            const auto target_slots = slots.find(PageOf(target));
            // The second test covers a page that belongs to the table but whose slots did not
            // parse, and it must come before target_slots is dereferenced.
            if (!file.isDataPageOf(PageOf(target), owner) || target_slots == slots.end()) {
                lose(where + ", which is not a readable page of the table");
                continue;
            }
            if (RowOf(target) >= target_slots->second.size()) {
                lose(where + ", which is not on that page");
                continue;
            }
            const Slot& moved = target_slots->second[RowOf(target)];
            // A pointer that leads to another pointer is not followed further, so a ring of
            // pointers cannot keep the loop going.
            if (moved.pointer() || moved.deleted() || moved.length() == 0) {
                lose(where + ", which holds no moved row");
                continue;
            }
            // The first pointer to reach a moved row keeps it. A second one is a loss, as copying
            // the same bytes again would invent a row.
            if (!taken.insert(target).second) {
                lose(where + ", which another pointer leads to too");
                continue;
            }
            const ByteView target_page = file.pager->page(PageOf(target)).value();
            // Filed under the home slot, with the bytes of the page it moved to.
            rows.push_back({number, row, target_page.sub(moved.start, moved.length())});
        }
    }
    return rows;
}

// MSysObjects as far as its rows read: object id → entry, and the stored properties
// of each object.
struct Catalog {
    std::map<std::uint32_t, CatalogEntry> tables;  // by TDEF page
    std::map<std::uint32_t, Bytes> properties;      // by TDEF page, only when read whole
};

// Gives null when no column has the name; names are compared exactly, case included. ReadCatalog
// uses the null both to reject a definition and to find a position that is out of range.
const ColumnDef* FindColumn(const std::vector<const ColumnDef*>& columns, std::u16string_view name) {
    for (const ColumnDef* c : columns) {
        if (c->name == name) return c;
    }
    return nullptr;
}

Catalog ReadCatalog(DamagedFile& file, SalvageReport& report) {
    TableDef def;
    auto own = LoadTableDef(*file.pager, cat::kObjectsPage);
    // These four columns are the least needed to tell a table and its name. ParentId and LvProp
    // may be absent: the reads below cope with that.
    const auto usable = [](const TableDef& candidate) {
        const auto columns = candidate.byId();
        return FindColumn(columns, u"Id") && FindColumn(columns, u"Name") && FindColumn(columns, u"Type") &&
               FindColumn(columns, u"Flags");
    };
    if (own.ok() && usable(own.value())) {
        def = std::move(own).value();
    } else {
        report.notes.push_back("the catalog's definition (page 2) does not read" +
                               (own.ok() ? std::string() : ": " + own.status().message()) + "; the engine's own stands in");
        def = catalog_template::SystemTableDef(catalog_template::SystemTables().front());
    }
    const auto columns = def.byId();
    const auto position = [&](std::u16string_view name) -> std::size_t {
        // For a column that is absent FindColumn gives null, which no entry equals, so the
        // position becomes columns.size(). With 17 columns that is 17, one past the last value,
        // and the bounds checks below treat it as not there.
        return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), FindColumn(columns, name)) - columns.begin());
    };
    const std::size_t id = position(u"Id"), name = position(u"Name"), type = position(u"Type"),
                      flags = position(u"Flags"), parent = position(u"ParentId"), properties = position(u"LvProp");

    std::vector<std::uint32_t> pages;
    // Pages are chosen by the owner they name and not by the catalog's usage map, so a damaged map
    // cannot hide names.
    for (std::uint32_t p = 1; p < file.survey.pages; ++p) {
        if (file.isDataPageOf(p, cat::kObjectsPage)) pages.push_back(p);
    }
    SalvageReport catalog_losses;  // rows of the catalog are not the caller's rows: they become notes
    const auto rows = LiveRows(file, pages, cat::kObjectsPage, "MSysObjects", true, catalog_losses);
    const auto fetch = Fetcher(file);
    Catalog catalog;
    // Starts with the rows and pages LiveRows could not deliver, so the note at the end counts
    // those together with the rows that fail to decode.
    std::size_t unread = catalog_losses.lost.size();
    for (const StoredRow& row : rows) {
        auto decoded = DecodeRowStrictly(def, columns, row.bytes, fetch);
        if (!decoded.ok()) {
            ++unread;
            continue;
        }
        const auto& values = decoded->values;
        // A missing column, a null and a value that is no integer all read as 0, so one bad field
        // does not cost the whole entry.
        const auto number = [&](std::size_t i) -> std::int64_t {
            const auto* n = i < values.size() ? std::get_if<std::int64_t>(&values[i]) : nullptr;
            return n ? *n : 0;
        };
        CatalogEntry entry;
        if (const auto* text = std::get_if<std::u16string>(&values[name])) entry.name = *text;
        entry.id = static_cast<std::uint32_t>(number(id));
        entry.type = static_cast<std::int16_t>(number(type));
        entry.flags = static_cast<std::uint32_t>(number(flags));
        entry.parent_id = static_cast<std::uint32_t>(number(parent));
        // Only the low seven bits of the type are compared, so a higher bit that is set does not
        // hide a table. An entry without a name is dropped, since the definition page is found
        // without the catalog anyway.
        if ((entry.type & 0x7F) != cat::kTypeTable || entry.name.empty()) continue;
        const std::uint32_t page = entry.tdef_page();
        // Rows come in page and slot order, so the first name is the one stored earliest in the
        // file.
        if (catalog.tables.contains(page)) {
            report.notes.push_back("the catalog names " + PageText(page) + " twice; the first name is taken");
            continue;
        }
        // A property value is kept only when nothing in the row was cut short; part of one could
        // still parse and give the table wrong rules.
        if (properties < values.size() && decoded->cuts.empty()) {
            if (const auto* blob = std::get_if<Bytes>(&values[properties])) catalog.properties.emplace(page, *blob);
        }
        catalog.tables.emplace(page, std::move(entry));
    }
    if (unread) report.notes.push_back(std::to_string(unread) + " catalog row(s) do not read; names may be missing");
    return catalog;
}

// A known table's definition as this engine lays it out: a template of the known
// tables, read back.
struct KnownTables {
    // Each pair holds the schema to create a table from and the definition to decode stored rows
    // with.
    std::vector<std::pair<TableSchema, TableDef>> tables;

    const std::pair<TableSchema, TableDef>* find(std::string_view name) const {
        for (const auto& known : tables) {
            if (known.first.name == name) return &known;
        }
        return nullptr;
    }
};

base::Result<KnownTables> LayOutKnownTables(const DatabaseSchema& schema) {
    KnownTables known;
    // Without known tables no template is built, and find simply returns null from then on.
    if (schema.empty()) return known;
    BASE_ASSIGN_OR_RETURN(auto bytes, BuildTemplate(u"", schema));
    BASE_ASSIGN_OR_RETURN(auto db, Database::Open(std::make_unique<MemFile>(std::move(bytes)), u""));
    BASE_ASSIGN_OR_RETURN(auto entries, db->userTables());
    for (const TableSchema& table : schema) {
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const CatalogEntry& e) { return Utf8(e.name) == table.name; });
        if (entry == entries.end()) return base::Status::Corrupt("known table " + table.name + " was not laid out");
        BASE_ASSIGN_OR_RETURN(auto laid_out, db->tableAt(entry->tdef_page()));
        BASE_ASSIGN_OR_RETURN(auto def, laid_out->definition());
        known.tables.emplace_back(table, std::move(def));
    }
    return known;
}

// Whether a new file can hold the table and read its rules back: a definition or
// properties damaged so that they still parse may ask for what no file can hold.
base::Status Serves(const TableSchema& schema) {
    // A trial run: a file with this one table is built, opened and asked for the table's rules,
    // then thrown away. It costs a template for each call, but finds an unusable table while it
    // can still be dropped alone; in the final template it would fail the whole salvage.
    BASE_ASSIGN_OR_RETURN(auto bytes, BuildTemplate(u"", {schema}));
    BASE_ASSIGN_OR_RETURN(auto db, Database::Open(std::make_unique<MemFile>(std::move(bytes)), u""));
    BASE_ASSIGN_OR_RETURN(auto tables, db->userTables());
    if (tables.empty()) return base::Status::Corrupt("the table was not made");
    return db->rulesOf(tables.front().tdef_page()).status();
}

// One table to copy: where its definition and rows come from.
struct FoundTable {
    std::uint32_t tdef_page = 0;
    TableSchema schema;
    TableDef def;  // the definition rows are decoded under
    // False once a known definition has taken the place of the file's. ChoosePages then ignores
    // the usage map, and the report says so for the table.
    bool definition_from_file = true;
    std::vector<std::uint32_t> pages;  // data pages to read rows from
    // A moved row no pointer leads to is taken where it lies when its pointer's page may
    // be lost: some page of the table is, or its usage map could not be used.
    bool take_orphans = false;
};

// Compares number, order, names and types of the columns. Lengths, indexes and properties are not
// looked at, so a match means "looks like" and serves for guessing a lost name.
bool SameColumns(const TableSchema& a, const TableSchema& b) {
    if (a.columns.size() != b.columns.size()) return false;
    for (std::size_t i = 0; i < a.columns.size(); ++i) {
        if (a.columns[i].name != b.columns[i].name || a.columns[i].type != b.columns[i].type) return false;
    }
    return true;
}

// The pages of a table: its usage map when that reads and names only its own pages
// (or pages damage took), else every page naming it as owner.
void ChoosePages(DamagedFile& file, FoundTable& table, SalvageReport& report) {
    // Both lists are needed in the end: what the map names but the table does not own is a loss,
    // and what the table owns but the map does not name may be one.
    std::vector<std::uint32_t> owned;
    for (std::uint32_t p = 1; p < file.survey.pages; ++p) {
        if (file.isDataPageOf(p, table.tdef_page)) owned.push_back(p);
    }
    const std::string& name = table.schema.name;
    std::string distrust;
    std::vector<std::uint32_t> listed;
    // A known definition was read from a template, so its owned_map leads into that template's
    // pages and means nothing in this file.
    if (!table.definition_from_file) {
        distrust = "its definition is not the file's";
    } else {
        auto map = ReadUsageMap(*file.pager, table.def.owned_map);
        if (!map.ok()) {
            distrust = "its usage map does not read: " + map.status().message();
        } else {
            listed = std::move(map).value();
            for (std::uint32_t p : listed) {
                // A page that is cut off or unreadable says nothing against the map; it is
                // reported as lost further down.
                if (p >= file.survey.pages || !file.survey.unreadable[p].empty()) continue;
                const std::uint8_t type = file.survey.type[p];
                // Type 0 past page 0 is no header but a page gone to zeros.
                const bool elsewhere = type == layout::kPageTypeData ? file.survey.owner[p] != table.tdef_page
                                                                     : type > layout::kPageTypeHeader &&
                                                                           type <= layout::kPageTypeMapBitmap;
                if (elsewhere) {
                    distrust = "its usage map names " + PageText(p) + ", which is not the table's";
                    break;
                }
            }
        }
    }
    // One wrong page is enough to give up the whole map. Pages are then taken by owner, which may
    // include some the table had given back, and orphans are accepted because a pointer's page may
    // be missing.
    if (!distrust.empty()) {
        report.notes.push_back(name + ": " + distrust + "; every page naming it as owner is read");
        table.pages = std::move(owned);
        table.take_orphans = true;
        return;
    }
    const std::set<std::uint32_t> in_map(listed.begin(), listed.end());
    for (std::uint32_t p : listed) {
        if (file.isDataPageOf(p, table.tdef_page)) {
            table.pages.push_back(p);
            continue;
        }
        // As soon as one listed page is gone its pointers are gone too, so moved rows without a
        // pointer are now more likely real rows than old copies.
        table.take_orphans = true;
        // The order of the tests matters: the range comes first, as the unreadable list has no
        // entry for pages past the end of the file.
        const std::string why = p >= file.survey.pages ? "missing: the file ends before it"
                                : !file.survey.unreadable[p].empty() ? "does not read: " + file.survey.unreadable[p]
                                                                     : "is no longer a data page of the table";
        report.lost.push_back({name, p, std::nullopt, "listed in its usage map, the page " + why});
    }
    for (std::uint32_t p : owned) {
        if (in_map.contains(p)) continue;
        // A page the map does not list may be one the table gave back; its rows are
        // not taken, but any live row on it is named.
        SalvageReport scratch;
        // Uses its own report, since problems on such a page are not losses of the table. Orphans
        // are not taken, so the count covers rows in plain slots and rows whose pointer lies on
        // this same page.
        const auto rows = LiveRows(file, {p}, table.tdef_page, name, false, scratch);
        if (rows.empty()) continue;
        report.lost.push_back({name, p, std::nullopt,
                               std::to_string(rows.size()) + " row(s) on a page its usage map does not list, left out"});
    }
}

// Writes a key as text, for instance "ID=5,name=abc". CopyRows uses the same text to recognise a
// key it has seen and to name it in the report, so a change of format here also changes which keys
// count as equal.
std::string KeyText(const TableSchema& schema, const std::vector<std::size_t>& columns, const std::vector<Value>& values) {
    std::string text;
    for (std::size_t c : columns) {
        if (!text.empty()) text += ",";
        text += schema.columns[c].name + "=";
        const Value& v = values[c];
        if (const auto* n = std::get_if<std::int64_t>(&v)) text += std::to_string(*n);
        else if (const auto* t = std::get_if<std::u16string>(&v)) text += Utf8(*t);
        else if (const auto* b = std::get_if<bool>(&v)) text += *b ? "true" : "false";
        else if (const auto* x = std::get_if<double>(&v)) text += std::to_string(*x);
        else if (IsNull(v)) text += "NULL";
        else text += "?";
    }
    return text;
}

// Column positions of each unique index of a schema.
std::vector<std::vector<std::size_t>> UniqueKeys(const TableSchema& schema) {
    std::vector<std::vector<std::size_t>> keys;
    for (const IndexSchema& index : schema.indexes) {
        // A primary key counts as unique even when its unique flag is not set.
        if (!index.unique && !index.primary_key) continue;
        std::vector<std::size_t> columns;
        // The positions follow the order of the index's columns, not that of the table, and point
        // into schema.columns. Decoded values are indexed by the same positions.
        for (const std::string& name : index.columns) {
            for (std::size_t i = 0; i < schema.columns.size(); ++i) {
                if (schema.columns[i].name == name) columns.push_back(i);
            }
        }
        keys.push_back(std::move(columns));
    }
    return keys;
}

struct RowToCopy {
    std::uint32_t page = 0;
    std::uint8_t row = 0;
    SalvagedRow decoded;
};

// Decodes every row; rows that do not decode are losses.
std::vector<RowToCopy> DecodeRows(DamagedFile& file, const FoundTable& table, SalvageReport& report) {
    // LiveRows writes its losses into the same report, so slots that give no row and rows that do
    // not decode are counted together for DecodeBestRows.
    const auto rows = LiveRows(file, table.pages, table.tdef_page, table.schema.name, table.take_orphans, report);
    const auto columns = table.def.byId();
    const auto fetch = Fetcher(file);
    std::vector<RowToCopy> decoded;
    for (const StoredRow& row : rows) {
        auto values = DecodeRowStrictly(table.def, columns, row.bytes, fetch);
        if (!values.ok()) {
            // A row that does not decode is dropped alone; the rows after it are still tried.
            report.lost.push_back({table.schema.name, row.page, row.row, values.status().message()});
            continue;
        }
        decoded.push_back({row.page, row.row, std::move(values).value()});
    }
    return decoded;
}

// The rows under the file's own definition; when some do not decode and the known table
// of that name decodes more (a definition damaged so that it still parses), the known
// definition stands in.
std::vector<RowToCopy> DecodeBestRows(DamagedFile& file, FoundTable& table, const KnownTables& known,
                                      SalvageReport& report) {
    // Each attempt gets a report of its own, so only the losses of the definition that is finally
    // used reach the caller.
    SalvageReport own;
    std::vector<RowToCopy> rows = DecodeRows(file, table, own);
    const auto* k = known.find(table.schema.name);
    // The second attempt is made only when the file's own definition lost something and a known
    // table has the same name. A table that reads whole keeps its own definition even where the
    // known one differs.
    if (table.definition_from_file && k && !own.lost.empty()) {
        // The copy keeps the pages and the orphan rule ChoosePages settled on, so both attempts
        // look at the same rows and their counts can be compared.
        FoundTable stand_in = table;
        stand_in.schema = k->first;
        stand_in.def = k->second;
        stand_in.definition_from_file = false;
        SalvageReport other;
        std::vector<RowToCopy> known_rows = DecodeRows(file, stand_in, other);
        // On a tie the file's definition stays. If it gives 7 rows and the known one 12, the known
        // one replaces it and the note speaks of 5 more rows.
        if (known_rows.size() > rows.size()) {
            other.notes.push_back(table.schema.name + ": " + std::to_string(known_rows.size() - rows.size()) +
                                  " more rows decode under the known definition than under the file's, which it replaces");
            // This changes the caller's table, schema included, so the schema for the new file
            // must not be collected until all tables have been through here.
            table = std::move(stand_in);
            rows = std::move(known_rows);
            own = std::move(other);
        }
    }
    report.lost.insert(report.lost.end(), own.lost.begin(), own.lost.end());
    report.notes.insert(report.notes.end(), own.notes.begin(), own.notes.end());
    return rows;
}

// Puts the rows into the new table: a repeated AutoNumber key gets a number after the
// largest, another repeated unique key makes the row a loss.
base::Status CopyRows(const FoundTable& table, std::vector<RowToCopy> rows, TableAccess& into, SalvageReport& report,
                      SalvagedTable& saved) {
    const TableSchema& schema = table.schema;
    // Stays empty when no Long column counts by itself; repeated keys are then losses and cuts are
    // reported without a key.
    std::optional<std::size_t> auto_column;
    for (std::size_t i = 0; i < schema.columns.size(); ++i) {
        if (schema.columns[i].auto_number && schema.columns[i].type == ColumnType::Long) auto_column = i;
    }
    // The largest value is taken over all rows before the first insert, so a new number cannot
    // collide with a row still to come. For IDs 1, 2, 2, 5 the second 2 becomes 6, and a further
    // repeat would become 7.
    std::int64_t largest = 0;
    if (auto_column) {
        for (const RowToCopy& row : rows) {
            if (const auto* n = std::get_if<std::int64_t>(&row.decoded.values[*auto_column])) largest = std::max(largest, *n);
        }
    }
    const auto keys = UniqueKeys(schema);
    // One set of key texts for each unique index, in the same order as keys.
    std::vector<std::set<std::string>> seen(keys.size());
    for (RowToCopy& row : rows) {
        auto& values = row.decoded.values;
        std::string conflict;
        for (std::size_t k = 0; k < keys.size() && conflict.empty(); ++k) {
            // A key made of nulls alone is not compared, so several rows may have one. A key with
            // some nulls is compared, its nulls written as NULL.
            const bool all_null = std::all_of(keys[k].begin(), keys[k].end(), [&](std::size_t c) { return IsNull(values[c]); });
            if (all_null) continue;
            const std::string text = KeyText(schema, keys[k], values);
            if (!seen[k].contains(text)) continue;
            // A new number is given only when the AutoNumber column is the whole key and the
            // largest value still leaves room in 32 bits. In a key of several columns the repeat
            // is treated as a conflict.
            const bool renumber = keys[k].size() == 1 && auto_column && keys[k][0] == *auto_column && largest < INT32_MAX;
            if (!renumber) {
                conflict = "its key " + text + " is already taken by an earlier row";
                continue;
            }
            // The value is changed in place, so the checks of the later indexes, the insert and
            // the report all see the new number. The old key survives in text, which gives the
            // report both.
            values[*auto_column] = ++largest;
            report.duplicates.push_back({schema.name, text, KeyText(schema, keys[k], values), row.page, row.row});
        }
        if (auto_column && conflict.empty()) {
            // Counted AutoNumbers start at 1; a value below is damage the counter must not follow.
            const auto* n = std::get_if<std::int64_t>(&values[*auto_column]);
            if (n && *n < 1) conflict = "its AutoNumber " + KeyText(schema, {*auto_column}, values) + " is below 1";
        }
        // A row in conflict has not been inserted and its keys have not been noted, so it does not
        // stand in the way of a later row.
        if (!conflict.empty()) {
            report.lost.push_back({schema.name, row.page, row.row, conflict});
            continue;
        }
        base::Status inserted = into.insert(std::vector<std::optional<Value>>(values.begin(), values.end()));
        // A refused row is one more loss and the copying goes on. The key of the first unique
        // index is added so the row can be found by its values.
        if (!inserted.ok()) {
            std::string why = "the new file refuses it: " + inserted.message();
            if (!keys.empty()) why += " (" + KeyText(schema, keys.front(), values) + ")";
            report.lost.push_back({schema.name, row.page, row.row, why});
            continue;
        }
        // Noted only after the insert succeeded, and worked out again from the values as they are
        // now, since the AutoNumber may have changed above.
        for (std::size_t k = 0; k < keys.size(); ++k) seen[k].insert(KeyText(schema, keys[k], values));
        std::string key = auto_column ? KeyText(schema, {*auto_column}, values) : std::string();
        // Cuts are reported only for rows that made it into the new file, under the AutoNumber the
        // row has there.
        for (const CutValue& cut : row.decoded.cuts) {
            report.cut.push_back({schema.name, key, schema.columns[cut.column].name, row.page, row.row, cut.bytes_saved,
                                  cut.bytes_declared, cut.reason});
        }
        ++saved.rows_saved;
    }
    return base::Status::Ok();
}

base::Result<DamagedFile> OpenDamaged(ByteView damaged, const SalvageOptions& options, SalvageReport& report) {
    if (damaged.size() < layout::kPageSize) return base::Status::Corrupt("not a Jet 4 file: shorter than one page");
    // Stays 0 when page 0 does not decode, and the pages are then read unmasked.
    std::uint32_t key = 0;
    auto header = DecodeHeader(damaged.sub(0, layout::kPageSize));
    if (header.ok()) {
        // A password that does not match ends the salvage at once. A header that does not decode
        // only leads to a note, as the rows may still read.
        if (!PasswordMatches(header.value(), options.password)) {
            return base::Status::PermissionDenied("wrong database password");
        }
        key = header->database_key;
    } else {
        report.notes.push_back("page 0 does not read as a Jet 4 header (" + header.status().message() +
                               "): pages are read as 4096 bytes, unmasked");
    }
    DamagedFile file;
    // The division drops a part of a page at the end: 10000 bytes hold two pages of 4096, and the
    // remaining 1808 are mentioned in a note.
    file.survey.pages = static_cast<std::uint32_t>(std::min<std::size_t>(damaged.size() / layout::kPageSize, layout::kMaxPages));
    if (damaged.size() % layout::kPageSize != 0) {
        report.notes.push_back("the file ends inside " + PageText(file.survey.pages) + ", which is left out");
    }
    // The pager works on a copy of the whole pages, so it does not depend on the caller's bytes,
    // but it is told the format's limit as page count.
    file.pager = std::make_unique<Pager>(
        std::make_unique<MemFile>(damaged.sub(0, std::size_t{file.survey.pages} * layout::kPageSize).copy()),
        layout::kMaxPages, key);
    file.survey.type.assign(file.survey.pages, 0);
    file.survey.owner.assign(file.survey.pages, 0);
    file.survey.unreadable.assign(file.survey.pages, std::string());
    // An unreadable page keeps type 0 and owner 0 and has its reason stored, so the later steps
    // can ask the survey and need not read the page again.
    for (std::uint32_t p = 1; p < file.survey.pages; ++p) {
        auto page = file.pager->page(p);
        if (!page.ok()) {
            file.survey.unreadable[p] = page.status().message();
            continue;
        }
        file.survey.type[p] = page->u8(layout::kPageTypeOffset);
        if (file.survey.type[p] == layout::kPageTypeData) file.survey.owner[p] = PageOwner(page.value());
    }
    return file;
}

bool IsSystemPage(std::uint32_t page) { return page >= cat::kObjectsPage && page <= cat::kRelationshipsPage; }

// Every table whose rows are to be copied, with the definition to read them by.
std::vector<FoundTable> FindTables(DamagedFile& file, const Catalog& catalog, const KnownTables& known,
                                   const SalvageOptions& options, SalvageReport& report) {
    // A set, so a table found in several ways is handled once and in page order. Three sources
    // feed it: the catalog, the owners that data pages name, and definition pages that load as
    // user tables. Any one of them is enough when the others are damaged.
    std::set<std::uint32_t> candidates;
    for (const auto& [page, entry] : catalog.tables) candidates.insert(page);
    for (std::uint32_t p = 1; p < file.survey.pages; ++p) {
        const std::uint32_t owner = file.survey.owner[p];
        // An owner of 0 and the marker for long-value pages name no table.
        if (file.survey.type[p] == layout::kPageTypeData && owner != 0 && owner != d::kLongValueOwner) {
            candidates.insert(owner);
        }
        if (file.survey.type[p] == layout::kPageTypeTableDef && file.survey.unreadable[p].empty()) {
            auto def = LoadTableDef(*file.pager, p);
            if (def.ok() && def->table_type == layout::tdef::kTableTypeUser) candidates.insert(p);
        }
    }
    std::vector<FoundTable> found;
    std::set<std::string> names;
    std::vector<std::uint32_t> unnamed;  // damaged definitions whose name is unknown too
    // When a table cannot be copied, each of its data pages becomes one loss with no row number,
    // as its rows cannot be told apart without a definition.
    const auto lose_pages = [&](std::uint32_t tdef_page, const std::string& table, const std::string& why) {
        for (std::uint32_t p = 1; p < file.survey.pages; ++p) {
            if (file.isDataPageOf(p, tdef_page)) report.lost.push_back({table, p, std::nullopt, why});
        }
    };
    for (std::uint32_t page : candidates) {
        if (IsSystemPage(page) || page >= file.survey.pages) continue;
        // A page that reads as something else is no table, whatever a page names as owner.
        const std::uint8_t type = file.survey.type[page];
        // A page that does not read or has gone to zeros is let through: its definition is lost,
        // but a known table may still fit the rows that name it as owner.
        if (file.survey.unreadable[page].empty() && type >= layout::kPageTypeData && type != layout::kPageTypeTableDef &&
            type <= layout::kPageTypeMapBitmap) {
            continue;
        }
        const auto entry = catalog.tables.find(page);
        if (entry != catalog.tables.end() && !entry->second.isUserTable()) continue;
        FoundTable table;
        table.tdef_page = page;
        auto def = LoadTableDef(*file.pager, page);
        // A definition that loads and says it is no user table settles the matter, even where the
        // catalog has no entry for the page.
        if (def.ok() && def->table_type != layout::tdef::kTableTypeUser) continue;
        std::string name = entry != catalog.tables.end() ? Utf8(entry->second.name) : std::string();
        std::string why_not;
        if (def.ok()) {
            auto schema = SchemaOfDefinition(def.value(), name);
            if (schema.ok()) {
                if (name.empty()) {
                    // With a definition but no name, a known table with the same columns lends its
                    // name, provided no earlier table has taken it. The loop has no break, so the
                    // last match counts.
                    for (const auto& k : known.tables) {
                        if (!names.contains(k.first.name) && SameColumns(schema.value(), k.first)) name = k.first.name;
                    }
                }
                if (name.empty()) {
                    name = "table_at_page_" + std::to_string(page);
                    report.notes.push_back(PageText(page) + ": a table whose name does not read, saved as " + name);
                }
                // Set again because the schema was made while the name could still be empty.
                schema->name = name;
                if (const auto props = catalog.properties.find(page); props != catalog.properties.end()) {
                    schema->stored_properties = props->second;
                }
                // Tried with the properties first. They are dropped only if the table serves
                // without them; otherwise the fault lies in the definition and the test below
                // reports it.
                if (schema->stored_properties && !Serves(schema.value()).ok()) {
                    TableSchema without = schema.value();
                    without.stored_properties.reset();
                    if (Serves(without).ok()) {
                        schema = std::move(without);
                        report.notes.push_back(name + ": its column properties do not read and are left out");
                    }
                }
                // A failure replaces the schema by its status, so the branches below treat a table
                // no file can hold like one that did not parse.
                if (base::Status served = Serves(schema.value()); !served.ok()) schema = served;
            }
            if (schema.ok()) {
                table.schema = std::move(schema).value();
                table.def = std::move(def).value();
            } else {
                why_not = schema.status().message();
            }
        } else {
            why_not = def.status().message();
        }
        // Three ways out: a known table of that name stands in; a table without a name waits until
        // the others have theirs, if there are known tables to compare with; otherwise its pages
        // are losses.
        if (!why_not.empty()) {
            if (const auto* k = name.empty() ? nullptr : known.find(name)) {
                report.notes.push_back(name + ": its definition at " + PageText(page) + " does not serve (" + why_not +
                                       "); the known definition stands in");
                table.schema = k->first;
                table.def = k->second;
                table.definition_from_file = false;
            } else if (name.empty() && !known.tables.empty()) {
                unnamed.push_back(page);
                continue;
            } else {
                lose_pages(page, name, "its table's definition at " + PageText(page) + " does not serve: " + why_not);
                continue;
            }
        }
        if (options.only_known_tables && !known.find(table.schema.name)) {
            report.notes.push_back(table.schema.name + " is not a known table and is not copied");
            continue;
        }
        // Candidates come in page order, so of two tables with one name the one with the lower
        // definition page is kept.
        if (!names.insert(table.schema.name).second) {
            lose_pages(page, table.schema.name, "a second table of the same name (definition at " + PageText(page) + ")");
            continue;
        }
        found.push_back(std::move(table));
    }
    // Neither definition nor name: the known definition under which its rows decode.
    for (std::uint32_t page : unnamed) {
        const std::pair<TableSchema, TableDef>* best = nullptr;
        std::size_t best_rows = 0;
        std::vector<std::uint32_t> pages;
        for (std::uint32_t p = 1; p < file.survey.pages; ++p) {
            if (file.isDataPageOf(p, page)) pages.push_back(p);
        }
        SalvageReport scratch;
        // Orphans are taken and the report is thrown away, as this is only a sample for comparing
        // definitions; ChoosePages and DecodeBestRows go over the pages again.
        const auto rows = LiveRows(file, pages, page, "", true, scratch);
        const auto fetch = Fetcher(file);
        for (const auto& k : known.tables) {
            if (names.contains(k.first.name)) continue;
            const auto columns = k.second.byId();
            const auto fits = static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [&](const StoredRow& row) {
                return DecodeRowStrictly(k.second, columns, row.bytes, fetch).ok();
            }));
            // At least one row has to decode, because the count starts at 0 and must be beaten. On
            // a tie the known table listed first stays.
            if (fits > best_rows) best = &k, best_rows = fits;
        }
        if (!best) {
            lose_pages(page, "", "neither the definition at " + PageText(page) + " nor its name reads, and no known table fits its rows");
            continue;
        }
        report.notes.push_back(PageText(page) + ": neither its definition nor its name reads; its rows decode as " +
                               best->first.name + "'s");
        // Taken at once, so the next nameless page cannot claim the same known table.
        names.insert(best->first.name);
        // The page list is left empty and the definition marked as not the file's, which makes
        // ChoosePages fill in the pages by owner and turn the orphan rule on.
        found.push_back({page, best->first, best->second, false, {}, false});
    }
    return found;
}

}  // namespace

std::size_t SalvageReport::rowsSaved() const noexcept {
    std::size_t rows = 0;
    for (const SalvagedTable& table : tables) rows += table.rows_saved;
    return rows;
}

base::Result<SalvageResult> Salvage(ByteView damaged, const SalvageOptions& options) {
    SalvageResult result;
    SalvageReport& report = result.report;
    BASE_ASSIGN_OR_RETURN(DamagedFile file, OpenDamaged(damaged, options, report));
    BASE_ASSIGN_OR_RETURN(const KnownTables known, LayOutKnownTables(options.known_tables));
    const Catalog catalog = ReadCatalog(file, report);
    std::vector<FoundTable> tables = FindTables(file, catalog, known, options, report);
    // Fails only when there is no table, no loss and no catalog entry. With some loss on record
    // the salvage goes on, so the caller gets a report of what was there.
    if (tables.empty() && report.lost.empty() && catalog.tables.empty()) {
        return base::Status::Corrupt("nothing in the file reads as a Jet 4 database: no table definition, catalog or rows");
    }
    // Runs parallel to tables, one list of rows for each, and is matched by index when copying.
    std::vector<std::vector<RowToCopy>> rows;
    for (FoundTable& table : tables) {
        // Must come before the decoding, which reads only the pages chosen here.
        ChoosePages(file, table, report);
        rows.push_back(DecodeBestRows(file, table, known, report));
    }

    // Collected only now because DecodeBestRows may have replaced a table's schema, and the new
    // file has to match the definition its rows were decoded under.
    DatabaseSchema schema;
    for (const FoundTable& table : tables) schema.push_back(table.schema);
    // The known tables the damage took entirely are made empty, so the new file has them.
    for (const auto& k : known.tables) {
        if (std::none_of(tables.begin(), tables.end(), [&](const FoundTable& t) { return t.schema.name == k.first.name; })) {
            report.notes.push_back(k.first.name + " was not found; it is made empty");
            schema.push_back(k.first);
        }
    }
    auto fresh = BuildTemplate(options.target_password, schema);
    if (!fresh.ok()) return base::Status::Corrupt("the new file cannot be made: " + fresh.status().message());
    auto target_file = std::make_unique<MemFile>(std::move(fresh).value());
    // The database owns the file from here on; the pointer is used once more at the end, while
    // target is still alive.
    MemFile* bytes = target_file.get();
    BASE_ASSIGN_OR_RETURN(auto target, Database::Open(std::move(target_file), options.target_password));

    BASE_RETURN_IF_ERROR(target->beginStatement());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const FoundTable& table = tables[i];
        SalvagedTable saved{table.schema.name, 0, table.definition_from_file};
        auto into = target->table(table.schema.name);
        // The rows are moved out, so rows[i] must not be used after this. CopyRows returns Ok even
        // when it loses rows; an error here concerns the table as a whole and ends the salvage.
        base::Status copied = into.ok() ? CopyRows(table, std::move(rows[i]), *into.value(), report, saved) : into.status();
        if (!copied.ok()) {
            target->abandonStatement();
            return copied.within("table " + table.schema.name);
        }
        result.report.tables.push_back(std::move(saved));
    }
    for (const auto& k : known.tables) {
        // Known tables that were made empty are listed too, with no rows and a definition that is
        // not from the file.
        if (std::none_of(tables.begin(), tables.end(), [&](const FoundTable& t) { return t.schema.name == k.first.name; })) {
            result.report.tables.push_back({k.first.name, 0, false});
        }
    }
    BASE_RETURN_IF_ERROR(target->commitStatement());
    // The check comes after the commit, so it sees the file as it will be handed out. A problem
    // found here gives an error in place of the result.
    const CheckReport check = CheckDatabase(*target);
    if (!check.ok()) return base::Status::Corrupt("the salvaged file fails its check: " + check.problems.front());
    result.file = bytes->contents();
    return result;
}

base::Result<SalvageReport> SalvageFile(const std::string& damaged_path, const std::string& new_path,
                                        const SalvageOptions& options) {
    FileSystem& files = DiskFileSystem();
    if (!files.exists(damaged_path)) return base::Status::NotFound("there is no file " + damaged_path);
    if (files.exists(new_path)) return base::Status::InvalidArgument("the new file " + new_path + " exists already");
    Bytes damaged;
    {
        // The inner block closes the damaged file as soon as it is in memory, before anything is
        // written.
        BASE_ASSIGN_OR_RETURN(auto in, files.open(damaged_path, OpenMode::ReadOnly));
        BASE_ASSIGN_OR_RETURN(const std::uint64_t size, in->size());
        damaged.resize(static_cast<std::size_t>(size));
        BASE_RETURN_IF_ERROR(in->read(0, damaged).within("reading " + damaged_path));
    }
    // The whole salvage is done in memory first, so if it fails no new file has been created.
    BASE_ASSIGN_OR_RETURN(SalvageResult result, Salvage(damaged, options));
    base::Status written = WriteNewDatabase(files, new_path, result.file);
    // What was written so far is removed, so a failure does not leave a partial file under the new
    // name. The result of the removal is ignored in favour of the write error, which is the one
    // the caller needs.
    if (!written.ok()) {
        (void)files.remove(new_path);
        return written.within("writing " + new_path);
    }
    return std::move(result.report);
}

}  // namespace jet
