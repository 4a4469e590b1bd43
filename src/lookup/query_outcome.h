// QueryOutcome: what a three-coordinate query gives back. Answered carries the three
// values and the result text; InputError names the coordinate (1..3) whose box needs
// correcting and the message; OutOfRange names the coordinate that fell outside the
// card, carries the values found before it (the query panel shows them while it
// reports the failure) and the message.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lookup {

// Stands where there is no answer.
inline constexpr std::string_view kEmptyResultText = "-\r\n\r\n-\r\n\r\n-";

// Every value, the last one included, followed by an empty line.
std::string ResultText(const std::array<std::string, 3>& values);

struct QueryOutcome {
    enum class Kind { Answered, InputError, OutOfRange };
    using enum Kind;

    Kind kind = Kind::OutOfRange;
    std::array<std::string, 3> values;  // Answered; OutOfRange: those before `coordinate`
    std::string resultText;             // Answered
    int coordinate = 0;                 // InputError, OutOfRange: 1, 2 or 3
    std::string message;                // InputError, OutOfRange

    static QueryOutcome answered(std::array<std::string, 3> values);
    static QueryOutcome inputError(int coordinate, std::string message);
    static QueryOutcome outOfRange(int coordinate, std::array<std::string, 3> values_found, std::string message);
};

}  // namespace lookup
