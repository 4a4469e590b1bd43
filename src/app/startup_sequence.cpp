/*
 * Brings the program up through one chain of host calls and words the two database messages shown
 * on the way. Each file is put in place just before the step that needs it: the skin files before
 * the skin is attached, the database template before the store is opened. Kept journals and the
 * card list come after the open, because they depend on its outcome. A step that ends the program
 * returns through end(), while a refused hotkey is only reported.
 */
#include "app/startup_sequence.h"

#include "app/hotkey_registry.h"
#include "base/text_to_integer.h"

namespace app {

std::string DatabaseOpenFailedText(const base::Status& reason) {
    std::string_view kind = StartupTexts::kDatabaseOtherFailure;
    switch (reason.code()) {
        case base::StatusCode::Busy: kind = StartupTexts::kDatabaseInUse; break;
        case base::StatusCode::PermissionDenied: kind = StartupTexts::kDatabaseWrongPassword; break;
        case base::StatusCode::Corrupt:
        case base::StatusCode::Unsupported:
        case base::StatusCode::NotFound: kind = StartupTexts::kDatabaseDamaged; break;
        default: break;
    }
    std::string text = std::string(StartupTexts::kDatabaseOpenFailed) + "\r\n" + std::string(kind);
    // The fallback label ends in a colon, so the reason follows on the same line; the other kinds
    // put it on a third line.
    if (kind != StartupTexts::kDatabaseOtherFailure) text += "\r\n";
    return text + reason.message();
}

std::string JournalKeptAsideText(std::string_view kept_path) {
    // Either slash counts as a separator. For "C:\run\a.mdb" the last one is at index 6, so the
    // name starts at 7; a path without one is used whole.
    const std::size_t folder_end = kept_path.find_last_of("\\/");
    const std::string_view name = folder_end == std::string_view::npos ? kept_path : kept_path.substr(folder_end + 1);
    return std::string(StartupTexts::kJournalKeptAside) + std::string(name) +
           std::string(StartupTexts::kJournalKeptAsideEnd);
}

// Returns false so that run() can leave with "return end(...)" even when the host's exit comes
// back.
bool StartupSequence::end(int exit_code) {
    host_.exit(exit_code);
    return false;
}

bool StartupSequence::run() {
    // Comes first, so a second instance leaves before it touches a file or shows a window text.
    if (!host_.claimSingleInstance()) return end(0);

    refreshSkinFile();
    // Only a missing library is written; one of another size, even 0 bytes, counts as present.
    if (!host_.fileSize(paths_.skinLibrary())) host_.writeResource(EmbeddedResource::SkinLibrary, paths_.skinLibrary());
    if (!host_.attachSkin(paths_.skinLibrary())) {
        host_.showError(StartupTexts::kSkinFailed, {});
        return end(1);
    }

    host_.setCaptionAndWidth(StartupTexts::kCaption, StartupConstants::kMainWindowWidth);

    if (!host_.verifyLoginPassword()) return end(0);
    if (!host_.runUpdateCheck()) return end(0);

    // An existing database file is never checked or replaced, whatever its size.
    if (!host_.fileSize(paths_.databaseFile()))
        host_.writeResource(EmbeddedResource::DatabaseTemplate, paths_.databaseFile());
    if (const base::Status opened = host_.openCardStore(paths_.databaseFile(), database_password_); !opened.ok()) {
        host_.showError(DatabaseOpenFailedText(opened), {});
        return end(0);
    }
    for (const std::string& kept : host_.keptJournals())
        host_.showInformation(JournalKeptAsideText(kept), StartupTexts::kInformationTitle);

    host_.reloadCardList();
    host_.disableQueryPanel(StartupTexts::kQueryPanelIdle);
    host_.addTrayIcon(StartupTexts::kTrayTip);

    if (!host_.registerHotkey(HotkeyRegistry::kModControl, HotkeyRegistry::kKeyF12, HotkeyAction::ToggleVisible))
        host_.showError(StartupTexts::kToggleHotkeyFailed, StartupTexts::kHotkeyConflictTitle);
    if (!host_.registerHotkey(HotkeyRegistry::kModAlt, HotkeyRegistry::kKeyP, HotkeyAction::AutoType))
        host_.showError(StartupTexts::kTypeHotkeyFailed, StartupTexts::kHotkeyConflictTitle);

    restoreTypingSettings();
    return true;
}

// The skin file on disk counts as ours only by its size; anything else is rewritten.
void StartupSequence::refreshSkinFile() {
    const std::string path = paths_.skinFile();
    // A missing file gives an empty optional, which is unequal to the size too, so it takes the
    // same path.
    if (host_.fileSize(path) != StartupConstants::kSkinFileSize) {
        host_.removeFile(path);
        // Looks again after the removal: an old file that could not be deleted is left alone and
        // not written over.
        if (!host_.fileSize(path)) host_.writeResource(EmbeddedResource::SkinFile, path);
    }
}

void StartupSequence::restoreTypingSettings() {
    using namespace settings_keys;
    AppSettings& settings = host_.settings();
    // The number is passed on without a range check, so "9" or "-1" reaches the host as it is.
    const std::string speed = settings.readText(kHotkeySection, kTypingSpeed, StartupConstants::kDefaultTypingSpeed);
    host_.setTypingSpeedIndex(base::TextToInteger(speed));
    const std::string full_input = settings.readText(kHotkeySection, kFullInput, StartupConstants::kDefaultFullInput);
    host_.setFullInputMode(full_input == "1");
}

}  // namespace app
