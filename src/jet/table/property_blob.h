// The properties Access keeps for an object and its columns in MSysObjects.LvProp: a
// pool of names, then one block per owner (the object itself, a column, an index)
// listing its properties. Parsing checks every length against the blob and refuses a
// blob it cannot follow as Corrupt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/table/table_access.h"

namespace jet {

struct StoredProperty {
    std::u16string name;
    bool ddl = false;       // a rule the engine keeps, not only a hint for Access's screens
    std::uint8_t type = 0;  // a column type code
    Bytes value;
};

struct PropertyOwner {
    std::u16string name;  // the column's or index's name; empty for the object itself
    std::vector<StoredProperty> properties;

    // The property of that name (ASCII case ignored), if the owner has it.
    const StoredProperty* find(std::u16string_view property) const;
};

[[nodiscard]] base::Result<std::vector<PropertyOwner>> ParsePropertyBlob(ByteView blob);

// A Boolean property's value; none for another type or an empty value.
std::optional<bool> PropertyBool(const StoredProperty& property);
// A text or memo property's value; none for another type.
std::optional<std::u16string> PropertyText(const StoredProperty& property);

}  // namespace jet
