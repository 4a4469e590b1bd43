#include "csv_dump.h"

#include <cstdio>

#include "jet/date_value.h"
#include "jet/value_codec.h"

namespace jetdb {
namespace {

void Quoted(std::ostream& out, const std::string& text) {
    out << '"';
    for (char c : text) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

}  // namespace

base::Status DumpCsv(jet::TableAccess& table, std::ostream& out, CsvOptions options) {
    const auto& columns = table.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) out << (i ? "," : "") << columns[i].name;
    out << '\n';
    return table.scan([&](jet::RowId, const std::vector<jet::Value>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) out << ',';
            const jet::Value& v = values[i];
            if (jet::IsNull(v)) continue;
            if (auto* b = std::get_if<bool>(&v)) {
                out << (*b ? 1 : 0);
            } else if (auto* n = std::get_if<std::int64_t>(&v)) {
                out << *n;
            } else if (auto* dbl = std::get_if<double>(&v)) {
                if (columns[i].type == jet::ColumnType::DateTime) {
                    Quoted(out, jet::FormatJetDate(*dbl));
                } else {
                    char buffer[64];
                    std::snprintf(buffer, sizeof buffer, "%.17g", *dbl);
                    out << buffer;
                }
            } else if (auto* text = std::get_if<std::u16string>(&v)) {
                if (!text->empty() || options.quote_empty_text) Quoted(out, jet::ToUtf8(*text));
            } else if (auto* bytes = std::get_if<jet::Bytes>(&v)) {
                static const char kHex[] = "0123456789ABCDEF";
                std::string hex;
                for (std::uint8_t byte : *bytes) {
                    hex.push_back(kHex[byte >> 4]);
                    hex.push_back(kHex[byte & 15]);
                }
                Quoted(out, hex);
            }
        }
        out << '\n';
        return true;
    });
}

}  // namespace jetdb
