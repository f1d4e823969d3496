// The text of a script for `slingstunt script`: one command per line, read whole before anything
// runs, so a malformed line stops the script before its first frame. The grammar is in
// docs/scripting.md. Words are separated by spaces or tabs; where a command ends in free text
// (`expect text`, `expect pref`, `prefs set`) that text is the rest of the line after the single space
// that follows the last word before it, kept as written (only a carriage return at the end of the
// line is dropped); the names `key` and `screenshot` take (a key name with a space, a file name) are
// the rest of the line without blanks around it. Blank lines and lines whose first word starts with
// '#' are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Prefs.h"

namespace script {

enum class Op {
    Tap,             ///< tap PATH
    Drag,            ///< drag PATH DX DY SECONDS
    Key,             ///< key NAME
    Wait,            ///< wait SECONDS
    UntilScene,      ///< until scene NAME [SECONDS]
    ExpectScene,     ///< expect scene NAME
    ExpectActive,    ///< expect active PATH
    ExpectInactive,  ///< expect inactive PATH
    ExpectText,      ///< expect text PATH TEXT
    ExpectPref,      ///< expect pref KEY VALUE
    Screenshot,      ///< screenshot FILE.png
    PrefsSet,        ///< prefs set KEY TYPE VALUE
    Clock,           ///< clock +DURATION
    Ad,              ///< ad complete|close|fail|consent accept|decline (the action in `name`)
};

/// One command. Only the members its Op uses are set.
struct Command {
    Op op = Op::Wait;
    int line = 0;      ///< 1-based line number in the script
    std::string text;  ///< the line as written, without surrounding blanks (for messages)

    std::string path;   ///< Tap, Drag, ExpectActive, ExpectInactive, ExpectText: "Canvas/Panel/Button"
    std::string name;   ///< scene name, SDL key name, pref key or the picture's file
    std::string value;  ///< ExpectText's TEXT, ExpectPref's VALUE, PrefsSet's VALUE as written
    int frames = 0;     ///< Drag, Wait, UntilScene: logical frames of 1/60 s
    float dx = 0.0f, dy = 0.0f;                       ///< Drag: reference units
    int keyCode = 0;                                  ///< Key: the engine's KeyCode value
    sling::PrefType prefType = sling::PrefType::Int;  ///< PrefsSet
    std::int32_t intValue = 0;                        ///< PrefsSet of an int
    float floatValue = 0.0f;                          ///< PrefsSet of a float
    sling::TimeSpan clock;                            ///< Clock: how far the game clock moves
};

struct Error {
    int line = 0;         ///< 1-based
    std::string message;  ///< what is wrong with it, e.g. `wait: "x" is not a number of seconds`
};

/// Logical frames per second of game time: `wait 1` is 60 frames whatever the time scale.
constexpr int kFramesPerSecond = 60;
/// The longest wait, drag or `until` a script may ask for, in seconds.
constexpr float kMaxSeconds = 3600.0f;
/// The time `until scene` waits when the line gives none.
constexpr float kDefaultUntilSeconds = 30.0f;

/// Reads a whole script. Returns the commands in order, or the first malformed line.
std::optional<Error> Parse(std::string_view text, std::vector<Command>& out);

/// The engine's KeyCode value for an SDL key name ("Escape", "Return", "Up", "Tab", "A", "Left Shift"),
/// case-insensitively as SDL reads them; nullopt for a name SDL does not know or a key the game
/// does not read.
std::optional<int> KeyFromSdlName(const std::string& name);

}  // namespace script
