/*
 * Reads a finished query result through one moving row index. Both readers fetch their value
 * through cell(), which gives null past the end or for an unknown column, and they turn that into
 * an empty text or 0. Moving on empties the row left behind.
 */
#include "store/result_set.h"

#include <limits>

#include "base/codepage936.h"
#include "jet/format/names.h"

namespace store {

ResultSet::ResultSet(jet::QueryResult result) : result_(std::move(result)) {}

bool ResultSet::atEnd() const { return row_ >= result_.rows.size(); }

void ResultSet::next() {
    if (atEnd()) return;
    // Only the cells are freed; the row keeps its slot, so the index and atEnd() stay right.
    result_.rows[row_] = {};
    ++row_;
}

void ResultSet::close() {
    result_ = {};
    row_ = 0;
}

const jet::Cell* ResultSet::cell(std::string_view column) const {
    if (atEnd()) return nullptr;
    for (std::size_t i = 0; i < result_.columns.size(); ++i) {
        if (jet::SameName(result_.columns[i], column)) return &result_.rows[row_][i];
    }
    return nullptr;
}

std::string ResultSet::readText(std::string_view column) const {
    const jet::Cell* value = cell(column);
    if (!value) return {};
    // A character of another program's text that code page 936 lacks reads as "?".
    if (const auto* text = std::get_if<std::u16string>(value)) return base::cp936::FromUtf16(*text);
    if (const auto* number = std::get_if<std::int64_t>(value)) return std::to_string(*number);
    return {};
}

std::int32_t ResultSet::readInteger(std::string_view column) const {
    const jet::Cell* value = cell(column);
    const auto* number = value ? std::get_if<std::int64_t>(value) : nullptr;
    // A value outside 32 bits reads as 0 instead of wrapping: 2147483648 would otherwise become
    // -2147483648.
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(*number);
}

}  // namespace store
