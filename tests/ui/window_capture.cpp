#include "window_capture.h"

#include "ui_driver.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace uitest {
namespace {

struct ScreenDc {
    HDC dc = ::GetDC(nullptr);
    ~ScreenDc() { if (dc) ::ReleaseDC(nullptr, dc); }
};

struct MemoryDc {
    HDC dc;
    explicit MemoryDc(HDC compatible_with) : dc(::CreateCompatibleDC(compatible_with)) {}
    ~MemoryDc() { if (dc) ::DeleteDC(dc); }
};

struct Bitmap {
    HBITMAP bitmap;
    ~Bitmap() { if (bitmap) ::DeleteObject(bitmap); }
};

bool WriteBmp(const std::wstring& file, int width, int height, const std::vector<std::uint8_t>& bottom_up_rows) {
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(bottom_up_rows.size());
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + info.biSizeImage;
    std::ofstream out(std::filesystem::path(file), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(bottom_up_rows.data()), static_cast<std::streamsize>(bottom_up_rows.size()));
    return static_cast<bool>(out);
}

}  // namespace

bool SaveScreenPicture(const RECT& area, const std::wstring& bmp_file) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    ScreenDc screen;
    MemoryDc memory(screen.dc);
    Bitmap bitmap{::CreateCompatibleBitmap(screen.dc, width, height)};
    if (!screen.dc || !memory.dc || !bitmap.bitmap) return false;
    HGDIOBJ previous = ::SelectObject(memory.dc, bitmap.bitmap);
    const bool copied = ::BitBlt(memory.dc, 0, 0, width, height, screen.dc, area.left, area.top, SRCCOPY);
    ::SelectObject(memory.dc, previous);
    if (!copied) return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files keep their rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height));
    if (::GetDIBits(memory.dc, bitmap.bitmap, 0, static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS) != height)
        return false;
    return WriteBmp(bmp_file, width, height, rows);
}

bool SaveWindowPicture(HWND window, const std::wstring& bmp_file) {
    // A window of another process paints when its own thread gets to it.
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SendAndWait(window, WM_NULL, 0, 0);
    RECT bounds{};
    if (!::GetWindowRect(window, &bounds)) return false;
    return SaveScreenPicture(bounds, bmp_file);
}

}  // namespace uitest
