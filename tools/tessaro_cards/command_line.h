// The tool's command line: the options it knows, how the arguments are read into
// positional operands, option values and flags, and the usage text shown with a mistake.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cardtool {

extern const std::string_view kUsage;

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> flags;

    std::optional<std::string> value(std::string_view name) const;
    bool flag(std::string_view name) const { return flags.contains(name); }
};

// Reads `raw` (without the program name) into `parsed`; false with what is wrong in
// `problem`. "--" ends the options; "--name=value" and "--name value" are the same.
bool ParseArguments(const std::vector<std::string>& raw, Arguments& parsed, std::string& problem);

}  // namespace cardtool
