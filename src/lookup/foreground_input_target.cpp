#include "lookup/foreground_input_target.h"

namespace lookup {

// Arrives with the auto-typer.
TargetWindow ForegroundInputTarget::foregroundFocus() { return 0; }

void ForegroundInputTarget::postText(TargetWindow, std::string_view) {}

}  // namespace lookup
