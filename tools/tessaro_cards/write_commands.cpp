/*
 * Adds one card or imports a whole CSV file. Both commands check their input as far as they can
 * before a missing database is created, so a mistake does not leave an empty file behind. AddCard
 * converts its options to code page 936, settles the type, validates and then inserts; ImportFile
 * makes a plan from the text and applies it inside one transaction. Reports go to the error stream
 * and confirmations to standard output.
 */
#include <optional>
#include <string>
#include <vector>

#include "app/card_checks.h"
#include "app/card_outcome_texts.h"
#include "card_transfer.h"
#include "lookup/letter_orientation.h"
#include "tool_commands.h"

namespace cardtool {
namespace {

// The grid from --grid (rows separated by ";") or --grid-file (one row per line).
std::optional<std::string> GridText(ToolSession& session, int& exit_code) {
    // Nullopt means the problem is reported and exit_code is set; on success exit_code is left
    // alone. With neither option the text stays empty and is returned as an empty grid, which
    // leaves the verdict to the card checks.
    auto inline_grid = session.args().value("--grid");
    auto grid_file = session.args().value("--grid-file");
    if (inline_grid && grid_file) {
        exit_code = session.usage("--grid and --grid-file exclude each other");
        return std::nullopt;
    }
    std::string utf8;
    if (inline_grid) {
        // Rows are joined by CRLF, the separator ShowCard splits a stored grid on: "1 2;3 4"
        // becomes "1 2", CRLF, "3 4".
        for (char c : *inline_grid) {
            if (c == ';') {
                utf8 += "\r\n";
            } else {
                utf8.push_back(c);
            }
        }
    } else if (grid_file) {
        auto text = session.readFile(*grid_file);
        if (!text) {
            exit_code = kExitProblem;
            return std::nullopt;
        }
        std::string_view rest = *text;
        // Drops a UTF-8 byte order mark, which would otherwise become part of the first cell.
        if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
        for (std::size_t i = 0; i < rest.size(); ++i) {
            // Puts a CR before an LF that lacks one and leaves existing CRLF pairs alone, so files
            // with either line end, or a mix, give the same grid. The i == 0 test keeps the look
            // back inside the text.
            if (rest[i] == '\n' && (i == 0 || rest[i - 1] != '\r')) utf8.push_back('\r');
            utf8.push_back(rest[i]);
        }
        // The line end after the last row would count as an extra empty row. Just one is removed,
        // so further blank lines at the end remain.
        if (utf8.ends_with("\r\n")) utf8.resize(utf8.size() - 2);
    }
    auto grid = session.cp936("--grid", utf8);
    if (!grid) exit_code = kExitProblem;
    return grid;
}

void ReportLines(ToolSession& session, const std::vector<ImportProblem>& problems, std::string_view suffix = "") {
    for (const ImportProblem& p : problems) {
        if (p.line > 0) session.err() << "line " << p.line << ": ";
        session.err() << Utf8(p.message) << suffix << '\n';
    }
}

}  // namespace

// Options are read and converted before the database is touched, so a bad argument cannot leave it
// opened or created. The type is inserted before the card, and both come after validation.
int AddCard(ToolSession& session) {
    const Arguments& args = session.args();
    // The card stores the program's own text for the orientation, not the option's word; without
    // the option it is across.
    std::string orientation(lookup::StoredText(lookup::LetterOrientation::Across));
    if (auto word = args.value("--orientation")) {
        if (*word == "down") {
            orientation = lookup::StoredText(lookup::LetterOrientation::Down);
        } else if (*word != "across") {
            return session.usage("--orientation must be across or down");
        }
    }
    int exit_code = kExitOk;
    auto grid = GridText(session, exit_code);
    if (!grid) return exit_code;
    // Stays nullopt when --type is missing, which is kept distinct from a type given as empty
    // text.
    std::optional<std::string> type;
    if (auto given = args.value("--type")) {
        type = session.cp936("--type", *given);
        if (!type) return kExitProblem;
    }
    // A missing account or serial becomes empty text and is left to the validation below. All
    // three conversions run before the test, so every text that cannot be converted is reported in
    // one run.
    auto account = session.cp936("--account", args.value("--account").value_or(""));
    auto serial = session.cp936("--serial", args.value("--serial").value_or(""));
    auto letters = args.value("--letters") ? session.cp936("--letters", *args.value("--letters"))
                                           : std::optional(std::string(cards::kDefaultLetters));
    if (!account || !serial || !letters) return kExitProblem;

    const bool create_type = args.flag("--create-type");
    // An empty new type is refused here, before any file is opened. With no --type at all, the
    // input goes on to validation without a type.
    if (create_type && type && type->empty()) return session.problemCp936(app::kEmptyType);
    // Asked once and kept, because createDatabase below changes the answer while the later steps
    // still depend on the state at the start.
    const bool exists = session.databaseExists();
    if (exists && !session.openDatabase(store::AccessMode::ReadWrite)) return kExitProblem;
    store::CardStore& store = session.store();
    // The editor's type list holds the stored types; --create-type adds one first.
    bool type_stored = false;
    if (exists && type) {
        const auto stored = store.typeExists(*type);
        if (!stored.ok()) return session.readProblem(stored.status());
        type_stored = stored.value();
    }
    // A type counts as selected when it is stored or about to be created. A --type that is not
    // stored, given without --create-type, is passed to validation as no selection, just as if
    // nothing had been picked in the editor's list.
    const bool type_selected = type && (create_type || type_stored);
    app::CardEditorInput input{type_selected ? type : std::nullopt, *account, *serial, *grid};
    // A missing database holds no accounts yet: check the rest before creating it.
    const app::CardValidation validation =
        exists ? app::ValidateCardInput(input, app::CardEditorMode::Add, store) : app::ValidateCardFields(input);
    if (!validation.ok) return session.problemCp936(validation.message);
    if (!exists && !session.createDatabase()) return kExitProblem;
    // --create-type for a type already stored inserts nothing and prints no message about it; the
    // card is simply added under that type.
    if (create_type && !type_stored) {
        if (const base::Status inserted = store.insertType(*type); !inserted.ok()) {
            return session.problemWithReason(app::kTypeNotCreated, inserted);
        }
        session.out() << Utf8(app::kTypeCreated) << '\n';
    }
    // The ID is left empty for a new card. `type` is dereferenced here, so the validation above
    // has to refuse an input with no type selected.
    const cards::SecurityCard card{std::nullopt, *type, *account, *serial, orientation, *grid, *letters};
    if (const base::Status inserted = store.insertCard(card); !inserted.ok()) {
        return session.problemWithReason(app::kCardNotAdded, inserted);
    }
    session.out() << Utf8(app::kCardAdded) << '\n';
    return kExitOk;
}

// The file passes through three stages: reading it into a plan, applying the plan in a
// transaction, and committing. Problems in the plan are listed together, while applying stops with
// a single failure. Entries merely skipped do not fail the import.
int ImportFile(ToolSession& session) {
    auto text = session.readFile(session.args().positional[1]);
    if (!text) return kExitProblem;
    // Check every record before the database is created or touched.
    const ImportPlan plan = ReadImportFile(*text);
    if (!plan.problems.empty()) {
        ReportLines(session, plan.problems);
        session.err() << "tessaro-cards: nothing imported\n";
        return kExitProblem;
    }
    // Either branch leaves the database open for writing when it succeeds, and has reported the
    // reason when it does not.
    if (session.databaseExists() ? !session.openDatabase(store::AccessMode::ReadWrite) : !session.createDatabase()) {
        return kExitProblem;
    }
    store::CardStore& store = session.store();
    // All or nothing: the whole file is one transaction.
    if (const base::Status begun = store.beginTransaction(); !begun.ok()) return session.readProblem(begun);
    const ImportReport report = ApplyImport(plan, store);
    // The transaction is abandoned before the report, so by the time "nothing imported" is printed
    // the records applied so far have been given up.
    if (report.failed) {
        store.abandonTransaction();
        ReportLines(session, {*report.failed});
        session.err() << "tessaro-cards: nothing imported\n";
        return kExitProblem;
    }
    if (const base::Status committed = store.commitTransaction(); !committed.ok()) {
        return session.problem("nothing imported: " + committed.message());
    }
    // Skipped entries and totals are printed after the commit, since until then the import could
    // still come to nothing.
    ReportLines(session, report.skipped, ", skipped");
    session.out() << "imported " << report.typesAdded << " types and " << report.cardsAdded << " cards, skipped "
                  << report.skipped.size() << "\n";
    return kExitOk;
}

}  // namespace cardtool
