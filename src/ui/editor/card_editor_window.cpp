#include "ui/editor/card_editor_window.h"

namespace ui {

// The editor arrives with its own change; until then the commands that open it do nothing.
void CardEditorWindow::open(HWND, store::CardStore&, const CardEditorRequest&, const std::function<void()>&) {}

}  // namespace ui
