// Scene loading in the original engine's terms. LoadScene and LoadSceneAsync only ask: the switch
// happens in the scene-switch phase at the start of a later frame, so code after the call runs on
// and the old scene's objects stay valid until then. A switch unloads every live scene (OnDisable
// of its live components; DontDestroyOnLoad objects stay), then opens the new one in two phases:
// every object, component and reference is built with the callbacks held back, then Awake and
// OnEnable run depth-first in file order, then every Start, before anything else of the frame.
//
// Scenes are named by the build list of scenes/project.json (build index -> name); the file of
// scene "mainmenu" is scenes/mainmenu.scene.json.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/StrictJson.h"

namespace sling {

class GameObject;
class Runtime;
class Scene;

/// A scene load in the background. It advances over several frames; with allowSceneActivation
/// false it holds at progress 0.9 once everything is built and switches only when allowed.
class AsyncOperation {
public:
    AsyncOperation();
    ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    /// The new scene is open (or the load failed; see failed()).
    bool isDone() const { return done_; }
    /// 0 when asked, 0.9 once built (held there while activation is not allowed), 1 when done.
    float progress() const { return progress_; }
    /// Whether the switch may happen as soon as the scene is built.
    bool allowSceneActivation = true;
    /// The file could not be read or built: done without a switch (the error line is in the log).
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    friend struct SceneManagerAccess;
    std::string name_, file_;
    int buildIndex_ = -1;
    int stage_ = 0;  ///< 0 asked, 1 parsed, 2 built
    bool done_ = false, failed_ = false;
    float progress_ = 0.0f;
    const Runtime* runtime_ = nullptr;
    SceneDocument doc_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

class SceneManager {
public:
    /// Switches to a scene of the build list at the start of the next frame. A name or index not
    /// in the build list is reported in one line and nothing happens.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    /// Starts a background load; null (with the one line) when the scene is not in the build list.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    /// The scene new objects land in. During an unload's OnDisable calls it is still the old one.
    /// With no scene open: an empty scene named "" with build index -1.
    static Scene& GetActiveScene();
    static int sceneCountInBuildSettings();

    // At once, for the app, tests and tools: unload, build, wake, Start. False with one line.
    /// A build-list name, a build index ("3"), or a file path (IsScenePath).
    static bool OpenScene(const std::string& nameOrPathOrIndex, std::string& error);
    /// Whether a scene argument names a file rather than a scene of the build list: it contains "/"
    /// or ends ".json".
    static bool IsScenePath(const std::string& nameOrPath);
    static bool OpenSceneFile(const std::string& path, std::string& error);
    /// A scene document given as text; `name` becomes the scene's name, or, when it is a file name
    /// ending ".json", labels the error lines and gives the scene its name ("a/b.scene.json": "b").
    static bool OpenSceneFromText(const std::string& json, const std::string& name, std::string& error);

    /// scenes/<name>.scene.json
    static std::string FileOf(const std::string& name);
    /// Whether a switch waits for the next frame.
    static bool loadPending();
    /// Whether a switch asked with LoadScene waits for the next frame (background loads aside: a
    /// scene may hold one of its own for a long time, as the splash does).
    static bool switchPending();
    /// Drops every waiting load (a test that ends with one asked).
    static void Reset();
};

}  // namespace sling
