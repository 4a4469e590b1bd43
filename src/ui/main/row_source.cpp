/*
 * Searches the first column of a row source in order, ignoring case, and gives the first match or
 * -1.
 */
#include "ui/main/row_source.h"

#include <algorithm>
#include <cctype>

namespace ui {
namespace {

// The casts matter: tolower is undefined for negative char values other than EOF.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// With 5 rows and start 3, wrapping visits 3, 4, 0, 1, 2; otherwise just 3 and 4. An out-of-range
// start becomes 0.
int FindRow(const RowSource& rows, std::string_view text, int start, bool prefix, bool wrap) {
    const int count = static_cast<int>(rows.rowCount());
    if (count == 0) return -1;
    const int first = start < 0 || start >= count ? 0 : start;
    const int searched = wrap ? count : count - first;
    for (int step = 0; step < searched; ++step) {
        const int row = (first + step) % count;
        const std::string cell = rows.cellText(static_cast<std::size_t>(row), 0);
        const std::string_view compared = prefix ? std::string_view(cell).substr(0, text.size()) : cell;
        if (SameIgnoringCase(compared, text)) return row;
    }
    return -1;
}

}  // namespace ui
