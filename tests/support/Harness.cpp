/*
 * Builds an isolated headless runtime around a test case, tears it down again and gives the case
 * its controls. The constructor clears process-wide state, hooks the log and opens a preference
 * store before it creates the runtime; the destructor lets objects go before the subsystems they
 * use. In between, the input helpers only queue events, which wait for a stepping helper to run a
 * frame. Log queries read the lines the sink has gathered, and the scene and prefab loaders share
 * one error string, cleared at the start of each call.
 */
#include "support/Harness.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/Asset.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace sling::test {
namespace {

// mkdtemp replaces the X's in place, so it gets the string's own buffer. An empty result means no
// directory: preferences then stay in memory and the destructor has nothing to remove.
std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "slingstunt-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Just the first character counts: unset, empty and "0" leave the echo off, "1" turns it on.
bool EnvLogEcho() {
    const char* v = std::getenv("SLING_TEST_LOG");
    return v && *v && *v != '0';
}

}  // namespace

Harness::Harness(HarnessOptions options) : options_(options), log_(std::make_unique<LogCapture>()) {
    // Whatever the case before left behind goes first: statics, time, cached assets, a quit.
    ResetStatics();
    Time::ResetForTests();
    Assets::Clear();
    Resources::Clear();
    Platform::ClearQuit();

    Log::SetStderr(options_.echoLog || EnvLogEcho());
    // The sink writes through a pointer to the heap-held capture and copies each line, since the
    // viewed text need not outlive the call.
    LogCapture* capture = log_.get();
    log_->sink = Log::AddSink([capture](LogLevel level, std::string_view line) {
        capture->lines.push_back({level, std::string(line)});
    });

    dataDir_ = MakeTempDir();
    if (!options_.prefsOnDisk || dataDir_.empty() || !Prefs::Open(dataDir_)) Prefs::OpenInMemory();

    RuntimeOptions ro;
    ro.headless = true;
    ro.seed = options_.seed;
    ro.screenWidth = options_.screenWidth;
    ro.screenHeight = options_.screenHeight;
    ro.dataDir = dataDir_;
    runtime_ = std::make_unique<Runtime>(ro);
    if (options_.startEngine) StartEngine(*runtime_);
    prefabs_ = std::make_unique<Scene>("test prefabs", -1, Scene::Kind::Prefab);
    SceneManager::Reset();
}

Harness::~Harness() {
    // Objects go while every subsystem is still there to let them leave it.
    SceneManager::Reset();
    runtime_->UnloadAllScenes();
    heldPrefabs_.clear();
    prefabs_.reset();
    if (options_.startEngine) StopEngine(*runtime_);
    runtime_.reset();
    Assets::Clear();
    Resources::Clear();
    Prefs::Close();
    // Removed after the teardown above so that its messages are still recorded, and before log_ is
    // freed, since the sink points into it.
    Log::RemoveSink(log_->sink);
    Log::SetStderr(true);
    ResetStatics();
    Time::ResetForTests();
    if (!dataDir_.empty()) {
        // Given an error_code, remove_all reports filesystem errors through it; an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void Harness::Frame(float dt) {
    runtime_->Frame(dt);
}

void Harness::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) runtime_->Frame(dt);
}

void Harness::FixedSteps(int n) {
    for (int i = 0; i < n; ++i) runtime_->Frame(Time::fixedDeltaTime());
}

void Harness::RunSeconds(float seconds) {
    // Adding 0.5 before truncation rounds to the nearest frame: 0.03 s is 1.8 frames, 2.3 after
    // the addition, so 2 run.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    Frames(frames);
}

static InputEvent Pointer(InputEventType type, float x, float y, int id, bool touch) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.pointerId = id;
    e.isTouch = touch;
    return e;
}

void Harness::PointerDown(float x, float y, int id, bool touch) {
    Push(Pointer(InputEventType::PointerDown, x, y, id, touch));
}
void Harness::PointerMove(float x, float y, int id, bool touch) {
    Push(Pointer(InputEventType::PointerMove, x, y, id, touch));
}
void Harness::PointerUp(float x, float y, int id, bool touch) {
    Push(Pointer(InputEventType::PointerUp, x, y, id, touch));
}

void Harness::KeyDown(int key) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = key;
    Push(e);
}

void Harness::KeyUp(int key) {
    InputEvent e;
    e.type = InputEventType::KeyUp;
    e.key = key;
    Push(e);
}

bool Harness::Logged(std::string_view text) const {
    return CountLogged(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
int Harness::CountLogged(std::string_view text) const {
    int n = 0;
    for (const auto& l : log_->lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> Harness::Lines(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : log_->lines)
        if (l.level == level) out.push_back(l.text);
    return out;
}

std::string Harness::LogText() const {
    std::ostringstream out;
    for (const auto& l : log_->lines) out << Log::LevelName(l.level) << ": " << l.text << '\n';
    return out.str();
}

Scene& Harness::NewScene(const std::string& name) {
    return runtime_->CreateScene(name);
}

GameObject* Harness::NewPrefab(const std::string& name) {
    return prefabs_->AddRoot(std::make_unique<GameObject>(name));
}

bool Harness::OpenSceneText(const std::string& json, const std::string& name) {
    lastError_.clear();
    return SceneManager::OpenSceneFromText(json, name, lastError_);
}

bool Harness::OpenSceneFile(const std::string& path) {
    lastError_.clear();
    return SceneManager::OpenSceneFile(path, lastError_);
}

bool Harness::OpenScene(const std::string& nameOrIndex) {
    lastError_.clear();
    return SceneManager::OpenScene(nameOrIndex, lastError_);
}

GameObject* Harness::PrefabFromText(const std::string& json, const std::string& file) {
    lastError_.clear();
    std::shared_ptr<Prefab> prefab = Prefab::FromText(json, file, lastError_);
    if (!prefab) return nullptr;
    // root() is a raw pointer, so the shared pointer is kept until the harness goes; otherwise the
    // template could die on return.
    heldPrefabs_.push_back(prefab);
    return prefab->root();
}

GameObject* Harness::LoadPrefab(const std::string& path) {
    lastError_.clear();
    std::shared_ptr<Prefab> prefab = Prefab::Load(path, lastError_);
    if (!prefab) return nullptr;
    heldPrefabs_.push_back(prefab);
    return prefab->root();
}

}  // namespace sling::test
