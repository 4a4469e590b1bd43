/*
 * Builds a card database in memory and returns its bytes. An empty template is opened as a memory
 * file, the types and then the cards are inserted within one statement, and the contents are taken
 * after the commit. Grids depend on the card number alone, so a test can recompute them.
 */
#include "cards/testing/card_file.h"

#include <optional>

#include "base/codepage936.h"
#include "cards/card_schema.h"
#include "cards/content_scrambler.h"
#include "jet/table/database.h"
#include "jet/tools/template_builder.h"

namespace cards::testing {

std::string TestGrid(std::uint32_t number) {
    // Card 4 gets 4 cells, cards 1 and 101 get 1100, card 2 gets 80. No number meets both
    // conditions, since 100k + 1 is odd.
    const int cells = number % 4 == 0 ? 4 : number % 100 == 1 ? 1100 : 80;
    std::string grid;
    for (int cell = 0; cell < cells; ++cell) {
        if (cell) grid += cell % 8 ? "," : "\r\n";
        // The remainder keeps a cell within 100..999, three digits: card 2, cell 1 gives 100 + (14
        // + 13) % 900 = 127.
        grid += std::to_string(100 + (number * 7 + static_cast<std::uint32_t>(cell) * 13) % 900);
    }
    return grid;
}

base::Result<jet::Bytes> MakeCardFile(std::uint32_t count, std::u16string_view password) {
    BASE_ASSIGN_OR_RETURN(auto empty, jet::BuildTemplate(password, CardSchema()));
    BASE_ASSIGN_OR_RETURN(auto db, jet::Database::Open(std::make_unique<jet::MemFile>(std::move(empty)), password));
    auto text = [](const std::string& cp936) { return std::optional<jet::Value>(base::cp936::ToUtf16(cp936)); };
    ContentScrambler scrambler;
    const char* types[] = {"网络游戏", "网上银行", "电子邮箱", "论坛"};
    BASE_RETURN_IF_ERROR(db->beginStatement());
    base::Status written = base::Status::Ok();
    auto type_table = db->table("mb_types");
    auto card_table = db->table("mb_data");
    if (!type_table.ok()) written = type_table.status();
    if (!card_table.ok()) written = card_table.status();
    // A failed table lookup leaves `written` not ok, so neither loop calls value() on it.
    for (std::size_t i = 0; written.ok() && i < std::size(types); ++i) {
        written = type_table.value()->insert({std::nullopt, text(types[i])});
    }
    for (std::uint32_t number = 1; written.ok() && number <= count; ++number) {
        written = card_table.value()->insert(
            {std::nullopt, text(types[number % 4]), text("player" + std::to_string(number) + "@mail.example.com"),
             text(scrambler.scramble(std::to_string(1000000000 + number))), text(number % 3 ? "横向字母" : "纵向字母"),
             text(scrambler.scramble(TestGrid(number))), text("A,B,C,D,E,F,G,H")});
    }
    if (!written.ok()) {
        db->abandonStatement();
        return written;
    }
    BASE_RETURN_IF_ERROR(db->commitStatement());
    // The cast holds because the database was opened on a MemFile above.
    return static_cast<jet::MemFile&>(db->pager().file()).contents();
}

}  // namespace cards::testing
