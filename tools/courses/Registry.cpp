/*
 * Keeps two tables that constructing Register and RegisterWorld objects fills: level builders
 * keyed by mode and level, and asset writers listed by mode. BuildAll runs the builders and stamps
 * each result with its key, name and aim point, while Worlds returns the writers in mode order.
 * Both see only what was registered before the call.
 */
#include <algorithm>
#include <cstdio>
#include <map>

#include "tools/courses/Course.h"

namespace courses {
namespace {

// A function-local static is created on first use, so a registrar constructed during another
// source file's static initialisation finds the map ready.
std::map<std::pair<int, int>, Builder>& Builders() {
    static std::map<std::pair<int, int>, Builder> builders;
    return builders;
}

std::vector<std::pair<int, AssetWriter>>& Writers() {
    static std::vector<std::pair<int, AssetWriter>> writers;
    return writers;
}

}  // namespace

Register::Register(int mode, int level, Builder build) {
    // emplace leaves an existing entry alone, so the first builder for a key stays in use.
    if (!Builders().emplace(std::make_pair(mode, level), build).second)
        std::fprintf(stderr, "coursegen: mode %d level %d is described twice\n", mode, level);
}

RegisterWorld::RegisterWorld(int mode, AssetWriter write) {
    Writers().emplace_back(mode, write);
}

std::vector<Level> BuildAll() {
    std::vector<Level> levels;
    for (const auto& [key, build] : Builders()) {
        Level l = build();
        l.mode = key.first;
        l.level = key.second;
        std::string world = WorldName(l.mode);
        // Upper-cases the ASCII first letter: mode 0, level 0 becomes "JungleLevel1", counting
        // from one where PrefabPath gives level00.
        world[0] = static_cast<char>(world[0] - 'a' + 'A');
        l.course.j["name"] = world + "Level" + std::to_string(l.level + 1);
        // The point the car faces on the sling: moved into the scene's aim target at the spawn.
        l.course.Child(Obj("AimPoint").At(l.aim).Add(gen::Comp("CourseAim")));
        levels.push_back(std::move(l));
    }
    return levels;
}

std::vector<std::pair<int, AssetWriter>> Worlds() {
    auto w = Writers();
    std::sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return w;
}

const char* WorldName(int mode) {
    static const char* names[] = {"jungle", "city", "beach"};
    return mode >= 0 && mode < 3 ? names[mode] : "unknown";
}

std::string PrefabPath(int mode, int level) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "courses/%s/level%02d", WorldName(mode), level);
    return buf;
}

}  // namespace courses
