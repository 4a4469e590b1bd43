// The command ids of the card editor's controls and its window class, shared by the
// window and the end-to-end tests that find its controls in the running program.
// 1 and 2 stay free for the Enter and Escape commands of dialogue keys.
#pragma once

namespace ui::card_editor_ids {

inline constexpr wchar_t kWindowClass[] = L"TessaroCardEditor";

enum ControlId : int {
    kTypeList = 1001,
    kNewType,
    kDeleteType,
    kAccount,
    kSerial,
    kLetters,
    kSplit,
    kLettersHelp,
    kSplitAll,
    kAcross,
    kDown,
    kExample,
    kContent,
    kSave,
    kBack,
    kPicture,
};

}  // namespace ui::card_editor_ids
