// The login password's platform side under Wine: CryptoAPI's MD5 and the registry value.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "security/md5_digest_win.h"
#include "security/registry_password_store_win.h"

namespace {

using security::RegistryPasswordStore;

// The lengths matter as well as the texts. MD5 works on 64-byte blocks and adds at least 9 bytes
// of padding: 26 letters make 35 bytes and fit one block, while 62 characters make 71 and 80
// digits make 89, so both need a second block.
TEST(Md5Hex, GivesTheDigestsOfRfc1321InLowercase) {
    const struct {
        std::string message, digest;
    } vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& v : vectors) EXPECT_EQ(security::Md5Hex(v.message), v.digest) << v.message;
    // Bytes of code page 936 go in as they are, with no terminating zero.
    EXPECT_EQ(security::Md5Hex("\xA1\xA1"), "8287ccc61fa9fe1b63a0f209b10e3e33");
}

// A key of its own, so the program's real value is never touched; gone before and after.
class RegistryPasswordStoreTest : public ::testing::Test {
protected:
    // Every key the tests create lies below this one, so deleting this tree clears them all.
    static constexpr const wchar_t* kParent = L"software\\tessaro tests";
    static constexpr const wchar_t* kKey = L"software\\tessaro tests\\password";

    // Deleting a tree that does not exist merely returns an error, which is ignored. The test
    // framework builds a new fixture for each test, so no test sees another's value.
    RegistryPasswordStoreTest() { ::RegDeleteTreeW(HKEY_CURRENT_USER, kParent); }
    ~RegistryPasswordStoreTest() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kParent); }

    // Writes the value through the registry API, past the store, to set up content that the store
    // itself would not write. The size is in bytes. With ansi set, the A function converts REG_SZ
    // text from the system's code page to UTF-16 on its way in.
    void setRaw(DWORD type, const void* data, DWORD size, bool ansi = false) {
        HKEY key = nullptr;
        // Creates the key with any missing parents, or opens it when it exists, so a test can call
        // this repeatedly and overwrite the previous value.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const auto* bytes = static_cast<const BYTE*>(data);
        const LSTATUS status = ansi ? ::RegSetValueExA(key, "pw", 0, type, bytes, size)
                                    : ::RegSetValueExW(key, L"pw", 0, type, bytes, size);
        ::RegCloseKey(key);
        // Checked only after the key is closed, because a failed ASSERT leaves the function at
        // once.
        ASSERT_EQ(status, ERROR_SUCCESS);
    }
    void setText(const std::wstring& text, bool with_zero = true) {
        // The registry counts bytes, not characters: a digest of 32 characters takes 66 bytes with
        // its zero and 64 without.
        setRaw(REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + (with_zero ? 1 : 0)) * sizeof(wchar_t)));
    }

    struct RawValue {
        DWORD type = REG_NONE;
        std::vector<BYTE> bytes;
    };
    // Asks twice: first for the type and the size only, then for the bytes once the buffer is
    // large enough. RRF_NOEXPAND keeps environment variables in a text unexpanded, so the result
    // is what was stored.
    std::optional<RawValue> raw() const {
        RawValue value;
        DWORD size = 0;
        // Success is 0, so anything else, such as a missing key or a missing value, ends up as no
        // value.
        if (::RegGetValueW(HKEY_CURRENT_USER, kKey, L"pw", RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr, &size))
            return std::nullopt;
        value.bytes.resize(size);
        ::RegGetValueW(HKEY_CURRENT_USER, kKey, L"pw", RRF_RT_ANY | RRF_NOEXPAND, nullptr, value.bytes.data(), &size);
        return value;
    }

    RegistryPasswordStore store{kKey};
};

TEST_F(RegistryPasswordStoreTest, WritingCreatesTheKeyAndStoresTheTextWithItsZero) {
    EXPECT_FALSE(store.read());
    ASSERT_TRUE(store.write("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(store.read(), "900150983cd24fb0d6963f7d28e17f72");
    const auto value = raw();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    const std::wstring expected = L"900150983cd24fb0d6963f7d28e17f72";
    // 32 digits and the terminating zero make 33 characters of two bytes, 66 in all.
    ASSERT_EQ(value->bytes.size(), (expected.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(value->bytes.data())), expected);
}

// Each step overwrites the same value with another type or length, so the store has to judge the
// value afresh at every read.
TEST_F(RegistryPasswordStoreTest, OnlyANonEmptyTextIsAPassword) {
    setText(L"");
    EXPECT_FALSE(store.read());
    const DWORD number = 7;
    setRaw(REG_DWORD, &number, sizeof number);
    EXPECT_FALSE(store.read());
    const std::wstring text = L"0cc175b9c0f1b6a831c399e269772661";
    // These are the very bytes that would count as a password in a REG_SZ; only the type is
    // different.
    setRaw(REG_BINARY, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    EXPECT_FALSE(store.read());
    // The last digit must not be lost by mistaking it for the zero that is absent.
    setText(text, false);  // no terminating zero
    EXPECT_EQ(store.read(), "0cc175b9c0f1b6a831c399e269772661");
    // As a program of the system's code page stores it.
    const char ansi[] = "d41d8cd98f00b204e9800998ecf8427e";
    // The size of the array includes its zero, giving 33 bytes of one-byte characters.
    setRaw(REG_SZ, ansi, sizeof ansi, true);
    EXPECT_EQ(store.read(), ansi);
}

TEST_F(RegistryPasswordStoreTest, RemovingSucceedsAlsoWhenThereIsNothingToRemove) {
    EXPECT_TRUE(store.remove());  // no key
    ASSERT_TRUE(store.write("abc"));
    EXPECT_TRUE(store.remove());
    EXPECT_FALSE(raw());
    EXPECT_TRUE(store.remove());  // key, no value
}

TEST_F(RegistryPasswordStoreTest, AKeyThatCannotBeCreatedFailsTheWrite) {
    // A registry key name may have at most 255 characters, so one of 300 can be neither created
    // nor opened.
    RegistryPasswordStore unwritable(std::wstring(kKey) + L"\\" + std::wstring(300, L'k'));
    EXPECT_FALSE(unwritable.write("abc"));
    EXPECT_FALSE(unwritable.read());
}

}  // namespace
