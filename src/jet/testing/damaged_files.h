// Database files damaged on purpose, for the tests of the layers above the engine.
#pragma once

#include <string_view>

#include "base/status.h"
#include "jet/bytes.h"

namespace jet::testing {

// `contents` with the pages of table `table` zeroed: its definition and every page
// that holds one of its rows. The file still opens; reading the table fails.
[[nodiscard]] base::Result<Bytes> WithTablePagesZeroed(ByteView contents, std::u16string_view password,
                                                       std::string_view table);

}  // namespace jet::testing
