// AdBox: the advertisement box at the bottom of the main window. It starts on the
// advertisement page and stays on it: a click on a link of the page raises
// onBeforeNavigate with the link's address, and only the page itself is loaded in the
// box; another web address opens in the user's default browser while the box loads
// its page again; anything else is ignored. The page is loaded and addresses are
// opened through an AdBoxHost (the window on Windows, a recording fake in tests).
#pragma once

#include <string>

namespace adbox {

class AdBoxHost {
public:
    virtual ~AdBoxHost() = default;
    // Loads the page at `address` into the box; what it shows changes when it arrives.
    virtual void load(const std::string& address) = 0;
    // Opens `address` with the shell's "open" (the default browser), in a normal window.
    virtual void openOutside(const std::string& address) = 0;
};

class AdBox {
public:
    AdBox(std::string ad_page_address, AdBoxHost& host) : ad_page_address_(std::move(ad_page_address)), host_(host) {}


    // The box's first navigation, to the advertisement page.
    void start() { onBeforeNavigate(ad_page_address_); }

    // `address` is about to be loaded in the box (an absolute address, code page 936).
    void onBeforeNavigate(const std::string& address);

private:
    std::string ad_page_address_;
    AdBoxHost& host_;
};

}  // namespace adbox
