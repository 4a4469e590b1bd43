// UniqueHandle<Traits>: the one move-only owner of every Win32 handle kind. Traits give
// the handle type, the value that means "none" and how to release it. No copies and
// no implicit conversion to the raw handle: get() says where it leaves our hands.
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return !Traits::IsNone(handle_); }

    Handle release() noexcept { return std::exchange(handle_, Traits::None()); }
    void reset(Handle handle = Traits::None()) noexcept {
        if (!Traits::IsNone(handle_)) Traits::Close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = Traits::None();
};

// Kernel objects whose "none" is null (events, processes, threads, mappings).
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle None() noexcept { return nullptr; }
    static bool IsNone(Handle h) noexcept { return h == nullptr || h == INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept { ::CloseHandle(h); }
};
using KernelHandle = UniqueHandle<KernelHandleTraits>;

struct ModuleTraits {
    using Handle = HMODULE;
    static Handle None() noexcept { return nullptr; }
    static bool IsNone(Handle h) noexcept { return h == nullptr; }
    static void Close(Handle h) noexcept { ::FreeLibrary(h); }
};
using ModuleHandle = UniqueHandle<ModuleTraits>;

struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle None() noexcept { return nullptr; }
    static bool IsNone(Handle h) noexcept { return h == nullptr; }
    static void Close(Handle h) noexcept { ::RegCloseKey(h); }
};
using RegistryKey = UniqueHandle<RegistryKeyTraits>;

struct GdiObjectTraits {
    using Handle = HGDIOBJ;
    static Handle None() noexcept { return nullptr; }
    static bool IsNone(Handle h) noexcept { return h == nullptr; }
    static void Close(Handle h) noexcept { ::DeleteObject(h); }
};
using GdiObject = UniqueHandle<GdiObjectTraits>;

struct MenuTraits {
    using Handle = HMENU;
    static Handle None() noexcept { return nullptr; }
    static bool IsNone(Handle h) noexcept { return h == nullptr; }
    static void Close(Handle h) noexcept { ::DestroyMenu(h); }
};
using MenuHandle = UniqueHandle<MenuTraits>;

struct IconTraits {
    using Handle = HICON;
    static Handle None() noexcept { return nullptr; }
    static bool IsNone(Handle h) noexcept { return h == nullptr; }
    static void Close(Handle h) noexcept { ::DestroyIcon(h); }
};
using IconHandle = UniqueHandle<IconTraits>;

}  // namespace win32
