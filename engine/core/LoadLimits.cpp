#include "engine/core/LoadLimits.h"

#include <fmt/format.h>

#include <vector>

namespace sling {
namespace {

struct LoadState {
    int loads = 0;                       ///< builds in progress, the outermost first
    std::vector<std::string> instances;  ///< prefab instances being built, the outermost first
    int depth = 0;                       ///< objects being built inside one another
    size_t objects = 0;                  ///< made by the load so far
    std::string met;                     ///< the limit it ran into
};

LoadState& State() {
    static LoadState state;
    return state;
}

bool Meet(std::string message) {
    LoadState& s = State();
    if (s.met.empty()) s.met = std::move(message);
    return false;
}

}  // namespace

LoadLimits::Load::Load() {
    LoadState& s = State();
    if (s.loads++ == 0) {
        s.instances.clear();
        s.depth = 0;
        s.objects = 0;
        s.met.clear();
    }
}

LoadLimits::Load::~Load() {
    LoadState& s = State();
    if (--s.loads == 0) s.met.clear();
}

bool LoadLimits::Instance::Enter(const std::string& prefab) {
    LoadState& s = State();
    if (s.instances.size() >= static_cast<size_t>(kMaxNesting))
        return Meet(
            fmt::format("prefab \"{}\": prefab instances nested more than {} deep", prefab, kMaxNesting));
    s.instances.push_back(prefab);
    entered_ = true;
    return true;
}

LoadLimits::Instance::~Instance() {
    if (entered_) State().instances.pop_back();
}

bool LoadLimits::Level::Enter() {
    LoadState& s = State();
    if (s.depth >= kMaxDepth) {
        // The innermost instance is the one that goes too deep.
        if (s.instances.empty()) return Meet(fmt::format("objects nested more than {} deep", kMaxDepth));
        return Meet(
            fmt::format("prefab \"{}\": objects nested more than {} deep", s.instances.back(), kMaxDepth));
    }
    ++s.depth;
    entered_ = true;
    return true;
}

LoadLimits::Level::~Level() {
    if (entered_) --State().depth;
}

bool LoadLimits::Make(size_t count) {
    LoadState& s = State();
    s.objects += count;
    if (s.objects <= kMaxObjects) return true;
    // The outermost instance is the one the file being loaded places.
    if (s.instances.empty()) return Meet(fmt::format("more than {} objects in one load", kMaxObjects));
    return Meet(
        fmt::format("prefab \"{}\": more than {} objects in one load", s.instances.front(), kMaxObjects));
}

bool LoadLimits::ReadPrefabFile(const std::string& prefab, size_t reading) {
    if (reading < static_cast<size_t>(kMaxNesting)) return true;
    return Meet(fmt::format("prefab \"{}\": prefab files read inside one another more than {} deep", prefab,
                            kMaxNesting));
}

const std::string& LoadLimits::Met() {
    return State().met;
}

}  // namespace sling
