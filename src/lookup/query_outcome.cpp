/*
 * Builds the three kinds of outcome, each from a default QueryOutcome in which just the fields of
 * its kind are filled, so the rest stay empty or zero.
 */
#include "lookup/query_outcome.h"

#include <utility>

#include "base/check.h"

namespace lookup {
namespace {

constexpr std::string_view kValueEnd = "\r\n\r\n";

}  // namespace

std::string ResultText(const std::array<std::string, 3>& values) {
    std::string text;
    for (const auto& value : values) {
        // An empty value keeps its place: "a", "" and "b" give "a\r\n\r\n\r\n\r\nb\r\n\r\n".
        text += value;
        text += kValueEnd;
    }
    return text;
}

QueryOutcome QueryOutcome::answered(std::array<std::string, 3> values) {
    QueryOutcome outcome;
    outcome.kind = Answered;
    // Must come before the move below, which takes the texts out of `values`.
    outcome.resultText = ResultText(values);
    outcome.values = std::move(values);
    return outcome;
}

QueryOutcome QueryOutcome::inputError(int coordinate, std::string message) {
    // Coordinates count from 1; 0 is the default of a field not filled in.
    BASE_CHECK(coordinate >= 1 && coordinate <= 3);
    QueryOutcome outcome;
    outcome.kind = InputError;
    outcome.coordinate = coordinate;
    outcome.message = std::move(message);
    return outcome;
}

QueryOutcome QueryOutcome::outOfRange(int coordinate, std::array<std::string, 3> values_found, std::string message) {
    QueryOutcome outcome;
    outcome.kind = OutOfRange;
    outcome.coordinate = coordinate;
    outcome.values = std::move(values_found);
    outcome.message = std::move(message);
    return outcome;
}

}  // namespace lookup
