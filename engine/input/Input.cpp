/*
 * Turns queued window events into input state that game code polls. InputState::BeginFrame runs
 * once per frame, before the queries: it clears the one-frame flags, ages the touches, applies
 * events held over from the last frame and then the new ones, and finally eases the keyboard axes.
 * Pointer events that would hide a touch phase are put off to the next frame. The Input queries
 * read the same State, reached through S().
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/platform/Platform.h"

namespace sling {
namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
// At 3 per second an axis goes from 0 to 1 in a third of a second.
constexpr float kAxisSensitivity = 3.0f;  ///< per second, towards the pressed direction
constexpr float kAxisGravity = 3.0f;      ///< per second, back to rest
// Also scales the scroll wheel axis: a motion of 20 units reads as 2.
constexpr float kMouseAxisScale = 0.1f;   ///< "Mouse X" per screen unit of motion

// Pairs the touch that callers see with bookkeeping they don't.
struct TouchRecord {
    Touch touch;
    Vector2 frameStart;  ///< position at the start of the frame, for deltaPosition
};

struct State {
    // held lasts from press to release; down and up are true only for the frame in which the
    // change happened.
    std::array<bool, kKeyCount> held{}, down{}, up{};
    std::vector<TouchRecord> touches;
    // Pointer events waiting for the next BeginFrame, in order of arrival.
    std::vector<InputEvent> deferred;
    Vector2 mousePixels{0, 0};
    Vector2 mouseDelta{0, 0};  ///< screen units this frame
    Vector2 scroll{0, 0};
    float horizontal = 0.0f, vertical = 0.0f;
    // Button and axis names already logged, so a bad name polled every frame gives one error line.
    std::set<std::string, std::less<>> unknownReported;
};

State& S() {
    static State s;
    return s;
}

// Maps codes outside the table to slot 0, so the result is a valid index in every case. Press and
// Release refuse slot 0, which keeps it false and lets KeyAxisRaw read it unchecked.
int Index(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCount ? i : 0;
}

KeyCode MouseKey(int button) {
    switch (button) {
        case 0: return KeyCode::Mouse0;
        case 1: return KeyCode::Mouse1;
        case 2: return KeyCode::Mouse2;
        default: return KeyCode::None;
    }
}

// held and down are separate so that a quick tap isn't lost: a keyboard key pressed and released
// within one batch ends with held false but down and up both true.
void Press(KeyCode k) {
    int i = Index(k);
    if (i == 0 || S().held[i]) return;  // auto-repeat is not a new press
    S().held[i] = true;
    S().down[i] = true;
}

void Release(KeyCode k) {
    int i = Index(k);
    // Ignores keys that aren't held, so a key-up arriving after FocusLost has already released the
    // key doesn't report a second release.
    if (i == 0 || !S().held[i]) return;
    S().held[i] = false;
    S().up[i] = true;
}

TouchRecord* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

// Mouse button 0 also drives a touch, so touch code works with a mouse.
bool IsTouchEvent(const InputEvent& e) {
    return e.isTouch || e.button == 0;
}

/// Applies one pointer event; false when it must wait for the next frame.
bool ApplyPointer(const InputEvent& e) {
    State& s = S();
    Vector2 pixels{e.x, e.y};
    Vector2 units = Screen::PixelsToUnits(pixels);
    TouchRecord* t = FindTouch(e.pointerId);
    switch (e.type) {
        case InputEventType::PointerDown:
            if (IsTouchEvent(e)) {
                if (t && (t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled))
                    return false;  // the same finger again: its new touch begins next frame
                // A repeated down for a live touch keeps the existing record, so a pointer has at
                // most one.
                if (!t) {
                    TouchRecord r;
                    r.touch.fingerId = e.pointerId;
                    r.touch.position = units;
                    r.touch.rawPosition = pixels;
                    r.touch.phase = TouchPhase::Began;
                    r.frameStart = units;
                    s.touches.push_back(r);
                }
            }
            // A finger presses no mouse key; a mouse event with button 0 both makes a touch and
            // presses Mouse0.
            if (!e.isTouch) Press(MouseKey(e.button));
            break;
        case InputEventType::PointerMove:
            if (t && t->touch.phase != TouchPhase::Ended && t->touch.phase != TouchPhase::Canceled) {
                // Began must last the whole frame, so a move only updates the position then. A
                // move to the same position leaves the touch Stationary.
                if (t->touch.phase != TouchPhase::Began && !(units == t->touch.position))
                    t->touch.phase = TouchPhase::Moved;
                t->touch.position = units;
                t->touch.rawPosition = pixels;
            }
            break;
        case InputEventType::PointerUp:
            if (t && IsTouchEvent(e)) {
                // With down and up in one batch, the touch is Began this frame, Ended the next,
                // and removed in the one after. Returning here also skips the Release below, so
                // Mouse0 stays held until the deferred event is applied.
                if (t->touch.phase == TouchPhase::Began) return false;  // show Began for a frame first
                if (t->touch.phase != TouchPhase::Ended && t->touch.phase != TouchPhase::Canceled) {
                    t->touch.phase = TouchPhase::Ended;
                    t->touch.position = units;
                    t->touch.rawPosition = pixels;
                }
            }
            if (!e.isTouch) Release(MouseKey(e.button));
            break;
        default: break;
    }
    // The pointer position follows the mouse, and on touch screens the last finger that moved.
    if (e.pointerId == 0 || e.isTouch) {
        // Adds up over all events of the frame, and must run before mousePixels is overwritten,
        // since it measures from the old position.
        s.mouseDelta += Screen::PixelsToUnits(pixels - s.mousePixels);
        s.mousePixels = pixels;
    }
    return true;
}

float KeyAxisRaw(KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    const State& s = S();
    float v = 0.0f;
    // Two keys for one direction count once, and opposite directions cancel: D with the right
    // arrow gives 1, A with D gives 0.
    if (s.held[Index(pos1)] || s.held[Index(pos2)]) v += 1.0f;
    if (s.held[Index(neg1)] || s.held[Index(neg2)]) v -= 1.0f;
    return v;
}

float Ease(float value, float target, float dt) {
    // With value -0.6, target 1 and dt 0.1, the value restarts at 0 and ends at 0.3 instead of
    // crawling back from -0.6.
    if (target != 0.0f && value * target < 0.0f) value = 0.0f;  // snap on reversal
    float rate = target == 0.0f ? kAxisGravity : kAxisSensitivity;
    float step = rate * dt;
    // The limit stops an overshoot: 0.9 plus a step of 0.3 gives 1. The line below does the same
    // downwards and leaves a value already at its target unchanged.
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

float RawHorizontal() {
    return KeyAxisRaw(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
}
float RawVertical() {
    return KeyAxisRaw(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
}

struct ButtonKeys {
    const char* name;
    KeyCode keys[2];
};
// KeyCode::None fills an unused second slot, and AnyKeyOf skips it.
constexpr ButtonKeys kButtons[] = {
    {"Fire1", {KeyCode::LeftControl, KeyCode::Mouse0}}, {"Fire2", {KeyCode::LeftAlt, KeyCode::Mouse1}},
    {"Fire3", {KeyCode::LeftShift, KeyCode::Mouse2}},   {"Jump", {KeyCode::Space, KeyCode::None}},
    {"Submit", {KeyCode::Return, KeyCode::None}},       {"Cancel", {KeyCode::Escape, KeyCode::None}},
};

const ButtonKeys* FindButton(std::string_view name) {
    for (const auto& b : kButtons)
        if (name == b.name) return &b;
    // insert reports true only for a name not seen before, which limits the log to one line per
    // name.
    if (S().unknownReported.insert(std::string(name)).second)
        Log::Errorf("Input button {} is not set up.", name);
    return nullptr;
}

template <class Pred>
bool AnyKeyOf(const ButtonKeys* b, Pred pred) {
    // FindButton returns null for an unknown name, so such a button simply reads as not pressed.
    if (!b) return false;
    for (KeyCode k : b->keys)
        if (k != KeyCode::None && pred(k)) return true;
    return false;
}

}  // namespace

void InputState::BeginFrame(const std::vector<InputEvent>& events, float dt) {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDelta = {0, 0};
    s.scroll = {0, 0};
    // Finished touches have been visible for one frame and go now. This must come before events
    // are applied, or a deferred down from the same finger would find its old record and be put
    // off again.
    std::erase_if(s.touches, [](const TouchRecord& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        // Assume no motion until a move event says otherwise. Leaving Began here is also what lets
        // a deferred up go through this frame.
        t.touch.phase = TouchPhase::Stationary;
        t.frameStart = t.touch.position;
    }

    std::vector<InputEvent> pending;
    // Swapping empties s.deferred, because the loop below may add to it again. Held-over events go
    // ahead of new ones to keep their order.
    pending.swap(s.deferred);
    pending.insert(pending.end(), events.begin(), events.end());
    std::set<int> waiting;  // pointers whose later events wait with the first one deferred
    for (const InputEvent& e : pending) {
        switch (e.type) {
            case InputEventType::PointerDown:
            case InputEventType::PointerMove:
            case InputEventType::PointerUp:
                // Once a pointer waits, its later events are not even tried, so they can't
                // overtake. Down, up, down from one finger in a single batch gives Began, then
                // Ended, then a new Began over three frames.
                if (waiting.count(e.pointerId) || !ApplyPointer(e)) {
                    waiting.insert(e.pointerId);
                    s.deferred.push_back(e);
                }
                break;
            case InputEventType::KeyDown: Press(static_cast<KeyCode>(e.key)); break;
            case InputEventType::KeyUp: Release(static_cast<KeyCode>(e.key)); break;
            case InputEventType::Scroll: s.scroll += Vector2{e.x, e.y}; break;
            case InputEventType::FocusLost:
                // The matching up events may never reach an unfocused window, so everything is let
                // go here. Cancelled touches stay visible this frame and are removed in the next.
                for (auto& t : s.touches) t.touch.phase = TouchPhase::Canceled;
                for (int i = 1; i < kKeyCount; ++i) Release(static_cast<KeyCode>(i));
                break;
            case InputEventType::Resize:
                Screen::SetPixelSize(static_cast<int>(e.x), static_cast<int>(e.y));
                break;
            default: break;
        }
    }
    // Measures the whole frame, not the last event: from 10, moves to 12 and then 15 give 5. A new
    // touch reports zero even if it moved after landing.
    for (auto& t : s.touches)
        t.touch.deltaPosition =
            t.touch.phase == TouchPhase::Began ? Vector2{0, 0} : t.touch.position - t.frameStart;

    // Runs after the events, so a key pressed this frame already moves its axis.
    s.horizontal = Ease(s.horizontal, RawHorizontal(), dt);
    s.vertical = Ease(s.vertical, RawVertical(), dt);
}

// Leaves unknownReported alone, so a reset doesn't bring back error lines already logged.
void InputState::Reset() {
    State& s = S();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.touches.clear();
    s.deferred.clear();
    s.mousePixels = s.mouseDelta = s.scroll = {0, 0};
    s.horizontal = s.vertical = 0.0f;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    // An index out of range returns a default Touch instead of failing.
    if (index < 0 || index >= touchCount()) return {};
    // Touches are in order of landing, and indices shift down when an earlier one is removed.
    // Follow a finger across frames by its fingerId.
    return S().touches[index].touch;
}

bool Input::GetKey(KeyCode key) {
    return S().held[Index(key)] && Index(key) != 0;
}
bool Input::GetKeyDown(KeyCode key) {
    return S().down[Index(key)] && Index(key) != 0;
}
bool Input::GetKeyUp(KeyCode key) {
    return S().up[Index(key)] && Index(key) != 0;
}
bool Input::anyKey() {
    // Starts at 1 because slot 0 is not a real key.
    return std::any_of(S().held.begin() + 1, S().held.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
    return std::any_of(S().down.begin() + 1, S().down.end(), [](bool b) { return b; });
}

bool Input::GetMouseButton(int button) {
    return GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseKey(button));
}

Vector3 Input::mousePosition() {
    // Converted on each call, since only the pixel position is stored.
    Vector2 u = Screen::PixelsToUnits(S().mousePixels);
    return {u.x, u.y, 0.0f};
}
Vector2 Input::mousePixelPosition() {
    return S().mousePixels;
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}

bool Input::GetButton(std::string_view name) {
    return AnyKeyOf(FindButton(name), [](KeyCode k) { return GetKey(k); });
}
bool Input::GetButtonDown(std::string_view name) {
    return AnyKeyOf(FindButton(name), [](KeyCode k) { return GetKeyDown(k); });
}
bool Input::GetButtonUp(std::string_view name) {
    return AnyKeyOf(FindButton(name), [](KeyCode k) { return GetKeyUp(k); });
}

float Input::GetAxis(std::string_view name) {
    // Returns before the name is checked, so an unknown axis is not logged on mobile.
    if (Platform::isMobilePlatform()) return 0.0f;
    if (name == "Horizontal") return S().horizontal;
    if (name == "Vertical") return S().vertical;
    // Mouse and scroll axes have no easing, so they read the same either way; unknown names are
    // reported there too.
    return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) {
    if (Platform::isMobilePlatform()) return 0.0f;
    if (name == "Horizontal") return RawHorizontal();
    if (name == "Vertical") return RawVertical();
    if (name == "Mouse X") return S().mouseDelta.x * kMouseAxisScale;
    if (name == "Mouse Y") return S().mouseDelta.y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return S().scroll.y * kMouseAxisScale;
    if (S().unknownReported.insert(std::string(name)).second)
        Log::Errorf("Input axis {} is not set up.", name);
    return 0.0f;
}

void Input::ResetForTests() {
    InputState::Reset();
    // Cleared as well, so that each test can see the error for an unknown name afresh.
    S().unknownReported.clear();
}

}  // namespace sling
