#include "lookup/auto_typer.h"

namespace lookup {

// Typing arrives with its own change; until then the hotkey does nothing.
void AutoTyper::onHotkey() {}

}  // namespace lookup
