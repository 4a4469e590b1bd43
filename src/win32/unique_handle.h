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

// Handles whose "none" is null and that one function releases.
template <typename H, auto CloseFunction>
struct NullHandleTraits {
    using Handle = H;
    static Handle None() noexcept { return nullptr; }
    static bool IsNone(Handle h) noexcept { return h == nullptr; }
    static void Close(Handle h) noexcept { CloseFunction(h); }
};

using ModuleHandle = UniqueHandle<NullHandleTraits<HMODULE, &::FreeLibrary>>;
using RegistryKey = UniqueHandle<NullHandleTraits<HKEY, &::RegCloseKey>>;
using GdiObject = UniqueHandle<NullHandleTraits<HGDIOBJ, &::DeleteObject>>;
using MenuHandle = UniqueHandle<NullHandleTraits<HMENU, &::DestroyMenu>>;
using IconHandle = UniqueHandle<NullHandleTraits<HICON, &::DestroyIcon>>;
using AcceleratorTable = UniqueHandle<NullHandleTraits<HACCEL, &::DestroyAcceleratorTable>>;
using GlobalMemory = UniqueHandle<NullHandleTraits<HGLOBAL, &::GlobalFree>>;

}  // namespace win32
