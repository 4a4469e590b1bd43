/*
 * Computes an MD5 digest with CryptoAPI and spells it in hexadecimal. Md5Hex acquires a provider,
 * creates a hash under it, feeds the bytes in pieces and fetches the result; a failed call at any
 * step returns an empty string. The owners release both handles on every path, the hash first
 * because it is declared after its provider.
 */
#include "security/md5_digest_win.h"

#include <windows.h>
#include <wincrypt.h>

#include <array>

#include "win32/unique_handle.h"

namespace security {
namespace {

// CryptoAPI handles are numbers whose "none" is 0, not pointers.
template <typename H, auto CloseFunction>
struct CryptHandleTraits {
    using Handle = H;
    static Handle None() noexcept { return 0; }
    static bool IsNone(Handle h) noexcept { return h == 0; }
    static void Close(Handle h) noexcept { CloseFunction(h); }
};

// Wrapped to fit the one-argument close function that the traits take; the API call also wants
// flags.
void ReleaseProvider(HCRYPTPROV provider) noexcept { ::CryptReleaseContext(provider, 0); }
void DestroyHash(HCRYPTHASH hash) noexcept { ::CryptDestroyHash(hash); }

using CryptProvider = win32::UniqueHandle<CryptHandleTraits<HCRYPTPROV, &ReleaseProvider>>;
using CryptHash = win32::UniqueHandle<CryptHandleTraits<HCRYPTHASH, &DestroyHash>>;

constexpr DWORD kMd5Size = 16;
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::size_t kLargestPiece = 1u << 30;  // CryptHashData counts in a DWORD

}  // namespace

std::string Md5Hex(std::string_view bytes) {
    HCRYPTPROV raw_provider = 0;
    // CRYPT_VERIFYCONTEXT asks for no stored key container, which plain hashing does not need.
    if (!::CryptAcquireContextW(&raw_provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) return {};
    const CryptProvider provider(raw_provider);

    HCRYPTHASH raw_hash = 0;
    if (!::CryptCreateHash(provider.get(), CALG_MD5, 0, 0, &raw_hash)) return {};
    const CryptHash hash(raw_hash);

    // The body runs at least once, so empty input is hashed too. An input of 2.5 GiB goes in as
    // pieces of 1, 1 and 0.5 GiB.
    do {
        const std::string_view piece = bytes.substr(0, kLargestPiece);
        if (!::CryptHashData(hash.get(), reinterpret_cast<const BYTE*>(piece.data()), static_cast<DWORD>(piece.size()),
                             0))
            return {};
        bytes.remove_prefix(piece.size());
    } while (!bytes.empty());

    std::array<BYTE, kMd5Size> digest{};
    DWORD size = kMd5Size;
    if (!::CryptGetHashParam(hash.get(), HP_HASHVAL, digest.data(), &size, 0) || size != kMd5Size) return {};

    std::string hex;
    for (const BYTE byte : digest) {
        // High half first: byte 0xA7 gives "a7".
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

}  // namespace security
