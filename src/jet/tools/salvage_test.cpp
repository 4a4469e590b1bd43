// Salvage saves every row whose bytes still decode, names every one it could not, and
// only ever reads the damaged file.
#include "jet/tools/salvage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "jet/format/data_page.h"
#include "jet/format/layout.h"
#include "jet/storage/usage_map.h"
#include "jet/table/database.h"
#include "jet/table/table.h"
#include "jet/tools/salvage_report.h"
#include "jet/tools/template_builder.h"
#include "jet/tools/template_catalog.h"

namespace jet {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<Value>>;

const std::u16string kPassword = u"rdx7364";

// The order of the columns matters, as the tests read the ID at position 0 and the note at
// position 2. The same schema builds the file and, through Options(true), serves as the known
// tables when the file's own definition or catalog is gone.
DatabaseSchema ThingsSchema() {
    return {{.name = "things",
             .columns = {{.name = "ID", .type = ColumnType::Long, .auto_number = true, .properties = {}},
                         {.name = "name", .type = ColumnType::Text, .max_length = 50, .properties = {}},
                         {.name = "note", .type = ColumnType::Memo, .properties = {}}},
             .indexes = {{.name = "PrimaryKey", .columns = {"ID"}, .primary_key = true, .unique = true, .required = true},
                         {.name = "name", .columns = {"name"}}},
             .stored_properties = {}}};
}

// Notes inline, in one long-value row and in chains, as row `i` has them.
std::u16string Note(int i) {
    // For i = 11 the remainder is 1 and the note has 1000 characters, for i = 12 it has 5000, and
    // for i = 13 it has 10. The letter changes with i, so a note joined to a neighbouring row
    // shows up in a comparison.
    const std::size_t size = i % 10 == 1 ? 1000 : i % 10 == 2 ? 5000 : 10;
    return std::u16string(size, static_cast<char16_t>(u'a' + i % 26));
}

// A file that has lived a while: 300 things, one of them deleted and one grown past
// its page, so it lives elsewhere behind a pointer.
struct Things {
    Bytes bytes;
    std::int64_t deleted_id = 0;
};

constexpr int kThings = 300;

Things BuildThings() {
    auto db = Database::Open(std::make_unique<MemFile>(BuildTemplate(kPassword, ThingsSchema()).value()), kPassword);
    auto* things = static_cast<Table*>(db.value()->table("things").value());
    std::vector<RowId> ids;
    EXPECT_TRUE(db.value()->beginStatement().ok());
    // IDs are handed out from 1, so the row inserted at index i has ID i + 1. The tests count on
    // this when they expect certain keys.
    for (int i = 0; i < kThings; ++i) {
        ids.push_back(things->insertRow({std::nullopt, Value(u"thing" + std::u16string(1, u'A' + i % 26)), Value(Note(i))})
                          .value());
    }
    EXPECT_TRUE(db.value()->commitStatement().ok());
    EXPECT_TRUE(db.value()->beginStatement().ok());
    EXPECT_TRUE(things->remove(ids[7]).ok());
    // Fifty characters fill the name column to its limit, and this character needs two bytes that
    // text compression cannot shorten. The row was stored with a six-character name among full
    // neighbours, so the longer one does not fit where it was.
    EXPECT_TRUE(things->update(ids[3], {std::nullopt, Value(std::u16string(50, u'长')), std::nullopt}).ok());
    EXPECT_TRUE(db.value()->commitStatement().ok());
    // The 8 is the ID of the row removed through ids[7], the eighth one inserted. The contents are
    // taken after the second commit, so they include the removal and the move.
    return {static_cast<MemFile&>(db.value()->pager().file()).contents(), 8};
}

// Built once: it takes a while under the sanitizers.
const Things& MakeThings() {
    // The object is shared by the tests for the whole run, so a test that damages the bytes has to
    // work on a copy.
    static const Things things = BuildThings();
    return things;
}

// Reads the table through the ordinary Database, not through salvage code, so the result is what a
// normal reader of the file would see. It works on a copy of the bytes, and a file that does not
// open is recorded as a failure and gives no rows.
Rows Scan(ByteView file, const std::u16string& password) {
    Rows rows;
    auto db = Database::Open(std::make_unique<MemFile>(file.copy()), password);
    EXPECT_TRUE(db.ok()) << db.status().message();
    if (!db.ok()) return rows;
    EXPECT_TRUE(db.value()->table("things").value()->scan([&](RowId, const std::vector<Value>& v) {
                                                      rows.push_back(v);
                                                      return true;
                                                  }).ok());
    return rows;
}

// Where the table's pieces lie in a healthy file.
struct Layout {
    std::uint32_t tdef = 0;
    std::uint32_t map_holder = 0;  // the page of its usage maps
    std::vector<std::uint32_t> data_pages;
    std::vector<std::uint32_t> memo_pages;
};

// Needs an undamaged file, because it follows the definition and the usage maps to find the pages.
// Taking element 0 works because "things" is the only user table and "note" its only long-value
// column.
Layout LayoutOf(const Bytes& file) {
    auto db = Database::Open(std::make_unique<MemFile>(file), kPassword);
    Layout layout;
    layout.tdef = db.value()->userTables().value().at(0).tdef_page();
    const TableDef def = static_cast<Table*>(db.value()->table("things").value())->definition().value();
    layout.map_holder = PageOf(def.owned_map);
    layout.data_pages = ReadUsageMap(db.value()->pager(), def.owned_map).value();
    layout.memo_pages = ReadUsageMap(db.value()->pager(), def.long_value_maps.at(0).owned_map).value();
    return layout;
}

// The file is taken by value, so the caller's bytes stay intact and one healthy file can serve
// several damage cases. Page n starts at n times the page size.
Bytes WithPageZeroed(Bytes file, std::uint32_t page) {
    std::fill_n(file.begin() + std::ptrdiff_t{page} * layout::kPageSize, layout::kPageSize, 0);
    return file;
}

std::vector<std::int64_t> Ids(const Rows& rows) {
    std::vector<std::int64_t> ids;
    for (const auto& row : rows) ids.push_back(std::get<std::int64_t>(row.at(0)));
    return ids;
}

// Known tables are passed only on request, so the other cases show that the definition is read
// from the file itself.
SalvageOptions Options(bool known = false) {
    SalvageOptions options;
    options.password = kPassword;
    options.target_password = kPassword;
    if (known) options.known_tables = ThingsSchema();
    return options;
}

TEST(Salvage, HealthyFileGivesTheRowsOfAScanAndNoDeletedRow) {
    const Things things = MakeThings();
    const auto salvaged = Salvage(things.bytes, Options());
    ASSERT_TRUE(salvaged.ok()) << salvaged.status().message();
    EXPECT_TRUE(salvaged->report.complete()) << testing::PrintToString(SalvageReportLines(salvaged->report));
    EXPECT_TRUE(salvaged->report.duplicates.empty());
    EXPECT_EQ(SalvageExitCode(salvaged->report), kSalvageComplete);
    const Rows before = Scan(things.bytes, kPassword);
    // 300 rows were inserted and one was removed. The moved row has two slots, its pointer and its
    // new place, but has to count once.
    ASSERT_EQ(before.size(), kThings - 1u);
    // This compares whole vectors, so the salvaged rows have to come back in the same order as
    // well as with the same values.
    EXPECT_EQ(Scan(salvaged->file, kPassword), before);  // the moved row at its home, memos whole
    const auto ids = Ids(Scan(salvaged->file, kPassword));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), things.deleted_id), 0);
    EXPECT_EQ(salvaged->report.rowsSaved(), before.size());

    // The AutoNumber goes on after the largest ID.
    auto db = Database::Open(std::make_unique<MemFile>(salvaged->file), kPassword);
    auto* table = static_cast<Table*>(db.value()->table("things").value());
    ASSERT_TRUE(db.value()->beginStatement().ok());
    const RowId added = table->insertRow({std::nullopt, Value(u"new"), Value(u"")}).value();
    ASSERT_TRUE(db.value()->commitStatement().ok());
    std::int64_t id = 0;
    // insertRow returns the row's place and not its number, so the scan looks for that place to
    // learn which ID was given.
    ASSERT_TRUE(table->scan([&](RowId at, const std::vector<Value>& v) {
                         if (at.page == added.page && at.row == added.row) id = std::get<std::int64_t>(v[0]);
                         return true;
                     }).ok());
    // The largest surviving ID is 300, so the next one is 301; the gap left by the removed ID 8 is
    // not filled.
    EXPECT_EQ(id, kThings + 1);
}

TEST(Salvage, DamageLosesOnlyWhatItReached) {
    const Things things = MakeThings();
    const Layout where = LayoutOf(things.bytes);
    const Rows all = Scan(things.bytes, kPassword);
    ASSERT_GE(where.data_pages.size(), 3u);
    ASSERT_FALSE(where.memo_pages.empty());
    // Data pages to zero: one holding plain rows only, one holding a moved row's
    // pointer (the moved row itself lies on another page and is saved there). Exactly
    // the plain rows of the zeroed page are lost.
    const auto slots_of = [&](std::uint32_t page) {
        return ReadSlots(ByteView(things.bytes.data() + std::size_t{page} * layout::kPageSize, layout::kPageSize)).value();
    };
    // Counts the rows that zeroing the page would really lose: a pointer slot holds no row of its
    // own, and hidden or empty slots give none. The expected totals below subtract this number.
    const auto plain_rows = [&](std::uint32_t page) {
        const auto slots = slots_of(page);
        return static_cast<std::size_t>(std::count_if(slots.begin(), slots.end(), [](const Slot& slot) {
            return !slot.hidden() && !slot.pointer() && slot.length() != 0;
        }));
    };
    std::uint32_t plain_page = 0, pointer_page = 0;
    for (std::uint32_t page : where.data_pages) {
        const auto slots = slots_of(page);
        const auto has = [&](bool pointer) {
            // has(true) finds a visible slot that is a pointer, the old home of a moved row.
            // has(false) finds a hidden slot that is not a pointer, the moved row itself, which is
            // reached through its pointer.
            return std::any_of(slots.begin(), slots.end(), [&](const Slot& s) { return !s.deleted() && s.pointer() == pointer && s.hidden() != pointer; });
        };
        if (has(false)) continue;  // a moved row lies here
        (has(true) ? pointer_page : plain_page) = page;
    }
    // Page 0 holds the file header and is never a data page, so 0 means that no page of that kind
    // was found. Where several pages qualify, the last one is used.
    ASSERT_NE(plain_page, 0u);
    ASSERT_NE(pointer_page, 0u);
    // The field saved is the total number of rows expected, lost_pages the exact list of pages
    // reported as lost, and cut tells whether some memo has to come back shortened.
    struct Case {
        const char* damage;
        Bytes file;
        bool known;
        std::size_t saved;
        std::vector<std::uint32_t> lost_pages;
        bool cut;
    };
    // The first three cases destroy only what describes the table, so no row may be missing; known
    // is set where the definition or the catalog rows are gone. A lost memo page costs no row
    // either, but it shortens the notes stored on it.
    const Case cases[] = {
        {"definition zeroed", WithPageZeroed(things.bytes, where.tdef), true, all.size(), {}, false},
        {"usage maps zeroed", WithPageZeroed(things.bytes, where.map_holder), false, all.size(), {}, false},
        {"catalog rows zeroed", WithPageZeroed(things.bytes, catalog_template::kObjectsDataPage), true, all.size(), {}, false},
        {"data page zeroed", WithPageZeroed(things.bytes, plain_page), false, all.size() - plain_rows(plain_page),
         {plain_page}, false},
        {"page of a moved row's pointer zeroed", WithPageZeroed(things.bytes, pointer_page), false,
         all.size() - plain_rows(pointer_page), {pointer_page}, false},
        {"memo page zeroed", WithPageZeroed(things.bytes, where.memo_pages[0]), false, all.size(), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        const Bytes untouched = c.file;
        const auto salvaged = Salvage(c.file, Options(c.known));
        ASSERT_TRUE(salvaged.ok()) << salvaged.status().message();
        EXPECT_EQ(c.file, untouched);
        const SalvageReport& report = salvaged->report;
        EXPECT_EQ(report.rowsSaved(), c.saved);
        std::vector<std::uint32_t> lost_pages;
        for (const SalvageLoss& loss : report.lost) {
            EXPECT_EQ(loss.table, "things");
            // A zeroed page has no slots to name, so the loss is reported for the page as a whole,
            // without a row number.
            EXPECT_FALSE(loss.row.has_value()) << loss.reason;
            lost_pages.push_back(loss.page);
        }
        EXPECT_EQ(lost_pages, c.lost_pages);
        EXPECT_EQ(!report.cut.empty(), c.cut);
        for (const SalvageCut& cut : report.cut) {
            EXPECT_EQ(cut.column, "note");
            EXPECT_LT(cut.bytes_saved, cut.bytes_declared);
            EXPECT_FALSE(cut.key.empty());
        }
        // Rows are saved in all of these cases, so the exit code is never "nothing saved": it is
        // complete without losses or cuts, and partial with either.
        EXPECT_EQ(SalvageExitCode(report), c.lost_pages.empty() && !c.cut ? kSalvageComplete : kSalvagePartial);

        // Every saved row is the original one, except the cut memos, which are a prefix.
        const Rows saved = Scan(salvaged->file, kPassword);
        // Rows are matched by ID because lost pages shift their positions. The map holds pointers
        // into `all`, which must stay unchanged while the map is in use.
        std::map<std::int64_t, const std::vector<Value>*> originals;
        for (const auto& row : all) originals[std::get<std::int64_t>(row[0])] = &row;
        for (const auto& row : saved) {
            const auto* original = originals.at(std::get<std::int64_t>(row[0]));
            const bool was_cut = std::any_of(report.cut.begin(), report.cut.end(), [&](const SalvageCut& cut) {
                return cut.key == "ID=" + std::to_string(std::get<std::int64_t>(row[0]));
            });
            if (!was_cut) {
                EXPECT_EQ(row, *original);
                continue;
            }
            const auto& note = std::get<std::u16string>(row[2]);
            // substr stops at the end of the original, so a saved note longer than the original,
            // or different in a character, fails here; a shorter one passes only as a true prefix.
            EXPECT_EQ(note, std::get<std::u16string>((*original)[2]).substr(0, note.size()));
        }
    }
}

TEST(Salvage, KeepsBothRowsOfARepeatedIdUnderANewNumber) {
    Things things = MakeThings();  // a copy to damage
    const Layout where = LayoutOf(things.bytes);
    // The second row of the first page takes the first row's ID (a fixed column at the
    // start of the row, after the column count).
    const std::size_t base = std::size_t{where.data_pages[0]} * layout::kPageSize;
    // Slots 0 and 1 of the first data page are the first two rows inserted, with IDs 1 and 2.
    const auto slots = ReadSlots(ByteView(things.bytes.data() + base, layout::kPageSize)).value();
    // Skips the two-byte column count and copies the four bytes of the Long ID, so both rows now
    // say 1 while the rest of the second row stays as it was.
    std::copy_n(things.bytes.begin() + std::ptrdiff_t(base + slots[0].start + 2), 4,
                things.bytes.begin() + std::ptrdiff_t(base + slots[1].start + 2));

    const auto salvaged = Salvage(things.bytes, Options());
    ASSERT_TRUE(salvaged.ok()) << salvaged.status().message();
    // A row saved under another number is not a loss, so the report still counts as complete.
    EXPECT_TRUE(salvaged->report.complete());
    ASSERT_EQ(salvaged->report.duplicates.size(), 1u);
    const SalvageDuplicate& duplicate = salvaged->report.duplicates[0];
    EXPECT_EQ(duplicate.key, "ID=1");
    // The new number follows the largest ID in the file, 300, and so cannot meet a row that has
    // yet to be saved.
    EXPECT_EQ(duplicate.saved_as, "ID=" + std::to_string(kThings + 1));
    EXPECT_EQ(duplicate.page, where.data_pages[0]);
    EXPECT_EQ(duplicate.row, 1);
    const auto ids = Ids(Scan(salvaged->file, kPassword));
    EXPECT_EQ(ids.size(), kThings - 1u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kThings + 1), 1);
}

TEST(Salvage, LosesARowWhoseOtherUniqueKeyIsTakenNamingTheKey) {
    // The only index is the unique one on the text column. A clash there cannot be settled by
    // giving out a new AutoNumber, so one of the two rows has to be given up.
    const DatabaseSchema schema = {{.name = "codes",
                                    .columns = {{.name = "ID", .type = ColumnType::Long, .auto_number = true, .properties = {}},
                                                {.name = "code", .type = ColumnType::Text, .max_length = 10, .properties = {}}},
                                    .indexes = {{.name = "code", .columns = {"code"}, .unique = true}},
                                    .stored_properties = {}}};
    auto db = Database::Open(std::make_unique<MemFile>(BuildTemplate(u"", schema).value()), u"");
    auto* codes = static_cast<Table*>(db.value()->table("codes").value());
    ASSERT_TRUE(db.value()->beginStatement().ok());
    std::vector<RowId> rows;
    for (const char16_t* code : {u"c1", u"c2", u"c3"}) rows.push_back(codes->insertRow({std::nullopt, Value(code)}).value());
    ASSERT_TRUE(db.value()->commitStatement().ok());
    Bytes file = static_cast<MemFile&>(db.value()->pager().file()).contents();
    // The second row's code becomes the first one's: "c2" → "c1", in place.
    const std::size_t at = std::size_t{rows[1].page} * layout::kPageSize;
    const Slot slot = ReadSlot(ByteView(file.data() + at, layout::kPageSize), rows[1].row).value();
    // "c2" as UTF-16 with the low byte first, the form in which the row holds it. The search stays
    // between the slot's start and end, so it cannot match a neighbouring row, and the assertion
    // after it stops the test if the text is stored in another form.
    const std::uint8_t c2[] = {'c', 0, '2', 0};
    const auto code = std::search(file.begin() + std::ptrdiff_t(at + slot.start), file.begin() + std::ptrdiff_t(at + slot.end),
                                  std::begin(c2), std::end(c2));
    ASSERT_NE(code, file.begin() + std::ptrdiff_t(at + slot.end));
    // Offset 2 is the low byte of the second character. Only the row changes; the index entry
    // written at insertion still says "c2".
    code[2] = '1';

    const auto salvaged = Salvage(file, SalvageOptions{});
    ASSERT_TRUE(salvaged.ok()) << salvaged.status().message();
    EXPECT_EQ(salvaged->report.rowsSaved(), 2u);
    ASSERT_EQ(salvaged->report.lost.size(), 1u);
    const SalvageLoss& loss = salvaged->report.lost[0];
    EXPECT_EQ(loss.page, rows[1].page);
    EXPECT_EQ(loss.row, rows[1].row);
    // The reason has to name the column and the value that clashed, so that a reader of the report
    // can find the row that was kept.
    EXPECT_NE(loss.reason.find("code=c1"), std::string::npos) << loss.reason;
    EXPECT_EQ(SalvageExitCode(salvaged->report), kSalvagePartial);
}

TEST(Salvage, RefusesWhatItCannotReadAndWritesNothing) {
    const Things things = MakeThings();
    SalvageOptions options = Options();
    options.password = u"wrong";
    const auto salvaged = Salvage(things.bytes, options);
    ASSERT_FALSE(salvaged.ok());
    EXPECT_EQ(salvaged.status().code(), base::StatusCode::PermissionDenied);
    const auto too_short = Salvage(Bytes(100, 0), Options());
    ASSERT_FALSE(too_short.ok());

    // The random suffix keeps runs at the same time from sharing a directory, where one would find
    // the other's new.mdb.
    const fs::path dir = fs::temp_directory_path() / ("jet_salvage_" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
    {
        // The inner block closes the stream, so the bytes are on disk before SalvageFile opens the
        // path.
        std::ofstream out(dir / "damaged.mdb", std::ios::binary);
        out.write(reinterpret_cast<const char*>(things.bytes.data()), static_cast<std::streamsize>(things.bytes.size()));
    }
    const std::string damaged = (dir / "damaged.mdb").string(), fresh = (dir / "new.mdb").string();
    // These options still carry the wrong password. The failed attempt must not leave a file
    // behind, and the next call needs the path to be free.
    EXPECT_FALSE(SalvageFile(damaged, fresh, options).ok());
    EXPECT_FALSE(fs::exists(dir / "new.mdb"));
    const auto report = SalvageFile(damaged, fresh, Options());
    ASSERT_TRUE(report.ok()) << report.status().message();
    EXPECT_EQ(report->rowsSaved(), kThings - 1u);
    EXPECT_FALSE(SalvageFile(damaged, fresh, Options()).ok());  // the new file exists already
    std::ifstream in(dir / "damaged.mdb", std::ios::binary);
    // Read back after three attempts, two refused and one successful, to show that the source on
    // disk has not changed.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), things.bytes);
    // Closed before the directory is removed, because Windows does not delete a file that is open.
    in.close();
    fs::remove_all(dir);
}

TEST(SalvageReport, ExitCodeFollowsWhatWasSavedAndLost) {
    const SalvagedTable some{"mb_data", 3, true};
    const SalvagedTable none{"mb_data", 0, true};
    const SalvageLoss loss{"mb_data", 37, 4, "bad null mask"};
    const SalvageCut cut{"mb_data", "ID=17", "Memo", 40, 2, 100, 4000, "page 41 is not a long-value page"};
    const auto report = [](SalvagedTable table, std::vector<SalvageLoss> lost, std::vector<SalvageCut> cut) {
        SalvageReport r;
        r.tables = {table};
        r.lost = std::move(lost);
        r.cut = std::move(cut);
        return r;
    };
    struct Case {
        SalvageReport report;
        int exit_code;
    };
    // The cases separate "nothing to save" from "nothing saved": zero rows without a loss give 0,
    // and zero rows with a loss give 1. A cut alone is enough for 3, even though its row was
    // saved.
    const Case cases[] = {
        {report(some, {}, {}), 0},
        {report(none, {}, {}), 0},  // an empty table is complete
        {report(some, {loss}, {}), 3},
        {report(some, {}, {cut}), 3},
        {report(none, {loss}, {}), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(SalvageExitCode(c.report), c.exit_code) << SalvageReportLines(c.report).back();
}

TEST(SalvageReport, NamesEveryLossCutDuplicateAndNote) {
    SalvageReport report;
    report.tables = {{"mb_data", 2998, false}};
    // The second loss has neither a table name nor a row number, as when a page's owner is
    // unknown; its line then says "(unknown table)" and leaves the row out.
    report.lost = {{"mb_data", 37, 4, "bad null mask"}, {"", 38, std::nullopt, "slot table unreadable"}};
    report.cut = {{"mb_data", "ID=17", "Memo", 40, 2, 100, 4000, "chain breaks at page 41"}};
    report.duplicates = {{"mb_data", "ID=17", "ID=4012", 44, 1}};
    report.notes = {"page 2 is not a table definition"};
    const std::vector<std::string> expected = {
        "mb_data: 2998 rows saved (its definition from the known tables)",
        "lost: mb_data page 37 row 4: bad null mask",
        "lost: (unknown table) page 38: slot table unreadable",
        "cut: mb_data ID=17 (page 40 row 2) column Memo: 100 of 4000 bytes saved: chain breaks at page 41",
        "duplicate: mb_data ID=17 (page 44 row 1) saved as ID=4012",
        "note: page 2 is not a table definition",
        "2998 rows saved, 2 losses, 1 cut values, 1 duplicates renumbered",
    };
    // The comparison covers the order of the lines too: tables, losses, cuts, duplicates, notes
    // and the summary last.
    EXPECT_EQ(SalvageReportLines(report), expected);
}

}  // namespace
}  // namespace jet
