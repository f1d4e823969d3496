// The keyboard side of the event system: the focus, Tab order, the arrows' nearest neighbour, the
// submit keys and the back key (the rules are in EventSystem.h).
#include "engine/ui/Navigation.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/KeyNavigation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIFind.h"

namespace sling {
namespace {

/// How many focuses covered by popups are remembered, most recent last.
constexpr size_t kRemembered = 8;
/// An arrow moves only to a selectable whose centre lies at least this far (units) ahead.
constexpr float kAhead = 1.0f;

struct FocusState {
    Ref<Selectable> focus;
    /// A focus is held: it moves on when its selectable can no longer be pressed.
    bool held = false;
    /// A navigation key has been pressed since the last pointer press: the ring shows.
    bool keysInUse = false;
    std::vector<Ref<Selectable>> remembered;
    std::vector<KeyCode> usedKeys;  ///< this frame's
};

FocusState& F() {
    static FocusState state;
    return state;
}

/// Hides its subtree from the UI: inactive, or carrying a switched-off nested canvas.
bool Hidden(const GameObject& g) {
    if (!g.activeInHierarchy()) return true;
    Canvas* c = FindOn<Canvas>(g);
    return c && !c->enabled();
}

bool KeptOut(const GameObject& g) {
    for (const GameObject* o = &g; o; o = o->parent())
        if (auto* n = FindOn<NoKeyNavigation>(*o); n && n->enabled()) return true;
    return false;
}

bool IsNavigable(const Selectable& s) {
    return !KeptOut(*s.gameObject()) && EventSystem::CanPress(s);
}

/// The axis-aligned box round the selectable's rect, in screen units.
Rect Box(const Selectable& s) {
    auto* rt = FindOn<RectTransform>(*s.gameObject());
    if (!rt) return {};
    Vector3 w[4];
    rt->GetWorldCorners(w);
    float x0 = w[0].x, y0 = w[0].y, x1 = w[0].x, y1 = w[0].y;
    for (const Vector3& p : w) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 Centre(const Selectable& s) {
    return Box(s).center();
}

void CollectNavigable(const GameObject& g, bool keptOut, std::vector<Selectable*>& out) {
    if (Hidden(g)) return;
    for (auto& c : g.components()) {
        if (auto* n = As<NoKeyNavigation>(c.get()); n && n->enabled()) keptOut = true;
    }
    if (!keptOut)
        for (auto& c : g.components())
            if (auto* s = As<Selectable>(c.get()); s && EventSystem::CanPress(*s)) out.push_back(s);
    for (auto& child : g.children()) CollectNavigable(*child, keptOut, out);
}

void CollectBackKeys(const GameObject& g, std::vector<BackKey*>& out) {
    if (Hidden(g)) return;
    for (auto& c : g.components())
        if (auto* b = As<BackKey>(c.get()); b && b->enabled()) out.push_back(b);
    for (auto& child : g.children()) CollectBackKeys(*child, out);
}

void MarkUsed(KeyCode key) {
    F().usedKeys.push_back(key);
}

void Focus(Selectable* s) {
    F().focus = s;
    F().held = s != nullptr;
}

/// The selectable the arrow in `dir` reaches from `from`, of those whose centre lies ahead. One level
/// with it (their boxes overlap across the direction: the same row for left and right) wins,
/// the nearest ahead first; with none level, the one of least squared distance over distance ahead,
/// so a near one nearly straight ahead beats a far or a steeply slanted one. Ties go to the earlier
/// in Tab order.
Selectable* Nearest(const Selectable& from, Vector2 dir, const std::vector<Selectable*>& list) {
    const Rect box = Box(from);
    const Vector2 p = box.center();
    const bool horizontal = dir.y == 0.0f;
    Selectable* best = nullptr;
    bool bestLevel = false;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Selectable* s : list) {
        if (s == &from) continue;
        const Rect other = Box(*s);
        const Vector2 v = other.center() - p;
        const float ahead = Vector2::Dot(v, dir);
        if (ahead < kAhead) continue;
        const bool level = horizontal ? other.yMin() < box.yMax() && other.yMax() > box.yMin()
                                      : other.xMin() < box.xMax() && other.xMax() > box.xMin();
        const float score = level ? ahead : v.sqrMagnitude() / ahead;
        if ((level && !bestLevel) || (level == bestLevel && score < bestScore)) {
            best = s;
            bestLevel = level;
            bestScore = score;
        }
    }
    return best;
}

bool ShiftHeld() {
    for (KeyCode k : {KeyCode::LeftShift, KeyCode::RightShift})
        if (Input::GetKey(k) || Input::GetKeyUp(k)) return true;
    return false;
}

void Navigate(KeyCode key) {
    std::vector<Selectable*> list = EventSystem::Navigable();
    if (list.empty()) return;  // nothing to move between: the key stays the game's
    MarkUsed(key);
    FocusState& f = F();
    f.keysInUse = true;
    const bool back = key == KeyCode::Tab && ShiftHeld();
    Selectable* current = f.focus.Get();
    auto at = std::find(list.begin(), list.end(), current);
    if (at == list.end()) {
        Focus(back ? list.back() : list.front());
        return;
    }
    if (key == KeyCode::Tab) {
        const size_t i = static_cast<size_t>(at - list.begin());
        const size_t n = list.size();
        Focus(list[back ? (i + n - 1) % n : (i + 1) % n]);
        return;
    }
    Vector2 dir = key == KeyCode::UpArrow     ? Vector2{0, 1}
                  : key == KeyCode::DownArrow ? Vector2{0, -1}
                  : key == KeyCode::LeftArrow ? Vector2{-1, 0}
                                              : Vector2{1, 0};
    if (Selectable* next = Nearest(*current, dir, list)) Focus(next);
}

void SubmitFocus(KeyCode key) {
    FocusState& f = F();
    Selectable* s = f.focus.Get();
    if (!s || !IsNavigable(*s)) return;
    MarkUsed(key);
    if (!f.keysInUse) {  // after a pointer press the ring is hidden: the key only shows it first
        f.keysInUse = true;
        return;
    }
    EventSystem::Submit(*s);
}

}  // namespace

namespace Navigation {

void Reset() {
    F() = FocusState{};
}

GameObject* RingObject() {
    Selectable* s = EventSystem::focusShown() ? F().focus.Get() : nullptr;
    return s ? s->gameObject() : nullptr;
}

}  // namespace Navigation

Selectable* EventSystem::currentSelected() {
    return F().focus.Get();
}

void EventSystem::SetSelected(Selectable* selectable) {
    Focus(selectable);
}

bool EventSystem::focusShown() {
    return F().keysInUse && F().focus.Get() != nullptr;
}

bool EventSystem::CanPress(const Selectable& s) {
    if (!s.IsInteractable()) return false;
    if (!FindOn<RectTransform>(*s.gameObject())) return false;
    auto hit = Raycast(Centre(s));
    if (!hit || !hit->interactable) return false;
    for (const GameObject* g = hit->gameObject; g; g = g->parent())
        if (g == s.gameObject()) return true;
    return false;
}

std::vector<Selectable*> EventSystem::Navigable() {
    std::vector<Selectable*> out;
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) CollectNavigable(*c->gameObject(), false, out);
    return out;
}

bool EventSystem::PressBack() {
    std::vector<BackKey*> keys;
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) CollectBackKeys(*c->gameObject(), keys);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        if (Button* b = (*it)->button.Get(); b && CanPress(*b)) return Submit(*b);
    return false;
}

void PressOnAppPause::OnApplicationPause(bool paused) {
    // A full-screen ad covering the game pauses the app too; the game is back where it was after it.
    Runtime* rt = Runtime::TryCurrent();
    if (!paused || (rt && rt->gameSuspended())) return;
    if (Button* b = button.Get(); b && EventSystem::CanPress(*b)) EventSystem::Submit(*b);
}

bool EventSystem::KeyUsed(KeyCode key) {
    const auto& used = F().usedKeys;
    return std::find(used.begin(), used.end(), key) != used.end();
}

void EventSystem::BeginFrame() {
    F().usedKeys.clear();
    DispatchQueuedPointers();
}

void EventSystem::ProcessKey(KeyCode key) {
    switch (key) {
        case KeyCode::Tab:
        case KeyCode::UpArrow:
        case KeyCode::DownArrow:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow: Navigate(key); break;
        case KeyCode::Return:
        case KeyCode::Space: SubmitFocus(key); break;
        case KeyCode::Escape:
            if (PressBack()) MarkUsed(key);
            break;
        default: break;
    }
}

void EventSystem::UpdateFocus() {
    FocusState& f = F();
    if (!f.held) return;
    Selectable* current = f.focus.Get();
    if (current && IsNavigable(*current)) return;
    // A focus a popup covered comes back when the popup has gone.
    for (size_t i = f.remembered.size(); i-- > 0;)
        if (Selectable* r = f.remembered[i].Get(); r && IsNavigable(*r)) {
            f.focus = r;
            f.remembered.resize(i);
            return;
        }
    if (current) {
        if (f.remembered.size() == kRemembered) f.remembered.erase(f.remembered.begin());
        f.remembered.emplace_back(current);
    }
    std::vector<Selectable*> list = Navigable();
    if (list.empty()) {
        f.focus = nullptr;
        f.held = false;
        return;
    }
    f.focus = list.front();
}

void EventSystem::FocusPressed(GameObject* pressed) {
    FocusState& f = F();
    Selectable* s = pressed ? FindOn<Selectable>(*pressed) : nullptr;
    f.keysInUse = false;
    f.remembered.clear();
    Focus(s && IsNavigable(*s) ? s : nullptr);
}

}  // namespace sling
