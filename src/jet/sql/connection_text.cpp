/*
 * Splits connection texts into keyword and value pairs and writes single values so that they read
 * back unchanged, once for each of the two dialects. Both parsers walk the text with one position,
 * pair by pair, and share the reader for enclosed values, which differs only in its closing
 * character. Pairs keep their order and duplicates; the lookup is what makes the first one count.
 * The first malformed pair ends parsing with a Status, and the pairs read before it are dropped. A
 * change in what a parser treats specially must be matched in the writer of the same dialect.
 */
#include "jet/sql/connection_text.h"

#include <algorithm>

#include "jet/format/names.h"

namespace jet {
namespace {

// Only space and tab count; a line break is kept as part of a keyword or value.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's characters, so it must be copied before they go away. A text of
// blanks only becomes empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// A value between `open` (at `pos`) and `close`, where a doubled `close` stands for
// one; it must be followed by blanks and then ';' or the end. `kind` names it in errors.
base::Result<std::string> ReadEnclosedValue(std::string_view text, std::size_t& pos, char close,
                                            std::string_view kind) {
    ++pos;
    std::string value;
    for (;;) {
        if (pos >= text.size()) return base::Status::InvalidArgument("connection text: unterminated " + std::string(kind));
        if (text[pos] == close) {
            // Looks one character ahead before taking `close` as the end: {a;b}}c} gives a;b}c. In
            // {a}} the two braces are one literal brace, so the value never ends and the text is
            // refused.
            if (pos + 1 < text.size() && text[pos + 1] == close) {
                value.push_back(close);
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        value.push_back(text[pos++]);
    }
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    // On success `pos` rests on the ';' or at the end of the text; the callers rely on this and
    // step over the ';' themselves.
    if (pos < text.size() && text[pos] != ';') {
        return base::Status::InvalidArgument("connection text: text after a " + std::string(kind) + "d value");
    }
    return value;
}

}  // namespace

base::Result<ConnectionKeywords> ParseConnectionText(std::string_view text) {
    ConnectionKeywords keywords;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t equals = text.find('=', pos);
        const std::size_t semicolon = text.find(';', pos);
        // npos is the largest value, so this also holds when a ';' follows but no '=' does. In
        // "a;b=c" the ';' comes first and "a" is refused, instead of "a;b" being taken as a
        // keyword.
        if (semicolon < equals) {  // an empty pair between two semicolons is tolerated
            if (!Trim(text.substr(pos, semicolon - pos)).empty()) {
                return base::Status::InvalidArgument("connection text: keyword without value");
            }
            pos = semicolon + 1;
            continue;
        }
        // No ';' can be left either at this point, so this is the tail of the text, which may hold
        // only blanks.
        if (equals == std::string_view::npos) {
            if (!Trim(text.substr(pos)).empty()) return base::Status::InvalidArgument("connection text: keyword without value");
            break;
        }
        const std::string_view keyword = Trim(text.substr(pos, equals - pos));
        if (keyword.empty()) return base::Status::InvalidArgument("connection text: empty keyword");
        pos = equals + 1;
        std::string value;
        // A brace opens a value only directly after the '='. With a blank before it, the brace is
        // ordinary text, because this dialect keeps the blanks of unbraced values.
        if (pos < text.size() && text[pos] == '{') {
            BASE_ASSIGN_OR_RETURN(value, ReadEnclosedValue(text, pos, '}', "brace"));
        } else {
            // Only ';' ends the value, so "PWD=a=b" gives "a=b". The min turns a missing ';' into
            // the end of the text.
            const std::size_t end = std::min(text.find(';', pos), text.size());
            value.assign(text.substr(pos, end - pos));
            pos = end;
        }
        if (pos < text.size()) ++pos;  // the ';'
        keywords.emplace_back(std::string(keyword), std::move(value));
    }
    return keywords;
}

// A keyword with an empty value returns an empty string, which callers can tell from the none of
// an absent keyword.
std::optional<std::string> FindKeyword(const ConnectionKeywords& keywords, std::string_view keyword) {
    for (const auto& [name, value] : keywords) {
        if (SameName(name, keyword)) return value;
    }
    return std::nullopt;
}

// An inner ';' would end the value early and a leading '{' would be taken as an opening brace, so
// such values are enclosed. For example, a;b}c becomes {a;b}}c}, which ParseConnectionText reads
// back as a;b}c.
std::string ConnectionValue(std::string_view value) {
    const bool needs_braces = value.find_first_of(";}") != std::string_view::npos ||
                              (!value.empty() && (value.front() == '{' || IsBlank(value.front())));
    if (!needs_braces) return std::string(value);
    std::string braced = "{";
    for (const char c : value) {
        braced.push_back(c);
        if (c == '}') braced.push_back('}');
    }
    braced.push_back('}');
    return braced;
}

base::Result<ConnectionKeywords> ParseOleDbConnectionText(std::string_view text) {
    ConnectionKeywords keywords;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t equals = text.find('=', pos);
        const std::size_t semicolon = text.find(';', pos);
        // Covers an empty pair and the tail of the text in one branch. Without a ';', `end` is the
        // text size and `pos` moves one past it, which ends the loop.
        if (semicolon < equals || equals == std::string_view::npos) {
            const std::size_t end = std::min(semicolon, text.size());
            if (!Trim(text.substr(pos, end - pos)).empty()) {
                return base::Status::InvalidArgument("connection text: keyword without value");
            }
            pos = end + 1;
            continue;
        }
        const std::string_view keyword = Trim(text.substr(pos, equals - pos));
        if (keyword.empty()) return base::Status::InvalidArgument("connection text: empty keyword");
        pos = equals + 1;
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
        std::string value;
        // Blanks after the '=' are already skipped, so a quote is recognised behind them, unlike a
        // brace in the other dialect. The opening quote is also the closing one: 'it''s' gives
        // it's, and a double quote inside single quotes is plain text.
        if (pos < text.size() && IsQuote(text[pos])) {
            BASE_ASSIGN_OR_RETURN(value, ReadEnclosedValue(text, pos, text[pos], "quote"));
        } else {
            const std::size_t end = std::min(text.find(';', pos), text.size());
            value.assign(Trim(text.substr(pos, end - pos)));
            pos = end;
        }
        if (pos < text.size()) ++pos;  // the ';'
        keywords.emplace_back(std::string(keyword), std::move(value));
    }
    return keywords;
}

// Blanks at either end need quotes here, since the parser trims unquoted values. A quote inside a
// value matters only once the value is enclosed: a"b stays as it is, while a;"b becomes "a;""b".
std::string OleDbConnectionValue(std::string_view value) {
    const bool needs_quotes = value.find(';') != std::string_view::npos ||
                              (!value.empty() && (IsQuote(value.front()) || IsBlank(value.front()) || IsBlank(value.back())));
    if (!needs_quotes) return std::string(value);
    std::string quoted = "\"";
    for (const char c : value) {
        quoted.push_back(c);
        if (c == '"') quoted.push_back('"');
    }
    quoted.push_back('"');
    return quoted;
}

}  // namespace jet
