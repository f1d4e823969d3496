// The SDL boundary: SDL's events become the engine's raw input events in screen pixels from the
// bottom-left, the mouse is the first finger, nothing arrives twice, F11 stays with the window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/KeyCode.h"
#include "engine/render/Window.h"

namespace sling {
namespace {

// Pushes hand-made SDL events onto SDL's queue and checks the InputEvent list that
// Window::PollEvents makes of them. Each test starts with a fresh window and a drained queue,
// pushes through the static helpers or SDL_PushEvent, then calls Poll once and checks the results
// in the order pushed. The queue belongs to the process, not to the window, so the helpers can be
// static. Expected positions rest on the 320 by 180 size.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions o;
        o.visible = false;  // the offscreen driver: no display needed
        o.width = 320;
        o.height = 180;
        std::string error;
        window = Window::Open(o, error);
        // A fatal failure here also keeps the test body from running, so the tests use window
        // without a null check.
        ASSERT_TRUE(window) << error;
        // Opening a window can queue events of its own; taking them now lets the tests rely on
        // exact counts.
        std::vector<InputEvent> drain;
        window->PollEvents(drain);
    }
    std::vector<InputEvent> Poll() {
        std::vector<InputEvent> out;
        window->PollEvents(out);
        return out;
    }
    static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union and its motion and button members are laid out differently, so the
        // fields must be written through the member that fits the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
        }
        SDL_PushEvent(&e);
    }
    // As in SDL's touch events, x and y are fractions of the window from 0 to 1, with y counted
    // downwards.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // Only the keycode is filled in; the scancode stays zero.
    static void Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    static void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, TheMouseIsTheFirstFingerWithYUp) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEMOTION, 30, 0);
    Mouse(SDL_MOUSEBUTTONUP, 319, 179);
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
    auto ev = Poll();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].type, InputEventType::PointerDown);
    EXPECT_EQ(ev[0].pointerId, 0);
    EXPECT_EQ(ev[0].button, 0);
    EXPECT_FALSE(ev[0].isTouch);
    EXPECT_FLOAT_EQ(ev[0].x, 10);
    EXPECT_FLOAT_EQ(ev[0].y, 159);  // 20 pixels below the top of a 180-pixel window
    EXPECT_EQ(ev[1].type, InputEventType::PointerMove);
    // The flip is 179 - y, not 180 - y: row 0 becomes 179 and row 179 becomes 0.
    EXPECT_FLOAT_EQ(ev[1].y, 179);
    EXPECT_EQ(ev[2].type, InputEventType::PointerUp);
    EXPECT_FLOAT_EQ(ev[2].x, 319);
    EXPECT_FLOAT_EQ(ev[2].y, 0);
    EXPECT_EQ(ev[3].button, 1);
}

TEST_F(WindowTest, InputIsNeverDoubled) {
    // These hints stop SDL from making either kind of event out of the other. A pushed event goes
    // round them, so the window's own filter is tested as well.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    // A mouse event SDL made up from a touch is dropped; the touch itself comes through once.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    auto ev = Poll();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_TRUE(ev[0].isTouch);
}

TEST_F(WindowTest, EachFingerHasItsOwnPointerAndFreedOnesAreReused) {
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 88, 0.1f, 0.9f);
    Finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f);
    Finger(SDL_FINGERUP, 77, 0.6f, 0.25f);
    // Finger 77 held pointer 0 and has lifted, so 99 takes 0 again and not 2, while 88 keeps 1.
    Finger(SDL_FINGERDOWN, 99, 0.0f, 0.0f);
    Finger(SDL_FINGERMOTION, 12345, 0.0f, 0.0f);  // a finger never put down: ignored
    auto ev = Poll();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].pointerId, 0);
    EXPECT_NEAR(ev[0].x, 160, 0.01f);
    // 0.25 of 180 is 45 rows down, and 179 - 45 = 134.
    EXPECT_NEAR(ev[0].y, 134, 0.01f);
    EXPECT_EQ(ev[1].pointerId, 1);
    EXPECT_EQ(ev[2].type, InputEventType::PointerMove);
    EXPECT_EQ(ev[2].pointerId, 0);
    EXPECT_EQ(ev[3].type, InputEventType::PointerUp);
    EXPECT_EQ(ev[4].type, InputEventType::PointerDown);
    EXPECT_EQ(ev[4].pointerId, 0);
    for (const auto& e : ev) EXPECT_TRUE(e.isTouch);
}

TEST_F(WindowTest, KeysBecomeKeyCodesAndF11StaysWithTheWindow) {
    Key(SDL_KEYDOWN, SDLK_a);
    Key(SDL_KEYDOWN, SDLK_a, true);  // auto-repeat is not a new press
    Key(SDL_KEYUP, SDLK_a);
    Key(SDL_KEYDOWN, SDLK_F11);
    Key(SDL_KEYUP, SDLK_F11);
    auto ev = Poll();
    std::vector<InputEventType> keys;
    for (const auto& e : ev)
        if (e.type == InputEventType::KeyDown || e.type == InputEventType::KeyUp) keys.push_back(e.type);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(ev[0].key, static_cast<int>(KeyCode::A));
    EXPECT_EQ(keys[1], InputEventType::KeyUp);
    for (const auto& e : ev) EXPECT_NE(e.key, static_cast<int>(KeyCode::F11));
}

TEST_F(WindowTest, FocusLossAndMinimisingPauseOnceAndReturningResumes) {
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    {
        SDL_Event e{};
        e.type = SDL_APP_DIDENTERBACKGROUND;
        SDL_PushEvent(&e);
    }
    auto ev = Poll();
    // Five SDL events make three: minimising while already paused adds nothing, nor does gaining
    // focus after the restore, and going to the background pauses again because the game had
    // resumed.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, InputEventType::FocusLost);
    EXPECT_EQ(ev[1].type, InputEventType::FocusGained);
    EXPECT_EQ(ev[2].type, InputEventType::FocusLost);
}

TEST_F(WindowTest, ClosingTheWindowAsksToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    auto ev = Poll();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].type, InputEventType::Quit);
}

}  // namespace
}  // namespace sling
