/*
 * Moves cards between a store and CSV text. Export reads types and cards and converts each text
 * from code page 936 to UTF-8. Import has two steps: reading parses the CSV and turns each record
 * into either a checked record or a problem with its line, without touching the store; applying
 * then inserts the checked records in file order and refuses a plan with problems. The code page
 * conversion comes before the checks, so these see the texts as they will be stored.
 */
#include "card_transfer.h"

#include <array>
#include <string_view>

#include "app/card_checks.h"
#include "app/card_outcome_texts.h"
#include "base/codepage936.h"
#include "base/utf8.h"
#include "card_csv.h"
#include "lookup/letter_orientation.h"

namespace cardtool {
namespace {

constexpr std::size_t kColumnCount = std::size(kCsvHeader);
// Indexes into a record's fields, so the order must stay that of kCsvHeader.
enum Column { kKind, kType, kAccount, kSerial, kOrientation, kLetters, kGrid };

constexpr std::string_view kKindType = "type";
constexpr std::string_view kKindCard = "card";
// Text columns hold 255 characters; the serial is stored scrambled, two per byte.
constexpr std::size_t kMaxTextCharacters = 255;
// 255 / 2 = 127; a serial of 128 bytes would need 256 characters.
constexpr std::size_t kMaxSerialBytes = kMaxTextCharacters / 2;

std::string Utf8(std::string_view cp936) { return base::utf8::FromCp936(cp936); }

// A grid typed in a plain text editor may end its rows with LF alone; the program's
// grids always use CRLF.
std::string WithCrLf(std::string_view grid) {
    std::string out;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        // Adds a CR only where none stands before the LF: "7\n8" becomes "7\r\n8", while a grid
        // that already has CRLF is unchanged.
        if (grid[i] == '\n' && (i == 0 || grid[i - 1] != '\r')) out.push_back('\r');
        out.push_back(grid[i]);
    }
    return out;
}

// The stored text for what the file says: the stored texts themselves or the words
// across and down; empty when it is neither.
std::string StoredOrientation(std::string_view text) {
    using lookup::LetterOrientation;
    // Both stored texts are tried first, so an exported file is read back as it is. The comparison
    // is exact: "Across" is not accepted.
    for (LetterOrientation orientation : {LetterOrientation::Across, LetterOrientation::Down}) {
        if (text == lookup::StoredText(orientation)) return std::string(text);
    }
    if (text == "across") return std::string(lookup::StoredText(LetterOrientation::Across));
    if (text == "down") return std::string(lookup::StoredText(LetterOrientation::Down));
    return {};
}

// Checks of what the database will accept, so that no insert fails halfway through.
std::string LengthProblem(const ImportRecord& record) {
    // Orientation is absent because it can only be one of the two stored texts by now; the grid
    // has no length limit here.
    const std::pair<const char*, const std::string*> texts[] = {
        {"type", &record.type}, {"account", &record.account}, {"letters", &record.letters}};
    for (const auto& [name, text] : texts) {
        // Counted in UTF-16 units, not bytes, so a Chinese character of two bytes in code page 936
        // counts once. The serial below is counted in bytes.
        if (base::cp936::ToUtf16(*text).size() > kMaxTextCharacters) {
            return std::string("column ") + name + ": longer than 255 characters";
        }
    }
    if (record.serial.size() > kMaxSerialBytes) return "column serial: longer than 127 bytes, more than is stored";
    return {};
}

// Adds exactly one entry to the plan, a record or a problem. It stops at the first thing wrong, so
// a record with several mistakes reports just one.
void CheckRecord(const CsvRecord& csv, ImportPlan& plan) {
    auto problem = [&](std::string message) { plan.problems.push_back({csv.line, std::move(message)}); };
    // Must come first: the loop below indexes all the columns.
    if (csv.fields.size() != kColumnCount) {
        return problem("expected " + std::to_string(kColumnCount) + " fields, found " + std::to_string(csv.fields.size()));
    }
    std::array<std::string, kColumnCount> texts;
    // Converts the columns before looking at the kind, so a character without a code page 936 form
    // is refused even in a column that a type record ignores.
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        auto text = base::utf8::ToCp936(csv.fields[i]);
        if (!text.ok()) return problem(std::string("column ") + kCsvHeader[i] + ": " + text.status().message());
        texts[i] = std::move(text.value());
    }
    ImportRecord record;
    record.line = csv.line;
    record.type = texts[kType];
    // A type record needs just its name; whatever its remaining columns hold is dropped.
    if (texts[kKind] == kKindType) {
        if (record.type.empty()) return problem(std::string(app::kEmptyType));
        record.kind = ImportRecord::Kind::Type;
        plan.records.push_back(std::move(record));
        return;
    }
    if (texts[kKind] != kKindCard) return problem("kind must be type or card");
    record.account = texts[kAccount];
    record.serial = texts[kSerial];
    record.letters = texts[kLetters];
    record.grid = WithCrLf(texts[kGrid]);
    // The editor's own checks; an account already stored is skipped later, not refused.
    const app::CardEditorInput input{record.type.empty() ? std::nullopt : std::optional(record.type), record.account,
                                       record.serial, record.grid};
    const app::CardValidation validation = app::ValidateCardFields(input);
    if (!validation.ok) return problem(validation.message);
    record.orientation = StoredOrientation(texts[kOrientation]);
    if (record.orientation.empty()) {
        return problem("column orientation: must be across, down, " + std::string(lookup::StoredText(lookup::LetterOrientation::Across)) +
                       " or " + std::string(lookup::StoredText(lookup::LetterOrientation::Down)));
    }
    // Comes after the editor's checks, so an empty or badly formed field is reported before one
    // that is too long.
    if (std::string length = LengthProblem(record); !length.empty()) return problem(std::move(length));
    plan.records.push_back(std::move(record));
}

}  // namespace

// Both lists are loaded before any text is built, so a failed read returns its error and no
// partial file.
base::Result<std::string> ExportCards(store::CardStore& store) {
    BASE_ASSIGN_OR_RETURN(const auto types, store.loadTypes());
    BASE_ASSIGN_OR_RETURN(const auto cards, store.loadAllCards());
    std::string out = CsvLine({std::begin(kCsvHeader), std::end(kCsvHeader)});
    // Types go first, so that an import in file order creates them before the cards.
    for (const std::string& type : types) {
        out += CsvLine({std::string(kKindType), Utf8(type), "", "", "", "", ""});
    }
    for (const cards::SecurityCard& card : cards) {
        // The columns follow kCsvHeader, with letters before the grid, which the card calls
        // content.
        out += CsvLine({std::string(kKindCard), Utf8(card.type), Utf8(card.account),
                        Utf8(card.serial), Utf8(card.orientation),
                        Utf8(card.letters), Utf8(card.content)});
    }
    return out;
}

ImportPlan ReadImportFile(std::string_view csv_text) {
    ImportPlan plan;
    auto records = ParseCsv(csv_text);
    if (!records.ok()) {
        // The message already names the line.
        plan.problems.push_back({0, records.status().message()});
        return plan;
    }
    const std::vector<std::string> header(std::begin(kCsvHeader), std::end(kCsvHeader));
    // Empty lines are already gone, so this looks at the first record that holds something. An
    // empty file is refused here too.
    if (records.value().empty() || records.value().front().fields != header) {
        plan.problems.push_back({1, "the first line must be the header kind,type,account,serial,orientation,letters,grid"});
        return plan;
    }
    for (std::size_t i = 1; i < records.value().size(); ++i) CheckRecord(records.value()[i], plan);
    return plan;
}

// Each record is looked up just before it is inserted, not all at once beforehand; this is how a
// repeat within the file is found.
ImportReport ApplyImport(const ImportPlan& plan, store::CardStore& store) {
    ImportReport report;
    if (!plan.problems.empty()) return report;
    // Fills in the failure and returns a copy of the report, so the counts and skips gathered up
    // to then are kept.
    const auto fail = [&](const ImportRecord& record, std::string_view text, const base::Status& reason) {
        report.failed = ImportProblem{record.line, std::string(text) + " " + reason.message()};
        return report;
    };
    for (const ImportRecord& record : plan.records) {
        if (record.kind == ImportRecord::Kind::Type) {
            const auto exists = store.typeExists(record.type);
            if (!exists.ok()) return fail(record, app::kTypeNotCreated, exists.status());
            if (exists.value()) {
                report.skipped.push_back({record.line, "type " + record.type + " already exists"});
                continue;
            }
            if (const base::Status inserted = store.insertType(record.type); !inserted.ok()) {
                return fail(record, app::kTypeNotCreated, inserted);
            }
            ++report.typesAdded;
            continue;
        }
        const auto holders = store.findCardsByAccount(record.account);
        if (!holders.ok()) return fail(record, app::kCardNotAdded, holders.status());
        // Skips the whole card even if its other fields differ from the stored one.
        if (!holders->empty()) {
            report.skipped.push_back({record.line, "account " + record.account + " already exists"});
            continue;
        }
        // Here the grid comes before the letters, unlike in the CSV columns. Both are strings, so
        // swapping them would still compile.
        const cards::SecurityCard card{std::nullopt,       record.type,        record.account, record.serial,
                                       record.orientation, record.grid,        record.letters};
        if (const base::Status inserted = store.insertCard(card); !inserted.ok()) {
            return fail(record, app::kCardNotAdded, inserted);
        }
        ++report.cardsAdded;
    }
    return report;
}

}  // namespace cardtool
