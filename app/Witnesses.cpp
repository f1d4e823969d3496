/*
 * Turns JSON text into a table of winning shots per level and back again. Parse checks the whole
 * document into a local list first and passes it to Set only once every entry has passed, so a
 * failed read leaves the table empty instead of half filled. Set keeps one entry per mode and
 * level, in sorted order, and Text relies on that order when it writes the entries out. Problems
 * come back as one line in the caller's error string.
 */
#include "app/Witnesses.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/NumberText.h"
#include "engine/platform/Paths.h"

namespace {

using nlohmann::json;

// Rejects a number written as 2.0, since JSON stores it as floating point. The range is checked on
// the wide value: 4294967296 narrowed to a 32-bit int first could pass as 0.
bool WholeIn(const json& value, int min, int max, int& out) {
    if (!value.is_number_integer()) return false;
    const auto v = value.get<long long>();
    if (v < min || v > max) return false;
    out = static_cast<int>(v);
    return true;
}

// The range is checked before narrowing to float, so 150.0000001 is refused although it would
// round to 150. On failure `out` keeps its old value.
bool NumberIn(const json& value, double min, double max, float& out) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    if (!std::isfinite(v) || v < min || v > max) return false;
    out = static_cast<float>(v);
    return true;
}

/// The witness under `name` of an entry; "" when it is one (or null), else what is wrong.
std::string ReadShot(const json& entry, const char* name, std::optional<ShotWitness>& out) {
    auto it = entry.find(name);
    if (it == entry.end()) return std::string("no \"") + name + "\" witness";
    // An explicit null is a valid answer and leaves `out` unset, while a missing key is an error.
    if (it->is_null()) return {};
    if (!it->is_object()) return std::string("\"") + name + "\" is neither null nor {\"pull\", \"aim\"}";
    ShotWitness w;
    auto pull = it->find("pull"), aim = it->find("aim");
    if (pull == it->end() || !NumberIn(*pull, 0, 150, w.pull))
        return std::string("\"") + name + "\" needs a pull from 0 to 150";
    if (aim == it->end() || !NumberIn(*aim, -150, 150, w.aim))
        return std::string("\"") + name + "\" needs an aim from -150 to 150";
    out = w;
    return {};
}

std::string ShotText(const std::optional<ShotWitness>& w) {
    if (!w) return "null";
    return "{\"pull\": " + sling::NumberText::Shortest(w->pull) +
           ", \"aim\": " + sling::NumberText::Shortest(w->aim) + "}";
}

}  // namespace

bool WitnessTable::Parse(const std::string& text, const std::string& source, std::string& error) {
    source_ = source;
    // Cleared before any check, so no entries of an earlier read survive a failure.
    entries_.clear();
    // With exceptions turned off, malformed text gives a discarded value, tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = source + ": not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        error = source + ": no \"levels\" list";
        return false;
    }
    std::vector<LevelWitnesses> read;
    int index = 0;
    for (const json& entry : doc["levels"]) {
        const std::string where = source + ": entry " + std::to_string(index++);
        LevelWitnesses w;
        if (!entry.is_object()) {
            error = where + " is not an object";
            return false;
        }
        if (!entry.contains("mode") || !WholeIn(entry["mode"], 0, 2, w.mode)) {
            error = where + " needs a whole \"mode\" from 0 to 2";
            return false;
        }
        if (!entry.contains("level") || !WholeIn(entry["level"], 0, 19, w.level)) {
            error = where + " needs a whole \"level\" from 0 to 19";
            return false;
        }
        const std::string level =
            " (mode " + std::to_string(w.mode) + " level " + std::to_string(w.level) + ")";
        for (const char* name : {"first", "replay"}) {
            std::string why = ReadShot(entry, name, name[0] == 'f' ? w.first : w.replay);
            if (!why.empty()) {
                error = where + level + ": " + why;
                return false;
            }
        }
        // Set would silently replace the earlier entry, so a repeat has to be caught here, before
        // `w` joins the list.
        for (const LevelWitnesses& other : read)
            if (other.mode == w.mode && other.level == w.level) {
                error = where + level + " repeats a level listed before";
                return false;
            }
        read.push_back(w);
    }
    for (const LevelWitnesses& w : read) Set(w);
    return true;
}

bool WitnessTable::Load(const std::string& path, std::string& error) {
    auto text = sling::Paths::ReadAsset(path);
    if (!text) {
        // Parse is not reached on this path, so the old entries are dropped here.
        entries_.clear();
        error = path + ": cannot be read";
        return false;
    }
    return Parse(*text, path, error);
}

// The pointer refers into the table's vector, so a later Set, Parse or Load can invalidate it.
// `error` is written only when nothing matches.
const LevelWitnesses* WitnessTable::Find(int mode, int level, std::string& error) const {
    for (const LevelWitnesses& w : entries_)
        if (w.mode == mode && w.level == level) return &w;
    error = source_ + ": no entry for mode " + std::to_string(mode) + " level " + std::to_string(level);
    return nullptr;
}

void WitnessTable::Set(const LevelWitnesses& entry) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const LevelWitnesses& w) {
        return w.mode == entry.mode && w.level == entry.level;
    });
    if (it != entries_.end()) {
        *it = entry;
        return;
    }
    entries_.push_back(entry);
    // Only an added entry needs sorting, because a replacement has the same key. Mode 0 level 19
    // comes before mode 1 level 0.
    std::sort(entries_.begin(), entries_.end(), [](const LevelWitnesses& a, const LevelWitnesses& b) {
        return a.mode != b.mode ? a.mode < b.mode : a.level < b.level;
    });
}

std::string WitnessTable::Text() const {
    std::string out = "{\"levels\": [\n";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const LevelWitnesses& w = entries_[i];
        out += "  {\"mode\": " + std::to_string(w.mode) + ", \"level\": " + std::to_string(w.level) +
               ", \"first\": " + ShotText(w.first) + ", \"replay\": " + ShotText(w.replay) + "}";
        // JSON allows no comma after the last entry. An empty table gives an empty list, which
        // Parse accepts.
        out += i + 1 < entries_.size() ? ",\n" : "\n";
    }
    out += "]}\n";
    return out;
}
