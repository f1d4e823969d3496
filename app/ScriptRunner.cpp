/*
 * Plays parsed script commands against a running game. Run hands them in order to Do, which picks
 * the handler; a handler that needs game time pushes its input first and then calls Step, which
 * runs one frame through the callback given to the constructor. A command that fails logs one line
 * through Fail, and the false it returns ends the run. Objects are looked up again by path for
 * each command, so no pointer is kept while the game changes scenes. Check runs no frame and
 * belongs before Run.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <utility>

#include "app/CommandLine.h"
#include "app/Output.h"
#include "engine/ads/AdsService.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/Project.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace sling;
using script::Command;
using script::Op;

namespace {

// For messages only: the checks compare the raw strings, so whatever PrintableText changes cannot
// affect a result.
std::string Quoted(std::string_view text) {
    return "\"" + PrintableText(text) + "\"";
}

// One decimal is enough for a message: 12.34 becomes 123.4, rounds to 123 and prints as 12.3.
// Tests use the unrounded value.
std::string Num(float v) {
    return NumberText::Shortest(std::round(v * 10.0f) / 10.0f);
}

// Empty pieces are kept: "A//B" gives "A", "" and "B", and an empty path gives one empty part. The
// result therefore has at least one element, which Find relies on when it reads parts[0].
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t slash = path.find('/', at);
        parts.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos) return parts;
        at = slash + 1;
    }
}

/// The object at parts[depth..] below `t`, trying every child of the right name; `deepest` keeps
/// the longest prefix that was found, for the message when nothing is.
GameObject* Below(Transform* t, const std::vector<std::string>& parts, std::size_t depth, Transform*& deepest,
                  std::size_t& deepestDepth) {
    // Strictly deeper, so of two equally long partial matches the first one met is the one the
    // message names.
    if (depth > deepestDepth || !deepest) {
        deepest = t;
        deepestDepth = depth;
    }
    // All names are used up, so `t` is the object itself. For "Canvas/Panel" that is depth 2,
    // reached one call below the root's depth 1.
    if (depth == parts.size()) return t->gameObject();
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        if (child->gameObject()->name != parts[depth]) continue;
        // A dead end does not finish the search, because siblings may share a name and a later one
        // may hold the rest of the path. Activity is not looked at, so switched-off objects are
        // found too.
        if (GameObject* found = Below(child, parts, depth + 1, deepest, deepestDepth)) return found;
    }
    return nullptr;
}

/// The scenes a path is looked up in: the active one first, then the other loaded ones (the
/// persistent scene holds the services and their canvases).
std::vector<Scene*> SearchOrder() {
    std::vector<Scene*> scenes;
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return scenes;
    Scene* active = rt->activeScene();
    if (active) scenes.push_back(active);
    // The active scene is already at the front; skipping it here keeps it from being searched
    // twice.
    for (Scene* s : rt->loadedScenes())
        if (s != active) scenes.push_back(s);
    return scenes;
}

/// Why an inactive object is inactive: itself, or the nearest ancestor that is switched off.
std::string WhyInactive(const GameObject* o) {
    // The climb starts at the object itself, so its own switch is reported before any ancestor's,
    // and the nearest ancestor before those further up.
    for (const Transform* t = o->transform(); t; t = t->parent())
        if (!t->gameObject()->activeSelf())
            return t->gameObject() == o
                       ? "is inactive"
                       : "is inactive (" + ScriptRunner::PathOf(t->gameObject()) + " is switched off)";
    return "is inactive";
}

/// What makes a selectable refuse the pointer: its own flag, its component switched off, or the
/// nearest canvas group above it that is not interactable.
std::string WhyNotInteractable(const Selectable& s) {
    if (!s.interactable) return "is not interactable";
    if (!s.enabled()) return "is not interactable (its " + std::string(s.GetType().name()) + " is disabled)";
    for (const Transform* t = s.transform(); t; t = t->parent()) {
        // Every group on this object is tested before ignoreParentGroups is considered: a group
        // that ignores its parents can still block by itself.
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable)
                return "is not interactable (the CanvasGroup of " +
                       PrintableText(ScriptRunner::PathOf(t->gameObject())) + " is not)";
        bool stops = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
            stops = stops || (g->enabled() && g->ignoreParentGroups);
        // An enabled group that ignores its parents ends the climb, since groups above it have no
        // say over this object.
        if (stops) break;
    }
    return "is not interactable";
}

// The object's own Text comes before any below it, so a script can name a button and read its
// label.
Text* TextOf(GameObject* o) {
    if (Text* own = o->GetComponent<Text>()) return own;
    std::vector<Text*> below = o->GetComponentsInChildren<Text>(true);
    return below.empty() ? nullptr : below.front();
}

// The type is part of the message because the same characters can be stored in different ways: 5
// (int) is not "5" (string).
std::string StoredText(const PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int: return std::to_string(e.intValue) + " (int)";
        case PrefType::Float: return NumberText::Shortest(e.floatValue) + " (float)";
        case PrefType::String: return Quoted(e.stringValue) + " (string)";
    }
    return {};
}

// The type in the store decides how the script's value is read. A string must match character for
// character, so "1.0" does not match a stored string "1", while numbers are compared after
// parsing. A value that does not parse as the stored type is a mismatch.
bool SameValue(const PrefEntry& e, const std::string& value) {
    switch (e.type) {
        case PrefType::Int: {
            auto v = NumberText::ParseInt(value);
            return v && *v == e.intValue;
        }
        case PrefType::Float: {
            auto v = NumberText::ParseFloat(value);
            // NaN is not equal to itself, so a stored NaN needs its own test to match.
            return v && (*v == e.floatValue || (std::isnan(*v) && std::isnan(e.floatValue)));
        }
        case PrefType::String: return e.stringValue == value;
    }
    return false;
}

}  // namespace

// The runtime is held by reference and must outlive the runner. `frame` runs one logical frame and
// returns false when the window was closed.
ScriptRunner::ScriptRunner(Runtime& rt, std::string label, std::function<bool()> frame)
    : rt_(rt), label_(std::move(label)), frame_(std::move(frame)) {}

// Gives, for example, `demo.txt:3: tap Canvas/Play: is inactive`. The reason is appended exactly
// as passed in.
std::string ScriptRunner::Message(const Command& c, const std::string& why) const {
    return PrintableText(label_) + ":" + std::to_string(c.line) + ": " + PrintableText(c.text) + ": " + why;
}

// Built from the leaf upwards: "Button", then "Panel/Button", then "Canvas/Panel/Button". A null
// object gives an empty string.
std::string ScriptRunner::PathOf(const GameObject* o) {
    std::string path;
    for (const Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
        path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
    return path;
}

// Returns the first match, depth first, in the order of SearchOrder. `why` is written only when
// nothing is found.
GameObject* ScriptRunner::Find(const std::string& path, std::string& why) {
    const std::vector<std::string> parts = Split(path);
    Transform* deepest = nullptr;
    std::size_t deepestDepth = 0;
    for (Scene* scene : SearchOrder())
        for (const auto& root : scene->roots()) {
            // The first part is matched against the roots here, which is why Below starts at depth
            // 1.
            if (root->name != parts[0]) continue;
            if (GameObject* found = Below(root->transform(), parts, 1, deepest, deepestDepth)) return found;
        }
    // Still null only if no root had the first name; otherwise Below has recorded at least that
    // root.
    if (!deepest) {
        const Scene& active = SceneManager::GetActiveScene();
        why = "no such object: no root object " + Quoted(parts[0]) + " in scene " + Quoted(active.name()) +
              " or the persistent objects";
        return nullptr;
    }
    std::string children;
    for (int i = 0; i < deepest->childCount() && i < 12; ++i)
        children += (i ? ", " : "") + PrintableText(deepest->GetChild(i)->gameObject()->name);
    if (deepest->childCount() > 12) children += ", ...";
    // The index is in range because a match of all parts would have returned above. For
    // "Canvas/Panel/Play" with only the panel found, deepestDepth is 2 and parts[2] is "Play".
    why = "no such object: " + PrintableText(PathOf(deepest->gameObject())) + " has no child " +
          Quoted(parts[deepestDepth]) +
          (children.empty() ? " (it has none)" : " (its children: " + children + ")");
    return nullptr;
}

std::optional<std::string> ScriptRunner::Check(const std::vector<Command>& commands,
                                               const std::string& startScene) const {
    const std::vector<std::string>& build = Project::Current().buildScenes;
    for (const Command& c : commands) {
        if (c.op == Op::UntilScene || c.op == Op::ExpectScene) {
            // The starting scene counts as known even when it is not in the build list, as it may
            // have been opened from a scene file.
            bool known = c.name == startScene;
            for (const std::string& name : build) known = known || name == c.name;
            if (!known) return Message(c, "no scene " + Quoted(c.name) + " in the build list");
        }
        if (c.op == Op::Screenshot) {
            const std::string why = CommandLine::CannotWriteFile(c.name);
            if (!why.empty()) return Message(c, "cannot write " + Quoted(c.name) + ": " + why);
        }
    }
    return std::nullopt;
}

int ScriptRunner::Run(const std::vector<Command>& commands) {
    for (const Command& c : commands)
        if (!Do(c)) return 1;
    return 0;
}

// Returns false so that a handler can end with `return Fail(...)` or write `condition ||
// Fail(...)`.
bool ScriptRunner::Fail(const Command& c, const std::string& why) {
    Log::Error(Message(c, why));
    return false;
}

bool ScriptRunner::Step(const Command& c) {
    // Tested before the frame, so a quit during a script's last frame is not a failure; it becomes
    // one only when a later command needs another frame.
    if (rt_.quitRequested() || Platform::QuitRequested()) return Fail(c, "the game has quit");
    if (!frame_()) return Fail(c, "the window was closed");
    // Counted only after the callback succeeded. Screenshot also reads this count to tell whether
    // any frame has run.
    ++frames_;
    return true;
}

// With n at 0 this succeeds at once, without the quit test in Step.
bool ScriptRunner::Steps(const Command& c, int n) {
    for (int i = 0; i < n; ++i)
        if (!Step(c)) return false;
    return true;
}

bool ScriptRunner::Do(const Command& c) {
    switch (c.op) {
        case Op::Tap: return Tap(c);
        case Op::Drag: return Drag(c);
        case Op::Key: return Key(c);
        case Op::Wait: return Steps(c, c.frames);
        case Op::UntilScene: return UntilScene(c);
        case Op::ExpectScene: {
            const std::string& now = SceneManager::GetActiveScene().name();
            return now == c.name || Fail(c, "the active scene is " + Quoted(now));
        }
        case Op::ExpectActive: return ExpectActive(c, true);
        case Op::ExpectInactive: return ExpectActive(c, false);
        case Op::ExpectText: return ExpectText(c);
        case Op::ExpectPref: return ExpectPref(c);
        case Op::Screenshot: return Screenshot(c);
        case Op::PrefsSet: return PrefsSet(c);
        // Added to the present offset, so two commands of one hour move the clock by two. No frame
        // runs here.
        case Op::Clock: DateTime::SetClockOffset(DateTime::ClockOffset() + c.clock); return true;
        case Op::Ad: return Ad(c);
    }
    return Fail(c, "not a command");
}

// Finds where a pointer must go down to reach the object. The tests run from the object's own
// state to what lies over it, so the message names the nearest cause. The point is in screen
// units, which Push turns into pixels.
bool ScriptRunner::PressPoint(const Command& c, float& x, float& y) {
    std::string why;
    GameObject* target = Find(c.path, why);
    if (!target) return Fail(c, why);
    if (!target->activeInHierarchy()) return Fail(c, WhyInactive(target));
    RectTransform* rect = target->GetComponent<RectTransform>();
    if (!rect) return Fail(c, "is not a UI object (it has no RectTransform)");
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // The mean of the corners is the centre wherever the pivot is and also when the rectangle is
    // rotated: x values 100, 100, 300 and 300 give 200.
    x = (corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4.0f;
    y = (corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4.0f;
    const std::string at = "at its centre (" + Num(x) + ", " + Num(y) + ")";
    if (Selectable* s = target->GetComponent<Selectable>(); s && !s->IsInteractable())
        return Fail(c, WhyNotInteractable(*s));
    const Vector2 screen = Screen::size();
    // The right and far vertical edges are outside: on a 1920-unit width, x = 1920 fails. Written
    // as a negated whole so that a NaN coordinate is refused as well.
    if (!(x >= 0.0f && y >= 0.0f && x < screen.x && y < screen.y))
        return Fail(c, "is off the screen " + at + " (the screen is " + Num(screen.x) + " x " +
                           Num(screen.y) + " units)");
    std::optional<EventSystem::Hit> hit = EventSystem::Raycast({x, y});
    if (!hit || !hit->gameObject) return Fail(c, "takes no pointer " + at + ": no raycast target is there");
    // A hit on a descendant counts as the target, such as the label lying on a button.
    if (!hit->gameObject->transform()->IsChildOf(*target->transform()))
        return Fail(c, "is covered by " + PrintableText(PathOf(hit->gameObject)) + " " + at);
    if (!hit->interactable) return Fail(c, "is not interactable (a canvas group above it is not) " + at);
    return true;
}

// Pointer and button are the same for each event, so that a down, its moves and its up belong to
// one gesture.
void ScriptRunner::Push(int type, float unitsX, float unitsY) {
    const Vector2 pixels = Screen::UnitsToPixels({unitsX, unitsY});
    InputEvent e;
    e.type = static_cast<InputEventType>(type);
    e.pointerId = 0;
    e.button = 0;
    e.x = pixels.x;
    e.y = pixels.y;
    rt_.PushEvent(e);
}

// Down and up go into separate frames, so a tap takes two. The point is worked out once: the
// release lands where the press did even if the object has moved meanwhile.
bool ScriptRunner::Tap(const Command& c) {
    float x = 0, y = 0;
    if (!PressPoint(c, x, y)) return false;
    Push(static_cast<int>(InputEventType::PointerDown), x, y);
    if (!Step(c)) return false;
    Push(static_cast<int>(InputEventType::PointerUp), x, y);
    return Step(c);
}

bool ScriptRunner::Drag(const Command& c) {
    float x = 0, y = 0;
    if (!PressPoint(c, x, y)) return false;
    Push(static_cast<int>(InputEventType::PointerDown), x, y);
    if (!Step(c)) return false;
    // Starts at 1 so that the last move has t = 1 and lands on the full distance. Positions are
    // computed from the start, so rounding does not add up. With 30 frames and dx = 90 the pointer
    // moves 3 units a frame, and the drag takes 32 frames with its down and up. With 0 frames the
    // loop, and its division, is skipped.
    for (int i = 1; i <= c.frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(c.frames);
        Push(static_cast<int>(InputEventType::PointerMove), x + c.dx * t, y + c.dy * t);
        if (!Step(c)) return false;
    }
    Push(static_cast<int>(InputEventType::PointerUp), x + c.dx, y + c.dy);
    return Step(c);
}

bool ScriptRunner::Key(const Command& c) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = c.keyCode;
    rt_.PushEvent(e);
    if (!Step(c)) return false;
    e.type = InputEventType::KeyUp;
    rt_.PushEvent(e);
    return Step(c);
}

bool ScriptRunner::UntilScene(const Command& c) {
    for (int i = 0;; ++i) {
        // The name alone is not enough: with a switch pending, the active scene is about to be
        // replaced, as when a scene reloads itself.
        if (SceneManager::GetActiveScene().name() == c.name && !SceneManager::switchPending()) return true;
        // Tested after the scene, so the state left by the last allowed frame still counts. A
        // scene that is already there costs no frame.
        if (i == c.frames) break;
        if (!Step(c)) return false;
    }
    return Fail(c, "still in scene " + Quoted(SceneManager::GetActiveScene().name()) + " after " +
                       NumberText::Shortest(static_cast<float>(c.frames) / script::kFramesPerSecond) + " s");
}

bool ScriptRunner::ExpectActive(const Command& c, bool active) {
    std::string why;
    GameObject* o = Find(c.path, why);
    if (!o) return Fail(c, why);
    // activeInHierarchy also covers the ancestors, so an object under a switched-off panel counts
    // as inactive. An object that does not exist fails both forms of the command.
    if (o->activeInHierarchy() == active) return true;
    return Fail(c, active ? WhyInactive(o) : "is active");
}

bool ScriptRunner::ExpectText(const Command& c) {
    std::string why;
    GameObject* o = Find(c.path, why);
    if (!o) return Fail(c, why);
    Text* text = TextOf(o);
    if (!text) return Fail(c, "has no Text, nor has anything below it");
    if (text->text == c.value) return true;
    // Names the object that holds the text when it is not the one the script asked for.
    const std::string where =
        text->gameObject() == o ? "" : " (its " + PrintableText(PathOf(text->gameObject())) + ")";
    return Fail(c, "reads " + Quoted(text->text) + where);
}

bool ScriptRunner::ExpectPref(const Command& c) {
    std::optional<PrefEntry> e = Prefs::Find(c.name);
    if (!e) return Fail(c, "the key is absent");
    if (SameValue(*e, c.value)) return true;
    return Fail(c, "the store holds " + StoredText(*e));
}

bool ScriptRunner::Screenshot(const Command& c) {
    // The frame just drawn; before any frame has run, the scene as it stands.
    if (frames_ == 0) RenderFrameNow();
    std::shared_ptr<Texture2D> frame = CaptureFrame();
    if (!frame) return Fail(c, "nothing was drawn");
    // Check tested this file name before the game began, but the write itself can still fail now.
    std::string error;
    if (!frame->WritePng(c.name, error)) return Fail(c, error);
    return true;
}

// The int and float values were parsed with the script; only a string is taken from c.value as
// written.
bool ScriptRunner::PrefsSet(const Command& c) {
    bool written = false;
    switch (c.prefType) {
        case PrefType::Int: written = Prefs::SetInt(c.name, c.intValue); break;
        case PrefType::Float: written = Prefs::SetFloat(c.name, c.floatValue); break;
        case PrefType::String: written = Prefs::SetString(c.name, c.value); break;
    }
    return written || Fail(c, "the store did not take the write");
}

bool ScriptRunner::Ad(const Command& c) {
    ads::AdsService* service = ads::AdsService::Current();
    // Without a service this is Nothing, and each branch below tests `now` before it touches
    // `service`, so the null pointer is not used.
    const ads::OnScreen now = service ? service->onScreen() : ads::OnScreen::Nothing;
    const bool fullScreen = now == ads::OnScreen::Interstitial || now == ads::OnScreen::Rewarded;
    const char* what = now == ads::OnScreen::ConsentForm ? "only the consent form is on screen"
                       : fullScreen ? "a full-screen ad is on screen, not the consent form"
                                    : "no ad is on screen";
    // Stays false for an action that does not fit what is on screen or that the service turns
    // down.
    bool done = false;
    if (c.name == "complete")
        done = fullScreen && service->Complete();
    else if (c.name == "close")
        done = fullScreen && service->Close();
    else if (c.name == "fail")
        done = now != ads::OnScreen::Nothing && service->Fail();
    else if (c.name == "consent accept" || c.name == "consent decline")
        done = now == ads::OnScreen::ConsentForm && service->AnswerConsent(c.name == "consent accept");
    if (!done) return Fail(c, what);
    // One frame, in which the game hears what the ad did.
    return Step(c);
}
