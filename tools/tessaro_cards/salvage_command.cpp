#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/card_checks.h"
#include "base/codepage936.h"
#include "cards/card_schema.h"
#include "jet/tools/salvage.h"
#include "jet/tools/salvage_report.h"
#include "tool_commands.h"

namespace cardtool {
namespace {

static_assert(kExitSalvageIncomplete == jet::kSalvagePartial && kExitProblem == jet::kSalvageNothingSaved);

std::size_t RowsSaved(const jet::SalvageReport& report, std::string_view table) {
    for (const jet::SalvagedTable& saved : report.tables) {
        if (saved.name == table) return saved.rows_saved;
    }
    return 0;
}

// No row saved, and not even a card table's definition found in the file: whatever the
// file is, no card database could be read from it.
bool NothingRead(const jet::SalvageReport& report) {
    return report.rowsSaved() == 0 && std::none_of(report.tables.begin(), report.tables.end(),
                                                   [](const jet::SalvagedTable& t) { return t.definition_from_file; });
}

// The card editor's checks on every saved card: a card saved whole may still be one the
// program cannot use (a grid cut to nothing, a lost account). Each is named, none dropped.
std::vector<std::string> CardNotes(ToolSession& session) {
    std::vector<std::string> notes;
    if (!session.openDatabase(store::AccessMode::ReadOnly)) {
        notes.push_back("the new file does not open as a card database (see above)");
        return notes;
    }
    const auto cards = session.store().loadAllCards();
    if (!cards.ok()) {
        notes.push_back("the saved cards do not read: " + cards.status().message());
        return notes;
    }
    for (const cards::SecurityCard& card : cards.value()) {
        const app::CardValidation checked =
            app::ValidateCardFields({.type = card.type, .account = card.account, .serial = card.serial,
                                     .content = card.content});
        if (!checked.ok) {
            notes.push_back("ID=" + std::to_string(card.id.value_or(0)) + ": " + Utf8(checked.message));
        }
    }
    session.store().close();
    return notes;
}

}  // namespace

int SalvageCards(ToolSession& session) {
    const std::string& damaged = session.args().positional[1];
    const std::string& target = session.args().positional[2];
    std::error_code error;
    if (!std::filesystem::exists(FsPath(damaged), error)) return session.problem("no file at " + damaged);
    // Never over a file that is there, least of all the database the program has open.
    if (std::filesystem::exists(FsPath(target), error)) {
        return session.problem(target + " exists; salvage writes only a new file: name one that is not there");
    }

    jet::SalvageOptions options;
    options.known_tables = cards::CardSchema();
    options.only_known_tables = true;
    options.password = base::cp936::ToUtf16(session.password());
    options.target_password = options.password;
    const auto salvaged = jet::SalvageFile(damaged, target, options);
    if (!salvaged.ok()) return session.problem("cannot salvage " + damaged + ": " + salvaged.status().message());
    const jet::SalvageReport& report = salvaged.value();

    session.out() << "cards saved: " << RowsSaved(report, "mb_data") << ", types saved: " << RowsSaved(report, "mb_types")
                  << '\n';
    for (const std::string& line : jet::SalvageReportLines(report)) session.out() << line << '\n';
    int code = NothingRead(report) ? jet::kSalvageNothingSaved : jet::SalvageExitCode(report);
    if (code == jet::kSalvageNothingSaved) {
        // A file without a single card would only stand in the way of the next try.
        std::filesystem::remove(FsPath(target), error);
        return session.problem("nothing could be read from " + damaged + "; no new file written");
    }

    session.setDatabase(target, session.password());
    const std::vector<std::string> notes = CardNotes(session);
    for (const std::string& note : notes) session.out() << "card: " << note << '\n';
    if (!notes.empty() && code == kExitOk) code = kExitSalvageIncomplete;
    return code;
}

}  // namespace cardtool
