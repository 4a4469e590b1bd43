/*
 * Turns a table scan into CSV text. One string collects the header and the rows; the scan's
 * callback appends each row to it, choosing the form of a field by the type the value holds and,
 * for doubles and bytes, also by the column's type. The string goes to the stream when it has
 * grown large and once more after the scan, whose status is the result.
 */
#include "csv_dump.h"

#include <cstdio>

#include "base/utf8.h"
#include "date_value.h"
#include "value_text.h"
#include "jet/table/value_codec.h"

namespace jetdb {
namespace {

void AppendQuoted(std::string& line, const std::string& text) {
    line.push_back('"');
    for (char c : text) {
        // The extra quote goes in before the quote itself, so a"b comes out as "a""b".
        if (c == '"') line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

// Quotes a text while converting it: building the UTF-8 copy first cost a string per
// field, which dominated large dumps.
void AppendQuoted(std::string& line, std::u16string_view text) {
    line.push_back('"');
    base::utf8::AppendFromUtf16Doubling(line, text, '"');
    line.push_back('"');
}

void AppendHex(std::string& line, const jet::Bytes& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    line.push_back('"');
    for (std::uint8_t byte : bytes) {
        // High half first: the byte 0x3F gives 3, then F.
        line.push_back(kHex[byte >> 4]);
        line.push_back(kHex[byte & 15]);
    }
    line.push_back('"');
}

}  // namespace

base::Status DumpCsv(jet::TableAccess& table, std::ostream& out, CsvOptions options) {
    const auto& columns = table.columns();
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) line.push_back(',');
        line += columns[i].name;
    }
    line.push_back('\n');
    // Rows collect in one large buffer: a write per row cost more than the row's decoding.
    constexpr std::size_t kFlushAt = std::size_t{1} << 20;
    const auto flush = [&] {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        line.clear();
    };
    const base::Status scanned = table.scan([&](jet::RowId, const std::vector<jet::Value>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) line.push_back(',');
            const jet::Value& v = values[i];
            // A value matching no branch, such as NULL, appends nothing, but its comma is already
            // written, so later fields keep their column.
            if (auto* b = std::get_if<bool>(&v)) {
                line.push_back(*b ? '1' : '0');
            } else if (auto* n = std::get_if<std::int64_t>(&v)) {
                line += std::to_string(*n);
            } else if (auto* dbl = std::get_if<double>(&v)) {
                if (columns[i].type == jet::ColumnType::DateTime) {
                    AppendQuoted(line, FormatJetDate(*dbl));
                } else {
                    line += FormatNumber(*dbl);
                }
            } else if (auto* amount = std::get_if<jet::Currency>(&v)) {
                line += FormatCurrency(*amount);
            } else if (auto* text = std::get_if<std::u16string>(&v)) {
                // With the option on, an empty text gives "" and stays distinct from NULL's empty
                // field.
                if (!text->empty() || options.quote_empty_text) AppendQuoted(line, *text);
            } else if (auto* bytes = std::get_if<jet::Bytes>(&v)) {
                // The size test is needed because FormatGuid checks for exactly 16 bytes; other
                // lengths are written as hex.
                if (columns[i].type == jet::ColumnType::Guid && bytes->size() == 16) {
                    AppendQuoted(line, FormatGuid(*bytes));
                } else {
                    AppendHex(line, *bytes);
                }
            }
        }
        line.push_back('\n');
        // Tested only between rows, so the buffer can pass the limit by up to one row.
        if (line.size() >= kFlushAt) flush();
        return true;
    });
    flush();  // the rows before a failure are written too
    return scanned;
}

}  // namespace jetdb
