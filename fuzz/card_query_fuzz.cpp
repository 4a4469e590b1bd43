// A card's content and letter list come from the database and the three coordinates
// from the user: any bytes must give an outcome, and the outcome must hang together.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lookup/card_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string content = input.ConsumeRandomLengthString(1024);
    const std::string letters = input.ConsumeRandomLengthString(256);
    const std::string orientation = input.ConsumeBool()
                                        ? std::string(lookup::StoredText(lookup::LetterOrientation::Across))
                                        : input.ConsumeRandomLengthString(16);
    std::array<std::string, 3> coordinates;
    for (auto& text : coordinates) text = input.ConsumeRandomLengthString(16);

    const auto grid = lookup::CardGrid::parse(content, letters, orientation);
    // Coordinates of any length, even those the query never reads as one.
    for (const auto& text : coordinates) {
        const auto cell = grid.lookup(lookup::Coordinate::parse(text));
        if (!cell.found && cell.outOfRangePrefix.empty()) std::abort();
        if (cell.found && cell.value.size() > content.size()) std::abort();
    }

    const auto outcome = grid.answerQuery(coordinates[0], coordinates[1], coordinates[2]);
    switch (outcome.kind) {
    case lookup::QueryOutcome::Answered:
        if (outcome.resultText != lookup::ResultText(outcome.values)) std::abort();
        break;
    case lookup::QueryOutcome::InputError:
        if (outcome.coordinate < 1 || outcome.coordinate > 3 || outcome.message.empty()) std::abort();
        if (coordinates[static_cast<std::size_t>(outcome.coordinate - 1)].size() > 1) std::abort();
        break;
    case lookup::QueryOutcome::OutOfRange:
        if (outcome.message.empty() || !outcome.resultText.empty()) std::abort();
        break;
    }
    return 0;
}
