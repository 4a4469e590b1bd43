/*
 * Runs the four commands that leave the card database unchanged. They open it read-only through
 * the session, fetch cards from its store, convert the program's code page 936 text to UTF-8 and
 * print it, or in the export's case write a file. Operand 0 is the command word, so a command's
 * own operands begin at index 1; they are indexed unchecked, and their count must be settled
 * before the call. Where a session call has already reported a failure, the command just returns
 * the exit code.
 */
#include <array>
#include <filesystem>
#include <fstream>

#include "base/split_text.h"
#include "card_transfer.h"
#include "lookup/card_grid.h"
#include "lookup/letter_orientation.h"
#include "tool_commands.h"

namespace cardtool {

// A database without cards prints nothing and succeeds; a failed read is reported as a problem, so
// the two can be told apart by exit code.
int ListCards(ToolSession& session) {
    if (!session.openDatabase(store::AccessMode::ReadOnly)) return kExitProblem;
    const auto cards = session.store().loadAllCards();
    if (!cards.ok()) return session.readProblem(cards.status());
    for (const auto& card : cards.value()) {
        // A card without an ID is printed with 0, which keeps three columns on the line.
        session.out() << card.id.value_or(0) << '\t' << Utf8(card.type) << '\t' << Utf8(card.account) << '\n';
    }
    return kExitOk;
}

int ShowCard(ToolSession& session) {
    if (!session.openDatabase(store::AccessMode::ReadOnly)) return kExitProblem;
    auto card = session.findCard(session.args().positional[1]);
    if (!card) return kExitProblem;
    // The stored text is printed as it is, with the reading the lookup code gives it in brackets.
    // An unusual stored value therefore stays visible beside its effect.
    const bool across = lookup::LetterOrientationFromStored(card->orientation) == lookup::LetterOrientation::Across;
    session.out() << "ID: " << card->id.value_or(0) << '\n'
                  << "type: " << Utf8(card->type) << '\n'
                  << "account: " << Utf8(card->account) << '\n'
                  << "serial: " << Utf8(card->serial) << '\n'
                  << "orientation: " << Utf8(card->orientation) << (across ? " (across)" : " (down)") << '\n'
                  << "letters: " << Utf8(card->letters) << '\n'
                  << "grid:\n";
    for (std::string_view row : base::SplitText(card->content, "\r\n")) session.out() << Utf8(row) << '\n';
    return kExitOk;
}

// The coordinates are operands 2 to 4, after the account. They are converted to code page 936
// because the grid holds text in that encoding, and the first one that cannot be converted ends
// the command before the grid is parsed.
int QueryCard(ToolSession& session) {
    if (!session.openDatabase(store::AccessMode::ReadOnly)) return kExitProblem;
    auto card = session.findCard(session.args().positional[1]);
    if (!card) return kExitProblem;
    std::array<std::string, 3> coordinates;
    for (std::size_t i = 0; i < 3; ++i) {
        auto text = session.cp936("coordinate", session.args().positional[2 + i]);
        if (!text) return kExitProblem;
        // The panel's coordinate boxes turn letters into capitals as they are typed.
        for (char& c : *text) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        coordinates[i] = *text;
    }
    const auto grid = lookup::CardGrid::parse(card->content, card->letters, card->orientation);
    const lookup::QueryOutcome outcome = grid.answerQuery(coordinates[0], coordinates[1], coordinates[2]);
    // Any outcome but Answered carries a message instead of values. It goes to the error stream
    // without the tool's name in front, so standard output holds nothing but answers.
    if (outcome.kind != lookup::QueryOutcome::Answered) {
        session.err() << Utf8(outcome.message) << '\n';
        return kExitProblem;
    }
    for (const std::string& value : outcome.values) session.out() << Utf8(value) << '\n';
    return kExitOk;
}

// The order matters: the refusal to overwrite comes before the database is opened, and the
// complete CSV text is built in memory before the target is truncated.
int ExportFile(ToolSession& session) {
    const std::string& target = session.args().positional[1];
    std::error_code error;
    if (!session.args().flag("--force") && std::filesystem::exists(FsPath(target), error)) {
        return session.problem(target + " exists; give --force to replace it");
    }
    if (!session.openDatabase(store::AccessMode::ReadOnly)) return kExitProblem;
    // Every card is read before the file is touched: a failed read writes nothing.
    const auto csv = ExportCards(session.store());
    if (!csv.ok()) return session.readProblem(csv.status());
    // Binary mode keeps the CRLF line ends as built; text mode on Windows would turn each LF into
    // another CRLF.
    std::ofstream file(FsPath(target), std::ios::binary | std::ios::trunc);
    file << csv.value();
    // Closing flushes the buffer, so a full disk may show itself just here. Testing the stream
    // before the close could miss that.
    file.close();
    if (!file) {
        std::filesystem::remove(FsPath(target), error);
        return session.problem("cannot write " + target);
    }
    return kExitOk;
}

}  // namespace cardtool
