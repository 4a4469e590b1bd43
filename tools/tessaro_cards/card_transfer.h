// Moving cards between a card database and a UTF-8 CSV file. The file holds the type
// list and the cards in store order, one record each, told apart by the first column:
//   kind,type,account,serial,orientation,letters,grid
//   type,<name>,,,,,
//   card,<type>,<account>,<serial>,<orientation>,<letters>,<grid>
// Serial and grid are written unscrambled; the grid keeps its "\r\n" row breaks inside
// a quoted field. Reading a file checks every record before anything is written, so
// that a file with a bad record changes nothing; writing never replaces a stored card.
// The caller runs an import in one transaction, so that a write the database refuses
// leaves nothing of the file behind either.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "store/card_store.h"

namespace cardtool {

inline constexpr const char* kCsvHeader[] = {"kind", "type", "account", "serial", "orientation", "letters", "grid"};

// The whole file, UTF-8; fails when the types or cards cannot all be read.
base::Result<std::string> ExportCards(store::CardStore& store);

// One record of an import, its texts in code page 936, serial and grid unscrambled.
struct ImportRecord {
    enum class Kind { Type, Card };
    std::size_t line = 0;
    Kind kind = Kind::Card;
    std::string type;
    std::string account;
    std::string serial;
    std::string orientation;  // the stored text
    std::string letters;
    std::string grid;
};

// A record that cannot be imported; messages are code page 936 text.
struct ImportProblem {
    std::size_t line = 0;
    std::string message;
};

struct ImportPlan {
    std::vector<ImportRecord> records;
    std::vector<ImportProblem> problems;  // nothing may be written unless this is empty
};

// Checks every record of a UTF-8 CSV file: the header, the field count, the
// conversion to code page 936, the card editor's checks and what the columns hold.
ImportPlan ReadImportFile(std::string_view csv_text);

struct ImportReport {
    int typesAdded = 0;
    int cardsAdded = 0;
    std::vector<ImportProblem> skipped;  // already stored, left as they were
    // What the database refused or could not read, with its reason; the import stops there.
    std::optional<ImportProblem> failed;
};

// Writes a plan without problems, in file order; an existing type or account is
// skipped, an account earlier in the same file included. Stops at the first
// failure; what was written before it is for the caller's transaction to drop.
ImportReport ApplyImport(const ImportPlan& plan, store::CardStore& store);

}  // namespace cardtool
