// Builds an empty database from nothing: page 0, the global maps, the engine's four
// system tables with their rows and indexes, and the user tables of a schema with their
// indexes and column properties. The only figures taken from an engine-made file are
// the creation date and the SID mask bound to it (see template_builder.cpp).
#pragma once

#include <string>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/table/table_schema.h"

namespace jet {

// The whole file; `password` is stored as the database password (empty: none). An
// empty schema gives the engine's catalog alone. The same input gives the same bytes.
[[nodiscard]] base::Result<Bytes> BuildTemplate(std::u16string_view password, const DatabaseSchema& schema);

}  // namespace jet
