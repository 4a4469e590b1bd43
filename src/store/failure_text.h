// How the windows and the command line tell a store failure: their own first line,
// then the engine's reason on a line of its own.
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"

namespace store {

inline std::string WithReason(std::string_view text, const base::Status& reason) {
    return std::string(text) + "\r\n" + reason.message();
}

}  // namespace store
