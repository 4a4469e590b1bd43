// Files written through CardStore, read back by mdb-reader (npm, installed by the
// mdb_reader_install fixture): the empty template as tools/make_template writes it, and
// a file after thousands of mixed inserts, growing updates and deletes. At every
// checkpoint mdb-reader must list the same tables and report exactly the rows that
// `jetdb dump` reports, and `jetdb check` must pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "store/card_store.h"

namespace {

const std::string kPassword = build_settings::kDatabasePassword;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Standard output of a command that must succeed.
std::optional<std::string> RunCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

// CSV records in a canonical order: the header first, then the rows sorted. A quoted
// field may hold line breaks. The readers list rows in different orders (a row moved
// by a growing update sits elsewhere in the file than its row id says).
std::vector<std::string> CanonicalRecords(const std::string& csv) {
    std::vector<std::string> records(1);
    bool quoted = false;
    for (char c : csv) {
        if (c == '"') quoted = !quoted;
        if (c == '\n' && !quoted) {
            records.emplace_back();
        } else {
            records.back().push_back(c);
        }
    }
    if (records.back().empty()) records.pop_back();
    if (!records.empty()) std::sort(records.begin() + 1, records.end());
    return records;
}

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

class MdbReaderInterop : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("mdb_reader_interop_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(MDB_READER_DIR) / "node_modules" / "mdb-reader"))
            << "mdb-reader is not installed in " << MDB_READER_DIR << ": run the mdb_reader_install test first";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string MakeTemplate(const std::string& name) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(RunCommand(Quoted(MAKE_TEMPLATE_PATH) + " " + Quoted(path) + " " + Quoted(kPassword)));
        return path;
    }

    static std::optional<std::string> Jetdb(const std::string& path, const std::string& command) {
        return RunCommand(Quoted(JETDB_PATH) + " --password " + Quoted(kPassword) + " " + Quoted(path) + " " + command);
    }
    static std::optional<std::string> Node(const std::string& script, const std::string& arguments) {
        return RunCommand("node " + Quoted(std::string(MDB_READER_DIR) + "/" + script) + " " + arguments);
    }

    static void ExpectSameContent(const std::string& path) {
        EXPECT_TRUE(Jetdb(path, "check")) << "jetdb check fails on " << path;
        const auto ours = Jetdb(path, "tables");
        const auto theirs = Node("list_tables.mjs", Quoted(path) + " " + Quoted(kPassword));
        ASSERT_TRUE(ours && theirs) << "a reader failed to list the tables of " << path;
        ASSERT_EQ(SortedLines(*ours), SortedLines(*theirs));
        for (const auto& table : SortedLines(*ours)) {
            SCOPED_TRACE(table);
            const auto our_rows = Jetdb(path, "dump " + Quoted(table));
            const auto their_rows = Node("read_mdb.mjs", Quoted(path) + " " + Quoted(table) + " " + Quoted(kPassword));
            ASSERT_TRUE(our_rows && their_rows) << "a reader failed to read the table";
            const auto a = CanonicalRecords(*our_rows);
            const auto b = CanonicalRecords(*their_rows);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "record " << i;
        }
    }

    std::filesystem::path dir_;
};

TEST_F(MdbReaderInterop, EmptyTemplateReadsTheSame) {
    const std::string path = MakeTemplate("template.mdb");
    const auto tables = Jetdb(path, "tables");
    EXPECT_EQ(tables, "mb_data\nmb_types\n");
    ExpectSameContent(path);
}

::testing::AssertionResult Succeeded(const base::Status& status) {
    if (status.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << status.message();
}

// Texts are code page 936 bytes, as CardStore takes them; serial and grid reach the
// file scrambled.
TEST_F(MdbReaderInterop, MixedCardStoreWorkloadReadsTheSame) {
    const std::string path = MakeTemplate("work.mdb");
    store::CardStore card_store;
    ASSERT_TRUE(Succeeded(card_store.open(path, kPassword)));

    std::mt19937 random(20261216);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::string pieces[] = {"",      "abc",         "ABC",      "O'Brien",         "100%_",     "横向字母",
                                  "纵向字母", "密保卡", "\"quoted\"", "line\r\nbreak", "全角ＡＢＣ", "é,x"};
    auto text = [&](std::size_t parts) {
        std::string t;
        for (std::size_t i = pick(parts + 1); i > 0; --i) t += pieces[pick(std::size(pieces))];
        return t;
    };
    // Memos from empty to several long-value pages, Chinese and ASCII mixed; mostly the
    // size of a real card's grid. (Every update and delete decodes every row: big memos
    // throughout would only make the test slow.)
    const std::size_t memo_bytes[] = {0, 0, 5, 300, 638, 638, 638, 2100, 4100, 9000};
    auto memo = [&] {
        const std::size_t size = memo_bytes[pick(std::size(memo_bytes))];
        std::string m = text(3);
        while (m.size() < size) m += pick(2) ? "密保卡，" : "A1-B2-C3 ";
        return m;
    };
    std::size_t accounts = 0;
    auto card = [&] {
        cards::SecurityCard c;
        c.type = text(2);
        c.account = "acct" + std::to_string(++accounts) + "#" + text(2);
        c.serial = text(3);
        c.orientation = pick(2) ? "横向字母" : "纵向字母";
        c.content = memo();
        c.letters = std::string("A,B,C,D,E,F,G,H,I,J").substr(0, pick(20));
        return c;
    };

    struct Live {
        std::int32_t id;
        std::string account;
    };
    std::vector<Live> live;
    std::int32_t next_id = 1;  // AutoNumber of the empty template
    std::vector<std::string> types;
    for (int step = 1; step <= 2400; ++step) {
        const std::size_t op = pick(20);
        if (op < 9 || live.empty()) {
            const auto c = card();
            ASSERT_TRUE(Succeeded(card_store.insertCard(c))) << "step " << step;
            live.push_back({next_id++, c.account});
        } else if (op < 15) {
            // Growing: longer texts (up to the 255-character limit) and a new memo.
            Live& target = live[pick(live.size())];
            auto c = card();
            c.type = text(2) + std::string(100 + pick(130), 'g');
            c.serial = std::string(100 + pick(28), 's');  // scrambled, up to 254 characters
            c.id = target.id;
            ASSERT_TRUE(Succeeded(card_store.updateCard(c))) << "step " << step;
            target.account = c.account;
        } else if (op < 18) {
            const std::size_t at = pick(live.size());
            ASSERT_TRUE(Succeeded(card_store.deleteCard(live[at].id))) << "step " << step;
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (op < 19 || types.empty()) {
            types.push_back("类型" + std::to_string(step) + text(2));
            ASSERT_TRUE(Succeeded(card_store.insertType(types.back()))) << "step " << step;
        } else {
            const std::size_t at = pick(types.size());
            ASSERT_TRUE(Succeeded(card_store.deleteType(types[at]))) << "step " << step;
            types.erase(types.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (step % 800 == 0) {
            SCOPED_TRACE("after step " + std::to_string(step));
            const auto loaded = card_store.loadAllCards();
            ASSERT_TRUE(Succeeded(loaded.status()));
            ASSERT_EQ(loaded.value().size(), live.size());
            ExpectSameContent(path);
        }
    }
}

}  // namespace
