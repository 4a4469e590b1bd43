// RowSource: the texts of a report list's rows, asked for as the list draws them, so the
// list itself holds no more than their number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::size_t rowCount() const = 0;
    // Empty outside the rows and columns.
    virtual std::string cellText(std::size_t row, int column) const = 0;
    // The list is about to draw the rows `first` to `last`: a source that reads its
    // rows from elsewhere reads these together.
    virtual void prepareRows(std::size_t /*first*/, std::size_t /*last*/) const {}
};

// The list's own search by typed characters: the first row from `start` on (then from
// the top, when `wrap`) whose first column is `text`, or begins with it when `prefix`,
// letter case aside; -1 for none.
int FindRow(const RowSource& rows, std::string_view text, int start, bool prefix, bool wrap);

}  // namespace ui
