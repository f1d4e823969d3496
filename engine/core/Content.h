// How the core reads the game's content files (scenes, prefabs, project settings, data assets,
// meshes) below the content root. The core cannot see the platform layer, so the app hands it the
// platform's reader (SDL_RWops and the content-root rules of engine/platform/Paths.h) at start-up;
// until then files are read with the C++ library from the source tree the build was made from.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sling::Content {

/// Reads a whole file given relative to the content root (an absolute path is read as is).
using Reader = std::function<std::optional<std::string>(const std::string& path)>;

/// The whole file, or nullopt when it cannot be read. Reports nothing: the caller knows what the
/// file was for and says so in its own line.
std::optional<std::string> Read(const std::string& path);

/// Installs the reader; an empty function returns to the built-in one.
void SetReader(Reader reader);

}  // namespace sling::Content
