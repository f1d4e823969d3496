// The scene a command line names, opened the one way every command opens it: a scene of the build
// list by name or index, or a scene file (SceneManager::IsScenePath). A relative file path is a file
// of the working directory when there is one (its error lines then name it by its absolute path),
// else of the content root.
#pragma once

#include <string>

/// Opens the scene at once (unload, build, wake, Start); false with one line in `error`.
bool OpenSceneArgument(const std::string& nameOrPath, std::string& error);
