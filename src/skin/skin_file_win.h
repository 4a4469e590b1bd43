// Reads the skin file that lies beside a module (the skin library's own folder) and
// gives its scheme, or the built-in default when the file is missing, has another size
// or does not decode. Never fails.
#pragma once

#include <windows.h>

#include "skin/skin_scheme.h"

namespace skin {

SkinScheme LoadSchemeBeside(HMODULE module);

}  // namespace skin
