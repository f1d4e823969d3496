/*
 * Switches the runtime from one scene to another, either at once or through requests carried out
 * later. LoadScene and LoadSceneAsync only record a request in one shared state;
 * ProcessSceneSwitch then performs the pending switch, or moves the first background load on by
 * one step. The OpenScene functions skip the queue and report failure to their caller. Every route
 * parses the file, builds detached roots and only then calls Activate, so a file that fails to
 * parse or build leaves the current scenes in place.
 */
#include "engine/core/SceneManager.h"

#include <fmt/format.h>

#include <deque>
#include <optional>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneSwitch.h"

namespace sling {

using Roots = std::vector<std::unique_ptr<GameObject>>;

// Shared by the public functions below, with one state for the whole process. It takes no lock, so
// requests and processing must stay on one thread; a background load also runs there, in steps.
struct SceneManagerAccess {
    struct Request {
        std::string name, file;
        int buildIndex = -1;
        // Compared by address in Process. A request made with no current runtime holds null,
        // matches none and is dropped there.
        const Runtime* runtime = nullptr;
    };

    struct State {
        std::optional<Request> load;                       ///< LoadScene: the last one asked wins
        std::deque<std::shared_ptr<AsyncOperation>> jobs;  ///< background loads, one at a time
        /// Finished operations stay alive a while: a sequence may still be waiting on one.
        std::deque<std::shared_ptr<AsyncOperation>> finished;
    };

    static State& Get() {
        static State state;
        return state;
    }

    // Build-list lookups; a miss is the one line.
    static std::optional<Request> ByName(const std::string& name) {
        int index = Project::Current().BuildIndexOf(name);
        if (index < 0) {
            Log::Errorf("Scene \"{}\" cannot be loaded: it is not in the build list ({})", name,
                        Project::kFile);
            return std::nullopt;
        }
        // The file name is settled here, but the file is not read until the request is processed,
        // so a missing file shows up then and not in LoadScene.
        return Request{name, SceneManager::FileOf(name), index, Runtime::TryCurrent()};
    }
    static std::optional<Request> ByIndex(int index) {
        const auto& build = Project::Current().buildScenes;
        if (index < 0 || index >= static_cast<int>(build.size())) {
            Log::Errorf("Scene index {} cannot be loaded: the build list has {} scenes ({})", index,
                        build.size(), Project::kFile);
            return std::nullopt;
        }
        return Request{build[index], SceneManager::FileOf(build[index]), index, Runtime::TryCurrent()};
    }

    static bool Parse(const std::string& file, SceneDocument& doc, std::string& error) {
        auto text = Content::Read(file);
        if (!text) {
            error = fmt::format("{}: cannot read the scene file", file);
            return false;
        }
        return SceneLoader::ParseScene(*text, file, doc, error);
    }

    /// Unloads the live scenes and opens the built roots as the new active scene: Awake and OnEnable
    /// depth-first in file order, then every Start.
    static void Activate(Runtime& rt, const std::string& name, int buildIndex, Roots roots) {
        for (Scene* s : rt.loadedScenes())
            if (s != &rt.persistentScene()) rt.UnloadScene(s);
        Scene& scene = rt.CreateScene(name, buildIndex);
        // Waking one root runs game code that may destroy or move a later one. Ids are kept
        // instead of pointers, and each is resolved again and checked to be still in this scene
        // before it is woken.
        std::vector<ObjectId> ids;
        ids.reserve(roots.size());
        for (auto& r : roots) {
            ids.push_back(r->objectId());
            scene.AddRoot(std::move(r));
        }
        rt.MarkLevelLoaded();
        for (ObjectId id : ids)
            if (auto* g = static_cast<GameObject*>(Object::Resolve(id)); g && g->scene() == &scene)
                LifecycleAccess::ActivateTree(*g);
        rt.RunPendingStarts();
    }

    static bool Open(const std::string& name, int buildIndex, const SceneDocument& doc,
                     const std::string& file, std::string& error) {
        Runtime* rt = Runtime::TryCurrent();
        if (!rt) {
            error = "no runtime to open a scene in";
            return false;
        }
        Roots roots;
        // Building comes before Activate, which unloads the live scenes: an error here returns
        // with those still running.
        if (!SceneLoader::BuildScene(doc, file, roots, error)) return false;
        Activate(*rt, name, buildIndex, std::move(roots));
        return true;
    }

    // Marks the operation done whether it succeeded or failed; a caller with a failure sets
    // failed_ first. The parsed document and unused roots are released here, since the operation
    // itself may be held much longer by whoever asked for it.
    static void Finish(State& s, const std::shared_ptr<AsyncOperation>& op) {
        op->done_ = true;
        op->progress_ = 1.0f;
        op->doc_ = SceneDocument();
        op->roots_.clear();
        s.finished.push_back(op);
        while (s.finished.size() > 16) s.finished.pop_front();
    }

    static void Fail(State& s, const std::shared_ptr<AsyncOperation>& op, const std::string& error) {
        Log::Error(error);
        op->failed_ = true;
        Finish(s, op);
    }

    // One step of the background load at the head of the queue.
    static void Advance(Runtime& rt, State& s) {
        std::shared_ptr<AsyncOperation> op = s.jobs.front();
        std::string error;
        switch (op->stage_) {
            case 0:
                if (!Parse(op->file_, op->doc_, error)) break;
                op->stage_ = 1;
                op->progress_ = 0.45f;
                return;
            case 1:
                if (!SceneLoader::BuildScene(op->doc_, op->file_, op->roots_, error)) break;
                op->doc_ = SceneDocument();
                op->stage_ = 2;
                op->progress_ = 0.9f;
                return;
            default:
                // A built scene waits here at 0.9 until activation is allowed. It stays at the
                // head of the queue meanwhile, so the loads behind it wait too.
                if (!op->allowSceneActivation) return;
                // The job leaves the queue before Activate runs callbacks, so loadPending() asked
                // from an Awake no longer counts it; `op` keeps it alive. It is marked done only
                // after those callbacks return.
                s.jobs.pop_front();
                Activate(rt, op->name_, op->buildIndex_, std::move(op->roots_));
                Finish(s, op);
                return;
        }
        s.jobs.pop_front();
        Fail(s, op, error);
    }

    static void Process(Runtime& rt) {
        auto& s = Get();
        // Requests made under another runtime (a test that ended) are dropped.
        if (s.load && s.load->runtime != &rt) s.load.reset();
        // Looks only at the head: a job of another runtime further back is dropped once it gets
        // there. Dropped jobs finish as failed, so code waiting on them is released.
        while (!s.jobs.empty() && s.jobs.front()->runtime_ != &rt) {
            auto op = s.jobs.front();
            s.jobs.pop_front();
            op->failed_ = true;
            Finish(s, op);
        }
        if (s.load) {
            // The request is taken out before the scene opens. An Awake or Start that calls
            // LoadScene then leaves a new request for the next call, which a reset after opening
            // would wipe out.
            Request r = std::move(*s.load);
            s.load.reset();
            SceneDocument doc;
            std::string error;
            if (!Parse(r.file, doc, error) || !Open(r.name, r.buildIndex, doc, r.file, error))
                Log::Error(error);
            return;  // a background load goes on next frame
        }
        if (!s.jobs.empty()) Advance(rt, s);
    }

    // Gives null when the look-up failed, which has already been logged, so callers of
    // LoadSceneAsync must check the result before using it.
    static std::shared_ptr<AsyncOperation> StartAsync(std::optional<Request> r) {
        if (!r) return nullptr;
        auto op = std::make_shared<AsyncOperation>();
        op->name_ = r->name;
        op->file_ = r->file;
        op->buildIndex_ = r->buildIndex;
        op->runtime_ = r->runtime;
        Get().jobs.push_back(op);
        return op;
    }
};

AsyncOperation::AsyncOperation() = default;
// roots_ owns GameObjects, and destroying them needs the complete type, which is included here.
AsyncOperation::~AsyncOperation() = default;

void ProcessSceneSwitch(Runtime& rt) {
    SceneManagerAccess::Process(rt);
}

// A name missing from the build list leaves an earlier pending request as it was.
void SceneManager::LoadScene(const std::string& name) {
    if (auto r = SceneManagerAccess::ByName(name)) SceneManagerAccess::Get().load = std::move(*r);
}

void SceneManager::LoadScene(int buildIndex) {
    if (auto r = SceneManagerAccess::ByIndex(buildIndex)) SceneManagerAccess::Get().load = std::move(*r);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return SceneManagerAccess::StartAsync(SceneManagerAccess::ByName(name));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return SceneManagerAccess::StartAsync(SceneManagerAccess::ByIndex(buildIndex));
}

// Without a runtime or an active scene this returns one shared placeholder with build index -1, so
// callers always get a valid reference.
Scene& SceneManager::GetActiveScene() {
    static Scene none("", -1, Scene::Kind::Live);
    Runtime* rt = Runtime::TryCurrent();
    Scene* active = rt ? rt->activeScene() : nullptr;
    return active ? *active : none;
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(Project::Current().buildScenes.size());
}

std::string SceneManager::FileOf(const std::string& name) {
    return "scenes/" + name + ".scene.json";
}

bool SceneManager::IsScenePath(const std::string& what) {
    return what.find('/') != std::string::npos ||
           (what.size() >= 5 && what.compare(what.size() - 5, 5, ".json") == 0);
}

bool SceneManager::OpenScene(const std::string& what, std::string& error) {
    if (IsScenePath(what)) return OpenSceneFile(what, error);
    const auto& build = Project::Current().buildScenes;
    int index = -1;
    // Text made of digits alone is read as a build index, so a scene named "12" cannot be opened
    // by name here.
    if (!what.empty() && what.find_first_not_of("0123456789") == std::string::npos) {
        // Five digits at most (99999) fit an int, so std::stoi cannot overflow. Longer text is
        // refused as out of range, even "000001".
        index = what.size() < 6 ? std::stoi(what) : -1;
        if (index < 0 || index >= static_cast<int>(build.size())) {
            error = fmt::format("no scene at build index {}: the build list ({}) has {}", what,
                                Project::kFile, build.size());
            return false;
        }
    } else {
        index = Project::Current().BuildIndexOf(what);
        if (index < 0) {
            error = fmt::format("no scene \"{}\" in the build list ({})", what, Project::kFile);
            return false;
        }
    }
    const std::string file = FileOf(build[index]);
    SceneDocument doc;
    if (!SceneManagerAccess::Parse(file, doc, error)) return false;
    return SceneManagerAccess::Open(build[index], index, doc, file, error);
}

bool SceneManager::OpenSceneFile(const std::string& path, std::string& error) {
    // The scene's name is the file's name without its folder and extensions.
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    SceneDocument doc;
    if (!SceneManagerAccess::Parse(path, doc, error)) return false;
    // The file need not be in the build list; the scene then opens with the negative index that
    // BuildIndexOf gives for a miss.
    return SceneManagerAccess::Open(name, Project::Current().BuildIndexOf(name), doc, path, error);
}

bool SceneManager::OpenSceneFromText(const std::string& json, const std::string& name, std::string& error) {
    // A name that is a file name ("x/y.scene.json") labels the error lines; the scene is then "y".
    const bool isFile = name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    // A plain name such as "Test" gets the label "Test.scene.json" in error lines and stays "Test"
    // as the scene's name. No file is read for either form.
    const std::string file = isFile ? name : name + ".scene.json";
    std::string sceneName = name;
    if (isFile) {
        sceneName = name.substr(name.find_last_of('/') + 1);
        sceneName = sceneName.substr(0, sceneName.find('.'));
    }
    SceneDocument doc;
    if (!SceneLoader::ParseScene(json, file, doc, error)) return false;
    return SceneManagerAccess::Open(sceneName, Project::Current().BuildIndexOf(sceneName), doc, file, error);
}

bool SceneManager::loadPending() {
    auto& s = SceneManagerAccess::Get();
    return s.load.has_value() || !s.jobs.empty();
}

// Counts only a LoadScene request, whereas loadPending() also counts background loads, including
// one waiting for permission to activate.
bool SceneManager::switchPending() {
    return SceneManagerAccess::Get().load.has_value();
}

// Drops all pending work without logging. Background loads are finished as failed before the queue
// is cleared, so holders of an operation see it end; live scenes are not touched.
void SceneManager::Reset() {
    auto& s = SceneManagerAccess::Get();
    s.load.reset();
    for (auto& op : s.jobs) {
        op->failed_ = true;
        SceneManagerAccess::Finish(s, op);
    }
    s.jobs.clear();
}

}  // namespace sling
