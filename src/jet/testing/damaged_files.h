// Database files damaged on purpose, for the tests of the layers above the engine.
#pragma once

#include <string_view>

#include "base/status.h"
#include "jet/format/bytes.h"

namespace jet::testing {

// `contents` with the pages of table `table` zeroed: its definition and every page
// that holds one of its rows. The file still opens; reading the table fails.
[[nodiscard]] base::Result<Bytes> WithTablePagesZeroed(ByteView contents, std::u16string_view password,
                                                       std::string_view table);

// What the engine may answer when a file is damaged: it reads fine (the damage fell
// where nothing looks), or the file is corrupt, or it holds something the engine does
// not support. Anything else (an I/O error, a refused password, a bad argument) means
// the engine mistook damage for something else.
inline bool IsDamageOutcome(base::StatusCode code) {
    return code == base::StatusCode::Ok || code == base::StatusCode::Corrupt ||
           code == base::StatusCode::Unsupported;
}

}  // namespace jet::testing
