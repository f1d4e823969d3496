// Keys the game can ask about, by name. The platform layer turns its own key codes into these
// (KeyCodeFromSdl); InputEvent::key carries the value.
#pragma once

#include <cstdint>
#include <string_view>

namespace sling {

/// A physical key. Letters and digits keep their ASCII values (lower-case letters) so that log
/// lines and tests read naturally; the rest follow in a block of their own.
enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0',
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 256,
    DownArrow,
    RightArrow,
    LeftArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Mouse0,
    Mouse1,
    Mouse2,  ///< the mouse buttons, for GetKey alongside keys
    Count    ///< one past the last value (table sizes)
};

/// The key's name as a scene file or a log line writes it ("Space", "A", "LeftShift"); "None" for
/// an unknown value.
std::string_view KeyCodeName(KeyCode key);
/// The key named `name`, KeyCode::None when there is no such key.
KeyCode KeyCodeFromName(std::string_view name);

/// SDL's key code (SDL_Keycode, passed as a plain int so callers need no SDL header) as ours;
/// KeyCode::None for keys the game does not know.
KeyCode KeyCodeFromSdl(int32_t sdlKeycode);

}  // namespace sling
