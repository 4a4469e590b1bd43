#include "ui/adbox/ad_view_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/startup_times.h"
#include "build_settings.h"
#include "ui/adbox/ad_page.h"
#include "win32/environment.h"
#include "win32/program_font.h"
#include "win32/shell_open.h"
#include "win32/wide_text.h"

namespace adbox {
namespace {

constexpr wchar_t kClassName[] = L"TessaroAdView";
constexpr UINT kPageFetched = WM_APP + 1;
constexpr int kFirstLinkId = 100;
constexpr int kLinkPadding = 4;  // designed pixels: a hyperlink control draws its text a little inset

// The height of one line of the program font.
int LineHeight(HWND window) {
    HDC dc = ::GetDC(window);
    HGDIOBJ previous = ::SelectObject(dc, win32::ProgramFont(win32::WindowDpi(window)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, previous);
    ::ReleaseDC(window, dc);
    return metrics.tmHeight + metrics.tmExternalLeading + 2;
}

// The width of the box left of a sibling lying over its right-hand part.
int VisibleWidth(HWND box, HWND cover) {
    RECT box_bounds{}, cover_bounds{};
    ::GetWindowRect(box, &box_bounds);
    ::GetWindowRect(cover, &cover_bounds);
    const bool covers_right_part = cover_bounds.left > box_bounds.left && cover_bounds.left < box_bounds.right &&
                                   cover_bounds.top < box_bounds.bottom && cover_bounds.bottom > box_bounds.top;
    return (covers_right_part ? cover_bounds.left : box_bounds.right) - box_bounds.left;
}

}  // namespace

std::string AdPageAddress() { return win32::SettingFromEnvironment(kAdPageVariable, build_settings::kAdPageAddress); }

std::unique_ptr<AdView> AdView::Open(HWND placeholder, HWND cover, std::string ad_page_address) {
    std::unique_ptr<AdView> view(new AdView(std::move(ad_page_address), placeholder, cover));
    win32::WindowSpec spec{kClassName, ""};
    spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    spec.width = 0;
    spec.height = 0;
    spec.owner = placeholder;
    if (!view->create(spec)) return nullptr;
    view->fitPlaceholder();
    view->box_.start();
    return view;
}

void AdView::fitPlaceholder() {
    RECT bounds{};
    ::GetClientRect(placeholder_, &bounds);
    visible_width_ = VisibleWidth(placeholder_, cover_);
    ::SetWindowPos(hwnd(), nullptr, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (shown_) show(*shown_);
}

LRESULT AdView::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case kPageFetched: onFetched(); return 0;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
            const auto index = static_cast<std::size_t>(header.idFrom) - kFirstLinkId;
            if ((header.code == NM_CLICK || header.code == NM_RETURN) && header.idFrom >= kFirstLinkId &&
                index < placed_.size() && placed_[index].link) {
                const std::string address = placed_[index].address;  // the controls may go while it is handled
                box_.onBeforeNavigate(address);
            }
            return 0;
        }
        case WM_DESTROY: fetch_.reset(); return 0;
    }
    return Window::handleMessage(message, wparam, lparam);
}

// One fetch at a time: every load is of the advertisement page, so a load asked for
// while one runs only has to happen once that one is done.
void AdView::load(const std::string& address) {
    if (fetch_) {
        next_fetch_ = address;
        return;
    }
    fetching_ = address;
    fetch_ = std::make_unique<PageFetch>(address, hwnd(), kPageFetched);
}

void AdView::openOutside(const std::string& address) {
    win32::OpenWithShell(win32::WideFromGbk(address));
}

void AdView::onFetched() {
    if (!fetch_) return;
    std::optional<FetchedPage> fetched = fetch_->take();
    if (!fetched) return;
    fetch_.reset();
    if (!next_fetch_.empty()) {  // a newer load replaces this one
        load(std::exchange(next_fetch_, {}));
        return;
    }
    show(ReadAdPage(fetched->body, fetched->headers, fetching_));
}

void AdView::clear() {
    while (HWND child = ::GetWindow(hwnd(), GW_CHILD)) ::DestroyWindow(child);
    controls_ = {};
    placed_.clear();
    control_names_.clear();
}

int AdView::textWidth(std::string_view text) const {
    const std::wstring wide = win32::WideFromGbk(text);
    HDC dc = ::GetDC(hwnd());
    HGDIOBJ previous = ::SelectObject(dc, win32::ProgramFont(win32::WindowDpi(hwnd())));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(hwnd(), dc);
    return size.cx;
}

void AdView::show(const AdPage& page) {
    if (!shown_) app::StartupTimes::mark("ad-page");
    if (!shown_ || &*shown_ != &page) shown_ = page;  // laid out again at another DPI
    clear();
    const int dpi = win32::WindowDpi(hwnd());
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    BoxMetrics metrics{visible_width_, static_cast<int>(client.bottom), LineHeight(hwnd()),
                       [this](std::string_view text) { return textWidth(text); }};
    std::vector<PlacedPiece> placed = LayOut(page, metrics);
    // Links are numbered by their place in `placed_`, so a click finds its address.
    control_names_.reserve(placed.size());
    std::vector<win32::ControlSpec> specs;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        PlacedPiece& piece = placed[i];
        control_names_.push_back((piece.link ? "link" : "text") + std::to_string(i));
        if (piece.link) piece.width = std::min(piece.width + win32::ScaleToDpi(kLinkPadding, dpi), visible_width_ - piece.x);
        specs.push_back({control_names_.back(), piece.link ? win32::ControlKind::Hyperlink : win32::ControlKind::Label,
                         "", piece.x, piece.y, piece.width, piece.height, piece.text, 0,
                         piece.link ? kFirstLinkId + static_cast<int>(i) : 0});
    }
    placed_ = std::move(placed);
    // The specs' texts point into placed_, whose strings stay where they are from here on.
    for (std::size_t i = 0; i < specs.size(); ++i) specs[i].text = placed_[i].text;
    // Laid out in the pixels of the monitor already: built unscaled.
    controls_ = win32::BuildControls(hwnd(), specs, win32::ProgramFont(dpi));
}

}  // namespace adbox
