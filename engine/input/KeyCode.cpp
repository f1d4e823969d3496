/*
 * Translates keys between KeyCode values, their names and SDL key codes. Letters and digits are
 * worked out from their character values, while the remaining named keys come from one table that
 * both name lookups scan, so a name made here reads back as the same key. Input that matches
 * nothing gives None, or the text "None", and raises no error.
 */
#include "engine/input/KeyCode.h"

#include <SDL_keycode.h>

#include <array>
#include <string>

namespace sling {
namespace {

struct KeyName {
    KeyCode key;
    const char* name;
};

// A key added to KeyCode outside the letters and digits needs a row here, or its name comes out as
// "None" and cannot be read back.
constexpr KeyName kNamed[] = {
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::F1, "F1"},
    {KeyCode::F2, "F2"},
    {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"},
    {KeyCode::F6, "F6"},
    {KeyCode::F7, "F7"},
    {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"},
    {KeyCode::F10, "F10"},
    {KeyCode::F11, "F11"},
    {KeyCode::F12, "F12"},
    {KeyCode::Mouse0, "Mouse0"},
    {KeyCode::Mouse1, "Mouse1"},
    {KeyCode::Mouse2, "Mouse2"},
};

// "A".."Z" and "Alpha0".."Alpha9" are made on demand; these hold their texts.
const std::array<std::string, 36>& GeneratedNames() {
    // Built once on the first call and kept for the whole run, because KeyCodeName hands out views
    // into these strings.
    static const std::array<std::string, 36> names = [] {
        std::array<std::string, 36> n;
        for (int i = 0; i < 26; ++i) n[i] = std::string(1, static_cast<char>('A' + i));
        // Digits sit after the 26 letters: "Alpha0" is in slot 26 and "Alpha9" in slot 35.
        for (int i = 0; i < 10; ++i) n[26 + i] = "Alpha" + std::to_string(i);
        return n;
    }();
    return names;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    int v = static_cast<int>(key);
    if (v >= 'a' && v <= 'z') return GeneratedNames()[v - 'a'];
    // For '7' the index is 26 + 55 - 48 = 33, which holds "Alpha7".
    if (v >= '0' && v <= '9') return GeneratedNames()[26 + v - '0'];
    for (const auto& k : kNamed)
        if (k.key == key) return k.name;
    return "None";
}

KeyCode KeyCodeFromName(std::string_view name) {
    // Names are case-sensitive: "C" gives 2 + 'a' = 'c', the value of KeyCode::C, but "c" ends as
    // None.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<KeyCode>(name[0] - 'A' + 'a');
    // The length test comes first so that name[5] exists; it also turns away "Alpha10".
    if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9')
        return static_cast<KeyCode>(name[5]);
    for (const auto& k : kNamed)
        if (name == k.name) return k.key;
    return KeyCode::None;
}

KeyCode KeyCodeFromSdl(int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(k);
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(k);
    // Works by offset, so F1 to F12 must stay consecutive in KeyCode: SDLK_F5 is 4 past SDLK_F1
    // and becomes F1 + 4.
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button acts as Escape
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

}  // namespace sling
