/*
 * Turns one statement text into a Statement by recursive descent, reading tokens on demand instead
 * of building a list. parse() picks one of four forms by the first word and then takes the rest in
 * a fixed order through the accept helpers, name(), column() and condition(). These look at the
 * next token with peek() and move pos_ to next_ only when it fits, so a refused token is still
 * there for the next attempt. Malformed input is remembered in error_, which becomes the message
 * of the InvalidArgument returned. A Parser serves a single parse, since pos_ and error_ are not
 * reset.
 */
#include "jet/sql/sql_parser.h"

#include <array>

#include "jet/format/names.h"

namespace jet {
namespace {

enum class TokenKind { Word, Name, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;  // a bracketed name without its brackets
};

// Words that name() refuses unless they are bracketed. Without the list, SELECT from FROM t would
// parse as a column called from.
constexpr std::array<std::string_view, 10> kReservedWords = {
    "select", "from", "where", "like", "insert", "into", "values", "update", "set", "delete",
};

bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsWordPart(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Characters a bracketed name may hold: printable ASCII without the ones Jet refuses
// in names.
bool IsNameCharacter(char c) {
    // Bytes outside ASCII fail whether char is signed or not: they are either negative, so below
    // 0x20, or above 0x7E.
    return c >= 0x20 && c <= 0x7E && c != '[' && c != ']' && c != '.' && c != '!' && c != '`';
}

bool IsReserved(std::string_view word) {
    for (const auto reserved : kReservedWords) {
        if (SameName(word, reserved)) return true;
    }
    return false;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    base::Result<Statement> parse() {
        Statement statement;
        if (acceptWord("select")) {
            statement.kind = StatementKind::Select;
            if (!acceptSymbol('*')) {
                // At least one column is needed, and after a comma another must follow, so "a,"
                // before FROM is refused: FROM is reserved and cannot be the missing name.
                do {
                    if (!column(statement)) return fail();
                } while (acceptSymbol(','));
            }
            if (!acceptWord("from") || !name(statement.table)) return fail();
            if (acceptWord("where") && !condition(statement, /*like_allowed=*/true)) return fail();
        } else if (acceptWord("insert")) {
            statement.kind = StatementKind::Insert;
            if (!acceptWord("into") || !name(statement.table) || !acceptSymbol('(')) return fail();
            do {
                if (!column(statement)) return fail();
            } while (acceptSymbol(','));
            if (!acceptSymbol(')') || !acceptWord("values") || !acceptSymbol('(')) return fail();
            // Exactly one mark per column is taken. For (a, b) VALUES (?) the second round finds
            // ")" where it needs a comma; for (a) VALUES (?, ?) the loop ends after one mark and
            // the closing parenthesis is missing.
            for (std::size_t i = 0; i < statement.columns.size(); ++i) {
                if ((i > 0 && !acceptSymbol(',')) || !acceptSymbol('?')) return fail();
            }
            if (!acceptSymbol(')')) return fail();
        } else if (acceptWord("update")) {
            statement.kind = StatementKind::Update;
            if (!name(statement.table) || !acceptWord("set")) return fail();
            do {
                if (!column(statement) || !acceptSymbol('=') || !acceptSymbol('?')) return fail();
            } while (acceptSymbol(','));
            // The WHERE is compulsory here and for DELETE, so no write can reach the whole table
            // by leaving it out.
            if (!acceptWord("where") || !condition(statement, /*like_allowed=*/false)) return fail();
        } else if (acceptWord("delete")) {
            statement.kind = StatementKind::Delete;
            if (!acceptWord("from") || !name(statement.table) || !acceptWord("where") ||
                !condition(statement, /*like_allowed=*/false)) {
                return fail();
            }
        } else {
            return fail();
        }
        // A token left over means the text goes on after a complete form, as the comma in SELECT *
        // FROM a, b does.
        if (peek().kind != TokenKind::End) return fail();
        // peek() also answers End for malformed input, so End alone does not prove the text is
        // used up. In "SELECT * FROM t;" the semicolon gives End and sets error_ with offset 15.
        if (!error_.empty()) return base::Status::InvalidArgument(error_);
        return statement;
    }

private:
    // pos_ stands just after the last accepted token, so the offset shows how far the statement
    // was understood. A more exact message in error_ takes precedence.
    base::Status fail() const {
        return base::Status::InvalidArgument(error_.empty() ? "unsupported statement near offset " + std::to_string(pos_)
                                                            : error_);
    }

    // Reads the next token without consuming it; malformed input gives End and an error.
    Token peek() {
        std::size_t pos = pos_;
        while (pos < text_.size() && IsBlank(text_[pos])) ++pos;
        next_ = pos;
        if (pos == text_.size()) return {};
        const char c = text_[pos];
        if (IsWordStart(c)) {
            const std::size_t start = pos;
            while (pos < text_.size() && IsWordPart(text_[pos])) ++pos;
            next_ = pos;
            return {TokenKind::Word, text_.substr(start, pos - start)};
        }
        if (c == '[') {
            const std::size_t start = ++pos;
            while (pos < text_.size() && IsNameCharacter(text_[pos])) ++pos;
            // An unclosed bracket, a character names may not hold and an empty [] all end here.
            // The offset reported is that of the opening bracket, one before start.
            if (pos == text_.size() || text_[pos] != ']' || pos == start) {
                error_ = "malformed bracketed name at offset " + std::to_string(start - 1);
                return {};
            }
            next_ = pos + 1;
            return {TokenKind::Name, text_.substr(start, pos - start)};
        }
        if (c == '*' || c == '(' || c == ')' || c == ',' || c == '=' || c == '?') {
            next_ = pos + 1;
            return {TokenKind::Symbol, text_.substr(pos, 1)};
        }
        error_ = "unexpected character at offset " + std::to_string(pos);
        return {};
    }

    // Only a bare word can be a keyword; [from] is a Name token and never matches, which lets it
    // serve as a column.
    bool acceptWord(std::string_view keyword) {
        const Token token = peek();
        if (token.kind != TokenKind::Word || !SameName(token.text, keyword)) return false;
        pos_ = next_;
        return true;
    }

    bool acceptSymbol(char symbol) {
        const Token token = peek();
        if (token.kind != TokenKind::Symbol || token.text[0] != symbol) return false;
        pos_ = next_;
        return true;
    }

    // Copies the name in the case it was written in, so the result does not depend on the text
    // staying alive. On refusal nothing is consumed and out is untouched.
    bool name(std::string& out) {
        const Token token = peek();
        if (token.kind == TokenKind::Name || (token.kind == TokenKind::Word && !IsReserved(token.text))) {
            out.assign(token.text);
            pos_ = next_;
            return true;
        }
        return false;
    }

    // One more column of the list; naming a column twice is refused.
    bool column(Statement& statement) {
        std::string column_name;
        if (!name(column_name)) return false;
        for (const auto& existing : statement.columns) {
            if (SameName(existing, column_name)) {
                error_ = "column " + column_name + " given twice";
                return false;
            }
        }
        statement.columns.push_back(std::move(column_name));
        return true;
    }

    // Sets the statement's condition only once column, comparison and mark have all been read.
    // With like_allowed false the word LIKE is not even tried, so UPDATE and DELETE accept
    // equality alone.
    bool condition(Statement& statement, bool like_allowed) {
        Condition result;
        if (!name(result.column)) return false;
        if (acceptSymbol('=')) {
            result.comparison = Comparison::Equal;
        } else if (like_allowed && acceptWord("like")) {
            result.comparison = Comparison::Like;
        } else {
            return false;
        }
        if (!acceptSymbol('?')) return false;
        statement.condition = std::move(result);
        return true;
    }

    // Tokens are views into this text, so it must outlive the parse.
    std::string_view text_;
    std::size_t pos_ = 0;
    // Where the token last peeked ends; accepting that token copies it to pos_, so no other peek
    // may come between.
    std::size_t next_ = 0;
    std::string error_;
};

}  // namespace

base::Result<Statement> ParseStatement(std::string_view text) { return Parser(text).parse(); }

}  // namespace jet
