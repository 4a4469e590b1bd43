/*
 * Turns the raw argument list into an Arguments value and holds the usage text. ParseArguments
 * walks the list once from left to right, checking names that start with two dashes against the
 * two option sets and passing other arguments through as operands. The commands later read the
 * result through Arguments::value and Arguments::flag. Operand counts and option values are not
 * judged here, just whether an option is known and has its value.
 */
#include "command_line.h"

namespace cardtool {
namespace {

// Options that take a value, and flags.
const std::set<std::string, std::less<>> kValueOptions = {"--db",     "--password",    "--type",  "--account", "--serial",
                                                          "--grid",   "--grid-file",   "--letters", "--orientation"};
// A name belongs in one of the two sets: this one is tried first, and its members take no value. A
// new option must be entered here or above, or parsing refuses it as unknown.
const std::set<std::string, std::less<>> kFlagOptions = {"--create-type", "--force", "--help"};

}  // namespace

// Static text printed after a usage mistake. The options, defaults and exit codes it names are
// written out by hand, so a change to the option sets or to a command has to be carried over here.
const std::string_view kUsage =
    "usage: tessaro-cards [--db FILE] [--password PW] COMMAND ...\n"
    "\n"
    "commands:\n"
    "  list                      ID, type and account of every card, tab-separated, in store order\n"
    "  show ACCOUNT              one card in full, serial and grid unscrambled\n"
    "  query ACCOUNT C1 C2 C3    answer three coordinates such as A1 B2 C3: the three values,\n"
    "                            one per line; or the query's message and exit code 1\n"
    "  add --type T --account A --serial S (--grid ROWS | --grid-file FILE)\n"
    "      [--letters L] [--orientation across|down] [--create-type]\n"
    "                            one card, checked as the card editor checks it; --grid rows\n"
    "                            are separated by ';', a grid file has one row per line\n"
    "  export FILE.csv [--force] all types and cards as UTF-8 CSV (--force replaces FILE)\n"
    "  import FILE.csv           types and cards from such a file, all or nothing: nothing is\n"
    "                            written when any record is bad or refused; stored types\n"
    "                            and accounts are skipped\n"
    "  salvage DAMAGED NEW       the cards of a damaged database saved into a new file NEW,\n"
    "                            which must not exist; DAMAGED is only read (--db is not\n"
    "                            used); a report of what was saved and what was lost follows\n"
    "\n"
    "The database is orbelsoft1.mdb in the current folder unless --db names another;\n"
    "add and import create it when it is missing. list, show, query and export also\n"
    "work while Tessaro has it open; add and import then refuse and write nothing.\n"
    "CSV columns:\n"
    "  kind,type,account,serial,orientation,letters,grid\n"
    "kind is type (only the type column is used) or card; orientation is across, down\n"
    "or the stored text; the grid's rows are separated by CRLF inside a quoted field.\n"
    "Exit codes: 0 success, 1 a reported problem, 2 wrong usage; salvage: 0 every row\n"
    "saved, 3 some rows lost or cut (NEW holds the rest), 1 nothing could be read.\n";

// An option that was not given yields nullopt, while one given with nothing after the equals sign
// yields an empty string. Callers depend on that difference, for instance to use a default just
// when the option is absent.
std::optional<std::string> Arguments::value(std::string_view name) const {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// Adds to `parsed` without clearing it, so pass a fresh one. On failure it still holds what was
// read before the bad argument. For example, "--db=x.mdb show 123 --force" gives values {--db:
// x.mdb}, positional {show, 123} and flags {--force}; options may stand before or after the
// command.
bool ParseArguments(const std::vector<std::string>& raw, Arguments& parsed, std::string& problem) {
    bool options_done = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::string& arg = raw[i];
        // This test comes before the one for "--", so a second "--" is an ordinary operand. An
        // argument with a single dash, such as "-5", is an operand too.
        if (options_done || !arg.starts_with("--")) {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inline_value;
        // Splits at the first equals sign, so "--password=a=b" gives the name "--password" and the
        // value "a=b".
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
        }
        // A flag with a value attached, such as "--force=1", matches neither branch and ends as an
        // unknown option.
        if (kFlagOptions.contains(name) && !inline_value) {
            parsed.flags.insert(name);
        } else if (kValueOptions.contains(name)) {
            if (!inline_value) {
                // Being the last argument leaves nothing to take as the value.
                if (i + 1 >= raw.size()) {
                    problem = name + " needs a value";
                    return false;
                }
                // Takes the next argument whatever it looks like and steps past it, so a value may
                // itself begin with dashes. The loop's own increment then moves on to the argument
                // after it.
                inline_value = raw[++i];
            }
            // A repeated option overwrites the earlier value: the last one wins.
            parsed.values[name] = *inline_value;
        } else {
            problem = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

}  // namespace cardtool
