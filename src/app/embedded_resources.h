// EmbeddedResources: the four files the program carries inside its executable (skin
// file, skin library, empty card database, update sound), as read-only byte views
// that live as long as the process.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/startup_sequence.h"

namespace app {

std::span<const std::uint8_t> EmbeddedBytes(EmbeddedResource resource);

// Creates or empties the file, writes all bytes, closes it; true on success.
bool WriteEmbeddedResource(EmbeddedResource resource, const std::string& path);

}  // namespace app
