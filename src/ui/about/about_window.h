// AboutWindow: the modal "关于软件" window with the program's banner, what it is for,
// who makes it and where to find the maker. Its two links open the maker's web site
// through the caller's own command; 按钮1 "取 消" (or Escape, or the close box) closes it.
#pragma once

#include <windows.h>

#include <functional>

namespace ui {

class AboutWindow {
public:
    // Shows the window modally over `owner` and returns once it has closed.
    static void open(HWND owner, const std::function<void()>& open_website);
};

}  // namespace ui
