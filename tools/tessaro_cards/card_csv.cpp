/*
 * Turns CSV text into records and fields back into CSV lines. The reader is a single forward pass
 * with one position and one line counter: the outer loop takes a record per turn, the inner one a
 * field, and the first error ends the whole parse without records. The writer quotes just the
 * fields that need it, in the form the reader undoes. Both work on bytes and leave the text
 * encoding to the caller.
 */
#include "card_csv.h"

namespace cardtool {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool NeedsQuotes(std::string_view field) { return field.find_first_of(",\"\r\n") != std::string_view::npos; }

base::Status Malformed(std::size_t line, std::string_view what) {
    return base::Status::InvalidArgument("line " + std::to_string(line) + ": " + std::string(what));
}

}  // namespace

base::Result<std::vector<CsvRecord>> ParseCsv(std::string_view text) {
    // Left in, the mark would become part of the first field and a header comparison would fail.
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    std::vector<CsvRecord> records;
    std::size_t line = 1;
    std::size_t pos = 0;
    while (pos < text.size()) {
        CsvRecord record{line, {}};
        bool record_done = false;
        // A comma leads to another turn even at the end of the text, so "a," gives two fields, the
        // second empty.
        while (!record_done) {
            std::string field;
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                for (;;) {
                    // Names the line where the record starts, as the text may run on for many
                    // lines before its end is reached.
                    if (pos >= text.size()) return Malformed(record.line, "a quoted field is not closed");
                    const char c = text[pos++];
                    if (c == '"') {
                        // Two quotes in a row are one quote of the text; a single one closes the
                        // field.
                        if (pos < text.size() && text[pos] == '"') {
                            field.push_back('"');
                            ++pos;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    field.push_back(c);
                }
                if (pos < text.size() && text[pos] != ',' && text[pos] != '\r' && text[pos] != '\n') {
                    return Malformed(line, "text after the closing quote of a field");
                }
            } else {
                while (pos < text.size() && text[pos] != ',' && text[pos] != '\r' && text[pos] != '\n') {
                    if (text[pos] == '"') return Malformed(line, "a quote inside a field that does not start with one");
                    field.push_back(text[pos++]);
                }
            }
            record.fields.push_back(std::move(field));
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            // End of the record: CRLF, LF, a lone CR, or the end of the text.
            if (pos < text.size() && text[pos] == '\r') ++pos;
            // Taken after an optional CR, so CRLF counts as one line end.
            if (pos < text.size() && text[pos] == '\n') ++pos;
            ++line;
            record_done = true;
        }
        // A line of just "" also parses to one empty field and is dropped too.
        const bool empty_line = record.fields.size() == 1 && record.fields[0].empty();
        if (!empty_line) records.push_back(std::move(record));
    }
    return records;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out.push_back(',');
        if (!NeedsQuotes(fields[i])) {
            out += fields[i];
            continue;
        }
        out.push_back('"');
        for (char c : fields[i]) {
            // say "hi" becomes "say ""hi""".
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out += "\r\n";
    return out;
}

}  // namespace cardtool
