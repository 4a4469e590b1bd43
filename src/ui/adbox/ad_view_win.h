// AdView: the advertisement box on the main window, our own small page view in the place
// of a browser control. It fills the designed placeholder control, fetches the page in
// the background (PageFetch) and shows it as child controls: the text as labels, each
// link as a hyperlink control whose click goes to AdBox::onBeforeNavigate. A page that
// cannot be fetched leaves the box empty; nothing is reported. The view lives as long
// as its window, a child of the placeholder; destroying it abandons a running fetch.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/adbox/ad_box.h"
#include "ui/adbox/ad_layout.h"
#include "ui/adbox/page_fetch_win.h"
#include "win32/control_builder.h"
#include "win32/window.h"

namespace adbox {

// The environment variable TESSARO_AD_PAGE, when set and not empty, stands in for the
// built-in advertisement page (a full address); the tests serve a page of their own.
inline constexpr wchar_t kAdPageVariable[] = L"TESSARO_AD_PAGE";
[[nodiscard]] std::string AdPageAddress();

class AdView final : public win32::Window, private AdBoxHost {
public:
    // Creates the view over the whole of `placeholder` and starts loading the page; the
    // page is laid out left of `cover`, a sibling lying over the box's right-hand strip.
    // Null when the window could not be created.
    [[nodiscard]] static std::unique_ptr<AdView> Open(HWND placeholder, HWND cover, std::string ad_page_address);

    // Fills the placeholder again after it has changed its size (a new DPI), and lays
    // the page out anew with the font of the DPI.
    void fitPlaceholder();

private:
    AdView(std::string ad_page_address, HWND placeholder, HWND cover)
        : box_(std::move(ad_page_address), *this), placeholder_(placeholder), cover_(cover) {}

    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

    // AdBoxHost
    void load(const std::string& address) override;
    void openOutside(const std::string& address) override;

    void onFetched();
    void show(const AdPage& page);
    void clear();
    int textWidth(std::string_view text) const;

    AdBox box_;
    HWND placeholder_;
    HWND cover_;
    int visible_width_ = 0;  // pixels
    std::optional<AdPage> shown_;  // the page on show, none before the first
    std::unique_ptr<PageFetch> fetch_;
    std::string fetching_;    // the address being fetched
    std::string next_fetch_;  // asked for while another fetch ran; empty: none
    // What the controls show; their specs point into these.
    std::vector<PlacedPiece> placed_;
    std::vector<std::string> control_names_;
    win32::Controls controls_;
};

}  // namespace adbox
