#include "app/SceneArgument.h"

#include <filesystem>
#include <system_error>

#include "engine/core/SceneManager.h"

bool OpenSceneArgument(const std::string& nameOrPath, std::string& error) {
    namespace fs = std::filesystem;
    using sling::SceneManager;
    if (!SceneManager::IsScenePath(nameOrPath)) return SceneManager::OpenScene(nameOrPath, error);
    // The content reader takes relative paths from the content root and absolute ones as they are.
    const fs::path path(nameOrPath);
    std::error_code ec;
    if (path.is_relative() && fs::exists(path, ec)) {
        const fs::path here = fs::absolute(path, ec);
        if (!ec) return SceneManager::OpenSceneFile(here.string(), error);
    }
    return SceneManager::OpenSceneFile(nameOrPath, error);
}
