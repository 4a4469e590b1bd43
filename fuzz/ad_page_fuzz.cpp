// Advertisement pages and response headers as a server could send them: the page
// reader, the layout of what it read and the decision for every link it found.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/check.h"
#include "net/update_checker.h"
#include "ui/adbox/ad_layout.h"
#include "ui/adbox/ad_page.h"
#include "ui/adbox/link_address.h"

namespace {

constexpr std::string_view kAdPage = "http://www.tessaro.example/REDARID/flash.htm";

}  // namespace

// The input is the response headers, a zero byte, then the page.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view headers = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
    const std::string_view page = split == std::string_view::npos ? input : input.substr(split + 1);

    const adbox::AdPage read = adbox::ReadAdPage(page, headers, kAdPage);
    BASE_CHECK(read.pieces.size() <= adbox::kMaxPieces);
    std::size_t links = 0;
    for (std::size_t i = 0; i < read.pieces.size(); ++i) {
        const adbox::AdPiece& piece = read.pieces[i];
        BASE_CHECK(piece.text.size() <= adbox::kMaxPieceBytes);
        if (piece.kind == adbox::AdPiece::Kind::LineBreak) {
            BASE_CHECK(i > 0 && i + 1 < read.pieces.size());
            BASE_CHECK(read.pieces[i - 1].kind != adbox::AdPiece::Kind::LineBreak);
            continue;
        }
        BASE_CHECK(!piece.text.empty());
        if (piece.kind != adbox::AdPiece::Kind::Link) continue;
        ++links;
        // Only the page itself loads, and only web addresses go to the shell.
        const adbox::Navigation navigation = adbox::NavigationFor(piece.address, kAdPage);
        if (navigation == adbox::Navigation::OpenOutside) {
            BASE_CHECK(net::UpdateChecker::isWebAddress(piece.address));
            for (char c : piece.address) {
                const auto byte = static_cast<unsigned char>(c);
                BASE_CHECK(byte > 0x20 && byte != 0x7F && c != '"' && c != '<' && c != '>');
            }
        }
    }
    BASE_CHECK(links <= adbox::kMaxLinks);

    const adbox::BoxMetrics box{303, 74, 14, [](std::string_view text) { return static_cast<int>(text.size()) * 6; }};
    for (const adbox::PlacedPiece& placed : adbox::LayOut(read, box)) {
        BASE_CHECK(placed.x >= 0 && placed.y >= 0 && placed.y + placed.height <= box.height);
        BASE_CHECK(!placed.link || placed.x + placed.width <= box.width);
    }
    return 0;
}
