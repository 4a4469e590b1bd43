/*
 * Builds card databases in memory for the benchmarks and copies their bytes to disk. The card's
 * number seeds its random digits and picks its type and orientation, so runs are repeatable.
 * WriteCardFiles starts from an empty template, inserts in batches and, after each commit, can
 * save a snapshot of the one growing file, so a single run gives files of several sizes. The
 * layout acts twice: on the schema before the template is built, and on each card's grid size.
 */
#include "bench_cards.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "base/codepage936.h"
#include "build_settings.h"
#include "cards/card_schema.h"
#include "cards/content_scrambler.h"
#include "jet/table/database.h"
#include "jet/storage/file.h"
#include "jet/tools/template_builder.h"

namespace benchdata {
namespace {

constexpr int kGridColumns = 8;
constexpr int kGridRows = 10;
constexpr std::uint32_t kCardsPerStatement = 1000;
// Decoded as code page 936 on insert, so the compiler must emit these literals in that encoding.
constexpr std::array<const char*, 4> kTypes = {"网络游戏", "网上银行", "电子邮箱", "论坛"};

std::u16string Password() { return base::cp936::ToUtf16(build_settings::kDatabasePassword); }

base::Status WriteBytes(const std::string& path, const jet::Bytes& bytes) {
    BASE_ASSIGN_OR_RETURN(auto file, jet::OpenDiskFile(path, jet::OpenMode::CreateOrTruncate));
    base::Status written = file->write(0, bytes);
    return written.ok() ? file->flush() : written;
}

}  // namespace

namespace {

cards::SecurityCard CardWithGrid(std::uint32_t number, int cells) {
    // The digits and the scrambler draw from this one generator, so reordering the draws below
    // changes the cards.
    std::mt19937 random(number);
    cards::ContentScrambler scrambler([&] { return static_cast<unsigned>(random()); });
    std::string grid;
    for (int cell = 0; cell < cells; ++cell) {
        char digits[8];
        // Cell 0 drawing 7 gives "007", a later cell drawing 42 gives ",042": at most five bytes
        // with the terminator.
        std::snprintf(digits, sizeof digits, "%s%03u", cell ? "," : "", static_cast<unsigned>(random() % 1000));
        grid += digits;
    }
    char serial[16];
    std::snprintf(serial, sizeof serial, "%010u", static_cast<unsigned>(random() % 4000000000u));

    cards::SecurityCard card;
    card.type = kTypes[number % kTypes.size()];
    card.account = "player" + std::to_string(number) + "@mail.example.com";
    card.serial = scrambler.scramble(serial);
    card.orientation = number % 3 ? "横向字母" : "纵向字母";
    card.content = scrambler.scramble(grid);
    card.letters = "A,B,C,D,E,F,G,H";
    return card;
}

// Four cells scramble to 30 characters, 60 bytes uncompressed: inline in the row. 1040
// cells come to over 16,000 bytes: a chain of five long-value pages.
cards::SecurityCard CardInLayout(std::uint32_t number, CardLayout layout) {
    if (layout == CardLayout::Ours) return RealisticCard(number);
    // No number meets both tests. Of cards 1 to 100, 25 get the small grid, card 1 the large one
    // and 74 the usual.
    if (number % 4 == 0) return CardWithGrid(number, 4);
    if (number % 100 == 1) return CardWithGrid(number, 26 * 40);
    return RealisticCard(number);
}

jet::DatabaseSchema SchemaFor(CardLayout layout) {
    jet::DatabaseSchema schema = cards::CardSchema();
    if (layout == CardLayout::Other) {
        for (auto& table : schema) {
            for (auto& column : table.columns) column.compressed_unicode = false;
        }
    }
    return schema;
}

}  // namespace

// 80 cells make 319 characters before scrambling: 240 digits and 79 commas.
cards::SecurityCard RealisticCard(std::uint32_t number) { return CardWithGrid(number, kGridColumns * kGridRows); }

base::Status WriteTemplate(const std::string& path) {
    BASE_ASSIGN_OR_RETURN(auto bytes, jet::BuildTemplate(Password(), cards::CardSchema()));
    return WriteBytes(path, bytes);
}

base::Status WriteCardFiles(std::uint32_t total,
                            const std::function<std::string(std::uint32_t count, bool stopped)>& path_for,
                            CardLayout layout) {
    BASE_ASSIGN_OR_RETURN(auto empty, jet::BuildTemplate(Password(), SchemaFor(layout)));
    BASE_ASSIGN_OR_RETURN(auto opened,
                          jet::Database::Open(std::make_unique<jet::MemFile>(std::move(empty)), Password()));
    jet::Database& db = *opened;
    BASE_ASSIGN_OR_RETURN(auto table, db.table("mb_data"));

    auto write = [&](std::uint32_t count, bool stopped) {
        const std::string path = path_for(count, stopped);
        if (path.empty()) return base::Status::Ok();
        // The cast holds because the database was opened over a MemFile.
        return WriteBytes(path, static_cast<jet::MemFile&>(db.pager().file()).contents());
    };
    auto text = [](const std::string& cp936) { return std::optional<jet::Value>(base::cp936::ToUtf16(cp936)); };
    // The inner loop advances count; committed trails at the last commit. A total of 2500 commits
    // at 1000, 2000 and 2500; a total of 0 writes nothing.
    for (std::uint32_t count = 0, committed = 0; count < total; committed = count) {
        BASE_RETURN_IF_ERROR(db.beginStatement());
        for (const std::uint32_t end = std::min(total, count + kCardsPerStatement); count < end;) {
            const cards::SecurityCard card = CardInLayout(++count, layout);
            base::Status inserted = table->insert({std::nullopt, text(card.type), text(card.account),
                                                   text(card.serial), text(card.orientation),
                                                   text(card.content), text(card.letters)});
            if (!inserted.ok()) {
                // Ends the statement before the bytes are copied. count already includes the
                // failed card, so committed is reported: a failure at card 1500 reports 1000. If
                // this write fails too, its error is returned instead of the insert's.
                db.abandonStatement();
                BASE_RETURN_IF_ERROR(write(committed, true));
                return inserted;
            }
        }
        BASE_RETURN_IF_ERROR(db.commitStatement());
        BASE_RETURN_IF_ERROR(write(count, false));
    }
    return base::Status::Ok();
}

}  // namespace benchdata
