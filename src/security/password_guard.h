// PasswordGuard: the optional login password. Only a digest of the password is kept,
// by a PasswordStore (on Windows the current user's registry); the guard asks for the
// password at start-up and runs the dialogue that sets, changes or removes it. The
// stored value is read anew at every step, never cached, so a change made meanwhile by
// another program counts at once. Every box goes through PasswordDialogs; the digest
// and the random number of the start-up title are handed in, so all of this runs
// natively against fakes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace security {

// Where the digest lives. Failures are only reported to the guard, which tells the user.
class PasswordStore {
public:
    virtual ~PasswordStore() = default;
    // The stored digest; none when no password is set (no value, an empty text, or a
    // value that is not text).
    virtual std::optional<std::string> read() = 0;
    [[nodiscard]] virtual bool write(std::string_view digest) = 0;
    // True also when there was nothing to remove.
    [[nodiscard]] virtual bool remove() = 0;
};

// The user's side: a masked input box and untitled message boxes (default caption).
class PasswordDialogs {
public:
    virtual ~PasswordDialogs() = default;
    // The typed text on OK (possibly empty); none on Cancel.
    virtual std::optional<std::string> askPassword(std::string_view title, std::string_view prompt) = 0;
    virtual void showError(std::string_view text) = 0;
    virtual void showInformation(std::string_view text) = 0;
};

// Digest of the password's bytes as stored (lowercase hex); empty when it cannot be made.
using DigestFunction = std::function<std::string(std::string_view bytes)>;
// A new number from 0 to 32767 at every call.
using RandomNumberSource = std::function<int()>;

struct PasswordTexts {
    static constexpr std::string_view kStartupTitlePrefix = "Tessaro登陆验证系统-";
    static constexpr std::string_view kStartupPrompt = "请输入您的登陆密码！";
    static constexpr std::string_view kStartupWrong = "密码错误，请重输！";

    static constexpr std::string_view kOldTitle = "设置密码-旧密码验证";
    static constexpr std::string_view kOldPrompt = "请输入您的旧密码。";
    static constexpr std::string_view kOldWrong = "密码错误！";
    static constexpr std::string_view kNewTitle = "设置密码-新密码创建";
    static constexpr std::string_view kNewPrompt = "请输入您的新密码。（输入空格将取消密码！）";
    static constexpr std::string_view kConfirmTitle = "设置密码-新密码验证";
    static constexpr std::string_view kConfirmPrompt = "请输入您的新密码（二次验证）。";
    static constexpr std::string_view kMismatch = "两次输入不一样，请重新设置!";
    static constexpr std::string_view kChanged = "密码修改完毕！";
    static constexpr std::string_view kRemoved = "取消密码保护！";
    // The stored value is what protects the program: a failed write must not be
    // reported as done.
    static constexpr std::string_view kChangeFailed = "密码保存失败，原密码保持不变！";
    static constexpr std::string_view kRemoveFailed = "取消密码保护失败，原密码仍然有效！";
};

// The entry without its spaces: ASCII spaces and code page 936 ideographic spaces (A1 A1,
// taken only where a character starts); every other byte stays, tabs included.
std::string RemovePasswordSpaces(std::string_view entry);

class PasswordGuard {
public:
    PasswordGuard(PasswordStore& store, PasswordDialogs& dialogs, DigestFunction digest, RandomNumberSource random)
        : store_(store), dialogs_(dialogs), digest_(std::move(digest)), random_(std::move(random)) {}

    // True when no password is set or the right one was typed; false when the user
    // cancelled (the caller then ends the program). Asks again after every wrong entry.
    [[nodiscard]] bool verifyAtStartup();

    // Sets, changes or removes the password; Cancel anywhere leaves it as it was.
    void changePassword();

private:
    bool passwordSet();
    bool matchesStored(std::string_view entry);

    PasswordStore& store_;
    PasswordDialogs& dialogs_;
    DigestFunction digest_;
    RandomNumberSource random_;
};

}  // namespace security
