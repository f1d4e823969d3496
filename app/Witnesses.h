// The witness file, scenes/witnesses.json: for each of the 60 levels, a shot (pull, aim) that wins its
// first play on the store of a player reaching it, and one that wins its replay once it has been won.
// `solve --all` writes it; `play --reach`, `chain` and the tests read it.
//
//   {"levels": [{"mode": 0, "level": 0, "first": {"pull": 150, "aim": 0},
//                "replay": {"pull": 150, "aim": 0}}, ...]}
//
// A level the solver found no witness for holds null in its place.
#pragma once

#include <optional>
#include <string>
#include <vector>

/// One shot: the knob pulled down `pull` units (0..150) and `aim` units sideways (-150..150).
struct ShotWitness {
    float pull = 0.0f, aim = 0.0f;
    bool operator==(const ShotWitness&) const = default;
};

struct LevelWitnesses {
    int mode = 0, level = 0;
    std::optional<ShotWitness> first, replay;
};

class WitnessTable {
public:
    static constexpr const char* kDefaultPath = "scenes/witnesses.json";

    /// Reads the file's text; false with one line in `error` ("FILE: what is wrong") when the text is
    /// not a witness file: not JSON, no "levels" list, an entry without a whole mode 0..2 and level
    /// 0..19, the same level twice, a witness that is neither null nor a pull 0..150 and aim -150..150.
    bool Parse(const std::string& text, const std::string& source, std::string& error);
    /// Reads `path` (relative paths from the content root; absolute ones as they are).
    bool Load(const std::string& path, std::string& error);

    /// The entry of a level, or null with one line in `error` naming the file and the level.
    const LevelWitnesses* Find(int mode, int level, std::string& error) const;
    /// Adds or replaces the entry of its level.
    void Set(const LevelWitnesses& entry);
    const std::vector<LevelWitnesses>& entries() const { return entries_; }

    /// The file's text: one entry a line, in mode and level order.
    std::string Text() const;

private:
    std::string source_ = kDefaultPath;
    std::vector<LevelWitnesses> entries_;
};
