/*
 * Finds data linked into the running executable by resource id and returns it as a span over the
 * loaded module, without copying. WriteEmbeddedResource passes that span on to the file writer; an
 * empty span stands for a resource that could not be found or loaded.
 */
#include <windows.h>

#include "app/embedded_resources.h"
#include "resource_ids.h"
#include "win32/files.h"

namespace app {
namespace {

int ResourceId(EmbeddedResource resource) {
    switch (resource) {
        case EmbeddedResource::SkinFile: return IDR_SKIN_FILE;
        case EmbeddedResource::SkinLibrary: return IDR_SKIN_LIBRARY;
        case EmbeddedResource::DatabaseTemplate: return IDR_DATABASE_TEMPLATE;
        case EmbeddedResource::UpdateSound: return IDR_UPDATE_SOUND;
    }
    return 0;
}

}  // namespace

std::span<const std::uint8_t> EmbeddedBytes(EmbeddedResource resource) {
    const HMODULE module = ::GetModuleHandleW(nullptr);
    const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(ResourceId(resource)), MAKEINTRESOURCEW(10));
    if (!found) return {};
    const HGLOBAL loaded = ::LoadResource(module, found);  // lives with the module, no release
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data) return {};
    return {static_cast<const std::uint8_t*>(data), ::SizeofResource(module, found)};
}

bool WriteEmbeddedResource(EmbeddedResource resource, const std::string& path) {
    const auto bytes = EmbeddedBytes(resource);
    // The empty check comes first, so a missing resource leaves an existing file at path
    // untouched.
    return !bytes.empty() && win32::WriteWholeFile(path, bytes);
}

}  // namespace app
