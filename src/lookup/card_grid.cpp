/*
 * Splits a card's stored text into rows and letter labels, then resolves three typed coordinates
 * against them. A query first checks the form of all three texts, then parses and looks up each in
 * turn, stopping at the first that names no cell. A lookup turns the letter into a position and,
 * by orientation, uses letter and number as row and column or the other way round. Once parsed,
 * the grid is only read.
 */
#include "lookup/card_grid.h"

#include <array>
#include <optional>
#include <utility>

#include "base/split_text.h"

namespace lookup {
namespace {

constexpr std::string_view kRowSeparator = "\r\n";
constexpr std::string_view kValueSeparator = "-";
constexpr std::string_view kLetterSeparator = ",";

// Indexed from 0, while the coordinate number reported with the message counts from 1.
constexpr std::array<std::string_view, 3> kMissingCoordinate = {
    "请输入第一坐标点！(格式为： 字母+数字 例如 A1 B2 C3)",
    "请输入第二坐标点！(格式为： 字母+数字 例如 A1 B2 C3)",
    "请输入第三坐标点！(格式为： 字母+数字 例如 A1 B2 C3)",
};
constexpr std::array<std::string_view, 3> kMalformedCoordinate = {
    "第一坐标点输入有误！(格式为： 字母+数字 例如 A1 B2 C3)",
    "第二坐标点输入有误！(格式为： 字母+数字 例如 A1 B2 C3)",
    "第三坐标点输入有误！(格式为： 字母+数字 例如 A1 B2 C3)",
};

// Out-of-range messages: prefix, the coordinate as typed, suffix.
constexpr std::string_view kRowNumberPrefix = "数字(行)[";
// A lookup result keeps only a view of its prefix, which stays valid because these are string
// literals.
constexpr std::string_view kColumnLetterPrefix = "字母(列)[";
constexpr std::string_view kRowLetterPrefix = "字母(行)[";
constexpr std::string_view kColumnNumberPrefix = "数字(列)[";
constexpr std::string_view kOutOfRangeSuffix = "]坐标超出范围，请您检查或重新编辑！";

// Copies every piece, so the grid does not depend on the caller's text staying alive.
std::vector<std::string> SplitToStrings(std::string_view text, std::string_view separator) {
    std::vector<std::string> items;
    for (auto item : base::SplitText(text, separator)) items.emplace_back(item);
    return items;
}

// 1-based `position` among the values of `row`; nothing when it names none.
std::optional<std::string_view> ValueAt(std::string_view row, long long position) {
    const auto values = base::SplitText(row, kValueSeparator);
    // Compared as signed numbers, so that a negative position is rejected instead of turning into
    // a huge index.
    if (position < 1 || position > static_cast<long long>(values.size())) return std::nullopt;
    return values[static_cast<std::size_t>(position - 1)];
}

}  // namespace

CardGrid CardGrid::parse(std::string_view content, std::string_view letters, std::string_view stored_orientation) {
    CardGrid grid;
    grid.rows_ = SplitToStrings(content, kRowSeparator);
    grid.letters_ = SplitToStrings(letters, kLetterSeparator);
    grid.orientation_ = LetterOrientationFromStored(stored_orientation);
    return grid;
}

std::size_t CardGrid::letterIndex(std::string_view letter) const {
    for (std::size_t i = 0; i < letters_.size(); ++i) {
        if (letters_[i] == letter) return i + 1;
    }
    return 0;
}

CellLookup CardGrid::lookup(const Coordinate& coordinate) const {
    const long long number = coordinate.number;
    const std::size_t letter = letterIndex(coordinate.letter);
    // The number picks the row and the letter the value in it: C2 takes the third value of the
    // second row.
    if (orientation_ == LetterOrientation::Across) {
        if (number < 1 || number > static_cast<long long>(rows_.size())) return CellLookup::OutOfRange(kRowNumberPrefix);
        if (letter == 0) return CellLookup::OutOfRange(kColumnLetterPrefix);
        const auto value = ValueAt(rows_[static_cast<std::size_t>(number - 1)], static_cast<long long>(letter));
        // The letter is on the card but the row is too short, as with G, the seventh letter,
        // against six values.
        if (!value) return CellLookup::OutOfRange(kColumnLetterPrefix);
        return CellLookup::Found(*value);
    }
    // Here the letter picks the row, so E, the fifth letter, fails on a card of four rows even
    // though it is a known label.
    if (letter == 0 || letter > rows_.size()) return CellLookup::OutOfRange(kRowLetterPrefix);
    const auto value = ValueAt(rows_[letter - 1], number);
    if (!value) return CellLookup::OutOfRange(kColumnNumberPrefix);
    return CellLookup::Found(*value);
}

QueryOutcome CardGrid::answerQuery(std::string_view first, std::string_view second, std::string_view third) const {
    const std::array<std::string_view, 3> texts = {first, second, third};
    // Presence of all three is checked before the length of any.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) return QueryOutcome::inputError(static_cast<int>(i + 1), std::string(kMissingCoordinate[i]));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The size is in bytes, so a single double-byte character passes here and is left for the
        // lookup to judge.
        if (texts[i].size() == 1)
            return QueryOutcome::inputError(static_cast<int>(i + 1), std::string(kMalformedCoordinate[i]));
    }
    std::array<std::string, 3> values;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Coordinate coordinate = Coordinate::parse(texts[i]);
        CellLookup cell = lookup(coordinate);
        if (!cell.found) {
            std::string message(cell.outOfRangePrefix);
            message += coordinate.text();
            message += kOutOfRangeSuffix;
            // Values found before the failure go along and the rest stay empty: a third coordinate
            // that fails after 13 and 15 gives "13", "15" and "".
            return QueryOutcome::outOfRange(static_cast<int>(i + 1), std::move(values), std::move(message));
        }
        values[i] = std::move(cell.value);
    }
    return QueryOutcome::answered(std::move(values));
}

}  // namespace lookup
