/*
 * Places the pieces of a page one after another in a box of fixed size. LayOut feeds each piece to
 * a Flow, which keeps the position of the next piece and moves it right or down as pieces are
 * placed. Layout stops as soon as the next line would cross the bottom edge.
 */
#include "ui/adbox/ad_layout.h"

#include <algorithm>

#include "base/gbk.h"

namespace adbox {
namespace {

class Flow {
public:
    explicit Flow(const BoxMetrics& box) : box_(box) {}

    // With lines of 20 in a box 60 high, y_ of 40 still fits, and 60 is full.
    bool full() const { return y_ + box_.line_height > box_.height; }

    void newLine() {
        x_ = 0;
        y_ += box_.line_height;
    }

    // Each round places a part of the text or starts a new line. After a new line x_ is 0, where
    // at least one character is always placed, so the loop ends.
    void addText(std::string_view text) {
        while (!text.empty() && !full()) {
            if (x_ == 0) text = WithoutLeadingBlanks(text);
            if (text.empty()) return;
            const std::size_t fitting = fittingLength(text, box_.width - x_);
            if (fitting == text.size()) {
                place(false, text, {}, box_.text_width(text));
                return;
            }
            if (fitting == 0 && x_ > 0) {  // nothing of it fits on this line: start the next one
                newLine();
                continue;
            }
            std::size_t cut = LastBlankBefore(text, fitting);
            if (cut == 0 && x_ > 0) {  // no blank to break at: the run starts the next line
                newLine();
                continue;
            }
            // Takes one character even if the box is narrower than it; a cut of 0 would repeat for
            // ever.
            if (cut == 0) cut = std::max<std::size_t>(fitting, base::gbk::CharLength(text, 0));
            place(false, text.substr(0, cut), {}, box_.text_width(text.substr(0, cut)));
            text.remove_prefix(cut);
            newLine();
        }
    }

    void addLink(const AdPiece& link) {
        if (full()) return;
        const int width = box_.text_width(link.text);
        if (x_ > 0 && x_ + width > box_.width) newLine();
        // Moving down may have passed the bottom, so this is checked again.
        if (full()) return;
        place(true, link.text, link.address, std::min(width, box_.width - x_));
    }

    std::vector<PlacedPiece> take() && { return std::move(placed_); }

private:
    static std::string_view WithoutLeadingBlanks(std::string_view text) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        return text;
    }

    // Bytes up to the blank at or before `limit` (the blank stays at the line's end), or 0.
    static std::size_t LastBlankBefore(std::string_view text, std::size_t limit) {
        std::size_t last = 0;
        // A blank just past the fitting part counts too: with ten characters fitting and a blank
        // as the eleventh, the cut is 11 and the whole word stays.
        for (std::size_t pos = 0; pos <= limit && pos < text.size(); pos += base::gbk::CharLength(text, pos))
            if (text[pos] == ' ') last = pos + 1;
        return last;
    }

    // The longest start of `text`, in whole characters, no wider than `room`.
    std::size_t fittingLength(std::string_view text, int room) const {
        std::size_t fitting = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t next = pos + base::gbk::CharLength(text, pos);
            // Measures the whole start each time instead of adding up the widths of single
            // characters.
            if (box_.text_width(text.substr(0, next)) > room) break;
            fitting = pos = next;
        }
        return fitting;
    }

    void place(bool link, std::string_view text, std::string_view address, int width) {
        placed_.push_back({link, std::string(text), std::string(address), x_, y_, width, box_.line_height});
        x_ += width;
    }

    // A reference, so the metrics must outlive the Flow.
    const BoxMetrics& box_;
    int x_ = 0, y_ = 0;
    std::vector<PlacedPiece> placed_;
};

}  // namespace

std::vector<PlacedPiece> LayOut(const AdPage& page, const BoxMetrics& box) {
    Flow flow(box);
    for (const AdPiece& piece : page.pieces) {
        if (flow.full()) break;
        switch (piece.kind) {
            case AdPiece::Kind::Text: flow.addText(piece.text); break;
            case AdPiece::Kind::Link: flow.addLink(piece); break;
            case AdPiece::Kind::LineBreak: flow.newLine(); break;
        }
    }
    return std::move(flow).take();
}

}  // namespace adbox
