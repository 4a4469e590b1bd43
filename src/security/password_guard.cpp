/*
 * Checks typed passwords against a stored digest and runs the dialogue that replaces or removes
 * it. Both loops begin each round by asking the store whether a password is set, and matchesStored
 * compares digests of the entry exactly as typed. Spaces are ignored only in the dialogue, to
 * recognise a removal and to compare the two new entries.
 */
#include "security/password_guard.h"

#include "base/gbk.h"

namespace security {
namespace {

constexpr std::string_view kAsciiSpace = " ";
constexpr std::string_view kIdeographicSpace = "\xA1\xA1";

}  // namespace

std::string RemovePasswordSpaces(std::string_view entry) {
    std::string kept;
    kept.reserve(entry.size());
    for (std::size_t pos = 0; pos < entry.size();) {
        // Steps by whole characters, so the second byte of one and the first of the next are never
        // taken together for a space. CharLength must give at least 1 here, or pos would stand
        // still.
        const std::string_view character = entry.substr(pos, base::gbk::CharLength(entry, pos));
        if (character != kAsciiSpace && character != kIdeographicSpace) kept += character;
        pos += character.size();
    }
    return kept;
}

bool PasswordGuard::passwordSet() {
    const std::optional<std::string> stored = store_.read();
    return stored && !stored->empty();
}

// The value is read again here, after the box: it may have changed while the box was open.
bool PasswordGuard::matchesStored(std::string_view entry) {
    const std::string digest = digest_(entry);
    const std::optional<std::string> stored = store_.read();
    // An empty digest means it could not be made and must not match, even if the store hands back
    // an empty text.
    return !digest.empty() && stored && *stored == digest;
}

bool PasswordGuard::verifyAtStartup() {
    // Tested again after each wrong entry: if the password has been removed meanwhile, the loop
    // ends and start-up goes on.
    while (passwordSet()) {
        const std::string title = std::string(PasswordTexts::kStartupTitlePrefix) + std::to_string(random_());
        const std::optional<std::string> entry = dialogs_.askPassword(title, PasswordTexts::kStartupPrompt);
        if (!entry) return false;
        if (matchesStored(*entry)) return true;
        dialogs_.showError(PasswordTexts::kStartupWrong);
    }
    return true;
}

void PasswordGuard::changePassword() {
    for (;;) {
        if (passwordSet()) {
            const auto old_entry = dialogs_.askPassword(PasswordTexts::kOldTitle, PasswordTexts::kOldPrompt);
            if (!old_entry) return;
            if (!matchesStored(*old_entry)) {
                dialogs_.showError(PasswordTexts::kOldWrong);
                // Back to the top, where passwordSet decides anew whether the old password is
                // needed.
                continue;
            }
        }

        const auto first = dialogs_.askPassword(PasswordTexts::kNewTitle, PasswordTexts::kNewPrompt);
        if (!first) return;
        const std::string first_without_spaces = RemovePasswordSpaces(*first);
        // Nothing typed and nothing but spaces both mean removal.
        if (first_without_spaces.empty()) {
            if (store_.remove()) {
                dialogs_.showInformation(PasswordTexts::kRemoved);
            } else {
                dialogs_.showError(PasswordTexts::kRemoveFailed);
            }
            return;
        }

        const auto second = dialogs_.askPassword(PasswordTexts::kConfirmTitle, PasswordTexts::kConfirmPrompt);
        if (!second) return;
        // " ab " and "a b" both reduce to "ab" and so agree; the digest stored is then that of "
        // ab ".
        if (RemovePasswordSpaces(*second) != first_without_spaces) {
            dialogs_.showError(PasswordTexts::kMismatch);
            continue;
        }

        // The digest is of the first entry as typed: its spaces belong to the password.
        const std::string digest = digest_(*first);
        // With an empty digest, write is not called, so the stored value stays.
        if (!digest.empty() && store_.write(digest)) {
            dialogs_.showInformation(PasswordTexts::kChanged);
        } else {
            dialogs_.showError(PasswordTexts::kChangeFailed);
        }
        return;
    }
}

}  // namespace security
