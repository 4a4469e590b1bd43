/*
 * Creates a window, routes its messages to the C++ object and keeps its size in step with the DPI.
 * create() passes the object through CreateWindowExW to Procedure, which stores it in the window's
 * user data at WM_NCCREATE and looks it up there for later messages. Procedure deals with focus
 * and DPI messages itself and gives the rest to the virtual handleMessage. The designed size stays
 * in 96 DPI pixels and outerSizeAt derives real sizes from it, so repeated DPI changes add up no
 * rounding.
 */
#include "win32/window.h"

#include "win32/wide_text.h"

namespace win32 {
namespace {

void RegisterClassOnce(const WindowSpec& spec, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // A class that is already registered keeps its first icons; those of a later spec with the
    // same class name are not used.
    if (::GetClassInfoExW(instance, spec.class_name, &existing)) return;
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hIcon = spec.icon;
    window_class.hIconSm = spec.small_icon;
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour used as a class brush must be passed as its index plus one.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = spec.class_name;
    ::RegisterClassExW(&window_class);
}

// For a child window the menu slot holds a control identifier, so GetMenu is asked only when
// WS_CHILD is absent.
bool HasMenuBar(HWND window) {
    return !(::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) && ::GetMenu(window) != nullptr;
}

// One default dimension is enough to leave the whole size to the system, since CW_USEDEFAULT is a
// marker and must not be scaled.
bool IsDesigned(SIZE size) { return size.cx != CW_USEDEFAULT && size.cy != CW_USEDEFAULT; }

}  // namespace

// The user data is cleared before DestroyWindow because the subclass part is already gone: the
// messages sent during destruction then go to DefWindowProcW. A subclass therefore sees no
// WM_DESTROY when its window ends this way.
Window::~Window() {
    if (hwnd_) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
}

bool Window::create(const WindowSpec& spec) {
    RegisterClassOnce(spec, &Window::Procedure);
    // Set before the window exists, because messages sent during creation may already need it.
    designed_size_ = {spec.width, spec.height};
    // Made at the DPI it will most likely have (its owner's); corrected once it exists.
    const int expected_dpi = spec.owner ? WindowDpi(spec.owner) : ScreenDpi();
    SIZE size = designed_size_;
    if (IsDesigned(size)) {
        const bool has_menu = spec.menu && !(spec.style & WS_CHILD);
        size = OuterSizeAtDpi(designed_size_, spec.style, spec.ex_style, has_menu, expected_dpi);
    }
    const HWND hwnd = ::CreateWindowExW(spec.ex_style, spec.class_name, WideFromGbk(spec.caption).c_str(), spec.style,
                                        CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy, spec.owner, spec.menu,
                                        ::GetModuleHandleW(nullptr), this);
    if (!hwnd) return false;
    // Procedure has set dpi_ during CreateWindowExW. If the owner is at 96 DPI but the window came
    // up at 144, the size computed for 96 is replaced here.
    if (dpi_ != expected_dpi) resizeToDesigned(designed_size_);
    return true;
}

SIZE Window::outerSizeAt(int dpi) const {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    return OuterSizeAtDpi(designed_size_, style, ex_style, HasMenuBar(hwnd_), dpi);
}

void Window::resizeToDesigned(SIZE designed) {
    designed_size_ = designed;
    // Before creation the size is only remembered, and create() overwrites it with that of its
    // spec.
    if (!hwnd_ || !IsDesigned(designed_size_)) return;
    const SIZE size = outerSizeAt(dpi_);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The suggested place is kept; its size is ours, which the system asked for before.
void Window::onDpiChangedMessage(int dpi, const RECT& suggested) {
    if (dpi <= 0) return;
    // Stored before onDpiChanged so that the subclass reads the new value from dpi() while it lays
    // out its controls.
    dpi_ = dpi;
    onDpiChanged();
    SIZE size{suggested.right - suggested.left, suggested.bottom - suggested.top};
    if (IsDesigned(designed_size_)) size = outerSizeAt(dpi_);
    ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::setCaption(std::string_view gbk_text) { ::SetWindowTextW(hwnd_, WideFromGbk(gbk_text).c_str()); }

bool Window::preTranslateMessage(MSG&) { return false; }

void Window::handleQueuedMessage(MSG& message) {
    if (preTranslateMessage(message)) return;
    // preTranslateMessage may have destroyed the window, hence the check. A message that
    // IsDialogMessageW takes has already been dispatched by it and must not be dispatched again.
    if (hwnd_ && ::IsDialogMessageW(hwnd_, &message)) return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

LRESULT Window::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return ::DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->hwnd_ = hwnd;
        self->dpi_ = WindowDpi(hwnd);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // bound yet.
    if (!self) return ::DefWindowProcW(hwnd, message, wparam, lparam);
    // WM_ACTIVATE still goes on to handleMessage after the focus helper has seen it, while
    // WM_SETFOCUS ends here and a subclass never gets it.
    if (self->dialog_focus_) {
        if (message == WM_ACTIVATE) self->dialog_focus_->onActivate(wparam);
        if (message == WM_SETFOCUS) {
            self->dialog_focus_->onSetFocus();
            return 0;
        }
    }
    // wparam is the DPI being asked about, not yet the window's own, so dpi_ stays unchanged.
    // Without a designed size the message falls through to handleMessage.
    if (message == kGetDpiScaledSizeMessage && IsDesigned(self->designed_size_)) {
        *reinterpret_cast<SIZE*>(lparam) = self->outerSizeAt(static_cast<int>(wparam));
        return TRUE;
    }
    if (message == kDpiChangedMessage) {
        self->onDpiChangedMessage(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
        return 0;
    }
    if (message == WM_NCDESTROY) {
        // The handler runs while hwnd_ is still valid. It must not delete the object, which is
        // written to just after; clearing hwnd_ then keeps the destructor from destroying the
        // window a second time.
        const LRESULT result = self->handleMessage(message, wparam, lparam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return result;
    }
    return self->handleMessage(message, wparam, lparam);
}

}  // namespace win32
