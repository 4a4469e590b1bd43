// Builds the empty card database from nothing: page 0, the global maps, the engine's
// four system tables with their rows and indexes, and the two card tables with their
// column properties. The only figures taken from an engine-made file are the
// creation date and the SID mask bound to it (see template_builder.cpp).
#pragma once

#include <string>

#include "base/status.h"
#include "jet/bytes.h"

namespace jet {

struct TemplateOptions {
    bool card_tables = true;  // false: only the engine's catalog (to compare with Jet's own)
};

// The whole file; `password` is stored as the database password (empty: none).
[[nodiscard]] base::Result<Bytes> BuildTemplate(std::u16string_view password, TemplateOptions options = {});

}  // namespace jet
