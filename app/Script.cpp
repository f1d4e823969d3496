/*
 * Turns the text of a script into a list of checked commands. Parse cuts the text into lines and
 * gives each its own LineParser, which splits it into words, picks a branch by the first word,
 * checks the others and fills one Command. Times become frame counts and key names become key
 * codes on the way, so the list holds values instead of words to interpret. The first bad line
 * ends the parse with its number and one message.
 */
#include "app/Script.h"

#include <SDL_keyboard.h>

#include <cmath>

#include "app/CommandLine.h"
#include "app/Output.h"
#include "engine/core/NumberText.h"
#include "engine/input/KeyCode.h"

namespace script {
namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// Returns a copy, so the result does not depend on the script text staying alive.
std::string Trimmed(std::string_view text) {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

/// One line cut into words, remembering where each ends so a command can take the rest as text.
class Words {
public:
    // Words are views into `line`, which must outlive this object. ends_ holds the index just past
    // each word: "drag A 1" gives the ends 4, 6 and 8.
    explicit Words(std::string_view line) : line_(line) {
        std::size_t at = 0;
        while (at < line.size()) {
            while (at < line.size() && Blank(line[at])) ++at;
            // Trailing blanks lead here; without the stop an empty word would be added, and Read
            // relies on each word having a first character.
            if (at == line.size()) break;
            const std::size_t start = at;
            while (at < line.size() && !Blank(line[at])) ++at;
            words_.push_back(line.substr(start, at - start));
            ends_.push_back(at);
        }
    }
    std::size_t size() const { return words_.size(); }
    std::string_view operator[](std::size_t i) const { return words_[i]; }
    /// Everything after word `i` and the one blank that follows it, as written ("" when the line ends).
    std::string_view RestAfter(std::size_t i) const {
        // Skips one separator only, so further blanks belong to the text: "expect text A  hi",
        // with two blanks before hi, gives " hi" after word 2. `i` must be the index of an
        // existing word.
        const std::size_t at = ends_[i] + 1;
        return at >= line_.size() ? std::string_view() : line_.substr(at);
    }

private:
    std::string_view line_;
    std::vector<std::string_view> words_;
    std::vector<std::size_t> ends_;
};

std::string Quoted(std::string_view text) {
    return "\"" + PrintableText(text) + "\"";
}

/// The usage of a command, for a line that has the wrong words.
const char* Usage(std::string_view word, std::string_view second) {
    // `second` matters only for `expect`, whose forms differ by it. An unknown first word also
    // falls through to the end, but Read then reports the word itself and does not use this text.
    if (word == "tap") return "tap PATH";
    if (word == "drag") return "drag PATH DX DY SECONDS";
    if (word == "key") return "key NAME";
    if (word == "wait") return "wait SECONDS";
    if (word == "until") return "until scene NAME [SECONDS]";
    if (word == "screenshot") return "screenshot FILE.png";
    if (word == "prefs") return "prefs set KEY int|float|string VALUE";
    if (word == "clock") return "clock +DURATION";
    if (word == "ad") return "ad complete|close|fail|consent accept|decline";
    if (second == "scene") return "expect scene NAME";
    if (second == "active") return "expect active PATH";
    if (second == "inactive") return "expect inactive PATH";
    if (second == "text") return "expect text PATH TEXT";
    if (second == "pref") return "expect pref KEY VALUE";
    return "expect scene|active|inactive|text|pref ...";
}

class LineParser {
public:
    LineParser(std::string_view line, int number) : words_(line), number_(number) {}

    /// The command of the line; nullopt for a blank or comment line; `error` set when malformed.
    std::optional<Command> Read(std::optional<Error>& error) {
        // Leading blanks are already gone, so an indented # still starts a comment. A # later in
        // the line is an ordinary word: "tap A #x" has three words and is refused.
        if (words_.size() == 0 || words_[0][0] == '#') return std::nullopt;
        Command c;
        c.line = number_;
        const std::string_view word = words_[0];
        const std::string_view second = words_.size() > 1 ? words_[1] : std::string_view();
        const char* usage = Usage(word, second);
        // Sets `error` and gives back nullopt in one step. Since a blank line also yields nullopt,
        // `error` is what tells the two apart.
        auto fail = [&](const std::string& why) {
            error = Error{number_, why};
            return std::nullopt;
        };
        auto wrongWords = [&] { return fail("expected \"" + std::string(usage) + "\""); };

        if (word == "tap") {
            if (words_.size() != 2) return wrongWords();
            c.op = Op::Tap;
            // Path writes `error` itself, so a plain nullopt is enough here. Offset and Frames
            // leave their message in a field instead, which the caller hands to fail.
            if (!Path(words_[1], c.path, error)) return std::nullopt;
        } else if (word == "drag") {
            if (words_.size() != 5) return wrongWords();
            c.op = Op::Drag;
            if (!Path(words_[1], c.path, error)) return std::nullopt;
            auto dx = Offset(words_[2], "DX");
            if (!dx) return fail(offsetError_);
            auto dy = Offset(words_[3], "DY");
            if (!dy) return fail(offsetError_);
            c.dx = *dx;
            c.dy = *dy;
            auto frames = Frames(words_[4], "drag", false);
            if (!frames) return fail(secondsError_);
            c.frames = *frames < 1 ? 1 : *frames;  // at least one move
        } else if (word == "key") {
            if (words_.size() < 2) return wrongWords();
            c.op = Op::Key;
            // Takes the rest of the line rather than one word because SDL key names can hold
            // blanks, as in "Left Shift"; that is also why there is no upper limit on the word
            // count.
            c.name = Trimmed(words_.RestAfter(0));
            auto key = KeyFromSdlName(c.name);
            if (!key) return fail("key: " + Quoted(c.name) + " is not an SDL key name the game reads");
            c.keyCode = *key;
        } else if (word == "wait") {
            if (words_.size() != 2) return wrongWords();
            c.op = Op::Wait;
            auto frames = Frames(words_[1], "wait", false);
            if (!frames) return fail(secondsError_);
            // Zero frames is allowed for a wait, unlike a drag, which is raised to one.
            c.frames = *frames;
        } else if (word == "until") {
            if (second != "scene" || words_.size() < 3 || words_.size() > 4) return wrongWords();
            c.op = Op::UntilScene;
            c.name = std::string(words_[2]);
            // Without SECONDS the default is cut to whole seconds before it is multiplied into
            // frames.
            auto frames = words_.size() == 4
                              ? Frames(words_[3], "until scene", true)
                              : std::optional<int>(static_cast<int>(kDefaultUntilSeconds) * kFramesPerSecond);
            if (!frames) return fail(secondsError_);
            c.frames = *frames;
        } else if (word == "expect") {
            if (second == "scene") {
                if (words_.size() != 3) return wrongWords();
                c.op = Op::ExpectScene;
                c.name = std::string(words_[2]);
            } else if (second == "active" || second == "inactive") {
                if (words_.size() != 3) return wrongWords();
                c.op = second == "active" ? Op::ExpectActive : Op::ExpectInactive;
                if (!Path(words_[2], c.path, error)) return std::nullopt;
            } else if (second == "text") {
                if (words_.size() < 3) return wrongWords();
                c.op = Op::ExpectText;
                if (!Path(words_[2], c.path, error)) return std::nullopt;
                // Kept exactly as written, trailing blanks included. With nothing after PATH the
                // value is empty, which is accepted as the expected text.
                c.value = std::string(words_.RestAfter(2));
            } else if (second == "pref") {
                if (words_.size() < 3) return wrongWords();
                c.op = Op::ExpectPref;
                c.name = std::string(words_[2]);
                c.value = std::string(words_.RestAfter(2));
            } else {
                // A bare `expect` gets the list of forms; a second word that matches none is
                // quoted back.
                return fail(second.empty() ? "expected \"" + std::string(usage) + "\""
                                           : "expect: " + Quoted(second) +
                                                 " is not scene, active, inactive, text or pref");
            }
        } else if (word == "screenshot") {
            if (words_.size() < 2) return wrongWords();
            c.op = Op::Screenshot;
            c.name = Trimmed(words_.RestAfter(0));
            // The size test comes first because size() - 4 would wrap around on a shorter name. It
            // also refuses ".png" alone, while "a.png" passes; the ending must be in lower case.
            if (c.name.size() < 5 || c.name.compare(c.name.size() - 4, 4, ".png") != 0)
                return fail("screenshot: " + Quoted(c.name) + " is not a file name ending .png");
        } else if (word == "prefs") {
            // Four words are enough, so VALUE may be left out: "prefs set K string" stores an
            // empty string.
            if (second != "set" || words_.size() < 4) return wrongWords();
            c.op = Op::PrefsSet;
            c.name = std::string(words_[2]);
            const std::string_view type = words_[3];
            c.value = std::string(words_.RestAfter(3));
            if (type == "int") {
                auto v = sling::NumberText::ParseInt(c.value);
                if (!v) return fail("prefs set: " + Quoted(c.value) + " is not a 32-bit integer");
                c.prefType = sling::PrefType::Int;
                c.intValue = *v;
            } else if (type == "float") {
                auto v = sling::NumberText::ParseFloat(c.value);
                if (!v) return fail("prefs set: " + Quoted(c.value) + " is not a 32-bit float");
                c.prefType = sling::PrefType::Float;
                c.floatValue = *v;
            } else if (type == "string") {
                c.prefType = sling::PrefType::String;
            } else {
                return fail("prefs set: " + Quoted(type) + " is not int, float or string");
            }
        } else if (word == "clock") {
            if (words_.size() != 2) return wrongWords();
            c.op = Op::Clock;
            auto span = CommandLine::ParseDuration(words_[1]);
            if (!span)
                return fail("clock: " + Quoted(words_[1]) + " is not a duration such as +24h, +90m or +1d2h");
            c.clock = *span;
        } else if (word == "ad") {
            c.op = Op::Ad;
            if (words_.size() == 2 && (second == "complete" || second == "close" || second == "fail")) {
                c.name = std::string(second);
            } else if (words_.size() == 3 && second == "consent" &&
                       (words_[2] == "accept" || words_[2] == "decline")) {
                // The two words are joined by one blank however they were spaced in the script, so
                // the name has a single form to compare against.
                c.name = "consent " + std::string(words_[2]);
            } else {
                return wrongWords();
            }
        } else {
            return fail(
                Quoted(word) +
                " is not a command (tap, drag, key, wait, until, expect, screenshot, prefs, clock, ad)");
        }
        return c;
    }

private:
    // Accepts names joined by single slashes: "A/B" passes, while "/A", "A/" and "A//B" do not.
    // The text is one word of the line, so an object whose name holds a blank cannot be given.
    // Only the form is checked, not whether the object exists.
    bool Path(std::string_view text, std::string& out, std::optional<Error>& error) const {
        bool ok = !text.empty() && text.front() != '/' && text.back() != '/' &&
                  text.find("//") == std::string_view::npos;
        if (!ok) {
            error = Error{number_, Quoted(text) + " is not a PATH of object names from the scene's root, " +
                                       "as in Canvas/MainPanel/PlayButton"};
            return false;
        }
        out = std::string(text);
        return true;
    }

    std::optional<float> Offset(std::string_view text, const char* what) {
        auto v = sling::NumberText::ParseFloat(text);
        // The isfinite test is needed for NaN, which compares false with any limit and would pass
        // the range check. Both ends of the range are accepted.
        if (!v || !std::isfinite(*v) || std::fabs(*v) > 100000.0f) {
            offsetError_ = std::string("drag: ") + what + " " + Quoted(text) +
                           " is not a number of reference units from -100000 to 100000";
            return std::nullopt;
        }
        return v;
    }

    /// Seconds as logical frames, rounded to the nearest frame.
    std::optional<int> Frames(std::string_view text, const char* command, bool positive) {
        // `positive` also refuses zero, for commands where no time at all makes no sense. The
        // range is checked before the multiplication, so the result cast to int below stays
        // bounded by kMaxSeconds.
        auto v = sling::NumberText::ParseFloat(text);
        if (!v || !std::isfinite(*v) || *v < 0.0f || *v > kMaxSeconds || (positive && *v <= 0.0f)) {
            secondsError_ = std::string(command) + ": " + Quoted(text) + " is not a number of seconds " +
                            (positive ? "above 0" : "from 0") + " to 3600";
            return std::nullopt;
        }
        // At 60 frames a second, 0.33 s is 19.8 frames and becomes 20; cutting the fraction off
        // would give 19.
        return static_cast<int>(std::lround(*v * kFramesPerSecond));
    }

    Words words_;
    int number_;
    // Hold the message of a failed Offset or Frames call until Read passes it to fail.
    std::string offsetError_, secondsError_;
};

}  // namespace

// On an error `out` still holds the commands of the lines before it, so the returned value must be
// checked before the list is used.
std::optional<Error> Parse(std::string_view text, std::vector<Command>& out) {
    out.clear();
    int number = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        ++number;
        // Drops the carriage return of a CRLF line end, which Blank does not count and which would
        // otherwise stick to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Key names go to SDL as C strings, where a NUL would cut them short unnoticed. The test
        // precedes parsing, so it applies to comment lines too.
        if (line.find('\0') != std::string_view::npos) return Error{number, "the line holds a NUL byte"};
        std::optional<Error> error;
        std::optional<Command> command = LineParser(line, number).Read(error);
        // Must come before the test of `command`, which is empty for a bad line as well as for a
        // blank one.
        if (error) return error;
        if (command) {
            std::size_t first = 0, last = line.size();
            while (first < last && Blank(line[first])) ++first;
            while (last > first && Blank(line[last - 1])) --last;
            // Keeps the line as written apart from the blanks around it; spacing between words is
            // untouched.
            command->text = std::string(line.substr(first, last - first));
            out.push_back(std::move(*command));
        }
        if (end == text.size()) break;
        at = end + 1;
    }
    return std::nullopt;
}

// Goes from name to SDL key to the game's own key code, and either step can fail: SDL may not know
// the name, or the key may have no counterpart in the game's codes.
std::optional<int> KeyFromSdlName(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const SDL_Keycode sdl = SDL_GetKeyFromName(name.c_str());
    if (sdl == SDLK_UNKNOWN) return std::nullopt;
    const sling::KeyCode key = sling::KeyCodeFromSdl(sdl);
    if (key == sling::KeyCode::None) return std::nullopt;
    return static_cast<int>(key);
}

}  // namespace script
