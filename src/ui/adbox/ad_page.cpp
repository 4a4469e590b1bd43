/*
 * Turns the bytes of a web page into a short list of text, link and line-break pieces. Tokenizer
 * first splits the undecoded bytes into tokens, whose text and values are views into the page, so
 * the page has to outlive them. The charset is settled next, and PageBuilder decodes text and
 * attributes with it. It gathers characters in a pending run, which becomes a piece when a link
 * starts or ends, a line breaks or the page ends. The size of the page, the number of links and
 * pieces and the length of a piece are all limited.
 */
#include "ui/adbox/ad_page.h"

#include <algorithm>
#include <array>

#include "base/codepage936.h"
#include "base/gbk.h"
#include "ui/adbox/link_address.h"
#include "ui/adbox/page_text.h"

namespace adbox {
namespace {

// ---- Markup into tokens ----------------------------------------------------------

struct Attribute {
    std::string name;  // lower case
    std::string_view value;  // as written, quotes removed
};

struct Token {
    enum class Kind { Text, StartTag, EndTag };
    Kind kind = Kind::Text;
    std::string_view text;  // Text: as written
    std::string name;       // tags: lower case
    std::vector<Attribute> attributes;

    // The first attribute of a name wins when a tag repeats it. A missing attribute and one
    // without a value both give an empty view; hasAttribute() tells them apart.
    std::string_view attribute(std::string_view wanted) const {
        for (const Attribute& a : attributes)
            if (a.name == wanted) return a.value;
        return {};
    }
    bool hasAttribute(std::string_view wanted) const {
        return std::any_of(attributes.begin(), attributes.end(), [&](const Attribute& a) { return a.name == wanted; });
    }
};

// Elements whose content is not text to show; nothing inside them is markup.
constexpr std::array<std::string_view, 8> kHiddenContent = {"script", "style",   "title",    "textarea",
                                                            "iframe", "noembed", "noframes", "xmp"};
// Elements that begin and end a line.
constexpr std::array<std::string_view, 31> kBlocks = {
    "br",  "p",       "div",     "li",     "tr",     "h1",      "h2",     "h3",      "h4",   "h5",   "h6",
    "ul",  "ol",      "table",   "hr",     "blockquote", "pre", "center", "dl",      "dt",   "dd",   "form",
    "section", "article", "header", "footer", "nav", "address", "caption", "body", "html"};

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads the page in one forward pass. pos_ is the next unread byte, and each round of run() has to
// move it on, or the loop would not end.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view page) : page_(page) {}

    std::vector<Token> run() {
        while (pos_ < page_.size()) {
            // Text goes up to the next "<", where readMarkup() takes over. The letter "a", a br
            // tag and the letter "b" give three tokens: text, start tag, text.
            const std::size_t next = page_.find('<', pos_);
            if (next != pos_) {
                addText(page_.substr(pos_, next == std::string_view::npos ? std::string_view::npos : next - pos_));
                if (next == std::string_view::npos) break;
                pos_ = next;
            }
            readMarkup();
        }
        return std::move(tokens_);
    }

private:
    void addText(std::string_view text) {
        if (text.empty()) return;
        Token token;
        token.text = text;
        tokens_.push_back(std::move(token));
    }

    // If `end` never comes, the rest of the page is skipped.
    void skipPast(std::string_view end) {
        const std::size_t found = page_.find(end, pos_);
        pos_ = found == std::string_view::npos ? page_.size() : found + end.size();
    }

    // At a "<".
    void readMarkup() {
        // The order of these tests matters: a comment also starts with "<!", and taken as such it
        // would end at the first ">" inside it.
        const std::string_view rest = page_.substr(pos_);
        if (rest.starts_with("<!--")) {
            pos_ += 4;
            skipPast("-->");
        } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
            skipPast(">");
        } else if (rest.size() > 2 && rest[1] == '/' && IsAsciiLetter(rest[2])) {
            pos_ += 2;
            readTag(Token::Kind::EndTag);
        } else if (rest.starts_with("</")) {
            skipPast(">");  // "</" without a name: no text, as in browsers
        } else if (rest.size() > 1 && IsAsciiLetter(rest[1])) {
            pos_ += 1;
            readTag(Token::Kind::StartTag);
        } else {
            addText(rest.substr(0, 1));  // a "<" that starts no markup is text
            pos_ += 1;
        }
    }

    // Leaves pos_ on the space or stop that ended the name. The name is empty if pos_ was already
    // on one.
    std::string readName(std::string_view stops) {
        std::string name;
        while (pos_ < page_.size() && !IsSpace(page_[pos_]) && stops.find(page_[pos_]) == std::string_view::npos)
            name += AsciiLower(page_[pos_++]);
        return name;
    }

    void skipSpaces() {
        while (pos_ < page_.size() && IsSpace(page_[pos_])) ++pos_;
    }

    // A quoted value may contain spaces and ">", and without its closing quote it runs to the end
    // of the page. An unquoted value ends only at a space, ">" or the page's end, so the slashes
    // of an address stay in it.
    std::string_view readValue() {
        if (pos_ < page_.size() && (page_[pos_] == '"' || page_[pos_] == '\'')) {
            const char quote = page_[pos_++];
            const std::size_t end = std::min(page_.find(quote, pos_), page_.size());
            const std::string_view value = page_.substr(pos_, end - pos_);
            pos_ = std::min(end + 1, page_.size());
            return value;
        }
        const std::size_t start = pos_;
        while (pos_ < page_.size() && !IsSpace(page_[pos_]) && page_[pos_] != '>') ++pos_;
        return page_.substr(start, pos_ - start);
    }

    // Past the "<" or "</", at the name's first letter.
    void readTag(Token::Kind kind) {
        Token token;
        token.kind = kind;
        token.name = readName("/>");
        // Each round skips a slash, ends the tag or reads one attribute. A page that ends inside a
        // tag still yields that tag, with the attributes read so far.
        for (;;) {
            skipSpaces();
            if (pos_ >= page_.size()) break;
            if (page_[pos_] == '>') {
                ++pos_;
                break;
            }
            if (page_[pos_] == '/') {
                ++pos_;
                continue;
            }
            Attribute attribute;
            attribute.name = readName("/>=");
            // Taking the byte as a name moves pos_ on; otherwise the loop would stand still here.
            if (attribute.name.empty()) attribute.name = AsciiLower(page_[pos_++]);  // a stray "=" at the start
            skipSpaces();
            if (pos_ < page_.size() && page_[pos_] == '=') {
                ++pos_;
                skipSpaces();
                attribute.value = readValue();
            }
            // The attributes of an end tag are read only to find its ">".
            if (kind == Token::Kind::StartTag) token.attributes.push_back(std::move(attribute));
        }
        // Copied because the token is moved away before the name is needed again.
        const std::string name = token.name;
        tokens_.push_back(std::move(token));
        if (kind == Token::Kind::StartTag && IsOneOf(name, kHiddenContent)) skipHiddenContent(name);
    }

    // Up to the element's end tag; it is read as a tag of its own.
    void skipHiddenContent(std::string_view name) {
        // The name matches in either letter case and must be followed by a space, ">", "/" or the
        // end of the page. "</scripts" therefore does not end a script.
        for (std::size_t at = pos_; (at = page_.find("</", at)) != std::string_view::npos; at += 2) {
            const std::string_view candidate = page_.substr(at + 2, name.size());
            bool same = candidate.size() == name.size();
            for (std::size_t i = 0; same && i < name.size(); ++i) same = AsciiLower(candidate[i]) == name[i];
            const std::size_t after = at + 2 + name.size();
            if (same && (after >= page_.size() || IsSpace(page_[after]) || page_[after] == '>' || page_[after] == '/')) {
                pos_ = at;
                return;
            }
        }
        // Without an end tag the rest of the page is hidden content.
        pos_ = page_.size();
    }

    std::string_view page_;
    std::size_t pos_ = 0;
    std::vector<Token> tokens_;
};

// The charset a <meta> element names: <meta charset="…"> or
// <meta http-equiv="Content-Type" content="text/html; charset=…">.
std::string_view DeclaredCharset(const std::vector<Token>& tokens) {
    // The first meta element with a charset attribute decides, even when its value is empty. A
    // content attribute decides only if it names a charset; otherwise the search goes on.
    for (const Token& token : tokens) {
        if (token.kind != Token::Kind::StartTag || token.name != "meta") continue;
        if (token.hasAttribute("charset")) return token.attribute("charset");
        if (const std::string_view named = CharsetParameter(token.attribute("content")); !named.empty()) return named;
    }
    return {};
}

// ---- Tokens into pieces ----------------------------------------------------------

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Cut to at most `limit` bytes without splitting a double-byte character.
void CutTo(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    std::size_t end = 0;
    // With a limit of 4, one single-byte and two double-byte characters end at 1, 3 and 5, so the
    // text is cut to 3 bytes.
    while (end < text.size()) {
        const std::size_t next = end + base::gbk::CharLength(text, end);
        if (next > limit) break;
        end = next;
    }
    text.resize(end);
}

// run_ holds decoded characters that are in no piece yet, and at_blank_ says that another blank
// would be dropped. Both carry over tags that are not handled, such as bold, so "a " before one
// and " b" after it give "a b". The page address is a view and has to outlive the builder.
class PageBuilder {
public:
    PageBuilder(PageCharset charset, std::string_view page_address) : charset_(charset), page_address_(page_address) {}

    // Character references are decoded after the split into tokens, so an escaped "<" is shown as
    // a character and starts no tag.
    void text(std::string_view raw) { append(DecodeCharacterReferences(DecodeBytes(raw, charset_))); }
    void attributeText(std::string_view raw) { append(decodeAttribute(raw)); }

    // A link still open ends first. flush() has to run before in_link_ is set, or the plain text
    // before the link would become part of it. Past kMaxLinks the address is dropped and the text
    // that follows stays plain.
    void startLink(std::string_view raw_href) {
        endLink();
        if (links_ >= kMaxLinks) return;
        ++links_;
        flush();
        in_link_ = true;
        link_address_ = ResolveLinkAddress(page_address_, base::cp936::FromUtf16(decodeAttribute(raw_href)));
    }

    void endLink() {
        if (!in_link_) return;
        // Flushed while in_link_ is still set, since flush() chooses between link and plain text
        // by it.
        flush();
        in_link_ = false;
    }

    void space() { append(u" "); }

    // Called for both the start and the end of a block, so breaks with nothing between them count
    // once: two paragraphs "a" and "b" give "a", one break and "b". No break comes before the
    // first piece. A link stays open across a break, and its further text becomes a second piece
    // with the same address.
    void lineBreak() {
        flush();
        run_.clear();  // a blank left over after a link: lines start without one
        if (!page_.pieces.empty() && page_.pieces.back().kind != AdPiece::Kind::LineBreak) {
            dropTrailingBlank();
            if (!page_.pieces.empty()) add({AdPiece::Kind::LineBreak, {}, {}});
        }
        at_blank_ = true;
    }

    // A link left open at the end of the page still gets its piece. A break at the end is removed,
    // as nothing follows it.
    AdPage finish() && {
        flush();
        dropTrailingBlank();
        if (!page_.pieces.empty() && page_.pieces.back().kind == AdPiece::Kind::LineBreak) page_.pieces.pop_back();
        return std::move(page_);
    }

private:
    std::u16string decodeAttribute(std::string_view raw) const {
        return DecodeCharacterReferences(DecodeBytes(raw, charset_));
    }

    // Blanks collapse into one, and none starts a line.
    void append(std::u16string_view characters) {
        // "a", two blanks, a line end and "b" give "a b". A no-break space followed by a blank
        // gives two blanks, because it clears at_blank_.
        for (char16_t c : characters) {
            if (IsBlank(c)) {
                if (!at_blank_) run_ += u' ';
                at_blank_ = true;
            } else {
                run_ += c == 0x00A0 ? u' ' : c;  // a no-break space shows as a blank that never collapses
                at_blank_ = false;
            }
        }
    }

    // The pending run becomes a piece: a link's text, or plain text. A link has no blanks
    // at its ends (they stay between it and its neighbours); a link without text cannot
    // be clicked and is left out.
    void flush() {
        std::string text = base::cp936::FromUtf16(run_);
        run_.clear();
        if (!in_link_) {
            if (!text.empty()) add({AdPiece::Kind::Text, std::move(text), {}});
            return;
        }
        // A lone blank counts as leading only, so it is not taken off twice. For " buy " one blank
        // goes before the link, the link is "buy", and the other blank waits in run_ for the text
        // that follows.
        const bool leading = text.starts_with(' '), trailing = text.size() > 1 && text.ends_with(' ');
        if (leading) text.erase(0, 1);
        if (trailing) text.pop_back();
        if (text.empty()) return;
        if (leading) addBlankBefore();
        add({AdPiece::Kind::Link, std::move(text), link_address_});
        if (trailing) run_ = u" ";
    }

    // The blank joins a text piece if that comes last; after a link or a break it needs a piece of
    // its own.
    void addBlankBefore() {
        if (!page_.pieces.empty() && page_.pieces.back().kind == AdPiece::Kind::Text)
            page_.pieces.back().text += ' ';
        else
            add({AdPiece::Kind::Text, " ", {}});
    }

    // Takes off one blank at most, and the piece with it if nothing else is left.
    void dropTrailingBlank() {
        if (page_.pieces.empty()) return;
        AdPiece& last = page_.pieces.back();
        if (last.kind == AdPiece::Kind::Text && last.text.ends_with(' ')) {
            last.text.pop_back();
            if (last.text.empty()) page_.pieces.pop_back();
        }
    }

    void add(AdPiece piece) {
        // Once the list is full, even text that could join the last piece is dropped.
        if (page_.pieces.size() >= kMaxPieces) return;
        CutTo(piece.text, kMaxPieceBytes);
        // A text run split by markup that shows nothing is still one run.
        if (piece.kind == AdPiece::Kind::Text && !page_.pieces.empty() &&
            page_.pieces.back().kind == AdPiece::Kind::Text) {
            std::string& joined = page_.pieces.back().text;
            joined += piece.text;
            // Two runs that are each within the limit can exceed it together.
            CutTo(joined, kMaxPieceBytes);
            return;
        }
        page_.pieces.push_back(std::move(piece));
    }

    PageCharset charset_;
    std::string_view page_address_;
    AdPage page_;
    std::u16string run_;
    // True at the start, so blanks before the first text are dropped.
    bool at_blank_ = true;
    bool in_link_ = false;
    std::string link_address_;
    // Counts the links started, including those left out later for having no text.
    std::size_t links_ = 0;
};

// An error page (a status other than 2xx) is no advertisement. Without a status line
// (the headers did not fit the routine's buffer) the page is taken as it is.
bool IsErrorResponse(std::string_view headers) {
    if (!headers.starts_with("HTTP/")) return false;
    // In "HTTP/1.1 404 Not Found" the first blank is at index 8 and a "4" follows, so it is an
    // error. A "3" counts as one too.
    const std::size_t code = headers.find(' ');
    return code != std::string_view::npos && code + 1 < headers.size() && headers[code + 1] != '2';
}

}  // namespace

AdPage ReadAdPage(std::string_view page, std::string_view response_headers, std::string_view page_address) {
    if (IsErrorResponse(response_headers)) return {};
    // Cut before the scan, which bounds the work. A tag split by the cut is read as one that ends
    // with the page.
    page = page.substr(0, kMaxPageBytes);
    // The tokens come before the charset because a meta element among them may name it.
    const std::vector<Token> tokens = Tokenizer(page).run();
    PageBuilder builder(ChooseCharset(page, response_headers, DeclaredCharset(tokens)), page_address);
    for (const Token& token : tokens) {
        switch (token.kind) {
            case Token::Kind::Text: builder.text(token.text); break;
            case Token::Kind::StartTag:
                if (token.name == "a") {
                    // An anchor without an address is no link; it still ends the one before.
                    if (token.hasAttribute("href"))
                        builder.startLink(token.attribute("href"));
                    else
                        builder.endLink();
                } else if (token.name == "img") {
                    // The alternative text joins the pending run, so inside a link it becomes text
                    // that can be clicked.
                    builder.attributeText(token.attribute("alt"));  // images are not shown
                } else if (token.name == "td" || token.name == "th") {
                    // Keeps neighbouring cells apart: "a" and "b" give "a b". Before the first
                    // cell of a row the blank is dropped, because the row has just started a line.
                    builder.space();
                } else if (IsOneOf(token.name, kBlocks)) {
                    builder.lineBreak();
                }
                break;
            case Token::Kind::EndTag:
                if (token.name == "a")
                    builder.endLink();
                else if (IsOneOf(token.name, kBlocks))
                    builder.lineBreak();
                break;
        }
    }
    // Flushes the last run, which no tag may have ended.
    return std::move(builder).finish();
}

}  // namespace adbox
