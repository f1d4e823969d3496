// Reading asset files (materials, particle effects) written as JSON objects of reflected fields.
// Engine-internal to the render module.
#pragma once

#include <string>

#include "engine/core/Reflection.h"

namespace sling {

/// Fills `record` (of reflected `type`) from the JSON object in `text`. False with a one-line
/// `error` naming `fileName` and the field on a malformed file, an unknown field or a bad value.
bool LoadAssetFile(const TypeInfo& type, void* record, const std::string& text, const std::string& fileName,
                   std::string& error);

}  // namespace sling
