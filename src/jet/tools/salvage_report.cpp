/*
 * Turns a finished salvage report into lines of text and into one exit code. The lines run from
 * tables through losses, cuts, duplicates and notes to a closing total, while the code is drawn
 * from the losses, cuts and saved rows alone. Both functions only read the report and share no
 * state, so either may be called first.
 */
#include "jet/tools/salvage_report.h"

namespace jet {
namespace {

std::string TableName(const std::string& table) { return table.empty() ? "(unknown table)" : table; }

// The row number is promoted to int by std::to_string, so row 7 prints as "7" and not as a control
// character.
std::string Place(std::uint32_t page, std::uint8_t row) {
    return "page " + std::to_string(page) + " row " + std::to_string(row);
}

}  // namespace

std::vector<std::string> SalvageReportLines(const SalvageReport& report) {
    std::vector<std::string> lines;
    for (const SalvagedTable& table : report.tables) {
        std::string line = table.name + ": " + std::to_string(table.rows_saved) + " rows saved";
        if (!table.definition_from_file) line += " (its definition from the known tables)";
        lines.push_back(std::move(line));
    }
    for (const SalvageLoss& loss : report.lost) {
        std::string line = "lost: " + TableName(loss.table) + " page " + std::to_string(loss.page);
        // Tests whether a row is present, not its value: row 0 still prints " row 0", and only a
        // whole-page loss omits it.
        if (loss.row) line += " row " + std::to_string(*loss.row);
        lines.push_back(line + ": " + loss.reason);
    }
    for (const SalvageCut& cut : report.cut) {
        std::string line = "cut: " + cut.table;
        if (!cut.key.empty()) line += " " + cut.key;
        line += " (" + Place(cut.page, cut.row) + ") column " + cut.column + ": " + std::to_string(cut.bytes_saved) +
                " of " + std::to_string(cut.bytes_declared) + " bytes saved: " + cut.reason;
        lines.push_back(std::move(line));
    }
    for (const SalvageDuplicate& duplicate : report.duplicates) {
        lines.push_back("duplicate: " + duplicate.table + " " + duplicate.key + " (" +
                        Place(duplicate.page, duplicate.row) + ") saved as " + duplicate.saved_as);
    }
    for (const std::string& note : report.notes) lines.push_back("note: " + note);
    // Added unconditionally, so even an empty report yields one line.
    lines.push_back(std::to_string(report.rowsSaved()) + " rows saved, " + std::to_string(report.lost.size()) +
                    " losses, " + std::to_string(report.cut.size()) + " cut values, " +
                    std::to_string(report.duplicates.size()) + " duplicates renumbered");
    return lines;
}

int SalvageExitCode(const SalvageReport& report) {
    // Must come first: an empty database with no losses saves 0 rows yet counts as complete.
    // Duplicates and notes don't change the code.
    if (report.complete()) return kSalvageComplete;
    return report.rowsSaved() == 0 && !report.lost.empty() ? kSalvageNothingSaved : kSalvagePartial;
}

}  // namespace jet
