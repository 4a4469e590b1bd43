#include "win32/window.h"

#include "win32/wide_text.h"

namespace win32 {
namespace {

void RegisterClassOnce(const WindowSpec& spec, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (::GetClassInfoExW(instance, spec.class_name, &existing)) return;
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hIcon = spec.icon;
    window_class.hIconSm = spec.small_icon;
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = spec.class_name;
    ::RegisterClassExW(&window_class);
}

}  // namespace

Window::~Window() {
    if (hwnd_) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
}

bool Window::create(const WindowSpec& spec) {
    RegisterClassOnce(spec, &Window::Procedure);
    const HWND hwnd = ::CreateWindowExW(spec.ex_style, spec.class_name, WideFromGbk(spec.caption).c_str(), spec.style,
                                        CW_USEDEFAULT, CW_USEDEFAULT, spec.width, spec.height, spec.owner, spec.menu,
                                        ::GetModuleHandleW(nullptr), this);
    return hwnd != nullptr;
}

void Window::setCaption(std::string_view gbk_text) { ::SetWindowTextW(hwnd_, WideFromGbk(gbk_text).c_str()); }

bool Window::preTranslateMessage(MSG&) { return false; }

LRESULT Window::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return ::DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, message, wparam, lparam);
    if (self->dialog_focus_) {
        if (message == WM_ACTIVATE) self->dialog_focus_->onActivate(wparam);
        if (message == WM_SETFOCUS) {
            self->dialog_focus_->onSetFocus();
            return 0;
        }
    }
    if (message == WM_NCDESTROY) {
        const LRESULT result = self->handleMessage(message, wparam, lparam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return result;
    }
    return self->handleMessage(message, wparam, lparam);
}

}  // namespace win32
