/*
 * Checks how links are resolved, where each address may go, and what the box then asks of its
 * host. The first two tests are tables run against the free functions, with the failing input
 * printed. The last drives an AdBox with a host that records its calls, so both the calls and
 * their order are compared.
 */
#include "ui/adbox/ad_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/adbox/link_address.h"

namespace adbox {
namespace {

constexpr char kAdPage[] = "http://www.tessaro.example/REDARID/flash.htm";

// Relative links start from the page's folder, so one ".." reaches the root and further ones stay
// there. Blanks and line ends around a link are dropped, while a blank inside it becomes %20. An
// empty link gives the page itself.
TEST(LinkAddress, ResolvesAgainstTheAdvertisementPage) {
    const struct {
        std::string href;
        std::string address;
    } cases[] = {
        {"http://game.example/a?b=1#c", "http://game.example/a?b=1#c"},
        {"HTTPS://Game.Example/", "HTTPS://Game.Example/"},
        {"flash.htm", kAdPage},
        {"  flash.htm\r\n", kAdPage},
        {"", kAdPage},
        {"./flash.htm", kAdPage},
        {"sub/../flash.htm", kAdPage},
        {"../index.htm", "http://www.tessaro.example/index.htm"},
        {"../../../../x", "http://www.tessaro.example/x"},
        {"/news/", "http://www.tessaro.example/news/"},
        {"//cdn.example/p", "http://cdn.example/p"},
        {"?page=2", "http://www.tessaro.example/REDARID/flash.htm?page=2"},
        {"#top", "http://www.tessaro.example/REDARID/flash.htm#top"},
        {"a b\"<c>`.htm", "http://www.tessaro.example/REDARID/a%20b%22%3Cc%3E%60.htm"},
        {"新闻.htm", "http://www.tessaro.example/REDARID/新闻.htm"},
        {"http://x.example/\x81\" -a", "http://x.example/\x81%22%20-a"},  // a stray lead byte
        // Not web references: left as they are.
        {"file:///C:/windows/notepad.exe", "file:///C:/windows/notepad.exe"},
        {"C:\\windows\\notepad.exe", "C:\\windows\\notepad.exe"},
        {"\\\\server\\share\\setup.exe", "\\\\server\\share\\setup.exe"},
        {"JavaScript:alert(1)", "JavaScript:alert(1)"},
        {"mailto:ad@tessaro.example", "mailto:ad@tessaro.example"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveLinkAddress(kAdPage, c.href), c.address) << c.href;
    // A page address with a query and no path.
    EXPECT_EQ(ResolveLinkAddress("http://h.example?x=1", "y.htm"), "http://h.example/y.htm");
    // A link that is only a query replaces the page's query and keeps its port and path.
    EXPECT_EQ(ResolveLinkAddress("http://h.example:8080/a/b?x=1", "?y"), "http://h.example:8080/a/b?y");
}

// Only an exact match loads in the box: another letter case or an added query makes it an outside
// address. A web address needs a host, so a bare scheme, or one followed directly by a path, is
// ignored.
TEST(LinkAddress, OnlyThePageLoadsAndOnlyWebAddressesGoOutside) {
    const struct {
        std::string address;
        Navigation navigation;
    } cases[] = {
        {kAdPage, Navigation::Load},
        {"http://www.tessaro.example/REDARID/FLASH.htm", Navigation::OpenOutside},  // case counts
        {"http://www.tessaro.example/REDARID/flash.htm?x", Navigation::OpenOutside},
        {"http://game.example/", Navigation::OpenOutside},
        {"https://game.example/pay", Navigation::OpenOutside},
        {"HTTP://GAME.EXAMPLE", Navigation::OpenOutside},
        {"http://", Navigation::Ignore},
        {"http:///etc/passwd", Navigation::Ignore},
        {"file:///C:/windows/notepad.exe", Navigation::Ignore},
        {"C:\\windows\\notepad.exe", Navigation::Ignore},
        {"notepad.exe", Navigation::Ignore},
        {"javascript:alert(1)", Navigation::Ignore},
        {"mailto:ad@tessaro.example", Navigation::Ignore},
        {"ftp://files.example/", Navigation::Ignore},
        {"", Navigation::Ignore},
    };
    for (const auto& c : cases) EXPECT_EQ(NavigationFor(c.address, kAdPage), c.navigation) << c.address;
}

// Writes each call as one line, "load" or "open" and the address, so a single list shows the order
// across both methods.
class RecordingHost final : public AdBoxHost {
public:
    void load(const std::string& address) override { calls.push_back("load " + address); }
    void openOutside(const std::string& address) override { calls.push_back("open " + address); }
    std::vector<std::string> calls;
};

// The start and the page's own address give one load each. The outside address gives an open and
// then a load, and the last three addresses give nothing, so six navigations leave four calls.
TEST(AdBox, StartsOnItsPageAndStaysThere) {
    RecordingHost host;
    AdBox box(kAdPage, host);
    box.start();
    box.onBeforeNavigate(kAdPage);
    box.onBeforeNavigate("http://game.example/");
    box.onBeforeNavigate("file:///C:/windows/notepad.exe");
    box.onBeforeNavigate("C:\\windows\\notepad.exe");
    box.onBeforeNavigate("javascript:alert(1)");
    const std::string load = std::string("load ") + kAdPage;
    EXPECT_EQ(host.calls, (std::vector<std::string>{load, load, "open http://game.example/", load}));
}

}  // namespace
}  // namespace adbox
